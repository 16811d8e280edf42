#pragma once

#include "hart/HartVariableTable.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The grid's block edits on the HART variable table, as spreadsheet users expect them: a block
// of cells as tab-separated text for the clipboard, the paste of such a block, clearing a block
// and filling down. Rows 1 to 100 and columns 1 to 12 as in the grid; column 0 (the row number)
// is never changed.
namespace HartTableEdits {

// A rectangle of cells, corners included.
struct Block {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
};

// The cells of block as the grid shows them, check boxes as Y or N; cells separated by a tab,
// rows by a line feed, no line feed after the last row; a cell that holds a tab, a line end or
// begins with a double quote is quoted as spreadsheets quote it:
//   rows 1-2, columns 1-3 -> "Y\t0x0000000001\t5\nY\t0x0000000002\t5"
//   a Mnemonic "Valve 7" LF "second line" -> "\"Valve 7\nsecond line\""
QString copyText(const HartVariableTable& table, const Block& block);

// Tab-separated text as rows of cells: CR LF, LF and CR end a row; empty lines at the end are
// dropped (a copied block ends with a line end, and a paste never clears cells below it). A cell
// that begins with a double quote runs to the next lone one, "" inside standing for one:
//   "a\tb\r\nc\td\r\n" -> {{"a", "b"}, {"c", "d"}}, "x\n\n" -> {{"x"}}, "" -> {}
//   "\"a\nb\"\tc" -> {{"a\nb", "c"}}, "\"say \"\"hi\"\"\"" -> {{"say \"hi\""}}
QVector<QStringList> parseBlock(const QString& text);

// Why a paste was refused: the first cell outside the table, or the first cell that does not
// take its value (its grid row and column; the value as pasted).
struct PasteFault {
    enum Kind { None, Outside, Refused };
    Kind kind = None;
    int row = 0;
    int column = 0;
    QString value;
};

// What a cell takes when it is typed or pasted, or a null string when it refuses the value:
// check boxes Y or N in either case (given back in upper case); Type and Operations empty or
// one of their items exactly; other columns any text without a tab or line end. A cell that the
// row's type locks takes only what it holds or its cleared value (Params of a Var row: ""; Swap of
// a command row: N).
//   (Enable, "y") -> "Y", (Type, "var") -> null, (Params on a Var row, "0a") -> null
QString accepted(const HartVariableTable& table, int r, int column, const QString& value);

// Pastes the block of text with its first cell at (r, column); a block of twelve cells per row
// is taken as whole rows and starts in column 1 wherever it is pasted. Cells are written row by
// row, left to right, so a Type pasted in a row decides what the cells after it take. When a
// cell lies outside the table or refuses its value, the table is left as it was and fault
// names the first such cell. A pasted cell never holds a character HART_Variables.xml cannot
// hold (control characters, U+FFFE, U+FFFF). An empty text changes nothing.
bool pasteBlock(HartVariableTable& table, int r, int column, const QString& text,
                PasteFault* fault);

// The cleared value of a column, as an empty row holds it: Enable Y, Swap and Conv Int N, ""
// for the rest.
QString clearedText(int column);
// Every cell of block back to its cleared value.
void clearBlock(HartVariableTable& table, const Block& block);

// In each column of block, the top cell copied into the cells below it (cells the row's type
// locks are left). In Position, when the first two cells hold whole numbers, the cells below
// continue their step instead: 0, 4 -> 8, 12, ...
void fillDown(HartVariableTable& table, const Block& block);

// Whether the two tables hold the same rows.
bool sameRows(const HartVariableTable& a, const HartVariableTable& b);

} // namespace HartTableEdits
