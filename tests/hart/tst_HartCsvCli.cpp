/*
 * Runs quorvin-cli as a separate process through CliRun and checks its export-csv, import-csv and
 * check --all commands on a temporary configuration folder. Each test writes HART_Variables.xml,
 * and sometimes ParGen.xml or a CSV file, into that folder, runs the program, and compares the
 * exit code, stdout, stderr and the bytes of the files afterwards. Expected files are built with
 * HartCsv, HartVariableFile and HartVariableTable, so the command line is held to what the editor
 * itself reads and writes. The import failure cases also check that the existing
 * HART_Variables.xml keeps its bytes.
 */
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableTable.h"
#include "texts/ULanguage.h"

#include "CliRun.h"
#include "SmallDisk.h"
#include "TestFiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The title line export-csv writes, without the leading byte order mark and the "\r\n" that each
// test adds around it.
const QByteArray Titles = "Enable,Device Address,Preamble Count,Type,Var/Cmd Number,Params,"
                          "Position,Swap,Conv Int,Operations,TimeOut,Mnemonic";

// Joins the expected report lines, each ending in '\n'. An empty list gives an empty array, so a
// run that prints nothing compares equal; {"a","b"} gives "a\nb\n".
QByteArray lines(const QStringList& list) {
    return list.isEmpty() ? QByteArray() : (list.join('\n') + '\n').toUtf8();
}

// Read and execute for owner, group and others, but write for the owner only: the user nobody can
// enter the folder and run the copy, but not change it.
const auto Everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                      QFileDevice::ExeOther;

// A copy of quorvin-cli that the user nobody can run, wherever the build folder is.
QString programForNobody() {
    // Static, so the folder and the copy outlive each data row and are made once per test run; the
    // folder is removed at program exit.
    static QTemporaryDir dir;
    // The lambda runs on the first call only. Any failed copy or permission change yields an empty
    // string, which importFileFailures rejects with QVERIFY before running.
    static const QString program = [] {
        const QString copy = dir.filePath(QStringLiteral("quorvin-cli"));
        if (!QFile::copy(QStringLiteral(QUORVIN_BIN_DIR "/quorvin-cli"), copy) ||
            !QFile::setPermissions(dir.path(), Everyone) || !QFile::setPermissions(copy, Everyone))
            return QString();
        return copy;
    }();
    return program;
}

} // namespace

// quorvin-cli export-csv, import-csv and check --all on a configuration folder.
class TestHartCsvCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void exportCsv();
    void exportWithSemicolon();
    void importCsvWritesWhatTheEditorWould();
    void importRoundTripOfEditorFiles_data();
    void importRoundTripOfEditorFiles();
    void importTakesTheGridsTitles_data();
    void importTakesTheGridsTitles();
    void formulasGoOutAsText();
    void importReportsEveryFault_data();
    void importReportsEveryFault();
    void importFileFailures_data();
    void importFileFailures();
    void usage_data();
    void usage();
    void checkAll_data();
    void checkAll();

private:
    // Joins a name to the current test's configuration folder, which init replaces for each test.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The file that every command reads and that import-csv writes.
    QString hartFile() const { return path(QStringLiteral("HART_Variables.xml")); }

    // Default texts, used by the _data functions to build expected fault messages from text
    // indices.
    LangTexts m_texts;
    // Held by pointer so init can replace the folder; the reset deletes the previous folder and
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestHartCsvCli::initTestCase() {
    // QtTest calls initTestCase before any _data function, so m_texts is filled before
    // importReportsEveryFault_data and checkAll_data index it.
    m_texts.Set_Default_Texts();
}

void TestHartCsvCli::init() {
    // init runs before every data row as well, so no row sees files left by another.
    m_dir = std::make_unique<QTemporaryDir>();
    // The configuration folder, as New leaves it.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("bin"))));
}

