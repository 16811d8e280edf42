/*
 * Tests the HART variable table model, its rule checker, its XML load and save, row editing,
 * clipboard text, scan import and the editor that wraps them. Most tests build a table of 100 rows
 * numbered from 1, fill rows from validVar() or validCommand() and change one field, then compare
 * a rule message or the row contents with the expected ones. File tests write into a temporary
 * directory or read fixtures through TestFiles. Editor tests share a Workspace whose texts, file
 * path and row clipboard the editor reads; ScriptedMessages records each shown message with its
 * kind as a prefix and hands out yes/no answers in order.
 */
#include "common/Workspace.h"
#include "hart/HartTableEdits.h"
#include "hart/HartVariableEditor.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"
#include "hart/HartVariableTable.h"

#include "ScriptedMessages.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Table = HartVariableTable;
namespace Rules = HartVariableRules;

namespace {

// A variable row that passes every rule.
HartVariableRow validVar() {
    // Each field sits inside the range the rules() data probes, so a test that changes one field
    // sees only that field's failure; a preamble of 5 is the lowest value accepted.
    HartVariableRow row;
    row.deviceAddress = QStringLiteral("0x26061234AB");
    row.preambleCount = QStringLiteral("5");
    row.type = QStringLiteral("Var");
    row.number = QStringLiteral("246");
    row.position = QStringLiteral("0");
    row.operation = QStringLiteral("None");
    row.timeOut = QStringLiteral("1000");
    row.mnemonic = QStringLiteral("PV");
    return row;
}

HartVariableRow validCommand() {
    // Command rows accept an empty operation (see "operation empty cmd"), and 3 lies inside the
    // 0..65535 command range.
    HartVariableRow row = validVar();
    row.type = QStringLiteral("Command");
    row.number = QStringLiteral("3");
    row.operation.clear();
    return row;
}

LangTexts defaultTexts() {
    // Used as the member initializer, so the texts are set before any test or data function reads
    // them.
    LangTexts texts;
    texts.Set_Default_Texts();
    return texts;
}

} // namespace

class TestHartVariablesTable : public QObject {
    Q_OBJECT
private slots:
    void init();
    void clipboardBlockRoundTrip_data();
    void clipboardBlockRoundTrip();

    void emptyState();
    void rules_data();
    void rules();
    void rulesSkipBlankAndDisabledRows();
    void firstFailureWins();

    void loadDefaults_data();
    void loadDefaults();
    void loadReadsEveryChild();
    void loadFailuresLeaveTableEmpty_data();
    void loadFailuresLeaveTableEmpty();
    void loadKeepsFirstHundredRows();

    void saveExactBytes();
    void saveStopsAtFirstBlankAddress_data();
    void saveStopsAtFirstBlankAddress();
    void saveRoundTripsAwkwardTexts();

    void checkFile();
    void deleteAndInsertRows();
    void copyAndPasteRow();
    void importFillRules_data();
    void importFillRules();

    void editorLoadMessages();
    void editorSaveFailureKeepsOldFile();
    void editorRowQuestions();
    void editorImportReportsLeftOut();

private:
    QTemporaryDir m_dir;
    LangTexts m_texts = defaultTexts();
};

void TestHartVariablesTable::init() {
    QVERIFY(m_dir.isValid());
}

void TestHartVariablesTable::emptyState() {
    Table table;
    // Row 7 gets content and an unticked Enable first, so clear() is seen to reset both.
    table.row(7) = validVar();
    table.row(7).enable = false;
    table.clear();
    for (int r : {1, 7, 100}) {
        // A cleared row shows its own row number, Enable ticked, Swap and ConvInt unticked and no
        // text; such rows are skipped by the rules.
        QCOMPARE(table.text(r, Table::ColNumber), QString::number(r));
        QVERIFY(table.isChecked(r, Table::ColEnable));
        QVERIFY(!table.isChecked(r, Table::ColSwap));
        QVERIFY(!table.isChecked(r, Table::ColConvInt));
        QVERIFY(!table.rowHasText(r));
    }
    QVERIFY(Rules::Controllo_dati(table, m_texts).isEmpty());
}

