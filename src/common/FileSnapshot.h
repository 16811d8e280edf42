#pragma once

#include "common/FileOutcome.h"

#include <QByteArray>
#include <QString>

// What a file was when a window read it, so that the window can tell before it saves whether
// someone else has changed the file since (a plant or restore run, another configurator):
//
//   m_loaded = FileSnapshot::of(path);      // when the editor loads
//   ...
//   if (FileSnapshot::of(path) != m_loaded) // on OK: ask before overwriting
//
// A file is known by its size and SHA-256; no file is "absent"; a file that cannot be read
// (a folder in its place, no permission) by the reader's outcome, so that it is the same as
// long as it fails the same way.
class FileSnapshot {
public:
    // Nothing read yet: equal to no snapshot of a file.
    FileSnapshot() = default;

    // The file at path as it is now, read through the bounded reader.
    static FileSnapshot of(const QString& path);
    // A file holding bytes.
    static FileSnapshot ofBytes(const QByteArray& bytes);

    bool isAbsent() const { return m_state == Absent; }

    bool operator==(const FileSnapshot& other) const;
    bool operator!=(const FileSnapshot& other) const { return !(*this == other); }

private:
    enum State { None, Absent, Bytes, Unreadable };

    State m_state = None;
    qint64 m_size = 0;
    QByteArray m_sha256;
    // For Unreadable: how the read failed.
    FileOutcome::What m_what = FileOutcome::Done;
    int m_systemError = 0;
};
