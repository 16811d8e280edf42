/*
 * Runs the command-line tool's check subcommand as a child process through CliRun and compares its
 * exit code, standard output and standard error with the expected text. The data functions build
 * ParGen.xml and HART_Variables.xml contents with ParGenFile and the local hartRows helper. The
 * test functions write those contents into a temporary folder and pass the folder to the tool.
 * Expected editor messages are taken by index from LangTexts, which initTestCase fills with
 * defaults; QtTest runs it before any data function, so the data rows can quote those texts. The
 * tests expect exit code 0 for no fault, 1 for a fault or a missing folder, and 2 for a wrong
 * command line.
 */
#include "pargen/ParGenFile.h"

#include "CliRun.h"
#include "TestFiles.h"
#include "texts/ULanguage.h"

#include <QTemporaryDir>
#include <QtTest>

// quorvin-cli check CONFIG_DIR [--all] on the ParGen.xml of a configuration folder.
class TestCheckCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void check_data();
    void check();
    void checkAll_data();
    void checkAll();
    void dataArea_data();
    void dataArea();
    void duplicates_data();
    void duplicates();
    void wrongUse();

private:
    // One finished run of the tool, with its output and error streams already decoded to text.
    struct Run {
        int exitCode;
        QString out;
        QString err;
    };
    // Runs the tool and returns its result; it stops the whole test program instead of returning
    // when the process never finishes.
    static Run cli(const QStringList& args);
    // Language texts that supply the expected editor messages by index; filled in initTestCase.
    LangTexts m_texts;
};

TestCheckCommand::Run TestCheckCommand::cli(const QStringList& args) {
    const CliRun::Result r = CliRun::run(args);
    // qFatal aborts every remaining test, so no comparison is ever made against the result of an
    // unfinished process.
    if (!r.finished)
        qFatal("quorvin-cli did not finish");
    return {r.exitCode, r.outText(), r.errText()};
}

void TestCheckCommand::initTestCase() {
    m_texts.Set_Default_Texts();
}

void TestCheckCommand::check_data() {
    QTest::addColumn<QByteArray>("file"); // ParGen.xml content; none when null
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // the line's message, or a part of it for XML errors

    // Starts from default values and sets the text of each field whose element name equals
    // element. With an unknown name no field matches, and the XML is the same as the defaults.
    auto withValue = [](const char* element, const char* text) {
        ParGenFile values;
        for (int i = 0; i < ParGenFile::FieldCount; ++i) {
            if (ParGenFile::elementName(ParGenFile::Field(i)) == QLatin1String(element))
                values.setText(ParGenFile::Field(i), QString::fromUtf8(text));
        }
        return values.toXml();
    };
    // A null QByteArray makes check() write no ParGen.xml at all; a folder holding only bin must
    // still pass with exit 0 and print nothing.
    QTest::newRow("no file passes") << QByteArray() << 0 << QString();
    QTest::newRow("defaults pass") << ParGenFile().toXml() << 0 << QString();
    QTest::newRow("port 5000") << withValue("PROFINET_PORT", "5000") << 1 << m_texts[895];
    // The expected line is message 896 followed by the number 1438, which the tool appends to it.
    QTest::newRow("input bytes") << withValue("PROFINET_NB_IN", "1439") << 1
                                 << m_texts[896] + QStringLiteral("1438");
    // Hand-written XML with only these two elements, so any field the row does not name is left to
    // whatever the tool reads for an absent element; the expected line ends with -3.
    QTest::newRow("diagnostic -3")
        << QByteArray("<Par_Gen><PROFINET_NB_OUT>5</PROFINET_NB_OUT>"
                      "<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC></Par_Gen>")
        << 1 << m_texts[898] + QStringLiteral("-3");
    // For XML that is not well-formed, only the location text is given. The leading "(" makes
    // check() test for a prefix, a substring and exactly one line instead of comparing the whole
    // output.
    QTest::newRow("not well-formed") << TestFiles::read(TestFiles::data("pargen/broken.xml")) << 1
                                     << QStringLiteral("(line 3, column");
    // The editor does not check the name of station; only --all looks at it.
    QTest::newRow("station name the bank cannot hold")
        << withValue("PROFINET_NAME_STA", "станция-1") << 0 << QString();
}