void TestHartVariablesTable::rules_data() {
    // Each row changes one field of a valid row; "text" is the text index the failure message must
    // end with, or 0 when the row must pass.
    QTest::addColumn<QString>("kind"); // "var", "burst" or "cmd"
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("text"); // 0: passes

    // The address limit is 0xFFFFFFFFFF, the same value as the decimal 1099511627775; both
    // spellings are accepted.
    QTest::newRow("address max hex") << "var"
                                     << "address"
                                     << "0xFFFFFFFFFF" << 0;
    QTest::newRow("address max dec") << "var"
                                     << "address"
                                     << "1099511627775" << 0;
    QTest::newRow("address zero") << "var"
                                  << "address"
                                  << "0" << 0;
    // A "$" prefix is read as hex like "0x".
    QTest::newRow("address dollar") << "var"
                                    << "address"
                                    << "$FF" << 0;
    // One above the limit in hex and then in decimal; negative values, letters outside hex and
    // trailing blanks also fail, so the address is not trimmed.
    QTest::newRow("address over") << "var"
                                  << "address"
                                  << "0x10000000000" << 1238;
    QTest::newRow("address over dec") << "var"
                                      << "address"
                                      << "1099511627776" << 1238;
    QTest::newRow("address negative") << "var"
                                      << "address"
                                      << "-1" << 1238;
    QTest::newRow("address 12G") << "var"
                                 << "address"
                                 << "12G" << 1238;
    QTest::newRow("address trailing blank") << "var"
                                            << "address"
                                            << "12 " << 1238;
    // Preamble counts from 5 to 20 pass, both ends included; an empty count fails like an
    // out-of-range one.
    QTest::newRow("preamble 5") << "var"
                                << "preamble"
                                << "5" << 0;
    QTest::newRow("preamble 20") << "var"
                                 << "preamble"
                                 << "20" << 0;
    QTest::newRow("preamble 4") << "var"
                                << "preamble"
                                << "4" << 1239;
    QTest::newRow("preamble 21") << "var"
                                 << "preamble"
                                 << "21" << 1239;
    QTest::newRow("preamble empty") << "var"
                                    << "preamble"
                                    << "" << 1239;
    QTest::newRow("type empty") << "var"
                                << "type"
                                << "" << 1240;
    // A type made only of blanks counts as empty.
    QTest::newRow("type blanks") << "var"
                                 << "type"
                                 << "  " << 1240;
    // Command numbers run from 0 to 65535; Var Burst numbers stop at 250, and a Var number as
    // large as 4294967296 or an empty one fails with the same text as a burst over 250.
    QTest::newRow("command 65535") << "cmd"
                                   << "number"
                                   << "65535" << 0;
    QTest::newRow("command 65536") << "cmd"
                                   << "number"
                                   << "65536" << 1241;
    QTest::newRow("command -1") << "cmd"
                                << "number"
                                << "-1" << 1241;
    QTest::newRow("burst 250") << "burst"
                               << "number"
                               << "250" << 0;
    QTest::newRow("burst 251") << "burst"
                               << "number"
                               << "251" << 1242;
    QTest::newRow("var huge number") << "var"
                                     << "number"
                                     << "4294967296" << 1242;
    QTest::newRow("var number empty") << "var"
                                      << "number"
                                      << "" << 1242;
    // Params must be hex digit pairs of either case; blanks around them are trimmed, blanks alone
    // pass, an odd count fails, 500 characters pass and 502 fail.
    QTest::newRow("params 0a1B") << "cmd"
                                 << "params"
                                 << "0a1B" << 0;
    QTest::newRow("params blanks only") << "cmd"
                                        << "params"
                                        << "   " << 0;
    QTest::newRow("params trimmed") << "cmd"
                                    << "params"
                                    << " 0A1B " << 0;
    QTest::newRow("params 0A1") << "cmd"
                                << "params"
                                << "0A1" << 1243;
    QTest::newRow("params 500") << "cmd"
                                << "params" << QString(500, QLatin1Char('A')) << 0;
    QTest::newRow("params 502") << "cmd"
                                << "params" << QString(502, QLatin1Char('a')) << 1244;
    QTest::newRow("params 0G") << "cmd"
                               << "params"
                               << "0G" << 1245;
    // Params are not checked on Var rows, so even non-hex text passes there.
    QTest::newRow("params on var row") << "var"
                                       << "params"
                                       << "0G1" << 0;
    // Positions must lie below the limit, 1440 by default: 1439 passes, while 1440 and -1 fail.
    QTest::newRow("position 1439") << "var"
                                   << "position"
                                   << "1439" << 0;
    QTest::newRow("position 1440") << "var"
                                   << "position"
                                   << "1440" << 1246;
    QTest::newRow("position -1") << "var"
                                 << "position"
                                 << "-1" << 1246;
    QTest::newRow("position empty") << "cmd"
                                    << "position"
                                    << "" << 1246;
    // Var and Var Burst rows need an operation, where blanks count as empty; a Command row may
    // leave it empty.
    QTest::newRow("operation empty var") << "var"
                                         << "operation"
                                         << "" << 1247;
    QTest::newRow("operation blank burst") << "burst"
                                           << "operation"
                                           << " " << 1247;
    QTest::newRow("operation empty cmd") << "cmd"
                                         << "operation"
                                         << "" << 0;
    // Time-outs go up to 4294967295, written in decimal or 0x hex; empty and negative values fail.
    QTest::newRow("timeout max") << "var"
                                 << "timeout"
                                 << "4294967295" << 0;
    QTest::newRow("timeout hex max") << "var"
                                     << "timeout"
                                     << "0xFFFFFFFF" << 0;
    QTest::newRow("timeout over") << "var"
                                  << "timeout"
                                  << "4294967296" << 1252;
    QTest::newRow("timeout empty") << "cmd"
                                   << "timeout"
                                   << "" << 1252;
    QTest::newRow("timeout negative") << "var"
                                      << "timeout"
                                      << "-5" << 1252;
}

void TestHartVariablesTable::rules() {
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, text);

    // A burst row is a Var row whose type is then changed, so it keeps the Var row's valid
    // operation.
    HartVariableRow row = kind == QLatin1String("cmd") ? validCommand() : validVar();
    if (kind == QLatin1String("burst"))
        row.type = QStringLiteral("Var Burst");
    // Maps the data's field name to the row member it writes, so one data column selects which
    // field gets the value.
    const QHash<QString, QString*> fields{{"address", &row.deviceAddress},
                                          {"preamble", &row.preambleCount},
                                          {"type", &row.type},
                                          {"number", &row.number},
                                          {"params", &row.params},
                                          {"position", &row.position},
                                          {"operation", &row.operation},
                                          {"timeout", &row.timeOut}};
    *fields.value(field) = value;

    Table table;
    // Row 3 is used so that the expected message carries a row number other than 1.
    table.row(3) = row;
    const QString message = Rules::Controllo_dati(table, m_texts);
    if (text == 0) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
    } else {
        // A failure message is the prefix text, the row number and the specific text; e.g.
        // "preamble 4" expects m_texts[1237] + "3" + m_texts[1239].
        QString expected = m_texts[1237] + QStringLiteral("3") + m_texts[text];
        // The position message also ends with the limit in force, here the default 1440.
        if (text == 1246)
            expected += QStringLiteral("1440");
        QCOMPARE(message, expected);
    }
}

