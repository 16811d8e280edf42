/*
 * Takes a snapshot through the bounded reader: readable bytes become their size and SHA-256,
 * Missing becomes Absent, and any other failure keeps its outcome kind and system error.
 */
#include "common/FileSnapshot.h"

#include "common/ProjectXml.h"

#include <QCryptographicHash>

FileSnapshot FileSnapshot::of(const QString& path) {
    QByteArray bytes;
    const FileOutcome read = ProjectXml::readBytes(path, ProjectXml::MaxFileSize, bytes);
    if (read)
        return ofBytes(bytes);
    FileSnapshot snapshot;
    if (read.what() == FileOutcome::Missing) {
        snapshot.m_state = Absent;
        return snapshot;
    }
    snapshot.m_state = Unreadable;
    snapshot.m_what = read.what();
    snapshot.m_systemError = read.systemError();
    return snapshot;
}

FileSnapshot FileSnapshot::ofBytes(const QByteArray& bytes) {
    FileSnapshot snapshot;
    snapshot.m_state = Bytes;
    snapshot.m_size = bytes.size();
    snapshot.m_sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return snapshot;
}

// Every field is compared, and a state leaves the fields it does not use at their defaults, so two
// Absent snapshots are equal while two Unreadable ones differ when their error numbers do.
bool FileSnapshot::operator==(const FileSnapshot& other) const {
    return m_state == other.m_state && m_size == other.m_size && m_sha256 == other.m_sha256 &&
           m_what == other.m_what && m_systemError == other.m_systemError;
}