void TestCheckCommand::check() {
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin")))); // a configuration, also empty
    if (!file.isNull())
        QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("ParGen.xml")), file));
    const Run run = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, QString());
    // Three kinds of expectation: no message means empty output, a message starting with "(" is a
    // partial XML error, and anything else must be the whole single line.
    if (message.isEmpty()) {
        QCOMPARE(run.out, QString());
    } else if (message.startsWith(QLatin1Char('('))) {
        // Exactly one newline means the tool printed a single line for the broken file.
        QVERIFY2(run.out.startsWith(QStringLiteral("ParGen.xml: ")) && run.out.contains(message) &&
                     run.out.count(QLatin1Char('\n')) == 1,
                 qPrintable(run.out));
    } else {
        QCOMPARE(run.out, QStringLiteral("ParGen.xml: ") + message + QLatin1Char('\n'));
    }
    // The check never touches the file.
    if (!file.isNull())
        QCOMPARE(TestFiles::read(dir.filePath(QStringLiteral("ParGen.xml"))), file);
}

// check --all: the editor's faults, then a station name that the build refuses (a fault),
// then what the converter would make of an odd one (warnings, exit 0 when alone).
void TestCheckCommand::checkAll_data() {
    QTest::addColumn<QString>("name"); // PROFINET_NAME_STA
    QTest::addColumn<QString>("port"); // PROFINET_PORT
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // after "ParGen.xml: "

    // %1 is the station name as the tool prints it, and %2 is one of the reasons below.
    const QString invalid = QStringLiteral("warning: station name \"%1\" is not a valid PROFINET "
                                           "name of station: %2");
    const QString characters =
        QStringLiteral("only lower-case letters a-z, digits, \"-\" and \".\" are allowed");
    const QString ends = QStringLiteral("a label starts or ends with \"-\"");
    const QString emptyLabel = QStringLiteral("a label is empty");
    const QString unstorable =
        QStringLiteral("station name \"%1\" holds characters the converter cannot store");
    // The cut warning keeps the first 16 characters; for example, "abcdefghijklmnopq" (17) becomes
    // "abcdefghijklmnop".
    auto cut = [](const QString& name) {
        return QStringLiteral("warning: station name \"%1\" is longer than the 16 characters "
                              "the converter stores; the build keeps \"%2\"")
            .arg(name, name.left(16));
    };
    const QString cyrillic = QStringLiteral("станция-1");
    QTest::newRow("default") << "devicename1"
                             << "2000" << 0 << QStringList();
    QTest::newRow("labels and digits") << "plc-1.hall-2"
                                       << "2000" << 0 << QStringList();
    // The unstorable line has no "warning:" prefix, so it is a fault and the exit code is 1; the
    // PROFINET warning follows it.
    QTest::newRow("Cyrillic: a fault and no PROFINET name")
        << cyrillic << "2000" << 1
        << QStringList{unstorable.arg(cyrillic), invalid.arg(cyrillic, characters)};
    const QString longCyrillic = QStringLiteral("станция-номер-один");
    // 18 characters, yet no cut warning appears, because a refused name is not cut.
    QTest::newRow("Cyrillic and long: refused, so not cut")
        << longCyrillic << "2000" << 1
        << QStringList{unstorable.arg(longCyrillic), invalid.arg(longCyrillic, characters)};
    // Port 5000 adds the editor's message, which comes before both --all lines.
    QTest::newRow("the editor's fault first")
        << cyrillic << "5000" << 1
        << QStringList{m_texts[895], unstorable.arg(cyrillic), invalid.arg(cyrillic, characters)};
    // é can be stored, so there is no fault and the exit code stays 0; only the PROFINET warning
    // is printed.
    QTest::newRow("Latin-1 is stored, but no PROFINET name")
        << QStringLiteral("caf\u00E9") << "2000" << 0
        << QStringList{invalid.arg(QStringLiteral("caf\u00E9"), characters)};
    QTest::newRow("upper case") << "Plc1"
                                << "2000" << 0 << QStringList{invalid.arg("Plc1", characters)};
    QTest::newRow("underscore") << "plc_1"
                                << "2000" << 0 << QStringList{invalid.arg("plc_1", characters)};
    QTest::newRow("blank") << "plc 1"
                           << "2000" << 0 << QStringList{invalid.arg("plc 1", characters)};
    // The tab is printed escaped as \x09, so the expected name reads plc\x091.
    QTest::newRow("control character")
        << "plc\t1"
        << "2000" << 0 << QStringList{invalid.arg(QStringLiteral("plc\\x091"), characters)};
    QTest::newRow("starts with -") << "-plc"
                                   << "2000" << 0 << QStringList{invalid.arg("-plc", ends)};
    QTest::newRow("label ends with -")
        << "plc-.hall"
        << "2000" << 0 << QStringList{invalid.arg("plc-.hall", ends)};
    QTest::newRow("two dots") << "plc..hall"
                              << "2000" << 0 << QStringList{invalid.arg("plc..hall", emptyLabel)};
    QTest::newRow("ends with a dot") << "plc."
                                     << "2000" << 0 << QStringList{invalid.arg("plc.", emptyLabel)};
    QTest::newRow("empty") << ""
                           << "2000" << 0
                           << QStringList{invalid.arg("", QStringLiteral("it is empty"))};
    // Exactly 16 characters is the largest name that produces no cut warning.
    QTest::newRow("16 characters fit") << "abcdefghijklmnop"
                                       << "2000" << 0 << QStringList();
    QTest::newRow("17 characters are cut")
        << "abcdefghijklmnopq"
        << "2000" << 0 << QStringList{cut(QStringLiteral("abcdefghijklmnopq"))};
    const QString label64 = QString(64, QLatin1Char('a'));
    // A single label of 64 is both cut and too long as a label; the cut line comes first.
    QTest::newRow("label of 64") << label64 << "2000" << 0
                                 << QStringList{cut(label64),
                                                invalid.arg(label64, QStringLiteral("a label is "
                                                                                    "longer than "
                                                                                    "63 "
                                                                                    "characters"))};
    // 63 + 2 = 65 characters, with each label within 63 and the whole within 240, so only the cut
    // warning appears.
    QTest::newRow("labels of 63") << QString(63, QLatin1Char('a')) + QStringLiteral(".b") << "2000"
                                  << 0
                                  << QStringList{
                                         cut(QString(63, QLatin1Char('a')) + QStringLiteral(".b"))};
    // Each part is 59 letters and a dot, so 60 × 4 = 240, plus "b" makes 241. Every label is
    // within 63, so only the total length is at fault.
    const QString long241 =
        (QString(59, QLatin1Char('a')) + QLatin1Char('.')).repeated(4) + QStringLiteral("b");
    QTest::newRow("241 characters")
        << long241 << "2000" << 0
        << QStringList{cut(long241),
                       invalid.arg(long241, QStringLiteral("it is longer than 240 characters"))};
}