void TestHartVariablesTable::rulesSkipBlankAndDisabledRows() {
    HartVariableRow bad;
    // Preamble 99 would fail in any row that is checked, so an empty result for rows 1 and 2
    // proves they are skipped.
    bad.preambleCount = QStringLiteral("99");
    Table table;
    table.row(1) = bad;
    table.row(1).deviceAddress = QStringLiteral("   "); // only blanks: no address
    table.row(2) = bad;
    // Disabled rows are skipped even when their address is invalid.
    table.row(2).deviceAddress = QStringLiteral("12G");
    table.row(2).enable = false;
    table.row(4) = validVar(); // after a gap: still checked
    table.row(4).position = QStringLiteral("1440");
    // Row 3 is empty and row 4 is still checked, so the check runs on past empty rows instead of
    // stopping at them.
    QCOMPARE(Rules::Controllo_dati(table, m_texts),
             QStringLiteral("Error row 4") + m_texts[1246] + "1440");
    table.row(4).position = QStringLiteral("10");
    QVERIFY(Rules::Controllo_dati(table, m_texts).isEmpty());
}

void TestHartVariablesTable::firstFailureWins() {
    Table table;
    HartVariableRow row = validVar();
    // Row 5 fails both the preamble and the time-out rule and row 9 fails the address rule, yet
    // only row 5's preamble failure is reported: the first failing row wins, and preamble is
    // checked before time-out.
    row.preambleCount = QStringLiteral("3");
    row.timeOut.clear();
    table.row(5) = row;
    table.row(9) = validVar();
    table.row(9).deviceAddress = QStringLiteral("x");
    QCOMPARE(Rules::Controllo_dati(table, m_texts),
             QStringLiteral("Error row 5!! Preamble Count Must be Between 5 and 20"));
    // The third argument is the position limit; it cannot change this result, because both rows
    // have position 0 and the preamble failure comes first.
    QCOMPARE(Rules::Controllo_dati(table, m_texts, 10), Rules::Controllo_dati(table, m_texts));
    table.row(5).preambleCount = QStringLiteral("5");
    table.row(5).timeOut = QStringLiteral("1");
    table.row(5).position = QStringLiteral("10");
    // Once row 5's other fields are fixed, position 10 against a limit of 10 fails, and the
    // message ends with that limit; row 9 is still not reached.
    QCOMPARE(Rules::Controllo_dati(table, m_texts, 10), m_texts[1237] + "5" + m_texts[1246] + "10");
}

void TestHartVariablesTable::loadDefaults_data() {
    // Each row loads a one-row file with the given attributes and checks how one column reads
    // back.
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    // Without attributes, Enable, Swap and ConvInt read as ticked, the type as "Var", the
    // operation as "None" and the address as empty.
    QTest::newRow("no attributes: enable") << QByteArray() << "Enable"
                                           << "Y";
    QTest::newRow("no attributes: type") << QByteArray() << "Type"
                                         << "Var";
    QTest::newRow("no attributes: operation") << QByteArray() << "Operations"
                                              << "None";
    QTest::newRow("no attributes: swap") << QByteArray() << "Swap"
                                         << "Y";
    QTest::newRow("no attributes: conv") << QByteArray() << "ConvInt"
                                         << "Y";
    QTest::newRow("no attributes: address") << QByteArray() << "Address"
                                            << "";
    // Only an exact "N" unticks a checkbox; "n" or an empty value reads as ticked.
    QTest::newRow("enable N") << QByteArray("Enable=\"N\"") << "Enable"
                              << "N";
    QTest::newRow("enable n") << QByteArray("Enable=\"n\"") << "Enable"
                              << "Y";
    QTest::newRow("enable empty") << QByteArray("Enable=\"\"") << "Enable"
                                  << "Y";
    QTest::newRow("swap n") << QByteArray("Swap=\"n\"") << "Swap"
                            << "Y";
    QTest::newRow("swap N") << QByteArray("Swap=\"N\"") << "Swap"
                            << "N";
    QTest::newRow("conv N") << QByteArray("ConvInt=\"N\"") << "ConvInt"
                            << "N";
    // Type and operation values must match a known entry exactly, case included; an unknown one
    // such as "command" or "X 10" loads as empty.
    QTest::newRow("type command lower") << QByteArray("Var_Cmd_Type=\"command\"") << "Type"
                                        << "";
    QTest::newRow("type burst") << QByteArray("Var_Cmd_Type=\"Var Burst\"") << "Type"
                                << "Var Burst";
    QTest::newRow("type empty") << QByteArray("Var_Cmd_Type=\"\"") << "Type"
                                << "";
    QTest::newRow("operation unknown") << QByteArray("Var_Operation=\"X 10\"") << "Operations"
                                       << "";
    QTest::newRow("operation x 1000000")
        << QByteArray("Var_Operation=\"x 1000000\"") << "Operations"
        << "x 1000000";
    // Text attributes are kept verbatim, blanks included, and XML entities and character
    // references are decoded.
    QTest::newRow("text kept as is") << QByteArray("Device_Address=\" 0x1a \"") << "Address"
                                     << " 0x1a ";
    QTest::newRow("escaped mnemonic") << QByteArray("Mnemonic=\"a&amp;b&#9;c\"") << "Mnemonic"
                                      << "a&b\tc";
}

