/*
 * Tests the CSV export and import of the 100-row HART variable table, and the rule checks run on
 * that table. HartCsv::write turns a table into a byte-exact file: byte-order mark, title line,
 * then one CRLF-ended line per saved row. HartCsv::read and HartCsv::Reader parse a file back into
 * a table. When they refuse a file they return a FileOutcome and keep a Fault with line, values
 * and reason, and they leave the table as it was. Round-trip tests go XML → table → CSV → table →
 * XML with seeded random tables. Other tests check that Controllo_dati gives the first message of
 * allFaults.
 */
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"
#include "hart/HartVariableTable.h"
#include "texts/ULanguage.h"

#include "TestFiles.h"

#include <QRandomGenerator>
#include <QtTest>

using Table = HartVariableTable;
namespace Rules = HartVariableRules;

namespace {

// These are the twelve English column titles in column order. The import compares a file's first
// line against them, and refusals quote them in full.
const QByteArray Titles = "Enable,Device Address,Preamble Count,Type,Var/Cmd Number,Params,"
                          "Position,Swap,Conv Int,Operations,TimeOut,Mnemonic";
// This is the UTF-8 byte-order mark, which the export writes ahead of the titles.
const QByteArray Bom = "\xEF\xBB\xBF";

// A fault as import-csv reports it: "f.csv:3: column 4 (Type): ...".
QString reported(const FileOutcome& outcome, const QString& fileName) {
    // The line is a physical line of the file, so a line break inside a quoted field pushes every
    // later row down by one.
    return fileName + QLatin1Char(':') + QString::number(outcome.line()) + QStringLiteral(": ") +
           outcome.detail();
}

// The canonical export of rows given as CSV lines without line ends.
QByteArray exported(const QList<QByteArray>& rows) {
    // Every line ends in CRLF, the last one included. An empty list gives the title line alone,
    // which is what an empty table exports.
    QByteArray out = Bom + Titles + "\r\n";
    for (const QByteArray& r : rows)
        out += r + "\r\n";
    return out;
}

// A cell as the export writes it outside Params and Mnemonic: quoted only when needed.
QByteArray quotedForCsv(const QString& cell) {
    // Only the separator, a quote or a line break forces quoting, and a quote inside is doubled.
    // For example, a,"b goes out as "a,""b".
    const bool special =
        cell.contains(',') || cell.contains('"') || cell.contains('\r') || cell.contains('\n');
    return special ? '"' + QString(cell).replace("\"", "\"\"").toUtf8() + '"' : cell.toUtf8();
}

// A text of up to maxLength characters from a pool that holds everything CSV and XML treat
// specially, blanks at either end, non-ASCII letters and a character outside the BMP.
QString randomText(QRandomGenerator& random, int maxLength) {
    // Entries such as "\r\n" and "x 10" count as a single pick, so the length counts picks, not
    // characters.
    static const QStringList pool{"a",  "Z",    "0",  "7", " ",      ",", ";",   "\"", "\r",
                                  "\n", "\r\n", "\t", "<", "&",      "'", "=",   "+",  "-",
                                  "@",  "ä",    "ß",  "€", "\u00a0", "😀", "x 10"};
    QString out;
    // bounded(maxLength + 1) yields 0 to maxLength, so empty texts occur as well.
    const int length = int(random.bounded(maxLength + 1));
    for (int i = 0; i < length; ++i)
        out += pool.at(int(random.bounded(int(pool.size()))));
    return out;
}

QString pick(QRandomGenerator& random, const QStringList& items) {
    return items.at(int(random.bounded(int(items.size()))));
}

// A table as the editor can hold it: Type and Operations are an item or empty, every other
// cell any text.
Table randomTable(QRandomGenerator& random) {
    Table table;
    // An empty string is added to each list so that Type and Operations are sometimes empty, as
    // the editor allows.
    const QStringList types = Table::Type_SL() + QStringList{QString()};
    const QStringList operations = Table::Operations_SL() + QStringList{QString()};
    // Rows are numbered from 1 to RowCount, and every cell of every row is filled at random first.
    for (int r = 1; r <= Table::RowCount; ++r) {
        HartVariableRow& x = table.row(r);
        x.enable = random.bounded(2) == 0;
        x.deviceAddress = randomText(random, 6);
        x.preambleCount = randomText(random, 3);
        x.type = pick(random, types);
        x.number = randomText(random, 3);
        x.params = randomText(random, 4);
        x.position = randomText(random, 3);
        x.swap = random.bounded(2) == 0;
        x.convInt = random.bounded(2) == 0;
        x.operation = pick(random, operations);
        x.timeOut = randomText(random, 3);
        x.mnemonic = randomText(random, 12);
    }
    // Mostly long runs of rows with a Device Address, sometimes a gap early.
    const int saved = int(random.bounded(Table::RowCount + 1));
    for (int r = 1; r <= saved; ++r) {
        // A random address that is blank after trimming would end the saved rows early. Putting
        // "0x" before it and "1" after it makes it non-blank while keeping the random text inside.
        if (table.row(r).deviceAddress.trimmed().isEmpty())
            table.row(r).deviceAddress = QStringLiteral("0x") + table.row(r).deviceAddress + '1';
    }
    // A single blank address right after the run is where the saved rows stop. Rows below it keep
    // their random addresses and must not reach the file.
    if (saved < Table::RowCount)
        table.row(saved + 1).deviceAddress = QStringLiteral(" ");
    return table;
}

// Values of a cell for the rule checks: in range, at a bound, out of range, unparsable.
QString randomRuleValue(QRandomGenerator& random, const QStringList& values) {
    // The pick is uniform over the list, so bounds and unparsable values come up as often as
    // ordinary ones.
    return pick(random, values);
}

} // namespace