// Sets only the station name and the port, leaving every other field at its default, so any line
// comes from these two values.
void TestCheckCommand::checkAll() {
    QFETCH(QString, name);
    QFETCH(QString, port);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    ParGenFile values;
    values.setText(ParGenFile::PROFINET_NAME_STA, name);
    values.setText(ParGenFile::PROFINET_PORT, port);
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("ParGen.xml")), values.toXml()));
    const Run run = cli({QStringLiteral("check"), QStringLiteral("--all"), dir.path()});
    // Each expected line gets the ParGen.xml prefix; an empty list means the tool must print
    // nothing.
    QString expected;
    for (const QString& line : lines)
        expected += QStringLiteral("ParGen.xml: ") + line + QLatin1Char('\n');
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, exitCode);
}

namespace {

// A HART row "TYPE@POSITION": "Var@10" is a device variable (4 bytes) at byte 10, "Command@13" a
// command's answer (its Position byte); "off:Var@10" is disabled.
QByteArray hartRows(const QStringList& rows) {
    QByteArray xml = "<HART><HART_Variables>";
    int k = 0;
    // row is taken by value, so removing "off:" changes only this copy.
    for (QString row : rows) {
        const bool off = row.startsWith(QLatin1String("off:"));
        if (off)
            row.remove(0, 4);
        const QString type = row.section(QLatin1Char('@'), 0, 0);
        // %1 is Y or N, %2 a device address numbered 1, 2, … in row order, and %3 and %4 the text
        // before and after '@'. For example, "off:Var@12" gives Enable="N", Var_Cmd_Type="Var" and
        // Position="12".
        xml += QStringLiteral("<row Enable=\"%1\" Device_Address=\"%2\" Preamble_Count=\"5\" "
                              "Var_Cmd_Type=\"%3\" Var_Cmd_Number=\"1\" Cmd_Params=\"\" "
                              "Position=\"%4\" Swap=\"N\" ConvInt=\"N\" Var_Operation=\"None\" "
                              "TimeOut=\"500\" Mnemonic=\"\"/>")
                   .arg(off ? "N" : "Y")
                   .arg(++k)
                   .arg(type, row.section(QLatin1Char('@'), 1))
                   .toUtf8();
    }
    return xml + "</HART_Variables></HART>";
}

} // namespace