void TestHartVariablesTable::loadDefaults() {
    QFETCH(QByteArray, attributes);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    // Maps the data's column name to the table column whose shown text is compared.
    const QHash<QString, int> columns{
        {"Enable", Table::ColEnable},    {"Address", Table::ColDeviceAddress},
        {"Type", Table::ColType},        {"Swap", Table::ColSwap},
        {"ConvInt", Table::ColConvInt},  {"Operations", Table::ColOperations},
        {"Mnemonic", Table::ColMnemonic}};
    Table table;
    QVERIFY(HartVariableFile::loadXml("<HART><HART_Variables><row " + attributes +
                                          "/></HART_Variables></HART><!--SW_VERSION = 1.001-->",
                                      table)
                .ok());
    QCOMPARE(table.text(1, columns.value(column)), expected);
    // Only rows present in the file are filled; every later row stays default-constructed.
    QCOMPARE(table.row(2), HartVariableRow()); // rows the file does not reach stay empty
}

void TestHartVariablesTable::loadReadsEveryChild() {
    // Any child is a row, whatever its name, also after a row without address; the root's
    // name is not checked and an XML declaration before it is fine.
    Table table;
    QVERIFY(HartVariableFile::loadXml(
                "<?xml version=\"1.0\"?><Other><HART_Variables>"
                "<row Device_Address=\"1\"/><row Enable=\"N\"/><item Device_Address=\"3\"/>"
                "</HART_Variables></Other>",
                table)
                .ok());
    // Rows are numbered by child position, so row 3 comes from the <item> element even though row
    // 2 had no address; loading does not stop at a blank address.
    QCOMPARE(table.row(1).deviceAddress, QStringLiteral("1"));
    QVERIFY(!table.row(2).enable);
    QCOMPARE(table.row(3).deviceAddress, QStringLiteral("3"));
    QCOMPARE(table.row(4), HartVariableRow());
}

void TestHartVariablesTable::loadFailuresLeaveTableEmpty_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("reason"); // the start of the reason
    // The line is 0 when the XML parses but lacks the expected structure.
    QTest::addColumn<int>("line");       // of the parser's fault, 0 for the structure's
    QTest::newRow("not well-formed") << "hart/BrokenNotWellFormed.xml"
                                     << "Opening and ending tag mismatch." << 3;
    QTest::newRow("comment before root") << "hart/BrokenNoRootElement.xml"
                                         << "The first node of the file is not an element." << 0;
    QTest::newRow("no HART_Variables")
        << "hart/BrokenNoVariables.xml"
        << "The element HART_Variables is missing below the root <HART>." << 0;
}

void TestHartVariablesTable::loadFailuresLeaveTableEmpty() {
    QFETCH(QString, fixture);
    QFETCH(QString, reason);
    QFETCH(int, line);
    Table table;
    // The table is filled beforehand and ignoredRows set to -1, so the test sees that a failed
    // load both empties the table and resets the count to 0.
    table.row(1) = validVar();
    int ignoredRows = -1;
    const FileOutcome read = HartVariableFile::load(TestFiles::data(fixture), table, &ignoredRows);
    QCOMPARE(read.what(), FileOutcome::Malformed);
    QCOMPARE(read.path(), TestFiles::data(fixture));
    QVERIFY2(read.reason().startsWith(reason), qPrintable(read.reason()));
    QCOMPARE(read.line(), line);
    QCOMPARE(ignoredRows, 0);
    Table empty;
    for (int r = 1; r <= Table::RowCount; ++r)
        QCOMPARE(table.row(r), empty.row(r));
}

void TestHartVariablesTable::loadKeepsFirstHundredRows() {
    // Writes 103 rows with addresses 1..103; the table keeps the first 100 and reports the other 3
    // as ignored.
    QByteArray xml = "<HART><HART_Variables>";
    for (int i = 1; i <= 103; ++i)
        xml += "<row Device_Address=\"" + QByteArray::number(i) + "\"/>";
    xml += "</HART_Variables></HART>";
    Table table;
    int ignoredRows = 0;
    QVERIFY(HartVariableFile::loadXml(xml, table, &ignoredRows).ok());
    QCOMPARE(ignoredRows, 3);
    QCOMPARE(table.row(100).deviceAddress, QStringLiteral("100"));

    // No file: the empty table.
    const FileOutcome none =
        HartVariableFile::load(m_dir.filePath(QStringLiteral("absent.xml")), table, &ignoredRows);
    QCOMPARE(none.what(), FileOutcome::Missing);
    QCOMPARE(ignoredRows, 0);
    QCOMPARE(table.row(1), HartVariableRow());
}

