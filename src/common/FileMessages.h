#pragma once

#include "common/FileOutcome.h"

#include <QString>

#include <functional>

class LangTexts;
class UserMessages;

// How the windows show a failed file operation: the file once, then the reason in the user's
// language, under an optional first line of the window's own:
//
//   Error! The configuration image cannot be written:
//   /home/ada/Quorvin/plant1/bin/bank1.bin
//   Kein Speicherplatz auf dem Gerät
//
// The reasons come from the text table (texts 73 to 94, 99); a reason the table does not hold
// (a parser's message, a system error outside the table) stays as the file outcome gives it.
namespace FileMessages {

// The reason of a failed outcome in the language of texts.
QString reason(const FileOutcome& outcome, const LangTexts& texts);

// "LEAD\nPATH\nREASON", without the first line when lead is empty.
QString text(const FileOutcome& outcome, const LangTexts& texts, const QString& lead = QString());

// Shows text() as an error with OK.
void showError(UserMessages& messages, const LangTexts& texts, const FileOutcome& outcome,
               const QString& lead = QString());

// Before a file the user chose is written: when something is already there, asks text 1708
// ("File already exists! Do you want to overwrite the file?") with No as the default, and
// tells whether to go ahead.
bool mayReplace(UserMessages& messages, const LangTexts& texts, const QString& path);

// Runs step, and again for as long as it gives Busy (another program holds the folder's lock
// longer than the wait) and the user answers Yes to
//
//   /home/ada/Quorvin/PROJECTS/Pump 1
//   Device or resource busy
//   Another program is working in this folder. Try again?
//
// Returns step's last outcome: Busy when the user gave up, which needs no further message.
FileOutcome retryWhileBusy(UserMessages& messages, const LangTexts& texts,
                           const std::function<FileOutcome()>& step);

// retryWhileBusy(), then showError() for any failure but giving up. True when step succeeded.
bool run(UserMessages& messages, const LangTexts& texts, const std::function<FileOutcome()>& step,
         const QString& lead = QString());

} // namespace FileMessages