// The CSV form of the HART table: what the export writes, what the import accepts and
// refuses, and the full rule report.
class TestHartCsv : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportFormat();
    void importAccepts_data();
    void importAccepts();
    void importAcceptsTheGridsTitles_data();
    void importAcceptsTheGridsTitles();
    void importRefuses_data();
    void importRefuses();
    void importReadsFiles();
    void formulasGoOutAsText_data();
    void formulasGoOutAsText();
    void roundTripIsByteForByte();
    void allFaultsInRowAndRuleOrder();
    void firstOfAllFaultsIsTheEditorsMessage();
    void gapAndContent();

private:
    // These are the English default texts, used by the rule checks and as the reference language
    // for describe.
    LangTexts m_texts;
    LangTexts m_deutsch;
    LangTexts m_italiano;
};

// Runs once before the other slots. If either language file cannot be read, the QVERIFY here fails
// and Qt Test skips the rest.
void TestHartCsv::initTestCase() {
    m_texts.Set_Default_Texts();
    m_deutsch.Set_Default_Texts();
    QVERIFY(m_deutsch.Read_Language_File(QStringLiteral(QUORVIN_LANGUAGE_DIR "/Deutsch.lng")));
    m_italiano.Set_Default_Texts();
    QVERIFY(m_italiano.Read_Language_File(QStringLiteral(QUORVIN_LANGUAGE_DIR "/Italiano.lng")));
}

void TestHartCsv::exportFormat() {
    // Loaded as the editor loads it: defaults for missing attributes, unknown Type and
    // Operations empty, a flag clear only for exactly "N"; the rows up to the first without
    // Device Address.
    Table table;
    QVERIFY(HartVariableFile::loadXml("<HART><HART_Variables>"
                                      "<row Device_Address=\"1\" Mnemonic=\"plain\"/>"
                                      "<row Enable=\"n\" Device_Address=\" 2\" "
                                      "Var_Cmd_Type=\"command\" Var_Operation=\"X 10\" "
                                      "Swap=\"N\" ConvInt=\"N\" Mnemonic=\"a,b &quot;q&quot;\"/>"
                                      "<row Enable=\"N\" Device_Address=\"3\" "
                                      "Var_Cmd_Type=\"Command\" Var_Operation=\"\" "
                                      "Mnemonic=\"two&#13;&#10;lines&#10;;semi\"/>"
                                      "<row Device_Address=\" \"/>"
                                      "<row Device_Address=\"5\"/>"
                                      "</HART_Variables></HART>",
                                      table)
                .ok());
    // Only three rows go out, because the row with address " " ends the saved rows and the row
    // with address 5 is dropped. Row 1 lacks Var_Operation and gets None, while row 3's empty
    // Var_Operation stays empty.
    QCOMPARE(HartCsv::write(table),
             exported({"Y,1,,Var,,,,Y,Y,None,,plain", "Y, 2,,,,,,N,N,,,\"a,b \"\"q\"\"\"",
                       "N,3,,Command,,,,Y,Y,,,\"two\r\nlines\n;semi\""}));
    // An empty table exports the title line alone.
    QCOMPARE(HartCsv::write(Table()), exported({}));

    // With ";" for spreadsheets set to a decimal comma: quotes around ";" instead of ",".
    QByteArray semicolon = Bom + QByteArray(Titles).replace(',', ';') +
                           "\r\n"
                           "Y;1;;Var;;;;Y;Y;None;;plain\r\n"
                           "Y; 2;;;;;;N;N;;;\"a,b \"\"q\"\"\"\r\n"
                           "N;3;;Command;;;;Y;Y;;;\"two\r\nlines\n;semi\"\r\n";
    // Row 2 stays quoted because of its quotes even though its comma no longer needs it. Row 3 is
    // quoted for its line breaks as well as its ';'.
    QCOMPARE(HartCsv::write(table, QLatin1Char(';')), semicolon);
}