void TestHartVariablesTable::saveExactBytes() {
    Table table;
    table.row(1) = validVar();
    table.row(1).swap = true;
    // Blanks and leading zeros are written as they stand, so the reload below compares equal.
    table.row(1).position = QStringLiteral(" 007"); // kept as typed
    table.row(2) = validCommand();
    table.row(2).enable = false;
    table.row(2).params = QStringLiteral("0a1B");
    table.row(2).mnemonic = QStringLiteral("a<b & \"c\"");
    table.row(2).convInt = true;
    const QString path = m_dir.filePath(QStringLiteral("HART_Variables.xml"));
    const FileOutcome saved = HartVariableFile::save(path, table);
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    // The saved bytes must equal the fixture exactly, so attribute order, escaping of <, & and
    // quotes, and the closing comment are all fixed by TwoRows.xml.
    QCOMPARE(TestFiles::read(path), TestFiles::read(TestFiles::data("hart/TwoRows.xml")));

    Table again;
    QVERIFY(HartVariableFile::load(path, again).ok());
    // Loading the saved file gives back every row, the empty rows 3..100 included.
    for (int r = 1; r <= Table::RowCount; ++r)
        QCOMPARE(again.row(r), table.row(r));
}

void TestHartVariablesTable::saveStopsAtFirstBlankAddress_data() {
    // blankRow is the row whose address is set to the blank text (0 for none), and written is how
    // many rows the file should hold.
    QTest::addColumn<int>("blankRow");
    QTest::addColumn<QString>("blank");
    QTest::addColumn<int>("written");
    QTest::newRow("row 1 empty") << 1 << "" << 0;
    QTest::newRow("row 4 empty") << 4 << "" << 3;
    QTest::newRow("row 4 blanks") << 4 << "  " << 3;
    QTest::newRow("none empty") << 0 << "" << 100;
}

void TestHartVariablesTable::saveStopsAtFirstBlankAddress() {
    QFETCH(int, blankRow);
    QFETCH(QString, blank);
    QFETCH(int, written);
    Table table;
    // Every row is valid and marked by its number, so only the blank address can end the written
    // rows.
    for (int r = 1; r <= Table::RowCount; ++r) {
        table.row(r) = validVar();
        table.row(r).mnemonic = QString::number(r);
    }
    if (blankRow > 0)
        table.row(blankRow).deviceAddress = blank;
    Table back;
    QVERIFY(HartVariableFile::loadXml(HartVariableFile::toXml(table), back).ok());
    for (int r = 1; r <= Table::RowCount; ++r)
        QCOMPARE(back.row(r).deviceAddress.isEmpty(), r > written);
    if (written == 0)
        QVERIFY(HartVariableFile::toXml(table).startsWith("<HART><HART_Variables/></HART><!--"));
}

void TestHartVariablesTable::saveRoundTripsAwkwardTexts() {
    // A scanned device name padded with zero bytes, and tabs and line ends in a mnemonic: the
    // file must always read back; characters XML cannot hold are left out.
    Table table;
    table.row(1) = validVar();
    table.row(1).mnemonic = QStringLiteral("Dev") + QString(3, QChar(0)) + QStringLiteral(" - PV");
    table.row(2) = validVar();
    table.row(2).mnemonic = QStringLiteral("a\tb\nc\r d");
    Table back;
    QVERIFY(HartVariableFile::loadXml(HartVariableFile::toXml(table), back).ok());
    // The three zero characters are dropped and the rest is kept, giving "Dev - PV".
    QCOMPARE(back.row(1).mnemonic, QStringLiteral("Dev - PV"));
    // Tab, line feed and carriage return survive the round trip unchanged.
    QCOMPARE(back.row(2).mnemonic, table.row(2).mnemonic);
}

void TestHartVariablesTable::checkFile() {
    // A missing file and a valid file both give an empty string, meaning no error.
    QCOMPARE(Rules::checkFile(m_dir.filePath(QStringLiteral("none.xml")), m_texts), QString());
    QCOMPARE(Rules::checkFile(TestFiles::data("hart/TwoRows.xml"), m_texts), QString());
    QVERIFY(Rules::checkFile(TestFiles::data("hart/BrokenNotWellFormed.xml"), m_texts)
                .contains("(line 3, column"));
    const QString path = m_dir.filePath(QStringLiteral("bad.xml"));
    QVERIFY(TestFiles::write(path, "<HART><HART_Variables><row Enable=\"N\"/><row/>"
                                   "<row Device_Address=\"1\"/></HART_Variables></HART>"));
    // Row 3 is the first row with an address and has no Preamble_Count; an empty count fails the
    // preamble rule, so the text matches the rule checker's message for row 3.
    QCOMPARE(Rules::checkFile(path, m_texts), "Error row 3" + m_texts[1239]);
}

void TestHartVariablesTable::deleteAndInsertRows() {
    Table table;
    // Each row's mnemonic holds its row number, so row shifts can be traced.
    for (int r = 1; r <= Table::RowCount; ++r)
        table.row(r).mnemonic = QString::number(r);
    table.row(100).swap = true;

    // Inserting at 3 moves rows 3..99 down by one, leaves an empty row 3 and drops the old row 100
    // with its ticked Swap.
    table.insertRow(3);
    QCOMPARE(table.row(3), HartVariableRow());
    QCOMPARE(table.row(4).mnemonic, QStringLiteral("3"));
    QCOMPARE(table.row(100).mnemonic, QStringLiteral("99")); // the old row 100 is gone
    QVERIFY(!table.row(100).swap);

    // Deleting at 3 moves the later rows up by one and leaves row 100 empty, which undoes the
    // insert for rows 1..99.
    table.deleteRow(3);
    QCOMPARE(table.row(3).mnemonic, QStringLiteral("3"));
    QCOMPARE(table.row(99).mnemonic, QStringLiteral("99"));
    QCOMPARE(table.row(100), HartVariableRow());

    table.row(100).mnemonic = QStringLiteral("last");
    // At the last row both operations just empty row 100.
    table.deleteRow(100);
    QCOMPARE(table.row(100), HartVariableRow());
    table.row(100).mnemonic = QStringLiteral("last");
    table.insertRow(100);
    QCOMPARE(table.row(100), HartVariableRow());
    QCOMPARE(table.row(99).mnemonic, QStringLiteral("99"));
}

