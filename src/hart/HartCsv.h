#pragma once

#include "common/FileOutcome.h"
#include "hart/HartVariableTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class LangTexts;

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

// The grid's titles of columns 1 to 12 in the language of texts (texts 1215 to 1224, 1250,
// 1225): "Aktiv", "Geräteadresse", ... for Deutsch.
QStringList titlesOf(const LangTexts& texts);

// The grid's titles in every language file (*.lng) of the folders, each as titlesOf() gives
// them after the defaults and that file; files that cannot be read are left out.
QList<QStringList> languageTitles(const QStringList& folders);

// The rows a save would write (up to the first without a Device Address), each field as the
// table holds it: UTF-8 with a byte-order mark, CR LF after every line, the separator (',', or
// ';' for spreadsheets set to a decimal comma) between fields, a field quoted (with '"'
// doubled) only when it holds the separator, a '"', CR or LF. Params and Mnemonic hold free
// text, which a spreadsheet would evaluate as a formula when it starts with =, +, - or @: such
// a cell, and one that starts with an apostrophe, gets a leading apostrophe, the spreadsheets'
// mark of text, which read() takes off again ("=1+2" -> '=1+2, "'x" -> ''x).
QByteArray write(const HartVariableTable& table, QChar separator = QLatin1Char(','));

// Why bytes or a file are not a table: the reason as a code with its values, the line (from 1)
// and the field (0 when the fault is not in one; beyond 12 on a line with too many fields).
// describe() words it in English, as quorvin-cli prints it, or in the language of a text
// table, as windows show it.
struct Fault {
    enum Reason {
        None,
        TooLarge,       // the bound in MB
        MixedEncodings, // the byte ("E9"), the first line with UTF-8
        Unsavable,      // the character ("001B"), the file that cannot hold it
        UnclosedQuote,
        TextAfterQuote,
        Empty,
        TitleCount,  // the number of fields, the titles joined by ","
        WrongTitle,  // the field as written ("\"Swop\""), the title ("\"Swap\""), the titles
        FieldCount,  // the number of fields
        NotFlag,     // the field as written
        NotItem,     // the field as written, the items joined by ", "
        TooManyRows, //
        AddressGap,  // the line of the row below that has a Device Address
    };

    Reason reason = None;
    int line = 0;
    int column = 0;
    QStringList values;

    explicit operator bool() const { return reason != None; }
};

// "column 4 (Type): \"var\" is not empty or one of Var, Var Burst, Command"
QString describe(const Fault& fault);
// The same from texts: "Spalte 4 (Typ): \"var\" ist weder leer noch eines von Var, ...". A
// text that a language file leaves blank is said in English.
QString describe(const Fault& fault, const LangTexts& texts);
// The outcome of a read with the fault's reason in the language of texts, for
// FileMessages::showError; an outcome without a fault as it is.
FileOutcome inLanguage(const FileOutcome& outcome, const Fault& fault, const LangTexts& texts);

// The dialect alone, for other tables kept in the same kind of file (the plant inventory):
// the bytes decoded and split into records as read() does, blank lines at the end dropped.
//   "\xEF\xBB\xBFa;b\r\n\"x;y\";2\r\n\r\n" -> line 1 {"a", "b"}, line 2 {"x;y", "2"}
struct Record {
    int line = 0;
    QStringList fields;

    bool isBlank() const;
};
bool records(const QByteArray& bytes, QVector<Record>* records, Fault* fault);

// Reads CSV bytes into a table (every row replaced) when the whole file is a valid table;
// otherwise leaves the table as it was and gives the first fault: Malformed (without a path)
// with the line it is on and describe(fault()) as its detail, e.g.
//   line 3, "column 4 (Type): \"var\" is not empty or one of Var, Var Burst, Command"
//   line 5, "the line has 13 fields instead of 12"
// Accepted: with or without byte-order mark; UTF-8, or Windows-1252 when the bytes hold
// no UTF-8 sequence of two or more bytes; CR LF or LF; comma or semicolon, whichever the title
// line uses; quoted fields with doubled quotes, separators and line breaks inside; titles in any
// letter case with blanks around, each the English one or one of the other titles given for
// its column; blank lines at the end. Flags Y or N in either case; Type and Operations empty or
// one of the editor's items exactly; Params and Mnemonic less one leading apostrophe; every
// other field exactly as written. Refused besides: bytes that are not UTF-8 in a file that
// holds UTF-8 (on the line of the first such byte), and characters that HART_Variables.xml
// cannot hold (control characters other than TAB, LF and CR, U+FFFE, U+FFFF):
//   line 4, "the byte 0xE9 is not UTF-8, but line 2 is: the file mixes two encodings; ..."
//   line 3, "column 12 (Mnemonic): the character U+0000 cannot be saved in HART_Variables.xml"
class Reader {
public:
    // otherTitles: more titles to accept, each list the twelve in column order (see
    // languageTitles()).
    explicit Reader(const QList<QStringList>& otherTitles = {});

    FileOutcome read(const QByteArray& bytes, HartVariableTable& table);
    // Reads a file (bounded: see MaxFileBytes) as read() does; a file that cannot be read
    // gives the bounded reader's outcome, without a fault.
    FileOutcome readFile(const QString& path, HartVariableTable& table);

    // After a read that filled the table: the line on which each row starts (rowLines()[r - 1]
    // for row r).
    const QVector<int>& rowLines() const { return m_rowLines; }
    // After a refused read: why.
    const Fault& fault() const { return m_fault; }

private:
    QVector<QStringList> m_titles; // accepted per column, in lower case
    QVector<int> m_rowLines;
    Fault m_fault;
};

// A Reader with the English titles only; rowLines, when given, receives its rowLines().
FileOutcome read(const QByteArray& bytes, HartVariableTable& table,
                 QVector<int>* rowLines = nullptr);
FileOutcome readFile(const QString& path, HartVariableTable& table,
                     QVector<int>* rowLines = nullptr);

} // namespace HartCsv