// Each case gives a file and the canonical export of the table it should load into. Comparing
// exports checks every cell of every row at once.
void TestHartCsv::importAccepts_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("reexported");

    const QByteArray row = "Y,0x1,5,Var,0,,0,N,N,None,100,Tank";
    QTest::newRow("export form") << exported({row}) << exported({row});
    QTest::newRow("no BOM, LF, no line end at the end")
        << QByteArray(Titles + "\n" + row) << exported({row});
    QTest::newRow("titles in any case with blanks")
        << QByteArray(" enable ,DEVICE ADDRESS,preamble count,TYPE , var/cmd number,params,"
                      "POSITION,swap,conv int,operations,timeout,\"Mnemonic\"\r\n" +
                      row + "\r\n")
        << exported({row});
    // Lowercase y and n are accepted as flags here. The bytes 0xFC and 0x80 are read as
    // Windows-1252 ü and €, and the export writes them back in UTF-8.
    QTest::newRow("semicolon, Windows-1252")
        << QByteArray("Enable;Device Address;Preamble Count;Type;Var/Cmd Number;Params;"
                      "Position;Swap;Conv Int;Operations;TimeOut;Mnemonic\r\n"
                      "y;0x1;5;Var;0;;0;n;Y;x 10;100;F\xFCllstand, S\xFC\x64 \x80\r\n")
        << exported({"Y,0x1,5,Var,0,,0,N,Y,x 10,100,\"Füllstand, Süd €\""});
    QTest::newRow("quoted separators, quotes and line breaks")
        << QByteArray(Titles + "\n\"Y\",\"0x1\",5,Command,3,\"0a\",0,N,N,,100,\"a;b,\"\"c\"\"\n"
                               "d\r\ne\"\n")
        << exported({"Y,0x1,5,Command,3,0a,0,N,N,,100,\"a;b,\"\"c\"\"\nd\r\ne\""});
    // Fields are kept untrimmed, so blanks around values and a Mnemonic of two blanks survive.
    QTest::newRow("fields kept exactly, blanks included")
        << QByteArray(Titles + "\nY,x, 5 ,Var, 0 , ab , 0 ,N,N,None, 100 ,  \n")
        << exported({"Y,x, 5 ,Var, 0 , ab , 0 ,N,N,None, 100 ,  "});
    QTest::newRow("empty Type and Operations")
        << QByteArray(Titles + "\nN,1,,,,,,N,N,,,\n") << exported({"N,1,,,,,,N,N,,,"});
    // Blank lines and all-empty rows after the last row are dropped. A blank line between rows is
    // refused instead (see importRefuses_data).
    QTest::newRow("blank lines and empty rows at the end")
        << QByteArray(Titles + "\n" + row + "\n\n,,,,,,,,,,,\n  \n\n") << exported({row});
    // A trailing row without an address is dropped when no row with an address follows it;
    // otherwise the import refuses the file.
    QTest::newRow("rows without address at the end")
        << QByteArray(Titles + "\n" + row + "\nY,,,,,,,N,N,,,left over\n") << exported({row});
    QTest::newRow("titles only") << QByteArray(Titles) << exported({});
    // Only a leading apostrophe in Params or Mnemonic is removed, and only one of them. Params
    // "''" loads as "'", which the export writes back as "''", while Device Address and Position
    // keep theirs.
    QTest::newRow("one apostrophe taken off Params and Mnemonic only")
        << QByteArray(Titles + "\nY,'0x1,5,Command,0,'0A,'0,N,N,,100,'Tank\n"
                               "N,1,,,,'',,N,N,,,\"''=a,b\"\n")
        << exported({"Y,'0x1,5,Command,0,0A,'0,N,N,,100,Tank", "N,1,,,,'',,N,N,,,\"''=a,b\""});
    QTest::newRow("UTF-8 throughout, TAB and DEL kept")
        << QByteArray(Titles + "\nY,1,,,,,,N,N,,,Temp\xC3\xA9rature\t\x7F\n"
                               "N,2,,,,,,N,N,,,\xE2\x82\xAC \xF0\x9F\x98\x80\n")
        << exported({"Y,1,,,,,,N,N,,,Température\t\x7F", "N,2,,,,,,N,N,,,€ 😀"});
    // No valid UTF-8 sequence occurs anywhere, so the whole file is read as Windows-1252. A lone
    // 0xC3 becomes Ã, and 0x81 becomes U+0081.
    QTest::newRow("Windows-1252 on several lines, no UTF-8 sequence")
        << QByteArray(Titles + "\nY,1,,,,,,N,N,,,Temp\xE9rature\nN,2,,,,,,N,N,,,\xC3 \x81\x80\n")
        << exported({"Y,1,,,,,,N,N,,,Température", "N,2,,,,,,N,N,,,Ã \u0081€"});

    QList<QByteArray> hundred;
    for (int i = 0; i < 100; ++i)
        hundred << row;
    // 100 rows fill the table; 101 rows are refused in importRefuses_data.
    QTest::newRow("100 rows") << exported(hundred) << exported(hundred);
}

void TestHartCsv::importAccepts() {
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, reexported);
    Table table;
    // A cell in the last row is set before the read. Finding it empty afterwards shows that the
    // import replaces the whole table rather than merging into it.
    table.row(100).params = QStringLiteral("replaced");
    const FileOutcome read = HartCsv::read(csv, table);
    QVERIFY2(read.ok(), qPrintable(reported(read, "f.csv")));
    QCOMPARE(HartCsv::write(table), reexported);
    QCOMPARE(table.row(100).params, QString()); // every row replaced
}

void TestHartCsv::importAcceptsTheGridsTitles_data() {
    // A title line, and whether it is taken besides the English titles when the languages of
    // the shipped folder are known.
    QTest::addColumn<QByteArray>("titles");
    QTest::addColumn<bool>("onlyWithLanguages");
    QTest::newRow("English") << Titles << false;
    QTest::newRow("Deutsch, as the grid shows them")
        << QByteArray("Aktiv;Geräteadresse;Präambeln;Typ;Var/Befehl-Nr.;Parameter;Position;Swap;"
                      "Konv. Int;Operation;Timeout;Kurzname")
        << true;
    QTest::newRow("Italiano, other case, blanks around")
        << QByteArray(" attiva ,INDIRIZZO DISP.,N. preamboli,tipo,N. var/comando,Parametri,"
                      "Posizione,Swap,conv. int,Operazioni,Timeout , Mnemonico")
        << true;
    QTest::newRow("titles of two languages") << QByteArray("Aktiv,Device Address,N. preamboli,"
                                                           "Type,Var/Cmd Number,Params,Position,"
                                                           "Swap,Conv Int,Operations,TimeOut,"
                                                           "Mnemonic")
                                             << true;
}

