#pragma once

#include "common/FileOutcome.h"
#include "common/FileSnapshot.h"

#include <QString>

#include <functional>

class LangTexts;
class UserMessages;

// The file an editor window shows and saves on OK (ParGen.xml, HART_Variables.xml). It
// remembers what the file was when the window read it, so that OK never writes over a change
// made meanwhile by someone else (a plant or restore run, a second configurator) without asking:
//
//   const FileOutcome read = m_file.load(path, messages, texts, [&] {
//       return ParGenFile::load(path, values);
//   });
//   ...
//   if (m_file.save(path, messages, texts, lead, question, [&] { return values.save(path); }) ==
//       EditedFile::Written)
//       accept();
//
// Both run under the lock of the file's folder, so no save of another program slips in between
// reading the file and remembering it, or between checking it and writing it. A folder that
// stays locked by another program asks whether to try again (FileMessages::retryWhileBusy).
class EditedFile {
public:
    // Reads path with read and remembers the file as read saw it. Returns read's outcome, or
    // Busy when the user gave up waiting for the folder (nothing was read).
    FileOutcome load(const QString& path, UserMessages& messages, const LangTexts& texts,
                     const std::function<FileOutcome()>& read);

    enum Saved {
        Written,    // write ran and succeeded
        Kept,       // the file changed since load, and the user kept it: nothing was written
        NotWritten, // write failed (shown), or the user gave up waiting for the folder
    };

    // Writes with write when path is still as load found it. When it has changed, asks
    // "LEAD\nPATH\nQUESTION" with No as the default: Yes writes over it, No keeps it. A failure
    // of write is shown with FileMessages::showError.
    Saved save(const QString& path, UserMessages& messages, const LangTexts& texts,
               const QString& lead, const QString& question,
               const std::function<FileOutcome()>& write);

private:
    // The file as it was when last read or written by this window, and its path: a file this
    // window has not read (another path, or none loaded yet) has nothing to compare with.
    FileSnapshot m_seen;
    QString m_seenPath;
};
