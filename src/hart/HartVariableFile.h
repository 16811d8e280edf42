#pragma once

#include "common/FileOutcome.h"
#include "hart/HartVariableTable.h"

#include <QByteArray>
#include <QString>

// HART_Variables.xml as the editor reads and writes it (the names are HartVariablesFormat's).
// Every child of HART_Variables is a row, whatever its name, and fills the next row of the
// table; a missing attribute takes the editor's default:
//
//   <HART><HART_Variables><row Device_Address="0x1"/><item Enable="N"/></HART_Variables></HART>
//     -> row 1: Enable "Y", Device Address "0x1", Type "Var", Swap and Conv Int "Y",
//        Operations "None"; row 2: Enable "N"; rows 3 to 100 empty
//   <HART><Other/></HART>
//     -> Malformed, "The element HART_Variables is missing below the root <HART>."
namespace HartVariableFile {

// Reads path into table (bounded as every project file, see ProjectXml). Missing leaves the
// table empty, and so does any failure; *ignoredRows, when given, counts the rows of the file
// beyond the 100th (0 unless Done).
FileOutcome load(const QString& path, HartVariableTable& table, int* ignoredRows = nullptr);

// The same from bytes already read: a failure is Malformed without a path.
FileOutcome loadXml(const QByteArray& xml, HartVariableTable& table, int* ignoredRows = nullptr);

// The file's bytes: rows 1, 2, ... up to the first row without a Device Address.
QByteArray toXml(const HartVariableTable& table);

// Writes toXml() through SafeSave; on failure the old file stays whole.
FileOutcome save(const QString& path, const HartVariableTable& table);

} // namespace HartVariableFile