void TestHartCsv::importAcceptsTheGridsTitles() {
    QFETCH(QByteArray, titles);
    QFETCH(bool, onlyWithLanguages);
    // The row takes ';' whenever the titles do, so both lines split on the same separator.
    const QByteArray row = QByteArray("Y,0x1,5,Var,0,,0,N,N,None,100,Tank")
                               .replace(',', titles.contains(';') ? ';' : ',');
    // languageTitles gathers the column titles from the given language folder. A Reader built with
    // them accepts those titles as well as the English ones, mixed per column as the last case
    // shows.
    HartCsv::Reader withLanguages(HartCsv::languageTitles({QStringLiteral(QUORVIN_LANGUAGE_DIR)}));
    const QByteArray csv = titles + "\r\n" + row + "\r\n";
    Table table;
    const FileOutcome read = withLanguages.read(csv, table);
    QVERIFY2(read.ok(), qPrintable(reported(read, "f.csv")));
    QCOMPARE(table.row(1).mnemonic, QStringLiteral("Tank"));
    QCOMPARE(withLanguages.rowLines(), QVector<int>{2});

    // Without the language files only the English titles are known.
    HartCsv::Reader english;
    const FileOutcome refused = english.read(csv, table);
    QCOMPARE(refused.ok(), !onlyWithLanguages);
    if (onlyWithLanguages)
        QCOMPARE(english.fault().reason, HartCsv::Fault::WrongTitle);
}