void TestHartCsvCli::exportCsv() {
    // No file: the empty table, titles only.
    CliRun::Result run = CliRun::run({"export-csv", m_dir->path()});
    // Without HART_Variables.xml the export succeeds and writes only the title line.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "\xEF\xBB\xBF" + Titles + "\r\n");

    // Each field is written as stored, with no padding removed; the Mnemonic holding quotes is put
    // in quotes with each inner quote doubled.
    const QByteArray expected =
        "\xEF\xBB\xBF" + Titles +
        "\r\n"
        "Y,0x26061234AB,5,Var,246,, 007,Y,N,None,1000,PV\r\n"
        "N,0x26061234AB,5,Command,3,0a1B,0,N,Y,,1000,\"a<b & \"\"c\"\"\"\r\n";
    QVERIFY(TestFiles::write(hartFile(), TestFiles::read(TestFiles::data("hart/TwoRows.xml"))));
    // A target of "-" sends the CSV to stdout, as when no target is given.
    run = CliRun::run({"export-csv", m_dir->path(), "-"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.errText(), QString());
    // With a file target nothing goes to stdout.
    run = CliRun::run({"export-csv", m_dir->path(), path("out.csv")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(TestFiles::read(path("out.csv")), expected);

    // A target that cannot be written: named, exit 1.
    run = CliRun::run({"export-csv", m_dir->path(), path("no/such/folder/out.csv")});
    // An unwritable target exits 1 with one stderr line naming the path in the platform's
    // separators.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errText(),
             "quorvin-cli: " + QDir::toNativeSeparators(path("no/such/folder/out.csv")) +
                 ": No such file or directory\n");

    // Rows beyond the 100th: the first 100 go out, with a warning naming the file.
    QByteArray rows;
    // Builds 102 rows with addresses 0x1 to 0x102.
    for (int i = 0; i < 102; ++i)
        rows += "<row Device_Address=\"0x" + QByteArray::number(i + 1) + "\"/>";
    QVERIFY(
        TestFiles::write(hartFile(), "<HART><HART_Variables>" + rows + "</HART_Variables></HART>"));
    run = CliRun::run({"export-csv", m_dir->path()});
    QCOMPARE(run.exitCode, 0);
    // 101 line ends: the title line and the first 100 rows; the warning still leaves exit code 0.
    QCOMPARE(run.out.count("\r\n"), 101);
    QCOMPARE(run.errText(), "quorvin-cli: warning: " + QDir::toNativeSeparators(hartFile()) +
                                " holds 2 rows beyond the 100th; they are not exported\n");

    // A file the editor cannot load: its reason, exit 1.
    QVERIFY(TestFiles::write(hartFile(), "<HART><HART_Variables>"));
    run = CliRun::run({"export-csv", m_dir->path()});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(
        run.errText().startsWith("quorvin-cli: " + QDir::toNativeSeparators(hartFile()) + ": ") &&
            run.errText().contains("line 1") && run.errText().count('\n') == 1,
        qPrintable(run.errText()));
}

void TestHartCsvCli::exportWithSemicolon() {
    // For spreadsheets set to a decimal comma: the same fields, ";" between them, a field
    // quoted when it holds ";" (a "," alone needs no quotes).
    QVERIFY(TestFiles::write(
        hartFile(), "<HART><HART_Variables>"
                    "<row Enable=\"N\" Device_Address=\"0x1\" Position=\"1,5\" Mnemonic=\"a;b\"/>"
                    "<row Enable=\"N\" Device_Address=\"0x2\" Mnemonic=\"x &quot;y&quot;, z\"/>"
                    "</HART_Variables></HART>"));
    // With ";" the field "1,5" needs no quotes but "a;b" does. Attributes missing from a row come
    // out as Type Var, Swap Y, Conv Int Y and Operations None.
    const QByteArray semicolon = "\xEF\xBB\xBF" + QByteArray(Titles).replace(',', ';') +
                                 "\r\n"
                                 "N;0x1;;Var;;;1,5;Y;Y;None;;\"a;b\"\r\n"
                                 "N;0x2;;Var;;;;Y;Y;None;;\"x \"\"y\"\", z\"\r\n";
    // The option may follow the folder or, as "--separator=;", precede it.
    CliRun::Result run = CliRun::run({"export-csv", m_dir->path(), "--separator", ";"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, semicolon);
    run = CliRun::run({"export-csv", "--separator=;", m_dir->path(), path("s.csv")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(TestFiles::read(path("s.csv")), semicolon);

    // "," is the default, byte for byte.
    const QByteArray comma = CliRun::run({"export-csv", m_dir->path()}).out;
    // With the default comma the roles swap: "1,5" is quoted and a;b is not.
    QVERIFY(comma.contains("N,0x1,,Var,,,\"1,5\",Y,Y,None,,a;b\r\n"));
    // An explicit "-" and "," give the same bytes as no arguments at all.
    QCOMPARE(CliRun::run({"export-csv", m_dir->path(), "-", "--separator", ","}).out, comma);

    // And back: import-csv writes the table that was exported.
    HartVariableTable table;
    // The table is read before the file is removed, so the import can be compared with what the
    // editor would write for it.
    QVERIFY(HartVariableFile::load(hartFile(), table).ok());
    QVERIFY(QFile::remove(hartFile()));
    // import-csv takes no separator option; the semicolon file must still import correctly.
    run = CliRun::run({"import-csv", m_dir->path(), path("s.csv")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out + run.err, QByteArray());
    QCOMPARE(TestFiles::read(hartFile()), HartVariableFile::toXml(table));
}

void TestHartCsvCli::importCsvWritesWhatTheEditorWould() {
    const QString sample = TestFiles::data("hart/Sample.csv");
    // An existing file with a version comment, to see whether it is touched.
    const QByteArray old = "<HART><HART_Variables/></HART><!--SW_VERSION = 1.001-->";
    QVERIFY(TestFiles::write(hartFile(), old));
    // --dry-run reads and checks the CSV but prints nothing and leaves the old file as it was.
    CliRun::Result run = CliRun::run({"import-csv", m_dir->path(), sample, "--dry-run"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out + run.err, QByteArray());
    QCOMPARE(TestFiles::read(hartFile()), old);

    run = CliRun::run({"import-csv", m_dir->path(), sample});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out + run.err, QByteArray());
    HartVariableTable expected;
    QVERIFY(HartCsv::readFile(sample, expected).ok());
    // The written file equals the editor's XML for the table HartCsv reads from the same sample.
    QCOMPARE(TestFiles::read(hartFile()), HartVariableFile::toXml(expected));
    // And back: the export of the written file is the sample itself.
    QCOMPARE(CliRun::run({"export-csv", m_dir->path()}).out, TestFiles::read(sample));

    // The European spreadsheet's form imports as well.
    run =
        CliRun::run({"import-csv", m_dir->path(), TestFiles::data("hart/EuropeanSpreadsheet.csv")});
    // The European sample must import too; row 1's mnemonic and the three saved rows show its text
    // and rows arrived intact.
    QCOMPARE(run.exitCode, 0);
    HartVariableTable written;
    QVERIFY(HartVariableFile::load(hartFile(), written).ok());
    QCOMPARE(written.row(1).mnemonic, QStringLiteral("Füllstand Behälter Nord"));
    QCOMPARE(written.savedRowCount(), 3);
}

void TestHartCsvCli::importRoundTripOfEditorFiles_data() {
    // Options given to export-csv only; the import command is given no separator.
    QTest::addColumn<QStringList>("options"); // of export-csv
    QTest::newRow("comma") << QStringList();
    QTest::newRow("semicolon") << QStringList{"--separator", ";"};
}

void TestHartCsvCli::importRoundTripOfEditorFiles() {
    // Files the editor writes, of every size and with texts that need quoting, come back
    // byte for byte through export-csv and import-csv.
    QFETCH(QStringList, options);
    // A fixed seed makes the random tables the same on every run.
    QRandomGenerator random(1501);
    // Texts chosen to need quoting or care: empty, leading and trailing spaces, comma, quotes, a
    // CRLF break, semicolon, non-ASCII, tab and XML specials.
    const QStringList texts{"",       "0x1",        " 5 ",     "a,b", "\"q\"",
                            "x\r\ny", "semi;colon", "Größe €", "\t",  "<&>"};
    for (int i = 0; i < 4; ++i) {
        HartVariableTable table;
        // Four tables: 0 rows, two of 1 to 99 rows (the upper bound of bounded is excluded), and
        // 100 rows, the most export-csv writes.
        const int rows = i == 0 ? 0 : i == 3 ? 100 : int(random.bounded(1, 100));
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= HartVariableTable::DataColumns; ++c) {
                const QString text = texts.at(int(random.bounded(int(texts.size()))));
                // Check box columns take a boolean, Type cycles through Type_SL by r % 3,
                // Operations alternates between "x 100" and empty, and all other columns take a
                // random text.
                if (HartVariableTable::isCheckBoxColumn(c))
                    table.setChecked(r, c, random.bounded(2) == 0);
                else if (c == HartVariableTable::ColType)
                    table.setText(r, c, HartVariableTable::Type_SL().at(r % 3));
                else if (c == HartVariableTable::ColOperations)
                    table.setText(r, c, r % 2 ? QStringLiteral("x 100") : QString());
                else
                    table.setText(r, c, text);
            }
            // Set after the loop so every row has a non-empty address; the editor drops the rows
            // below an empty Device Address at the next save, which would break the byte
            // comparison.
            table.row(r).deviceAddress = QStringLiteral("0x%1").arg(r);
            table.row(r).enable = false; // the rules are not the point here
        }
        // The XML the editor writes for this table is the reference for the round trip.
        const QByteArray file = HartVariableFile::toXml(table);
        QVERIFY(TestFiles::write(hartFile(), file));
        const CliRun::Result exported =
            CliRun::run(QStringList{"export-csv", m_dir->path(), path("t.csv")} + options);
        QCOMPARE(exported.exitCode, 0);
        // Removed so the import must create the file anew.
        QVERIFY(QFile::remove(hartFile()));
        const CliRun::Result imported = CliRun::run({"import-csv", m_dir->path(), path("t.csv")});
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(TestFiles::read(hartFile()), file);
    }
}

void TestHartCsvCli::importTakesTheGridsTitles_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("Deutsch") << "Deutsch";
    QTest::newRow("Italiano") << "Italiano";
}

void TestHartCsvCli::importTakesTheGridsTitles() {
    // The grid's titles of a shipped language (as a user of it sees them, in a spreadsheet
    // with semicolons and Windows-1252) import as the English ones do.
    QFETCH(QString, language);
    LangTexts texts;
    texts.Set_Default_Texts();
    // Starts from the default texts and overlays the shipped language file.
    QVERIFY(texts.Read_Language_File(QStringLiteral(QUORVIN_LANGUAGE_DIR "/") + language + ".lng"));
    QStringList titles;
    // The texts at these indices, in this order, form the title line; upper-casing them shows the
    // import compares titles without regard to case.
    for (int i : {1215, 1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223, 1224, 1250, 1225})
        titles << texts[i].toUpper();
    // Makes sure the language's titles really differ from the English ones.
    QVERIFY(!titles.contains(QStringLiteral("DEVICE ADDRESS")));
    // Encoded one byte per character with ";" between fields; the mnemonic's bytes must read back
    // as "Größe" at the end.
    const QByteArray csv = titles.join(';').toLatin1() +
                           "\r\nY;0x1;5;Var;0;;0;N;N;None;100;Gr\xF6\xDF"
                           "e\r\n";
    QVERIFY(TestFiles::write(path("t.csv"), csv));
    const CliRun::Result run = CliRun::run({"import-csv", m_dir->path(), path("t.csv")});
    // A successful import prints nothing on either stream.
    QCOMPARE(run.outText() + run.errText(), QString());
    QCOMPARE(run.exitCode, 0);
    HartVariableTable written;
    QVERIFY(HartVariableFile::load(hartFile(), written).ok());
    QCOMPARE(written.savedRowCount(), 1);
    QCOMPARE(written.row(1).mnemonic, QStringLiteral("Größe"));
}

void TestHartCsvCli::formulasGoOutAsText() {
    // A Mnemonic or Params that a spreadsheet would evaluate goes out with an apostrophe, and
    // import-csv takes it off again: the same file, and the same export.
    QVERIFY(TestFiles::write(
        hartFile(),
        "<HART><HART_Variables>"
        "<row Enable=\"N\" Device_Address=\"-1\" Var_Cmd_Type=\"Command\" Cmd_Params=\"=1+2\" "
        "Mnemonic=\"=HYPERLINK(&quot;http://x&quot;,&quot;y&quot;)\"/>"
        "<row Enable=\"N\" Device_Address=\"2\" Cmd_Params=\"-0A\" Mnemonic=\"@x\"/>"
        "<row Enable=\"N\" Device_Address=\"3\" Cmd_Params=\"'\" Mnemonic=\"+49 'x'\"/>"
        "<row Enable=\"N\" Device_Address=\"4\" Mnemonic=\"''=1\"/>"
        "</HART_Variables></HART>"));
    HartVariableTable table;
    QVERIFY(HartVariableFile::load(hartFile(), table).ok());
    // The hand-written XML is passed once through load and toXml, so the comparison after import
    // is with the editor's own form.
    const QByteArray file = HartVariableFile::toXml(table);

    CliRun::Result run = CliRun::run({"export-csv", m_dir->path(), path("f.csv")});
    QCOMPARE(run.exitCode, 0);
    const QByteArray csv = TestFiles::read(path("f.csv"));
    // Fields starting with =, -, @ or + get a leading apostrophe. A field already starting with an
    // apostrophe gets one more ("'" becomes "''", "''=1" becomes "'''=1"), so import can always
    // strip exactly one.
    QCOMPARE(csv,
             "\xEF\xBB\xBF" + Titles +
                 "\r\n"
                 "N,-1,,Command,,'=1+2,,Y,Y,None,,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\r\n"
                 "N,2,,Var,,'-0A,,Y,Y,None,,'@x\r\n"
                 "N,3,,Var,,'',,Y,Y,None,,'+49 'x'\r\n"
                 "N,4,,Var,,,,Y,Y,None,,'''=1\r\n");
    QVERIFY(QFile::remove(hartFile()));
    run = CliRun::run({"import-csv", m_dir->path(), path("f.csv")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out + run.err, QByteArray());
    QCOMPARE(TestFiles::read(hartFile()), file);
    // Exporting the re-imported file gives the same CSV again.
    QCOMPARE(CliRun::run({"export-csv", m_dir->path()}).out, csv);
}

void TestHartCsvCli::importReportsEveryFault_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("report"); // stdout lines

    // The fault prefix: file name as given, the CSV line, then text 1237; each case appends a row
    // number and a rule text.
    const QString e = "x.csv:%1: " + m_texts[1237];
    QTest::newRow("rule faults in many rows, lines across a quoted break")
        << QByteArray(Titles + "\r\n"
                               "Y,0x1,5,Var,0,,0,N,N,None,100,\"two\r\nlines\"\r\n"
                               "Y,0x1,3,Var,0,,0,N,N,None,100,\r\n"
                               "N,x,x,,x,,x,N,N,,,disabled\r\n"
                               "Y,0x1,5,Command,70000,0A1,1440,N,N,,,\r\n")
        << QStringList{e.arg(4) + "2" + m_texts[1239], e.arg(6) + "4" + m_texts[1241],
                       e.arg(6) + "4" + m_texts[1243], e.arg(6) + "4" + m_texts[1246] + "1440",
                       e.arg(6) + "4" + m_texts[1252]};
    // Bare "\n" line ends and a missing final line end are read; only the format fault "VAR" is
    // reported, with no rule faults.
    QTest::newRow("format fault")
        << QByteArray(Titles + "\nY,0x1,5,Var,0,,0,N,N,None,100,\nY,0x1,5,VAR,0,,0,N,N,None,100,")
        << QStringList{"x.csv:3: column 4 (Type): \"VAR\" is not empty or one of Var, Var "
                       "Burst, Command"};
    QTest::newRow("malformed quoted field beyond the last column")
        << QByteArray(Titles + "\nY,0x01,5,Var,0,,0,N,N,None,1000,m,\"x\"y\n")
        << QStringList{"x.csv:2: column 13: text follows the closing quote of a field"};
    QTest::newRow("UTF-8 with one Windows-1252 byte")
        << QByteArray(Titles + "\nY,0x1,5,Var,0,,0,N,N,None,100,Temp\xC3\xA9rature\n"
                               "Y,0x1,5,Var,0,,1,N,N,None,100,Temp\xE9rature\n")
        << QStringList{"x.csv:3: the byte 0xE9 is not UTF-8, but line 2 is: the file mixes two "
                       "encodings; save it all as UTF-8 or all as Windows-1252"};
    QTest::newRow("NUL in a field")
        << QByteArray(Titles +
                      "\nY,0x1,5,Var,0,,0,N,N,None,100,PV\n"
                      "Y,0x1,5,Var,0,,1,N,N,None,100,P" +
                      QByteArray(1, '\0') + "V\n")
        << QStringList{"x.csv:3: column 12 (Mnemonic): the character U+0000 cannot be saved in "
                       "HART_Variables.xml"};
}

void TestHartCsvCli::importReportsEveryFault() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, report);
    const QByteArray old = TestFiles::read(TestFiles::data("hart/TwoRows.xml"));
    QVERIFY(TestFiles::write(hartFile(), old));
    QVERIFY(TestFiles::write(path("x.csv"), csv));
    // Running in the configuration folder lets the relative name "x.csv" resolve and appear as
    // given in the report.
    CliRun::Options options;
    options.workingDirectory = m_dir->path();
    const CliRun::Result run = CliRun::run({"import-csv", m_dir->path(), "x.csv"}, options);
    // finished is checked before the exit code, so a run that does not end fails here.
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    // Faults go to stdout, one per line, and stderr stays empty.
    QCOMPARE(run.outText(), QString::fromUtf8(lines(report)));
    QCOMPARE(run.err, QByteArray());
    // A rejected import leaves the existing file byte for byte.
    QCOMPARE(TestFiles::read(hartFile()), old);
}

void TestHartCsvCli::importFileFailures_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("CSV is a folder") << "folder"
                                     << "Is a directory";
    QTest::newRow("CSV too large")
        << "large"
        << "the file is larger than 8 MB; a table of 100 rows is far smaller";
    QTest::newRow("configuration folder not writable") << "no permission"
                                                       << "Permission denied";
}

