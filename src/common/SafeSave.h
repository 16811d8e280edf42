#pragma once

#include "common/FileOutcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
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

// Replaces two files of one pair in one folder (bank1.bin and bank2.bin; ParGen.xml and
// HART_Variables.xml), none for bytes removing that file. Both are written and synced before
// either is renamed, and a journal beside them (".pair-journal") names the renames while they
// run, so that after a failure or a kill at any moment both old files are in place or both new
// ones, once settled. Two files of different folders or pairs are refused.
FileOutcome writePair(const QString& path1, const std::optional<QByteArray>& bytes1,
                      const QString& path2, const std::optional<QByteArray>& bytes2);

// Brings the folder of path to a settled state before path is read: finishes (or, after a
// failed rename, rolls back) a pair replacement that a kill interrupted, and removes what killed
// saves of path left (".ParGen.xml.1a2b3c4d.tmp", ".bank1.bin.1a2b3c4d.old"). Every save does
// this first; the bounded reader does it for every pair file it reads.
FileOutcome settle(const QString& path);

// Holds a folder settled and locked while its files are read or decided on, so that no save of
// another process slips in between two reads of a pair:
//
//   const SafeSave::Settled scope(binFolder);
//   if (!scope.outcome())
//       return scope.outcome();   // Busy, or a journal step that failed
//   ... read bank1.bin and bank2.bin, write them ...
//
// The lock is re-entrant within a thread: saves and reads of the folder inside the scope use it.
class Settled {
public:
    explicit Settled(const QString& folder);
    ~Settled();
    Settled(const Settled&) = delete;
    Settled& operator=(const Settled&) = delete;

    const FileOutcome& outcome() const { return m_outcome; }

private:
    quintptr m_lock = 0;
    FileOutcome m_outcome;
};

// The files that are saved as pairs: a recovery step runs only on these.
bool isPairName(const QString& fileName);

// How long a folder's lock is waited for: -1 without end (the default), else milliseconds,
// after which the operation gives FileOutcome::Busy.
void setLockWait(int milliseconds);
int lockWait();

// The one place warnings go that do not fail the operation: a recovery journal that is not
// run, a folder that cannot be locked. Each distinct warning is passed once per process. The
// default handler writes it to Qt's log.
void setWarningHandler(std::function<void(const QString& message)> handler);

// While set, settling decides but changes nothing on disk: a journal is not run, leftovers stay.
void setDryRun(bool dryRun);

// The recovery journal's steps, as a pair save writes them, one line each, names percent-encoded:
//   ".bank1.bin.1a2b3c4d.tmp\tbank1.bin\n"  puts the temporary file in place of bank1.bin
//   "-\tParGen.xml\n"                      removes ParGen.xml
namespace Journal {

struct Step {
    QString from; // a temporary or backup name of to beside it; empty: remove to
    QString to;   // a pair file's plain name
    bool operator==(const Step& other) const { return from == other.from && to == other.to; }
};

QByteArray text(const QList<Step>& steps);

// The steps of a journal, or why it is not run: only what a pair save of this program writes
// passes, at most one step for each file of one pair.
//   "-\t..%2Fvictim.txt\n" -> "line 1: \"../victim.txt\" is not a file of a pair"
QString parse(const QByteArray& text, QList<Step>* steps);

} // namespace Journal

} // namespace SafeSave
