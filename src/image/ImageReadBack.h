#pragma once

#include "image/BankDecoder.h"
#include "image/RowAlignment.h"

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

// A configuration folder's image, built in memory (nothing is written): its banks decoded, and
// every row of its HART_Variables.xml as a record holds it, numbered as in the file (the
// editor's rows 1 to 100, then on, as the builder reads them all). A disabled row is no record:
// it is not present and its Enable is "N". The outcome of the file that cannot be read or built.
FileOutcome configurationImage(const QString& folder, BankContents& contents,
                               QList<RowAlignment::Row>& rows);

// How the rows of a list are numbered: by their row in a configuration, or by their place in a
// bank (as inspect lists them).
enum class Numbers { Rows, Places };

// The differences, one line each, between two sets of values:
//   "PROFINET_IP4: 5 -> 6"   "row 3 Position: 10 -> 12"   "row 4: only in A"
//   "row 2: moved to row 5"
// Rows are aligned first (RowAlignment), so a row deleted, inserted or disabled is one line
// and the rows around it none. A row is named by its number in a configuration when a
// configuration holds it; a bank's place that stands beside a configuration's rows is named
// with its side: "row 7 of B: only in B".
QStringList diffParGen(const ParGenFile& a, const ParGenFile& b);
QStringList diffRows(const QList<RowAlignment::Row>& a, Numbers na,
                     const QList<RowAlignment::Row>& b, Numbers nb);
// Rows as slots numbered from 1; a slot in its empty state counts as no row.
QStringList diffRows(const QList<HartVariableRow>& a, const QList<HartVariableRow>& b);
// Decoded banks: whether each was built with a ParGen.xml, then the values; rows by their place.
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