void TestHartCsvCli::importFileFailures() {
    // A file that cannot be read or written fails the run: one line on stderr naming the file
    // once, nothing on stdout, the old file as it was.
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    // Only the permission case runs the program as nobody, which needs root; elsewhere that row is
    // skipped.
    const bool asNobody = failure == QLatin1String("no permission");
    if (asNobody && !Nobody::available())
        QSKIP("needs root to run the command as the user nobody");
    // Lets nobody enter the configuration folder but not write to it.
    QVERIFY(QFile::setPermissions(m_dir->path(), Everyone));
    const QByteArray old = TestFiles::read(TestFiles::data("hart/TwoRows.xml"));
    QVERIFY(TestFiles::write(hartFile(), old));
    // The HART file is made read-only for everyone, including its owner.
    QVERIFY(QFile::setPermissions(hartFile(), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    QString csv = path(QStringLiteral("t.csv"));
    // The path the error must name: the CSV for the folder and size cases, the HART file when
    // writing fails.
    QString named = csv;
    if (failure == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(csv));
    } else if (failure == QLatin1String("large")) {
        // One byte over the bound, made of line ends only, so only its size can fail it.
        QVERIFY(TestFiles::write(csv, QByteArray(HartCsv::MaxFileBytes + 1, '\n')));
    } else {
        // A valid, readable CSV, so reading succeeds and only the write of HART_Variables.xml can
        // fail.
        QVERIFY(TestFiles::write(csv, TestFiles::read(TestFiles::data("hart/Sample.csv"))));
        QVERIFY(QFile::setPermissions(csv, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        named = hartFile();
    }
    CliRun::Options options;
    if (asNobody) {
        // Runs the copy nobody can execute instead of the build's binary, from the copy's folder.
        options.program = programForNobody();
        QVERIFY(!options.program.isEmpty());
        options.workingDirectory = QFileInfo(options.program).path();
        // Called on the QProcess before it starts, to switch the user the command runs as.
        options.prepare = [](QProcess& process) { Nobody::runAsNobody(process); };
    }
    const CliRun::Result run = CliRun::run({"import-csv", m_dir->path(), csv}, options);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.errText(),
             "quorvin-cli: " + QDir::toNativeSeparators(named) + ": " + reason + "\n");
    QCOMPARE(TestFiles::read(hartFile()), old);
}

void TestHartCsvCli::usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // Only the start of stderr is compared; usage errors exit 2, a missing folder or file exits 1.
    QTest::addColumn<QString>("err"); // start of stderr

    QTest::newRow("export without folder")
        << QStringList{"export-csv"} << 2
        << "usage: quorvin-cli export-csv CONFIG_DIR [FILE] [--separator , | ;]\n";
    // The tab is shown escaped as \x09 in the message.
    QTest::newRow("export, other separator")
        << QStringList{"export-csv", ".", "--separator", "\t"} << 2
        << "quorvin-cli: --separator takes \",\" or \";\", not \"\\x09\"\n"
           "usage: quorvin-cli export-csv";
    QTest::newRow("export, separator without value")
        << QStringList{"export-csv", ".", "--separator"} << 2 << "quorvin-cli: ";
    QTest::newRow("export, three words")
        << QStringList{"export-csv", ".", "a", "b"} << 2 << "usage: quorvin-cli export-csv";
    QTest::newRow("import without file")
        << QStringList{"import-csv", "."} << 2
        << "usage: quorvin-cli import-csv CONFIG_DIR FILE [--dry-run]\n";
    QTest::newRow("import, unknown option")
        << QStringList{"import-csv", ".", "a.csv", "--dry"} << 2 << "quorvin-cli: ";
    // The escape character at the end of the path is shown as \x1B after the native form of
    // "/no/such".
    QTest::newRow("export, no folder") << QStringList{"export-csv", "/no/such\x1b"} << 1
                                       << "quorvin-cli: " + QDir::toNativeSeparators("/no/such") +
                                              "\\x1B: no such configuration folder\n";
    QTest::newRow("import, missing file")
        << QStringList{"import-csv", TestFiles::data(QStringLiteral("image/two_rows")),
                       "/no/such.csv"}
        << 1 << "quorvin-cli: " + QDir::toNativeSeparators("/no/such.csv") + ": ";
}

void TestHartCsvCli::usage() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const CliRun::Result run = CliRun::run(args);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QByteArray());
    // QVERIFY2 prints the whole stderr when the start differs.
    QVERIFY2(run.errText().startsWith(err), qPrintable(run.errText()));
}

