#pragma once

#include "image/BankDecoder.h"

#include <QString>
#include <QStringList>

// Working with what is on a device: restoring a configuration from its banks and comparing
// configurations and banks. A folder is a bank folder (it holds bank1.bin or bank2.bin) or a
// configuration folder (ParGen.xml, HART_Variables.xml and bin/).
namespace ImageReadBack {

// What a folder sends to the device, decoded: a bank folder's banks, or the banks a
// configuration folder builds (in memory; nothing is written). False with the reason when the
// banks cannot be read or the configuration cannot be built.
bool deviceContents(const QString& folder, BankContents& contents, QString* error);

// The differences, one line each, between two sets of values:
//   "PROFINET_IP4: 5 -> 6"   "row 3 Position: 10 -> 12"   "row 4: only in A"
// Rows are compared slot by slot; a slot in its empty state counts as no row.
QStringList diffParGen(const ParGenFile& a, const ParGenFile& b);
QStringList diffRows(const QList<HartVariableRow>& a, const QList<HartVariableRow>& b);
// Decoded banks: whether each was built with a ParGen.xml, then the values.
QStringList diffContents(const BankContents& a, const BankContents& b);

// Compares two folders: on what goes to the device when either is a bank folder, else both
// configurations as the editors load them (23 values, rows 1 to 100 with every field).
// False with the reason when a folder is missing, unreadable, not buildable or holds damaged
// banks.
bool compareFolders(const QString& a, const QString& b, QStringList& differences, QString* error);

// Writes ParGen.xml (none when the banks were built without one) and HART_Variables.xml into
// configDir (created with its bin/ when missing) so that building it gives these very banks.
// Refuses damaged banks, banks whose values would not build the same bytes, and existing files
// unless force. On failure nothing has been written unless error says which file failed.
bool restore(const QByteArray& bank1, const QByteArray& bank2, const QString& configDir, bool force,
             QString* error);

} // namespace ImageReadBack