void TestHartCsv::importRefuses_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("report"); // "f.csv:LINE: DETAIL"

    const QByteArray row = "Y,0x1,5,Var,0,,0,N,N,None,100,Tank";
    // The helper puts the English titles and CRLF in front of the given rows.
    const auto withRows = [&](const QByteArray& rows) { return Titles + "\r\n" + rows; };
    QTest::newRow("empty file") << QByteArray(Bom + "\r\n\r\n")
                                << QString("f.csv:1: the file is empty; its first line must hold "
                                           "the column titles");
    QTest::newRow("wrong title")
        << QByteArray(QByteArray(Titles).replace("Swap", "Swop") + "\n" + row)
        << QString("f.csv:1: column 8 (Swap): \"Swop\" is not the column title \"Swap\"; the "
                   "first line must hold the column titles " +
                   Titles);
    // Without a title line, the first row is checked as titles, and its first field is the one
    // named.
    QTest::newRow("titles missing")
        << QByteArray(row + "\n" + row)
        << QString("f.csv:1: column 1 (Enable): \"Y\" is not the column title \"Enable\"; the "
                   "first line must hold the column titles " +
                   Titles);
    QTest::newRow("title count")
        << QByteArray("Enable;Device Address\n")
        << QString("f.csv:1: the first line has 2 fields; it must hold the 12 column titles " +
                   Titles);
    QTest::newRow("field count") << withRows(row + "\r\n" + row + ",extra\r\n")
                                 << QString("f.csv:3: the line has 13 fields instead of 12");
    // A blank line between rows reads as a line with one empty field, unlike blank lines at the
    // end.
    QTest::newRow("blank line between rows")
        << withRows(row + "\n\n" + row) << QString("f.csv:3: the line has 1 field instead of 12");
    QTest::newRow("bad flag") << withRows(row + "\n" + QByteArray(row).replace(",N,N,", ",N,yes,"))
                              << QString("f.csv:3: column 9 (Conv Int): \"yes\" is not Y or N");
    // Flags are not trimmed, so "Y " is refused even though lowercase "y" is accepted.
    QTest::newRow("flag with blank") << withRows(QByteArray(row).replace("Y,", "Y ,"))
                                     << QString("f.csv:2: column 1 (Enable): \"Y \" is not Y or N");
    // Type is matched in its exact case, unlike the titles and the flags.
    QTest::newRow("type in other case")
        << withRows(QByteArray(row).replace("Var", "var"))
        << QString("f.csv:2: column 4 (Type): \"var\" is not empty or one of Var, Var Burst, "
                   "Command");
    QTest::newRow("operation")
        << withRows(QByteArray(row).replace("None", "x10"))
        << QString("f.csv:2: column 10 (Operations): \"x10\" is not empty or one of None, x 10, "
                   "x 100, x 1000, x 10000, x 100000, x 1000000");
    QTest::newRow("line counted across a quoted line break")
        << withRows("Y,0x1,5,Var,0,,0,N,N,None,100,\"two\nlines\"\n" +
                    QByteArray(row).replace("Var", "Cmd"))
        << QString("f.csv:4: column 4 (Type): \"Cmd\" is not empty or one of Var, Var Burst, "
                   "Command");
    // The gap is reported on the line of the row with the blank address, and the message also
    // gives the line of the first later row that has an address.
    QTest::newRow("row after an empty address")
        << withRows(row + "\nY, ,5,Var,0,,0,N,N,None,100,gap\n" + row)
        << QString("f.csv:3: column 2 (Device Address): the Device Address is empty, but the row "
                   "on line 4 has one: rows below an empty Device Address are never saved");
    QTest::newRow("unclosed quote")
        << withRows(row + "\nY,0x1,5,Var,0,,0,N,N,None,100,\"open\nstill open")
        << QString("f.csv:3: column 12 (Mnemonic): a quoted field is not closed");
    QTest::newRow("text after closing quote")
        << withRows("Y,\"0x1\"x,5,Var,0,,0,N,N,None,100,")
        << QString("f.csv:2: column 2 (Device Address): text follows the closing quote of a "
                   "field");
    // A value longer than 40 characters is cut to 40 and followed by "..." in the message.
    QTest::newRow("long value cut in the message")
        << withRows(QByteArray(row).replace("Var", QByteArray(100, 'v')))
        << QString("f.csv:2: column 4 (Type): \"" + QString(40, 'v') +
                   "...\" is not empty or one of Var, Var Burst, Command");

    // Fields beyond the twelfth are still parsed, so their quote faults are reported first, by
    // column number alone, before any field count.
    QTest::newRow("text after closing quote beyond the last column")
        << withRows(row + "\nY,0x01,5,Var,0,,0,N,N,None,1000,m,\"x\"y\n")
        << QString("f.csv:3: column 13: text follows the closing quote of a field");
    QTest::newRow("unclosed quote beyond the last column")
        << withRows("Y,0x01,5,Var,0,,0,N,N,None,1000,m,x,\"open\n")
        << QString("f.csv:2: column 14: a quoted field is not closed");

    const QString mixed = "the byte 0x%1 is not UTF-8, but line %2 is: the file mixes two "
                          "encodings; save it all as UTF-8 or all as Windows-1252";
    QTest::newRow("Windows-1252 byte below UTF-8")
        << withRows("Y,1,,,,,,N,N,,,Temp\xC3\xA9rature\r\nY,1,,,,,,N,N,,,Temp\xE9rature\r\n")
        << mixed.arg("E9").arg(2).prepend("f.csv:3: ");
    QTest::newRow("Windows-1252 byte above UTF-8, line counted in a quoted field")
        << withRows("Y,1,,,,,,N,N,,,\"a\nb\x80\"\r\nY,1,,,,,,N,N,,,\xE2\x82\xAC\r\n")
        << mixed.arg("80").arg(4).prepend("f.csv:3: ");
    QTest::newRow("byte-order mark and one stray byte")
        << QByteArray(Bom + Titles + "\r\n" + row + "\xFC\r\n")
        << mixed.arg("FC").arg(1).prepend("f.csv:2: ");
    // Encoded surrogates, overlong forms and cut-off sequences are all refused as not UTF-8, and
    // the first byte of each is named.
    QTest::newRow("encoded surrogate beside UTF-8")
        << withRows("Y,1,,,,,,N,N,,,\xC3\xA9 \xED\xA0\x80\r\n")
        << mixed.arg("ED").arg(2).prepend("f.csv:2: ");
    QTest::newRow("overlong form beside UTF-8")
        << withRows("Y,1,,,,,,N,N,,,\xC0\xAF\r\nY,1,,,,,,N,N,,,\xC3\xA9\r\n")
        << mixed.arg("C0").arg(3).prepend("f.csv:2: ");
    QTest::newRow("truncated sequence beside UTF-8")
        << withRows("Y,1,,,,,,N,N,,,\xE2\x82\r\nY,1,,,,,,N,N,,,\xE2\x82\xAC\r\n")
        << mixed.arg("E2").arg(3).prepend("f.csv:2: ");

    // NUL, control characters other than TAB and DEL, and U+FFFE and U+FFFF are refused wherever
    // they appear. That includes the title line and rows the table would drop.
    const QString forbidden = "the character U+%1 cannot be saved in HART_Variables.xml";
    QTest::newRow("NUL in a field")
        << withRows(row + "\nY,1,,,,,,N,N,,,Tank" + QByteArray(1, '\0') + "level\n")
        << "f.csv:3: column 12 (Mnemonic): " + forbidden.arg("0000");
    QTest::newRow("NUL in a Windows-1252 file")
        << withRows("Y,1," + QByteArray(1, '\0') + ",,,,,N,N,,,F\xFCllstand\n")
        << "f.csv:2: column 3 (Preamble Count): " + forbidden.arg("0000");
    QTest::newRow("control character on the second line of a quoted field")
        << withRows("Y,1,,,,\"0A\r\n\x1B\",,N,N,,,\n")
        << "f.csv:3: column 6 (Params): " + forbidden.arg("001B");
    QTest::newRow("control character in the titles")
        << QByteArray("Enable,Device\x01"
                      "Address\n")
        << "f.csv:1: column 2 (Device Address): " + forbidden.arg("0001");
    QTest::newRow("control character in a row the table ignores")
        << withRows(row + "\n,,,,,,,,,,,\x7F\x1F\n")
        << "f.csv:3: column 12 (Mnemonic): " + forbidden.arg("001F");
    QTest::newRow("U+FFFE") << withRows("Y,1,,,,,,N,N,,,a\xEF\xBF\xBE\n")
                            << "f.csv:2: column 12 (Mnemonic): " + forbidden.arg("FFFE");
    QTest::newRow("U+FFFF") << withRows("Y,\xEF\xBF\xBF,,,,,,N,N,,,\n")
                            << "f.csv:2: column 2 (Device Address): " + forbidden.arg("FFFF");

    QByteArray many;
    for (int i = 0; i < 101; ++i)
        many += row + "\n";
    // The 101st row is reported on its own line, 102, after the titles.
    QTest::newRow("101 rows") << withRows(many)
                              << QString("f.csv:102: row 101: the table holds at most 100 rows");
}