void TestHartCsvCli::checkAll_data() {
    QTest::addColumn<QByteArray>("hart");
    // A null array means no ParGen.xml is written for that row.
    QTest::addColumn<QByteArray>("parGen"); // none when null
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("report");

    const QString h = "HART_Variables.xml: " + m_texts[1237];
    const QString w = "HART_Variables.xml: warning: ";
    const QByteArray head = "<HART><HART_Variables>";
    const QByteArray tail = "</HART_Variables></HART><!--SW_VERSION = 1.001-->";
    // A row that passes every rule, reused to separate the faulty ones.
    const QByteArray good = "<row Device_Address=\"1\" Preamble_Count=\"5\" Var_Cmd_Number=\"0\" "
                            "Position=\"4\" TimeOut=\"9\"/>";
    // Rows 1 to 8: good, bad command, disabled, good, bad type, empty address, good, bad preamble.
    // Row 8 is still checked though it follows the gap. The report lists ParGen faults, then rule
    // faults by row, then warnings; the Position 4 warning leaves out row 3, which is disabled.
    QTest::newRow("faults in many rows, ParGen first, then warnings")
        << QByteArray(head + good +
                      "<row Device_Address=\"0x10000000000\" Preamble_Count=\"4\" "
                      "Var_Cmd_Type=\"Command\" Var_Cmd_Number=\"1\" Cmd_Params=\"0G1\" "
                      "Position=\"4\" TimeOut=\"1\"/>"
                      "<row Enable=\"N\" Device_Address=\"1\" Position=\"4\"/>" +
                      good +
                      "<row Device_Address=\"1\" Var_Cmd_Type=\"x\" Position=\"0\"/>"
                      "<row Device_Address=\"\"/>" +
                      good + "<row Device_Address=\"1\" Preamble_Count=\"21\"/>" + tail)
        << QByteArray("<Par_Gen><PROFINET_IP1>256</PROFINET_IP1><PROFINET_PORT>5000"
                      "</PROFINET_PORT><PROFINET_NB_IN>1439</PROFINET_NB_IN></Par_Gen>")
        << 1
        << QStringList{"ParGen.xml: " + m_texts[883],
                       "ParGen.xml: " + m_texts[895],
                       "ParGen.xml: " + m_texts[896] + "1438",
                       h + "2" + m_texts[1238],
                       h + "2" + m_texts[1239],
                       h + "2" + m_texts[1243],
                       h + "2" + m_texts[1245],
                       h + "5" + m_texts[1239],
                       h + "5" + m_texts[1240],
                       h + "5" + m_texts[1242],
                       h + "5" + m_texts[1252],
                       h + "8" + m_texts[1239],
                       h + "8" + m_texts[1242],
                       h + "8" + m_texts[1246] + "1440",
                       h + "8" + m_texts[1252],
                       w + "row 7 follows the empty Device Address of row 6; it is dropped at the "
                           "next save",
                       w + "row 8 follows the empty Device Address of row 6; it is dropped at the "
                           "next save",
                       w + "Position 4 is used by the enabled rows 1, 2, 4, 7"};
    // 102 rows with Positions 0, 4, ... 404, so no two share a Position and the only finding is
    // the rows beyond the 100th.
    QByteArray many = head;
    for (int i = 0; i < 102; ++i)
        many += "<row Device_Address=\"1\" Preamble_Count=\"5\" Var_Cmd_Number=\"0\" Position=\"" +
                QByteArray::number(4 * i) + "\" TimeOut=\"9\"/>";
    // Warnings alone still give exit 0.
    QTest::newRow("only warnings pass")
        << QByteArray(many + tail) << QByteArray() << 0
        << QStringList{w + "the file holds 2 rows beyond the 100th; they are dropped at the next "
                           "save"};
    QTest::newRow("clean") << QByteArray(head + good + tail) << QByteArray() << 0 << QStringList();
    // A file that is not well formed reports the parser's message with its line and column on
    // stdout, exit 1.
    QTest::newRow("not well-formed")
        << QByteArray("<HART>") << QByteArray() << 1
        << QStringList{"HART_Variables.xml: Premature end of document. (line 1, column 6)"};
}

void TestHartCsvCli::checkAll() {
    QFETCH(QByteArray, hart);
    QFETCH(QByteArray, parGen);
    QFETCH(int, exitCode);
    QFETCH(QStringList, report);
    QVERIFY(TestFiles::write(hartFile(), hart));
    // Written only when the row supplies one; otherwise the folder has no ParGen.xml.
    if (!parGen.isNull())
        QVERIFY(TestFiles::write(path("ParGen.xml"), parGen));
    const CliRun::Result run = CliRun::run({"check", m_dir->path(), "--all"});
    // The report goes to stdout, compared as text so a mismatch prints readably.
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(lines(report)));
    QCOMPARE(run.errText(), QString());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(TestFiles::read(hartFile()), hart); // the check never writes
}

// No GUI is needed: the tests only run processes and read files.
QTEST_GUILESS_MAIN(TestHartCsvCli)
#include "tst_HartCsvCli.moc"