void TestCheckCommand::dataArea_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("outputBytes");  // PROFINET_NB_OUT
    QTest::addColumn<QStringList>("warnings"); // after "HART_Variables.xml: warning: "
    // Row numbers are the 1-based order in hartRows; byte ranges are inclusive.
    const auto overlap = [](int a, int b, int a1, int a2, int b1, int b2) {
        return QStringLiteral("the enabled rows %1 and %2 overlap: row %1 takes bytes %3 to %4, "
                              "row %2 bytes %5 to %6")
            .arg(a)
            .arg(b)
            .arg(a1)
            .arg(a2)
            .arg(b1)
            .arg(b2);
    };
    const auto beyond = [](int row, int first, int last, int bytes) {
        return QStringLiteral("row %1 takes bytes %2 to %3, beyond the %4 bytes the converter "
                              "sends (Number Bytes Output)")
            .arg(row)
            .arg(first)
            .arg(last)
            .arg(bytes);
    };
    // Var@10 takes bytes 10 to 13 and Var@12 takes 12 to 15, so they share bytes 12 and 13.
    QTest::newRow("variables 2 bytes apart overlap")
        << QStringList{"Var@10", "Var@12"} << "1438" << QStringList{overlap(1, 2, 10, 13, 12, 15)};
    // The command takes only byte 13, which is the last byte of Var@10.
    QTest::newRow("a variable and the command at its last byte")
        << QStringList{"Var@10", "Command@13"} << "1438"
        << QStringList{overlap(1, 2, 10, 13, 13, 13)};
    // "Var Burst" also takes 4 bytes (13 to 16); the rows are still named in file order, 1 before
    // 2.
    QTest::newRow("an overlap found in either row order")
        << QStringList{"Var Burst@13", "Var@10"} << "1438"
        << QStringList{overlap(1, 2, 13, 16, 10, 13)};
    // The ranges 9, 10–13, 14–17 and 18 touch but share no byte.
    QTest::newRow("adjacent values do not overlap")
        << QStringList{"Var@10", "Var@14", "Command@9", "Command@18"} << "1438" << QStringList();
    QTest::newRow("a command takes its Position byte only")
        << QStringList{"Command@10", "Var@11"} << "1438" << QStringList();
    // When two Positions are equal, the tool prints the Position line instead of an overlap line.
    QTest::newRow("equal Positions: said once, as before")
        << QStringList{"Var@10", "Command@10"} << "1438"
        << QStringList{"Position 10 is used by the enabled rows 1, 2"};
    QTest::newRow("a disabled row takes no bytes")
        << QStringList{"Var@10", "off:Var@12"} << "1438" << QStringList();
    // With 100 output bytes, the usable bytes are 0 to 99: Command@95 takes 95 and Var@96 takes 96
    // to 99.
    QTest::newRow("within the output bytes")
        << QStringList{"Command@95", "Var@96"} << "100" << QStringList();
    // Var@97 ends at 100, Command@101 starts past the end, and Var@1436 reaches 1439, so each of
    // the three rows gets its own line.
    QTest::newRow("beyond the output bytes")
        << QStringList{"Var@97", "Command@101", "Var@1436"} << "100"
        << QStringList{beyond(1, 97, 100, 100), beyond(2, 101, 101, 100),
                       beyond(3, 1436, 1439, 100)};
    // With 1438 bytes, Var@1434 ends at 1437 and fits, while Var@1435 ends at 1438, one past the
    // last byte.
    QTest::newRow("the last bytes of the largest area")
        << QStringList{"Var@1434", "Var@1435"} << "1438"
        << QStringList{overlap(1, 2, 1434, 1437, 1435, 1438), beyond(2, 1435, 1438, 1438)};
    // With 0 output bytes, even byte 0 lies beyond the area.
    QTest::newRow("no output bytes")
        << QStringList{"Command@0"} << "0" << QStringList{beyond(1, 0, 0, 0)};
    // 1439 output bytes is an editor fault (message 897 with 1438), and the area is then not
    // checked at all.
    QTest::newRow("a faulty byte count is its own fault, nothing more")
        << QStringList{"Var@10"} << "1439" << QStringList();
}