void TestHartCsv::importRefuses() {
    QFETCH(QByteArray, csv);
    QFETCH(QString, report);
    Table table;
    // This mnemonic shows that a refused file leaves the table as it was.
    table.row(1).mnemonic = QStringLiteral("kept");
    HartCsv::Reader reader;
    const FileOutcome read = reader.read(csv, table);
    // column() stays 0, and path() stays empty because no file was named; the column appears only
    // in the detail text.
    QCOMPARE(read.what(), FileOutcome::Malformed);
    QCOMPARE(read.path(), QString());
    QCOMPARE(read.column(), 0);
    QCOMPARE(read.reason(), read.detail()); // the line stays apart
    QCOMPARE(reported(read, QStringLiteral("f.csv")), report);
    QCOMPARE(table.row(1).mnemonic, QStringLiteral("kept")); // untouched

    // The same fault for a window: the English texts say what quorvin-cli says, the shipped
    // languages their own, with the same values.
    const HartCsv::Fault& fault = reader.fault();
    QCOMPARE(fault.line, read.line());
    // describe without texts, and with the English defaults, gives exactly the text of the
    // outcome.
    QCOMPARE(HartCsv::describe(fault), read.detail());
    QCOMPARE(HartCsv::describe(fault, m_texts), read.detail());
    // Each translation must differ from the English, have every placeholder filled, and contain
    // every value recorded in the fault.
    for (const LangTexts* texts : {&m_deutsch, &m_italiano}) {
        const QString translated = HartCsv::describe(fault, *texts);
        QVERIFY2(translated != read.detail() && !translated.contains(QLatin1Char('%')),
                 qPrintable(translated));
        for (const QString& value : fault.values)
            QVERIFY2(translated.contains(value), qPrintable(translated + " / " + value));
    }
}

void TestHartCsv::importReadsFiles() {
    // The two sample files: the export form, and a European spreadsheet's (semicolon, no
    // byte-order mark, Windows-1252, an empty row at the end).
    Table table;
    QVector<int> rowLines;
    FileOutcome read = HartCsv::readFile(TestFiles::data("hart/Sample.csv"), table, &rowLines);
    QVERIFY(read.ok());
    QCOMPARE(rowLines, (QVector<int>{2, 3, 4, 6}));
    QCOMPARE(table.row(3).mnemonic, QStringLiteral("Valve 7\r\nsecond line"));
    // An empty string from Controllo_dati means the table passes every rule.
    QCOMPARE(Rules::Controllo_dati(table, m_texts), QString());

    // The same table is reused; the read replaces every row, so nothing of the first sample
    // remains.
    read = HartCsv::readFile(TestFiles::data("hart/EuropeanSpreadsheet.csv"), table, &rowLines);
    QVERIFY(read.ok());
    QCOMPARE(rowLines.size(), 3);
    QCOMPARE(table.row(1).mnemonic, QStringLiteral("Füllstand Behälter Nord"));
    QCOMPARE(table.row(2).mnemonic, QStringLiteral("Temperatur; Außenluft"));
    QCOMPARE(table.row(3).mnemonic, QStringLiteral("Größe €"));
    QVERIFY(table.row(2).swap && !table.row(2).convInt && !table.row(3).enable);
    QCOMPARE(Rules::Controllo_dati(table, m_texts), QString());

    // Files that cannot be read, and a fault in a file, which names it; the table stays.
    QTemporaryDir dir;
    // A copy is taken so that each failed read below can be shown to leave every row unchanged.
    const Table before = table;
    read = HartCsv::readFile(dir.filePath("missing.csv"), table);
    QCOMPARE(read.what(), FileOutcome::Missing);
    QCOMPARE(read.path(), dir.filePath("missing.csv"));
    read = HartCsv::readFile(dir.path(), table); // a folder
    QCOMPARE(read.what(), FileOutcome::NotRegularFile);
    // The file is one byte over MaxFileBytes, so its size alone decides the outcome.
    QVERIFY(TestFiles::write(dir.filePath("huge.csv"), QByteArray(HartCsv::MaxFileBytes + 1, ',')));
    read = HartCsv::readFile(dir.filePath("huge.csv"), table);
    QCOMPARE(read.what(), FileOutcome::TooLarge);
    // The message gives the path with native separators and states the limit as 8 MB.
    QCOMPARE(read.message(),
             QDir::toNativeSeparators(dir.filePath("huge.csv")) +
                 ": the file is larger than 8 MB; a table of 100 rows is far smaller");
    HartCsv::Reader reader;
    QCOMPARE(reader.readFile(dir.filePath("huge.csv"), table).what(), FileOutcome::TooLarge);
    // inLanguage rewrites the outcome's message from the reader's fault in the given language.
    // Text 1266 takes the limit in MB as its argument.
    QCOMPARE(HartCsv::inLanguage(read, reader.fault(), m_deutsch).message(),
             QDir::toNativeSeparators(dir.filePath("huge.csv")) + ": " + m_deutsch[1266].arg(8));
    QVERIFY(TestFiles::write(dir.filePath("bad.csv"), Titles + "\nY,1,5,var,0,,0,N,N,,,\n"));
    read = HartCsv::readFile(dir.filePath("bad.csv"), table);
    QCOMPARE(read.what(), FileOutcome::Malformed);
    QCOMPARE(read.path(), dir.filePath("bad.csv"));
    QCOMPARE(read.line(), 2);
    QVERIFY(read.detail().startsWith("column 4 (Type): \"var\" is not"));
    for (int r = 1; r <= Table::RowCount; ++r)
        QCOMPARE(table.row(r), before.row(r));
}