void TestHartVariablesTable::copyAndPasteRow() {
    Table table;
    table.row(2) = validCommand();
    table.row(2).enable = false;
    table.row(2).swap = true;
    RowClipboard clipboard;
    // The stale entry checks that copyRow replaces the clipboard's contents instead of appending
    // to them.
    clipboard.entries << QStringLiteral("stale");
    table.copyRow(2, clipboard);
    // One entry per column, with checkboxes written as "Y" or "N": index 0 holds the unticked
    // Enable, index 3 the type and index 7 the ticked Swap; isCheckBox marks the checkbox columns.
    QCOMPARE(clipboard.entries.size(), 12);
    QCOMPARE(clipboard.entries.at(0), QStringLiteral("N"));
    QCOMPARE(clipboard.entries.at(3), QStringLiteral("Command"));
    QCOMPARE(clipboard.entries.at(7), QStringLiteral("Y"));
    const QList<bool> flags{true,  false, false, false, false, false,
                            false, true,  true,  false, false, false};
    QCOMPARE(clipboard.isCheckBox, flags);

    table.row(5) = validVar();
    table.row(5).convInt = true;
    QVERIFY(!table.row(5).isCommandRow());
    // Pasting copies every column, the unticked ConvInt included, so row 5 becomes equal to row 2.
    QVERIFY(table.pasteRow(5, clipboard));
    QCOMPARE(table.row(5), table.row(2));
    // Row 5 is now a Command row, so Params can be edited and Swap cannot; which cells are
    // editable follows the row's type.
    QVERIFY(table.isEditable(5, Table::ColParams));
    QVERIFY(!table.isEditable(5, Table::ColSwap));

    clipboard.entries.removeLast();
    // A clipboard one entry short is refused, and the target row is left untouched.
    QVERIFY(!table.pasteRow(6, clipboard));
    QCOMPARE(table.row(6), HartVariableRow());

    // Only text cells count as content: a ticked Swap alone does not.
    table.row(7).swap = true;
    table.row(7).enable = false;
    QVERIFY(!table.rowHasText(7));
    // A mnemonic of one blank counts as text.
    table.row(7).mnemonic = QStringLiteral(" ");
    QVERIFY(table.rowHasText(7));
}

void TestHartVariablesTable::importFillRules_data() {
    // used lists the rows filled before the import, blankRow a row whose address is only blanks,
    // overwrite the answer to clearing the table, variables how many were scanned, firstRow the
    // first row written and leftOut how many did not fit.
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<int>("blankRow");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("variables");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("leftOut");

    QList<int> ten;
    for (int r = 1; r <= 10; ++r)
        ten << r;
    QList<int> gapAtFour{1, 2, 3, 5, 6};
    QList<int> upTo98, all;
    for (int r = 1; r <= 100; ++r) {
        all << r;
        if (r <= 98)
            upTo98 << r;
    }
    QTest::newRow("yes clears") << ten << 0 << true << 3 << 1 << 0;
    // Without overwrite, writing starts at the first row with an empty address and continues on
    // consecutive rows, so rows 5 and 6 are replaced as well.
    QTest::newRow("no fills the gap") << gapAtFour << 0 << false << 3 << 4 << 0;
    // Row 4 has only blanks in its address, which counts as used here, so writing starts at row 5.
    QTest::newRow("no, blank address") << QList<int>{1, 2, 3} << 4 << false << 1 << 5 << 0;
    // Rows 99 and 100 take 2 of the 5 variables and 3 are left out; with a full table nothing is
    // written and all 2 are left out.
    QTest::newRow("no, two rows left") << upTo98 << 0 << false << 5 << 99 << 3;
    QTest::newRow("no, table full") << all << 0 << false << 2 << 101 << 2;
    // Overwrite empties the whole table first; 102 variables fill all 100 rows and 2 are left out.
    QTest::newRow("yes, more than 100") << all << 0 << true << 102 << 1 << 2;
}