// Values whose bytes overlap, and values beyond the bytes the converter sends, are warnings.
void TestCheckCommand::dataArea() {
    QFETCH(QStringList, rows);
    QFETCH(QString, outputBytes);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    ParGenFile values;
    values.setText(ParGenFile::PROFINET_NB_OUT, outputBytes);
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("ParGen.xml")), values.toXml()));
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("HART_Variables.xml")), hartRows(rows)));
    const Run run = cli({QStringLiteral("check"), QStringLiteral("--all"), dir.path()});
    QString expected;
    // Only the value 1439 counts as faulty here, matching the one data row that uses it; that row
    // must exit with 1.
    const bool faultyCount = outputBytes == QLatin1String("1439");
    if (faultyCount)
        expected += QStringLiteral("ParGen.xml: ") + m_texts[897] + QStringLiteral("1438\n");
    for (const QString& line : warnings)
        expected += QStringLiteral("HART_Variables.xml: warning: ") + line + QLatin1Char('\n');
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, faultyCount ? 1 : 0);
}

void TestCheckCommand::duplicates_data() {
    QTest::addColumn<QStringList>("folders");  // NAME|IP|STATION; no IP: no ParGen.xml
    QTest::addColumn<QStringList>("args");     // after "check --all"
    QTest::addColumn<QStringList>("warnings"); // the last lines, after "warning: "
    const QStringList series{"A|192.168.0.5|line", "B|192.168.0.5|line", "C|192.168.0.6|other"};
    // A and B share both the address and the name; C shares neither, so it is never named.
    QTest::newRow("two machines built alike")
        << series << QStringList{"A", "B", "C"}
        << QStringList{"IP address 192.168.0.5 is used by A, B",
                       "name of station \"line\" is used by A, B"};
    // Folders are named in the order of the arguments, not alphabetically.
    QTest::newRow("named in the order given")
        << series << QStringList{"C", "B", "A"}
        << QStringList{"IP address 192.168.0.5 is used by B, A",
                       "name of station \"line\" is used by B, A"};
    QTest::newRow("addresses by number, names by text")
        << QStringList{"A|10.0.0.9|z", "B|10.0.0.10|a", "C|10.0.0.10|a", "D|10.0.0.9|z"}
        << QStringList{"A", "B", "C", "D"}
        << QStringList{
               "IP address 10.0.0.9 is used by A, D", "IP address 10.0.0.10 is used by B, C",
               "name of station \"a\" is used by B, C", "name of station \"z\" is used by A, D"};
    QTest::newRow("an address written with leading zeros is the same")
        << QStringList{"A|192.168.000.005|a", "B|192.168.0.5|b"} << QStringList{"A", "B"}
        << QStringList{"IP address 192.168.0.5 is used by A, B"};
    // Both names become "hart-gateway-lin" after the 16-character cut, so they clash.
    QTest::newRow("names the converter cuts to the same 16 characters")
        << QStringList{"A|10.0.0.1|hart-gateway-line-1", "B|10.0.0.2|hart-gateway-line-2"}
        << QStringList{"A", "B"}
        << QStringList{"name of station \"hart-gateway-lin\" is used by A, B"};
    // "A" and "A/" are one folder, so A is compared only with C, and nothing is shared.
    QTest::newRow("one folder given twice is one configuration")
        << series << QStringList{"A", "A/", "C"} << QStringList();
    // "B||" has no address, so B gets no ParGen.xml and adds nothing to the comparison.
    QTest::newRow("a folder without ParGen.xml takes no part")
        << QStringList{"A|192.168.0.5|devicename1", "B||"} << QStringList{"A", "B"}
        << QStringList();
}