void TestHartCsv::formulasGoOutAsText_data() {
    // A cell of Params or Mnemonic, and its field in the export.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QByteArray>("field");

    // The cases cover sums, quoted text, leading signs, apostrophes, and signs that are not at the
    // start.
    QTest::newRow("sum") << "=1+2" << QByteArray("'=1+2");
    QTest::newRow("hyperlink, quoted") << "=HYPERLINK(\"http://x\",\"y\")"
                                       << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"");
    QTest::newRow("plus") << "+49 170" << QByteArray("'+49 170");
    QTest::newRow("minus") << "-5" << QByteArray("'-5");
    QTest::newRow("at") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
    QTest::newRow("sign alone") << "-" << QByteArray("'-");
    // The apostrophe goes in before quoting, so a field with a line break is quoted with the
    // apostrophe inside the quotes.
    QTest::newRow("line break after the sign") << "=\r\n1" << QByteArray("\"'=\r\n1\"");
    QTest::newRow("apostrophe") << "'quoted" << QByteArray("''quoted");
    QTest::newRow("apostrophe alone") << "'" << QByteArray("''");
    QTest::newRow("two apostrophes") << "''" << QByteArray("'''");
    QTest::newRow("apostrophe before a formula") << "'=1" << QByteArray("''=1");
    // Only the very first character is tested, so a blank before the sign leaves the cell as it
    // is.
    QTest::newRow("blank before the sign") << " =1+2" << QByteArray(" =1+2");
    QTest::newRow("signs inside") << "a=b-c" << QByteArray("a=b-c");
    QTest::newRow("empty") << "" << QByteArray("");
}

void TestHartCsv::formulasGoOutAsText() {
    // Params and Mnemonic go out with a leading apostrophe where a spreadsheet would see a
    // formula and come back as they were; the other text columns go out as they stand.
    QFETCH(QString, cell);
    QFETCH(QByteArray, field);
    // The address gets the same text so its plain handling can be compared. An empty cell would
    // make row 2's address empty and drop the row, so "2" is used instead.
    const QString address = cell.isEmpty() ? QStringLiteral("2") : cell;
    Table table;
    table.setText(1, Table::ColDeviceAddress, QStringLiteral("0x1"));
    table.setText(1, Table::ColMnemonic, cell);
    table.setText(2, Table::ColDeviceAddress, address);
    table.setText(2, Table::ColParams, cell);
    table.setText(2, Table::ColPosition, cell);
    const QByteArray csv = HartCsv::write(table);
    // Row 1 carries the cell as Mnemonic; row 2 carries it as Params, with an apostrophe, and as
    // Position, without one.
    QCOMPARE(csv,
             exported({"Y,0x1,,,,,,N,N,,," + field, "Y," + quotedForCsv(address) + ",,,," + field +
                                                        "," + quotedForCsv(cell) + ",N,N,,,"}));

    Table imported;
    const FileOutcome read = HartCsv::read(csv, imported);
    QVERIFY2(read.ok(), qPrintable(reported(read, "f.csv")));
    // The import takes the apostrophe off again, so both rows come back equal to the ones written.
    QCOMPARE(imported.row(1), table.row(1));
    QCOMPARE(imported.row(2), table.row(2));
    QCOMPARE(HartCsv::write(imported), csv);
}

void TestHartCsv::roundTripIsByteForByte() {
    // Any file the editor writes comes back unchanged through export and import, with either
    // separator.
    QRandomGenerator random(15);
    for (int i = 0; i < 300; ++i) {
        const QByteArray file = HartVariableFile::toXml(randomTable(random));
        Table loaded;
        QVERIFY(HartVariableFile::loadXml(file, loaded).ok());
        // Odd passes use ';' and even passes ',', so both separators go through the same tables.
        const QByteArray csv = HartCsv::write(loaded, i % 2 ? QLatin1Char(';') : QLatin1Char(','));
        Table imported;
        QVector<int> rowLines;
        const FileOutcome read = HartCsv::read(csv, imported, &rowLines);
        QVERIFY2(read.ok(), qPrintable(reported(read, "random.csv")));
        // One row line per saved row shows that rows below the gap never reach the CSV.
        QCOMPARE(rowLines.size(), loaded.savedRowCount());
        // Comparing the XML bytes covers every cell of the saved rows at once.
        QCOMPARE(HartVariableFile::toXml(imported), file);
    }
}