void TestHartVariablesTable::importFillRules() {
    QFETCH(QList<int>, used);
    QFETCH(int, blankRow);
    QFETCH(bool, overwrite);
    QFETCH(int, variables);
    QFETCH(int, firstRow);
    QFETCH(int, leftOut);

    Table table;
    for (int r : used) {
        table.row(r) = validCommand();
        // Old rows carry a ticked Swap and a distinct mnemonic, so an imported row shows that both
        // were replaced.
        table.row(r).swap = true;
        table.row(r).mnemonic = QStringLiteral("old %1").arg(r);
    }
    if (blankRow > 0) {
        table.row(blankRow).deviceAddress = QStringLiteral("  "); // blanks are not empty here
        used << blankRow;
    }
    QVector<HartScanVariable> scanned;
    // Each variable gets its own address and a name with two blanks; only the first has "Secondary
    // Variable", the others "Loop Current".
    for (int k = 0; k < variables; ++k)
        scanned << HartScanVariable{QStringLiteral("0x00000000%1").arg(k, 2, 16, QLatin1Char('0')),
                                    QStringLiteral("5"), QStringLiteral("Device  %1").arg(k),
                                    k == 0 ? QStringLiteral("Secondary Variable")
                                           : QStringLiteral("Loop Current")};
    // Snapshot for checking that rows outside the imported range are unchanged when not
    // overwriting.
    const Table before = table;
    QCOMPARE(table.importScan(scanned, overwrite), leftOut);

    const int filled = variables - leftOut;
    for (int r = 1; r <= Table::RowCount; ++r) {
        const HartVariableRow& row = table.row(r);
        // Imported rows are enabled, of type Var, with the scanned address and preamble; the name
        // keeps its double blank in the mnemonic, the other text fields are empty and both
        // checkboxes are unticked.
        if (r >= firstRow && r < firstRow + filled) {
            const HartScanVariable& v = scanned.at(r - firstRow);
            QVERIFY(row.enable);
            QCOMPARE(row.deviceAddress, v.deviceAddress);
            QCOMPARE(row.preambleCount, v.preambleCount);
            QCOMPARE(row.type, QStringLiteral("Var"));
            // Only the first scanned variable, the one with "Secondary Variable", gets 247; the
            // others get 245.
            QCOMPARE(row.number, r == firstRow ? QStringLiteral("247") : QStringLiteral("245"));
            QCOMPARE(row.mnemonic, v.deviceName + " - " + v.varCode);
            QVERIFY(row.params.isEmpty() && row.position.isEmpty() && row.operation.isEmpty() &&
                    row.timeOut.isEmpty());
            QVERIFY(!row.swap && !row.convInt);
        } else if (overwrite) {
            // With overwrite, every row not written by the import is back to its default.
            QCOMPARE(row, HartVariableRow());
        } else {
            QCOMPARE(row, before.row(r));
        }
    }
}

void TestHartVariablesTable::editorLoadMessages() {
    Workspace ws(m_dir.path());
    ws.Lang_Texts.Set_Default_Texts();
    ScriptedMessages messages;
    HartVariableEditor editor(ws, messages);

    ws.File_HART_Variables = TestFiles::data("hart/BrokenNotWellFormed.xml");
    editor.table().row(1) = validVar();
    // Both values are changed first, so the load is seen to reset them to 1440 and false.
    editor.Num_Byte_Max = 5;
    editor.Do_Copy = true;
    editor.load();
    // A malformed file gives a single error message: the file path, a line break, then the
    // parser's position; the table is emptied.
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.last().startsWith("error: "));
    QVERIFY(messages.last().contains("BrokenNotWellFormed.xml\n"));
    QVERIFY(messages.last().contains("(line 3, column"));
    QCOMPARE(editor.table().row(1), HartVariableRow());
    QCOMPARE(editor.Num_Byte_Max, 1440);
    QVERIFY(!editor.Do_Copy);

    QByteArray xml = "<HART><HART_Variables>";
    // 101 rows without attributes: the load keeps 100 and shows one warning for the rows left out.
    for (int i = 0; i < 101; ++i)
        xml += "<row/>";
    xml += "</HART_Variables></HART>";
    ws.File_HART_Variables = m_dir.filePath(QStringLiteral("many.xml"));
    QVERIFY(TestFiles::write(ws.File_HART_Variables, xml));
    messages.shown.clear();
    editor.load();
    QCOMPARE(messages.shown, QStringList{"warning: " + ws.Lang_Texts[1254]});
    // A row without attributes loads with type "Var", so row 100 is known to be filled.
    QCOMPARE(editor.table().row(100).type, QStringLiteral("Var"));
}

void TestHartVariablesTable::editorSaveFailureKeepsOldFile() {
    Workspace ws(m_dir.path());
    ws.Lang_Texts.Set_Default_Texts();
    ScriptedMessages messages;
    HartVariableEditor editor(ws, messages);
    ws.File_HART_Variables = m_dir.filePath(QStringLiteral("ro/HART_Variables.xml"));
    const QByteArray old = "<HART><HART_Variables/></HART><!--SW_VERSION = 1.001-->";
    QVERIFY(TestFiles::write(ws.File_HART_Variables, old));
    // The file is made read-only so that a save which passes the rules still fails at writing.
    QFile::setPermissions(ws.File_HART_Variables, QFile::ReadOwner);

    editor.table().row(1) = validVar();
    editor.table().row(1).timeOut.clear();
    // A failing rule stops the save with the rule message and nothing is written.
    QVERIFY(!editor.save());
    QCOMPARE(messages.shown, QStringList{"error: Error row 1" + ws.Lang_Texts[1252]});

    editor.table().row(1).timeOut = QStringLiteral("0");
    QVERIFY(!editor.save());
    QCOMPARE(messages.shown.size(), 2);
    // A write failure reports the native path and the system's reason, and the old bytes stay as
    // they were.
    QCOMPARE(messages.last(),
             "error: " + QDir::toNativeSeparators(ws.File_HART_Variables) + "\nPermission denied");
    QCOMPARE(TestFiles::read(ws.File_HART_Variables), old);

    QFile::setPermissions(ws.File_HART_Variables, QFile::ReadOwner | QFile::WriteOwner);
    // With write permission restored the save succeeds and shows no message.
    QVERIFY(editor.save());
    QCOMPARE(messages.shown.size(), 2);
    QVERIFY(TestFiles::read(ws.File_HART_Variables).contains("Device_Address=\"0x26061234AB\""));
}

