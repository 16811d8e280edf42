#pragma once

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
// quoted (with '"' doubled) only when it holds a comma, a '"', CR or LF.
QByteArray write(const HartVariableTable& table);

// Where a file cannot be read as a table and why. line counts from 1, or is 0 for the file as
// a whole (it cannot be opened); column is 1 to 12, or 0 when the fault is not in one field.
struct Fault {
    int line = 0;
    int column = 0;
    QString message;

    // "hart.csv:4: column 4 (Type): "var" is not ...", "hart.csv:4: ..." or "hart.csv: ...".
    QString report(const QString& fileName) const;
};

struct ReadResult {
    bool ok = false;
    Fault fault;          // when !ok
    int rowCount = 0;     // rows read into the table
    QVector<int> rowLine; // rowLine[r - 1]: the line on which row r starts
};

// Reads a CSV file's bytes into table (every row replaced) when the whole file is a valid
// table; otherwise leaves table as it was and names the first fault. Accepted: with or without
// byte-order mark; UTF-8, or Windows-1252 when the bytes are not valid UTF-8; CR LF or LF;
// comma or semicolon, whichever the title line uses; quoted fields with doubled quotes,
// separators and line breaks inside; titles in any letter case with blanks around; blank lines
// at the end. Flags Y or N in either case; Type and Operations empty or one of the editor's
// items exactly; every other field exactly as written.
ReadResult read(const QByteArray& bytes, HartVariableTable& table);

// Reads a file: as read(), with a fault for a file that cannot be opened or is too large.
ReadResult readFile(const QString& path, HartVariableTable& table);

} // namespace HartCsv