// Several folders with check --all: every IP address and name of station that more than one
// uses is a warning after the folders' own lines; the exit status is that of the findings.
void TestCheckCommand::duplicates() {
    QFETCH(QStringList, folders);
    QFETCH(QStringList, args);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    for (const QString& f : folders) {
        // "B||" splits into "B" and two empty parts, so parts[1] and parts[2] always exist.
        const QStringList parts = f.split(QLatin1Char('|'));
        const QString folder = dir.filePath(parts[0]);
        // Every folder gets a HART_Variables.xml with no rows, so no area warning is printed.
        QVERIFY(TestFiles::write(folder + QStringLiteral("/HART_Variables.xml"), hartRows({})));
        if (parts[1].isEmpty())
            continue;
        ParGenFile values;
        const QStringList octets = parts[1].split(QLatin1Char('.'));
        // Writes the four octets into PROFINET_IP1 and the three fields after it.
        for (int i = 0; i < 4; ++i)
            values.setText(ParGenFile::Field(ParGenFile::PROFINET_IP1 + i), octets[i]);
        values.setText(ParGenFile::PROFINET_NAME_STA, parts[2]);
        QVERIFY(TestFiles::write(folder + QStringLiteral("/ParGen.xml"), values.toXml()));
    }
    CliRun::Options options;
    // The arguments are bare folder names, so the tool runs inside the temporary folder.
    options.workingDirectory = dir.path();
    const CliRun::Result r =
        CliRun::run(QStringList{QStringLiteral("check"), QStringLiteral("--all")} + args, options);
    QVERIFY(r.finished);
    QString expected;
    for (const QString& line : warnings)
        expected += QStringLiteral("warning: ") + line + QLatin1Char('\n');
    // Names cut to 16 characters also bring each folder's own warning first.
    QVERIFY2(r.outText().endsWith(expected), qPrintable(r.outText()));
    // Counts the output lines that begin with "warning: ", so no bare warning other than the
    // expected ones may appear.
    QCOMPARE(r.outText().count(QStringLiteral("\nwarning: ")) +
                 (r.outText().startsWith(QStringLiteral("warning: ")) ? 1 : 0),
             warnings.size());
    QCOMPARE(r.errText(), QString());
    // Duplicates are only warnings, so the exit code stays 0.
    QCOMPARE(r.exitCode, 0);
    // Without --all, and for one folder, nothing of the kind.
    const CliRun::Result plain = CliRun::run(QStringList{QStringLiteral("check")} + args, options);
    QVERIFY(!plain.outText().contains(QStringLiteral("warning: IP")));
    const CliRun::Result one =
        CliRun::run({QStringLiteral("check"), QStringLiteral("--all"), args.first()}, options);
    QVERIFY(!one.outText().contains(QStringLiteral("is used by")));
}

void TestCheckCommand::wrongUse() {
    // check without a folder, and an unknown option, are both wrong use, giving exit code 2.
    QCOMPARE(cli({QStringLiteral("check")}).exitCode, 2);
    QCOMPARE(cli({QStringLiteral("check"), QStringLiteral("--frobnicate"), QStringLiteral("a")})
                 .exitCode,
             2);
    QTemporaryDir dir;
    // A folder that does not exist is a failure (exit code 1) with its message on standard error,
    // not a wrong use.
    const Run missing = cli({QStringLiteral("check"), dir.filePath(QStringLiteral("nothing"))});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(!missing.err.isEmpty());
}

// The tests need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_CheckCommand.moc"
