#pragma once

#include "hart/HartVariableTable.h"

#include <QString>
#include <QStringList>
#include <QVector>

class LangTexts;

// The checks the HART variables editor runs on OK, shared with the command-line check so both
// report the same message.
namespace HartVariableRules {

// Upper bound (exclusive) of Position unless the editor is given another.
constexpr int DefaultNumByteMax = 1440;

// The rule set over the enabled rows that have a Device Address: the message of the first
// failing rule ("Error row 3!! Preamble Count Must be Between 5 and 20"), or "" when every
// row passes.
QString Controllo_dati(const HartVariableTable& table, const LangTexts& texts,
                       int Num_Byte_Max = DefaultNumByteMax);

// The same rules, every failure reported: in row order, and for each row every rule that
// fails in rule order (the three Params checks each on its own).
struct RowFault {
    int row;
    QString message;
};
QVector<RowFault> allFaults(const HartVariableTable& table, const LangTexts& texts,
                            int Num_Byte_Max = DefaultNumByteMax);

// The messages of the rules that row r fails, in rule order: only the first with
// firstOnly. None for a row that is not checked (disabled or without Device Address).
QStringList rowFaults(const HartVariableTable& table, int r, const LangTexts& texts,
                      int Num_Byte_Max, bool firstOnly);

// Rows with a Device Address below the first row without one: the save stops at that row,
// so they are not written. firstEmptyRow is 0 when no row is dropped.
struct Gap {
    int firstEmptyRow = 0;
    QVector<int> droppedRows;
};
Gap gap(const HartVariableTable& table);

// The file as the editor loads and checks it on OK: "" when it passes (a missing file
// passes), else the reason it cannot be loaded or the first failing rule's message.
QString checkFile(const QString& path, const LangTexts& texts);

// The full report on a file: the reason it cannot be loaded, or every rule failure as
// allFaults() gives it; then warnings about what the next save drops or the converter
// would find odd: rows below an empty Device Address, rows beyond the 100th, a Position
// used by more than one enabled row.
struct FileReport {
    QStringList faults;
    QStringList warnings;
};
FileReport checkFileAll(const QString& path, const LangTexts& texts);
// The same on a table already loaded, with the rows the file held beyond the 100th.
FileReport report(const HartVariableTable& table, int ignoredRows, const LangTexts& texts);

// The warning about rows beyond the 100th: "the file holds 2 rows beyond the 100th; they
// are dropped at the next save".
QString ignoredRowsWarning(int ignoredRows);

} // namespace HartVariableRules