void TestHartVariablesTable::editorRowQuestions() {
    Workspace ws(m_dir.path());
    ws.Lang_Texts.Set_Default_Texts();
    ScriptedMessages messages;
    HartVariableEditor editor(ws, messages);
    HartVariableTable& table = editor.table();
    table.row(7) = validVar();
    table.row(8) = validCommand();

    // Answers are used in order: "no" keeps row 7, then "yes" deletes it so that row 8 moves up;
    // each attempt asks the same question.
    messages.answers = {false, true};
    QVERIFY(!editor.deleteRow(7));
    QCOMPARE(table.row(7), validVar());
    QVERIFY(editor.deleteRow(7));
    QCOMPARE(table.row(7), validCommand());
    QCOMPARE(messages.shown, QStringList({"confirm: Are you sure to delete the Row number 7",
                                          "confirm: Are you sure to delete the Row number 7"}));

    // Nothing copied since the window opened: refused even with a full clipboard.
    messages.shown.clear();
    // The clipboard lives in the Workspace; a full clipboard is still refused because this editor
    // has not copied a row yet.
    ws.Row_Clipboard.entries = QStringList(12, QStringLiteral("x"));
    QVERIFY(!editor.pasteRow(1));
    QCOMPARE(messages.shown, QStringList{"error: " + ws.Lang_Texts[1102]});

    editor.copyRow(7);
    QVERIFY(editor.Do_Copy);
    // After a copy, a clipboard one entry short is refused with a different message than the one
    // for nothing copied.
    ws.Row_Clipboard.entries.removeLast(); // a row of another table's width
    messages.shown.clear();
    QVERIFY(!editor.pasteRow(1));
    QCOMPARE(messages.shown, QStringList{"error: " + ws.Lang_Texts[1101]});

    editor.copyRow(7);
    messages.shown.clear();
    // A row with no text is pasted into without asking, while a row with a single blank mnemonic
    // asks first, and "no" leaves it as it was.
    QVERIFY(editor.pasteRow(1)); // empty target: no question
    QVERIFY(messages.shown.isEmpty());
    messages.answers = {false};
    table.row(2).mnemonic = QStringLiteral(" ");
    QVERIFY(!editor.pasteRow(2));
    QCOMPARE(messages.shown, QStringList{"confirm: " + ws.Lang_Texts[1100]});
    QCOMPARE(table.row(2).mnemonic, QStringLiteral(" "));
    QVERIFY(editor.pasteRow(2)); // Yes
    QCOMPARE(table.row(2), validCommand());
}

void TestHartVariablesTable::editorImportReportsLeftOut() {
    Workspace ws(m_dir.path());
    ws.Lang_Texts.Set_Default_Texts();
    ScriptedMessages messages;
    HartVariableEditor editor(ws, messages);
    // Rows 1..99 hold data, so only row 100 is free.
    for (int r = 1; r <= 99; ++r)
        editor.table().row(r) = validVar();
    const HartScanVariable v{QStringLiteral("0x0000000001"), QStringLiteral("5"),
                             QStringLiteral("D"), QStringLiteral("Primary Variable")};
    // "no" to the question about clearing the table makes the import start at the first free row;
    // one variable fits and the warning reports the other 2.
    messages.answers = {false};
    editor.importScan({v, v, v});
    QCOMPARE(messages.shown, QStringList({"confirm: " + ws.Lang_Texts[1249],
                                          "warning: Table full! Variables not imported: 2"}));
    QCOMPARE(editor.table().row(100).mnemonic, QStringLiteral("D - Primary Variable"));
}

void TestHartVariablesTable::clipboardBlockRoundTrip_data() {
    // copied is the text expected for the mnemonic in row 2 followed by "end" in row 3.
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("copied");
    QTest::newRow("plain") << "PT-1"
                           << "PT-1\nend";
    // A cell containing a line break or a tab, or starting with a quote, is wrapped in quotes with
    // each inner quote doubled; a quote elsewhere leaves the cell unquoted. Rows are joined by
    // "\n" with no line end after the last one.
    QTest::newRow("line break") << "Valve 7\nsecond line"
                                << "\"Valve 7\nsecond line\"\nend";
    QTest::newRow("tab") << "a\tb"
                         << "\"a\tb\"\nend";
    QTest::newRow("leading quote") << "\"x\" y"
                                   << "\"\"\"x\"\" y\"\nend";
    QTest::newRow("quote inside") << "x \"y\""
                                  << "x \"y\"\nend";
}

// A copied block is text a spreadsheet reads cell for cell: a Mnemonic with a line break stays
// one cell, and reading the text back gives the cells that were copied.
void TestHartVariablesTable::clipboardBlockRoundTrip() {
    QFETCH(QString, mnemonic);
    QFETCH(QString, copied);
    HartVariableTable table;
    table.row(2).mnemonic = mnemonic;
    table.row(3).mnemonic = QStringLiteral("end");
    HartTableEdits::Block block;
    block.top = 2;
    block.bottom = 3;
    block.left = block.right = HartVariableTable::ColMnemonic;
    const QString text = HartTableEdits::copyText(table, block);
    QCOMPARE(text, copied);
    // A trailing CR LF, as a spreadsheet adds, must not produce an extra row or leave a CR in the
    // last cell.
    const QVector<QStringList> rows = HartTableEdits::parseBlock(text + QStringLiteral("\r\n"));
    QCOMPARE(rows, (QVector<QStringList>{{mnemonic}, {QStringLiteral("end")}}));
}

QTEST_GUILESS_MAIN(TestHartVariablesTable)
#include "tst_HartVariablesTable.moc"
