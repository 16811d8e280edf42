#pragma once

#include "common/FileOutcome.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The one way the program writes a file: the bytes go to a temporary file in the target's
// folder, every write is checked, the data is synced to disk, and only then does a rename put
// the new file in place of the old one. Whatever fails, the old file stays byte for byte as it
// was and the result names the file and gives the system's reason:
//
//   const FileOutcome r = SafeSave::write(path, bytes);
//   if (!r)
//       show(r.message());   // "/x/ParGen.xml: No space left on device"
//
// An existing file without write permission for its owner is refused ("Permission denied"),
// also for root, as are a folder in the file's place, a missing folder, and a device, pipe or
// socket in the file's place ("not a regular file"), which is never replaced.
namespace SafeSave {

// Replaces path with bytes, or leaves it as it was.
FileOutcome write(const QString& path, const QByteArray& bytes);

// Replaces two files that belong together (the two banks; the two files restore writes), none
// for bytes removing that file. Both are written and synced before either is renamed, and a
// journal beside them (".pair-journal") names the renames while they run, so that after a failure
// or a kill at any moment both old files are in place or both new ones, once settled.
FileOutcome writePair(const QString& path1, const std::optional<QByteArray>& bytes1,
                      const QString& path2, const std::optional<QByteArray>& bytes2);

// Brings the folder of path to a settled state before path is read: finishes (or, after a
// failed rename, rolls back) a pair replacement that a kill interrupted, and removes what killed
// saves of path left (".ParGen.xml.1a2b3c4d.tmp", ".bank1.bin.1a2b3c4d.old"). Every save does
// this first; every reader of a pair file calls it.
FileOutcome settle(const QString& path);

} // namespace SafeSave