void TestHartCsv::allFaultsInRowAndRuleOrder() {
    Table table;
    const auto set = [&](int r, const QStringList& cells) {
        for (int c = 1; c <= Table::DataColumns; ++c)
            table.setText(r, c, cells.at(c - 1));
    };
    set(1, {"Y", "0x1", "5", "Var", "0", "", "0", "N", "N", "None", "100", ""}); // passes
    set(2, {"Y", "-1", "4", "", "251", "zz", "1440", "N", "N", "", "", ""});
    set(3, {"N", "x", "x", "", "x", "", "x", "N", "N", "", "", ""}); // disabled
    set(4, {"Y", "1", "5", "Command", "65536", "0G1", "0", "N", "N", "", "0x100000000", ""});
    set(6, {"Y", "1", "5", "Command", "0", QString(502, 'a'), "0", "N", "N", "", "0", ""});
    // e is the text that goes before the row number in each message.
    const QString e = m_texts[1237];
    const QVector<Rules::RowFault> faults = Rules::allFaults(table, m_texts);
    QStringList messages;
    QVector<int> rows;
    for (const Rules::RowFault& f : faults) {
        rows << f.row;
        messages << f.message;
    }
    // Faults come row by row and in rule order within a row. Disabled row 3 and empty row 5 give
    // none, yet row 6, below the gap, is still checked.
    QCOMPARE(messages,
             (QStringList{e + "2" + m_texts[1238], e + "2" + m_texts[1239], e + "2" + m_texts[1240],
                          e + "2" + m_texts[1242], e + "2" + m_texts[1246] + "1440",
                          e + "2" + m_texts[1247], e + "2" + m_texts[1252], e + "4" + m_texts[1241],
                          e + "4" + m_texts[1243], e + "4" + m_texts[1245], e + "4" + m_texts[1252],
                          e + "6" + m_texts[1244]}));
    QCOMPARE(rows, (QVector<int>{2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 6}));
    // The editor's single message is the first entry of the full report.
    QCOMPARE(Rules::Controllo_dati(table, m_texts), messages.first());
}

void TestHartCsv::firstOfAllFaultsIsTheEditorsMessage() {
    // The editor's first-fault check and the full report share their rules: on any table the
    // first of all faults is the editor's message, and a table passes in both or in neither.
    QRandomGenerator random(1255);
    // The values sit on both sides of the numeric bounds and include blanks, an empty string,
    // non-digits and a hexadecimal form.
    const QStringList numbers{"0",
                              "5",
                              "20",
                              "4",
                              "250",
                              "251",
                              "65535",
                              "65536",
                              "1439",
                              "1440",
                              "0x10",
                              "-1",
                              "",
                              " ",
                              "12G",
                              "4294967295",
                              "4294967296",
                              "0xFFFFFFFFFF",
                              "0x10000000000"};
    const QStringList params{"", " ", "0a1B", "0A1", "0G", QString(502, 'A'), QString(501, 'G')};
    const QStringList types = Table::Type_SL() + QStringList{QString(), QStringLiteral(" ")};
    const QStringList operations{QString(), QStringLiteral("None"), QStringLiteral(" ")};
    for (int i = 0; i < 300; ++i) {
        Table table;
        // bounded(1, 6) gives 1 to 5 rows, and rows below that stay empty.
        const int rows = int(random.bounded(1, 6));
        for (int r = 1; r <= rows; ++r) {
            HartVariableRow& x = table.row(r);
            // Three rows in four are enabled, so the rule checks are rarely skipped.
            x.enable = random.bounded(4) != 0;
            x.deviceAddress = randomRuleValue(random, numbers);
            x.preambleCount = randomRuleValue(random, numbers);
            x.type = pick(random, types);
            x.number = randomRuleValue(random, numbers);
            x.params = pick(random, params);
            x.position = randomRuleValue(random, numbers);
            x.operation = pick(random, operations);
            x.timeOut = randomRuleValue(random, numbers);
        }
        const QVector<Rules::RowFault> all = Rules::allFaults(table, m_texts);
        QCOMPARE(Rules::Controllo_dati(table, m_texts),
                 all.isEmpty() ? QString() : all.first().message);
    }
}

void TestHartCsv::gapAndContent() {
    Table table;
    QVERIFY(!table.hasContent());
    // A firstEmptyRow of 0 means there is no gap.
    QCOMPARE(Rules::gap(table).firstEmptyRow, 0);
    table.row(2).swap = true; // a check box alone is no content
    QVERIFY(!table.hasContent());
    table.row(1).deviceAddress = QStringLiteral("1");
    // An address of blanks counts as empty, just as a missing one does.
    table.row(3).deviceAddress = QStringLiteral("  ");
    table.row(4).deviceAddress = QStringLiteral("4");
    table.row(7).deviceAddress = QStringLiteral("7");
    QVERIFY(table.hasContent());
    // Row 2 has no address, so only row 1 is saved.
    QCOMPARE(table.savedRowCount(), 1);
    QCOMPARE(Rules::gap(table).firstEmptyRow, 2);
    // droppedRows lists the rows below the first empty one that have an address; row 3, which is
    // only blank, is not among them.
    QCOMPARE(Rules::gap(table).droppedRows, (QVector<int>{4, 7}));
    table.row(2).deviceAddress = QStringLiteral("2");
    table.row(3).deviceAddress = QStringLiteral("3");
    table.row(4).deviceAddress.clear();
    table.row(7).deviceAddress.clear();
    // With rows 1 to 3 filled and no address below them, there is no gap, and all three rows are
    // saved.
    QCOMPARE(Rules::gap(table).firstEmptyRow, 0);
    QCOMPARE(table.savedRowCount(), 3);
}

QTEST_GUILESS_MAIN(TestHartCsv)
#include "tst_HartCsv.moc"
