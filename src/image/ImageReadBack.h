#pragma once

#include "image/BankDecoder.h"

#include <QString>
#include <QStringList>

// Working with what is on a device: restoring a configuration from its banks and comparing
// configurations and banks. A folder is a bank folder (it holds bank1.bin or bank2.bin) or a
// configuration folder (ParGen.xml, HART_Variables.xml and bin/).
namespace ImageReadBack {

// How a step over several files ended: done, the file that failed, or a refusal that is no
// one file's fault ("damaged banks are not restored: ...").
struct Outcome {
    FileOutcome file;
    QString refusal;

    Outcome(const FileOutcome& failedFile = FileOutcome::done()) : file(failedFile) {}
    static Outcome refused(const QString& why);

    bool ok() const { return file.ok() && refusal.isEmpty(); }
    explicit operator bool() const { return ok(); }
    // The file's "PATH: REASON", or the refusal.
    QString message() const { return file ? refusal : file.message(); }
};

// What a folder (one that exists) sends to the device, decoded: a bank folder's banks, or the
// banks a configuration folder builds (in memory; nothing is written). The outcome of the file
// that cannot be read or built.
FileOutcome deviceContents(const QString& folder, BankContents& contents);

// The differences, one line each, between two sets of values:
//   "PROFINET_IP4: 5 -> 6"   "row 3 Position: 10 -> 12"   "row 4: only in A"
// Rows are compared slot by slot; a slot in its empty state counts as no row.
QStringList diffParGen(const ParGenFile& a, const ParGenFile& b);
QStringList diffRows(const QList<HartVariableRow>& a, const QList<HartVariableRow>& b);
// Decoded banks: whether each was built with a ParGen.xml, then the values.
QStringList diffContents(const BankContents& a, const BankContents& b);

// Compares two folders: on what goes to the device when either is a bank folder, else both
// configurations as the editors load them (23 values, rows 1 to 100 with every field).
// Fails on a folder that is missing (Missing), a file that cannot be read or built, and
// refuses a folder with damaged banks ("FOLDER: damaged banks: PROBLEM; ...").
Outcome compareFolders(const QString& a, const QString& b, QStringList& differences);

// Writes ParGen.xml (none when the banks were built without one) and HART_Variables.xml into
// configDir (created when missing), then creates its bin/, so that building it gives these very
// banks. Refuses damaged banks, banks whose values would not build the same bytes, and existing
// files unless force: nothing is written then. A file or folder that fails names itself.
Outcome restore(const QByteArray& bank1, const QByteArray& bank2, const QString& configDir,
                bool force);

} // namespace ImageReadBack
