#pragma once

#include "hart/HartVariableTable.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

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
    int column = 0; // the grid column (2 to 11) of the value the rule refuses
};
QVector<RowFault> allFaults(const HartVariableTable& table, const LangTexts& texts,
                            int Num_Byte_Max = DefaultNumByteMax);

// The messages of the rules that row r fails, in rule order: only the first with
// firstOnly. None for a row that is not checked (disabled or without Device Address). columns,
// when given, receives the grid column of each message's value.
QStringList rowFaults(const HartVariableTable& table, int r, const LangTexts& texts,
                      int Num_Byte_Max, bool firstOnly, QVector<int>* columns = nullptr);

// The first failing rule as Controllo_dati() reports it, with its row and column.
std::optional<RowFault> firstFault(const HartVariableTable& table, const LangTexts& texts,
                                   int Num_Byte_Max = DefaultNumByteMax);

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
// used by more than one enabled row, rows at other Positions whose values overlap (texts
// 1283 to 1287).
struct FileReport {
    QStringList faults;
    QStringList warnings;
};
FileReport checkFileAll(const QString& path, const LangTexts& texts);
// The same on a table already loaded, with the rows the file held beyond the 100th.
FileReport report(const HartVariableTable& table, int ignoredRows, const LangTexts& texts);

// The warning about rows beyond the 100th: "the file holds 2 rows beyond the 100th; they
// are dropped at the next save" (texts 1284 and 1285; in English without texts).
QString ignoredRowsWarning(int ignoredRows);
QString ignoredRowsWarning(int ignoredRows, const LangTexts& texts);

// The bytes of the data area a row's value takes. A device variable ("Var", "Var Burst") is a
// 32-bit value, the IEEE float the device gives or the integer Conv Int makes of it: 4 bytes.
// A command's answer has the length of that command's reply, which the table does not hold:
// only its Position byte is counted.
int valueBytes(const HartVariableRow& row);

// Where a row's value goes: bytes first to first + bytes - 1 of the data area.
struct Span {
    int row = 0;
    int first = 0;
    int bytes = 1;
    int last() const { return first + bytes - 1; }
    bool overlaps(const Span& other) const {
        return first <= other.last() && other.first <= last();
    }
};
// The span of row (1 to 100) when the converter polls it (enabled, with a Device Address) and
// its Position is a byte of the area (0 to Num_Byte_Max - 1); none otherwise.
std::optional<Span> span(const HartVariableRow& row, int r, int Num_Byte_Max = DefaultNumByteMax);
// The spans of the table's rows, in row order.
QVector<Span> spans(const HartVariableTable& table, int Num_Byte_Max = DefaultNumByteMax);

// "the enabled rows 3 and 5 overlap: row 3 takes bytes 10 to 13, row 5 bytes 12 to 15" (text
// 1287), for two spans at different Positions that share a byte.
QString overlapWarning(const Span& a, const Span& b, const LangTexts& texts);
// "row 4 takes bytes 98 to 101, beyond the 100 bytes the converter sends (Number Bytes
// Output)" (text 1288), for a span that ends at or beyond areaBytes.
QString beyondWarning(const Span& s, int areaBytes, const LangTexts& texts);

} // namespace HartVariableRules
