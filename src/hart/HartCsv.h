#pragma once

#include "common/FileOutcome.h"
#include "hart/HartVariableTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The HART variable table as a CSV file, for spreadsheets: a title line and one line per row,
// the twelve fields in column order.
//
//   Enable,Device Address,Preamble Count,Type,Var/Cmd Number,Params,Position,Swap,Conv Int,...
//   Y,0x0000000001,5,Var,246,,0,N,N,None,100,"Tank level, north"
namespace HartCsv {

// Largest file the import reads.
constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;

// The twelve column titles, in column order.
const QStringList& titles();

// The rows a save would write (up to the first without a Device Address), each field as the
// table holds it: UTF-8 with a byte-order mark, CR LF after every line, comma separated, a field
// quoted (with '"' doubled) only when it holds a comma, a '"', CR or LF. Params and Mnemonic
// hold free text, which a spreadsheet would evaluate as a formula when it starts with =, +, -
// or @: such a cell, and one that starts with an apostrophe, gets a leading apostrophe, the
// spreadsheets' mark of text, which read() takes off again ("=1+2" -> '=1+2, "'x" -> ''x).
QByteArray write(const HartVariableTable& table);

// Reads a CSV file's bytes into table (every row replaced) when the whole file is a valid
// table; otherwise leaves table as it was and gives the first fault: Malformed (without a
// path) with the line it is on and what is wrong, the field first when it is in one:
//   line 3, "column 4 (Type): \"var\" is not empty or one of Var, Var Burst, Command"
//   line 5, "the line has 13 fields instead of 12"
// rowLines, when given, receives the line on which each row read starts (rowLines[r - 1] for
// row r). Accepted: with or without byte-order mark; UTF-8, or Windows-1252 when the bytes hold
// no UTF-8 sequence of two or more bytes; CR LF or LF; comma or semicolon, whichever the title
// line uses; quoted fields with doubled quotes, separators and line breaks inside; titles in any
// letter case with blanks around; blank lines at the end. Flags Y or N in either case; Type and
// Operations empty or one of the editor's items exactly; Params and Mnemonic less one leading
// apostrophe; every other field exactly as written. Refused besides: bytes that are not UTF-8
// in a file that holds UTF-8 (on the line of the first such byte), and characters that
// HART_Variables.xml cannot hold (control characters other than TAB, LF and CR, U+FFFE, U+FFFF):
//   line 4, "the byte 0xE9 is not UTF-8, but line 2 is: the file mixes two encodings; ..."
//   line 3, "column 12 (Mnemonic): the character U+0000 cannot be saved in HART_Variables.xml"
FileOutcome read(const QByteArray& bytes, HartVariableTable& table,
                 QVector<int>* rowLines = nullptr);

// Reads a file (bounded: see MaxFileBytes) as read() does; a file that cannot be read gives
// the reader's outcome.
FileOutcome readFile(const QString& path, HartVariableTable& table,
                     QVector<int>* rowLines = nullptr);

} // namespace HartCsv
