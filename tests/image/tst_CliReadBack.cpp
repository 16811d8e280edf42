/*
 * Runs the inspect, restore, check, build and diff commands of the command-line tool against
 * configuration folders written in the test and against fixture banks, and checks exit codes,
 * standard output and error text. Small XML builders produce ParGen.xml and HART_Variables.xml.
 * run keeps both outputs of the last finished run, so each check reads m_out or m_err right after
 * its run. The tests chain commands: a folder is built, then inspected, restored or diffed, and
 * restored folders are built again to compare bytes. Exit code 0 stands for sound or equal; 1 for
 * damage, a difference or a refused restore; 2 for usage errors and for a diff that cannot read
 * its folders.
 */
#include "CliRun.h"
#include "ImageFixtures.h"
#include "TestFiles.h"
#include "image/BankLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// quorvin-cli inspect, restore and diff over bank and configuration folders, with their exit
// codes.
class TestCliReadBack : public QObject {
    Q_OBJECT
private slots:
    void init();
    void inspectJson();
    void inspectDamaged_data();
    void inspectDamaged();
    void restoreGoldenBanks_data();
    void restoreGoldenBanks();
    void restoreRefuses();
    void restoreHandEdited_data();
    void restoreHandEdited();
    void verdictsAgree();
    void diffConfigurations();
    void diffBanks();
    void diffAfterEditing_data();
    void diffAfterEditing();
    void diffErrors_data();
    void diffErrors();

private:
    int run(const QStringList& args);
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The same path as messages show it.
    QString shown(const QString& name) const { return QDir::toNativeSeparators(path(name)); }
    // A configuration folder with ParGen.xml and HART_Variables.xml as given.
    void writeConfig(const QString& name, const QByteArray& parGen, const QByteArray& hart);
    // What restore warns about the configuration folder: each line of check --all on it.
    QString checkWarnings(const QString& name);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_out;
    QString m_err;
};

namespace {

// The two ParGen files differ only in PROFINET_IP4, 7 against 8, so a diff of them shows one
// ParGen line.
const QByteArray ParGenA = "<Par_Gen><PROFINET_IP4>7</PROFINET_IP4><PROFINET_NAME_STA>gw"
                           "</PROFINET_NAME_STA></Par_Gen><!--SW_VERSION = 1.001-->";
const QByteArray ParGenB = "<Par_Gen><PROFINET_IP4>8</PROFINET_IP4><PROFINET_NAME_STA>gw"
                           "</PROFINET_NAME_STA></Par_Gen><!--SW_VERSION = 1.001-->";

// Each row gets the common attributes below plus its own text, and Enable="Y" unless the text sets
// Enable itself; hart({}) is an empty table.
QByteArray hart(const QList<QByteArray>& rows) {
    QByteArray xml = "<HART><HART_Variables>";
    for (const QByteArray& r : rows)
        xml += QByteArray(r.contains("Enable=") ? "<row " : "<row Enable=\"Y\" ") +
               "Device_Address=\"0x00000000AA\" Preamble_Count=\"5\" "
               "Var_Cmd_Number=\"1\" Swap=\"N\" "
               "ConvInt=\"N\" Var_Operation=\"None\" TimeOut=\"100\" " +
               r + "/>";
    return xml + "</HART_Variables></HART><!--SW_VERSION = 1.001-->";
}

// HART_Variables.xml with count rows, each with these attributes plus its own Device_Address
// (unless given) and Position.
QByteArray hartRows(int count, const QByteArray& attributes) {
    QByteArray xml = "<HART><HART_Variables>";
    for (int i = 0; i < count; ++i) {
        xml += "<row " + attributes + " Position=\"" + QByteArray::number(4 * i) + "\"";
        if (!attributes.contains("Device_Address"))
            xml += " Device_Address=\"0x" + QByteArray::number(i + 1, 16) + "\"";
        xml += "/>";
    }
    return xml + "</HART_Variables></HART>";
}

// HART_Variables.xml of rows written as words: "3" is device 3 at position 4 * 3, "3'" the same
// at position 99, "~3" that row disabled.
QByteArray hartWords(const QString& words) {
    // hartWords("~3 4'") gives a disabled row for device 0x3 at position 12 and an enabled row for
    // device 0x4 at position 99.
    QByteArray xml = "<HART><HART_Variables>";
    for (QString word : words.split(' ')) {
        const bool disabled = word.startsWith('~');
        const bool changed = word.endsWith('\'');
        word.remove('~').remove('\'');
        xml +=
            QStringLiteral("<row Enable=\"%1\" Device_Address=\"0x%2\" Preamble_Count=\"5\" "
                           "Position=\"%3\"/>")
                .arg(disabled ? "N" : "Y", word, changed ? "99" : QString::number(4 * word.toInt()))
                .toUtf8();
    }
    return xml + "</HART_Variables></HART>";
}

} // namespace

void TestCliReadBack::init() {
    m_dir = std::make_unique<QTemporaryDir>();
}

int TestCliReadBack::run(const QStringList& args) {
    CliRun::Options options;
    // Read-back commands get 60 seconds before a run counts as unfinished and returns -1.
    options.timeoutMs = 60000;
    const CliRun::Result r = CliRun::run(args, options);
    if (!r.finished)
        return -1;
    m_out = r.outText();
    m_err = r.errText();
    return r.exitCode;
}

void TestCliReadBack::writeConfig(const QString& name, const QByteArray& parGen,
                                  const QByteArray& hartXml) {
    QVERIFY(TestFiles::write(path(name + "/ParGen.xml"), parGen));
    QVERIFY(TestFiles::write(path(name + "/HART_Variables.xml"), hartXml));
}

QString TestCliReadBack::checkWarnings(const QString& name) {
    // The exit code of check is not used; only its standard output lines matter.
    run({"check", path(name), "--all"});
    QString warnings;
    // A line X: warning: Y becomes the tool's warning prefix followed by X: Y, one per line, the
    // way restore prints the same finding.
    for (QString line : m_out.split('\n', Qt::SkipEmptyParts))
        warnings += "quorvin-cli: warning: " + line.replace(": warning: ", ": ") + "\n";
    return warnings;
}

void TestCliReadBack::inspectJson() {
    // Three rows with the second disabled: the banks hold two records, so record 2 of the
    // inspection is the third row.
    writeConfig("conf", ParGenA,
                hart({"Position=\"3\" Mnemonic=\"PV\"", "Enable=\"N\" Position=\"4\"",
                      "Position=\"0x10\" Var_Cmd_Type=\"Command\" Cmd_Params=\"0a1b\""}));
    QCOMPARE(run({"build", path("conf")}), 0);
    // A configuration folder reads its bin/.
    QCOMPARE(run({"inspect", path("conf"), "--json"}), 0);
    QCOMPARE(m_err, QString());
    const QJsonObject json = QJsonDocument::fromJson(m_out.toUtf8()).object();
    const QJsonObject parGen = json.value("ParGen").toObject();
    QCOMPARE(parGen.size(), 23);
    QCOMPARE(parGen.value("PROFINET_IP4").toString(), QStringLiteral("7"));
    QCOMPARE(parGen.value("PROFINET_NAME_STA").toString(), QStringLiteral("gw"));
    // Fields that ParGenA leaves out still appear, with texts such as Primary Master for the
    // master address.
    QCOMPARE(parGen.value("HART_Master_Address").toString(), QStringLiteral("Primary Master"));
    QCOMPARE(parGen.value("PROFINET_EN_GAT").toString(), QStringLiteral("0"));
    const QJsonArray rows = json.value("HART_Variables").toArray();
    QCOMPARE(rows.size(), 2);
    const QJsonObject second = rows.at(1).toObject();
    QCOMPARE(second.size(), 12);
    // Position 0x10 comes back as 16 and Cmd_Params 0a1b as 0A1B. The Mnemonic, which does not
    // reach the banks, comes back empty.
    QCOMPARE(second.value("Position").toString(), QStringLiteral("16"));
    QCOMPARE(second.value("Cmd_Params").toString(), QStringLiteral("0A1B"));
    QCOMPARE(second.value("Device_Address").toString(), QStringLiteral("0x00000000AA"));
    QCOMPARE(second.value("Mnemonic").toString(), QString());
    QCOMPARE(json.value("problems").toArray(), QJsonArray());

    // The listing of a bank folder.
    QCOMPARE(run({"inspect", path("conf/bin")}), 0);
    QVERIFY(m_out.contains("  PROFINET_IP4: 7\n"));
    QVERIFY(m_out.contains("HART_Variables.xml: 2 row(s)\n  row 1: Enable=\"Y\" "
                           "Device_Address=\"0x00000000AA\" "));
    QVERIFY(m_out.endsWith("problems: none\n"));
}

void TestCliReadBack::inspectDamaged_data() {
    QTest::addColumn<int>("offset"); // the byte of bank2.bin to change, or -1
    QTest::addColumn<int>("cut");    // bytes cut from the end of bank2.bin
    QTest::addColumn<QString>("problem");
    // -2 flips a bit of bank1 instead, whose checksum message varies, so only its start is
    // matched. Offset 0 raises the low byte of bank2's record count from 2 to 3.
    QTest::newRow("flipped byte") << -2 << 0 << "problem: bank1.bin: checksum 0x";
    QTest::newRow("cut file") << -1 << 1
                              << "problem: bank2.bin: row 2: its 1 parameter byte(s) at 0x800BE "
                                 "lie outside the file\n";
    QTest::newRow("wrong count") << 0 << 0
                                 << "problem: bank2.bin: the header counts 3 record(s), the file "
                                    "has room for 2\n";
}

void TestCliReadBack::inspectDamaged() {
    QFETCH(int, offset);
    QFETCH(int, cut);
    QFETCH(QString, problem);
    const QString banks = path("banks");
    QByteArray bank1 = ImageFixtures::expected("two_rows", "bank1.bin");
    QByteArray bank2 = ImageFixtures::expected("two_rows", "bank2.bin");
    if (offset == -2)
        bank1[0x40] = char(bank1.at(0x40) ^ 0x10);
    if (offset >= 0)
        bank2[offset] = char(bank2.at(offset) + 1);
    bank2.chop(cut);
    QVERIFY(TestFiles::write(banks + "/bank1.bin", bank1));
    QVERIFY(TestFiles::write(banks + "/bank2.bin", bank2));
    // inspect exits with 1 on damage in both the listing and the JSON form, and the JSON problem
    // list is not empty.
    QCOMPARE(run({"inspect", banks}), 1);
    QVERIFY2(m_out.contains(problem), qPrintable(m_out));
    QCOMPARE(run({"inspect", banks, "--json"}), 1);
    QVERIFY(
        !QJsonDocument::fromJson(m_out.toUtf8()).object().value("problems").toArray().isEmpty());
    // Nothing is restored from damaged banks.
    QCOMPARE(run({"restore", banks, path("conf")}), 1);
    QVERIFY(m_err.startsWith("quorvin-cli: damaged banks are not restored: "));
    QVERIFY(!QFileInfo::exists(path("conf")));
}

void TestCliReadBack::restoreGoldenBanks_data() {
    QTest::addColumn<QString>("fixture");
    for (const char* name : {"diag_off_long_name", "empty_root", "gateway_off", "gateway_on",
                             "no_files", "row_fields", "row_selection", "two_rows"})
        QTest::newRow(name) << name;
}

void TestCliReadBack::restoreGoldenBanks() {
    QFETCH(QString, fixture);
    QCOMPARE(run({"restore", ImageFixtures::folder(fixture) + "/expected", path("new/conf")}), 0);
    // Restore's warnings must be exactly the lines check --all reports on the restored folder.
    const QString warnings = m_err;
    QCOMPARE(warnings, checkWarnings("new/conf"));
    QVERIFY(QFileInfo(path("new/conf/bin")).isDir());
    QCOMPARE(run({"build", path("new/conf")}), 0);
    for (const char* bank : {"bank1.bin", "bank2.bin"})
        QCOMPARE(TestFiles::read(path("new/conf/bin/") + bank),
                 ImageFixtures::expected(fixture, bank));
    // The restored configuration and the banks it came from show no difference.
    QCOMPARE(run({"diff", path("new/conf"), ImageFixtures::folder(fixture) + "/expected"}), 0);
    QCOMPARE(m_out, QString());
}

void TestCliReadBack::restoreRefuses() {
    const QString banks = ImageFixtures::folder("gateway_on") + "/expected";
    writeConfig("conf", ParGenA, hart({}));
    // An existing ParGen.xml stops restore with exit code 1 and stays as it was; --force replaces
    // it, after which the folder and the banks diff as equal.
    QCOMPARE(run({"restore", banks, path("conf")}), 1);
    QCOMPARE(m_err, QStringLiteral("quorvin-cli: %1: exists (--force replaces it)\n")
                        .arg(shown("conf/ParGen.xml")));
    QCOMPARE(TestFiles::read(path("conf/ParGen.xml")), ParGenA);
    QCOMPARE(run({"restore", banks, path("conf"), "--force"}), 0);
    QCOMPARE(run({"diff", path("conf"), banks}), 0);

    // A missing source folder exits with 1; a restore without its target folder is a usage error
    // with 2.
    QCOMPARE(run({"restore", path("missing"), path("other")}), 1);
    QCOMPARE(
        m_err,
        QStringLiteral("quorvin-cli: %1: no such configuration folder\n").arg(shown("missing")));
    QCOMPARE(run({"restore", banks}), 2);
}

void TestCliReadBack::restoreHandEdited_data() {
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("hart");
    QTest::addColumn<QStringList>("warnings"); // each in the restore's stderr
    // 101 rows build, but restore warns that the extra row is dropped at the next save.
    QTest::newRow("101 rows") << ParGenA << hartRows(101, "Enable=\"Y\"")
                              << QStringList{"HART_Variables.xml: the file holds 1 row beyond the "
                                             "100th; it is dropped at the next save"};
    QTest::newRow("enabled row without address")
        << ParGenA << hartRows(2, "Device_Address=\"\" Enable=\"Y\"")
        << QStringList(); // restored as address 0, which the editor accepts
    QTest::newRow("negative byte count")
        << QByteArray("<Par_Gen><PROFINET_NB_OUT>-1</PROFINET_NB_OUT></Par_Gen>") << hartRows(1, "")
        << QStringList{"ParGen.xml: Error PROFINET!! Number Bytes Output must be between 0 and "
                       "1438"};
    QTest::newRow("address beyond 40 bits")
        << ParGenA << hartRows(1, "Device_Address=\"0x10000000000\"")
        << QStringList{"HART_Variables.xml: Error row 1!! Device Address Must be Between 0 and "
                       "0xFFFFFFFFFF"};
}

void TestCliReadBack::restoreHandEdited() {
    // Whatever build makes from a hand-edited folder, inspect finds sound and restore gives back
    // a folder that builds the same bytes, with a warning for all that check --all reports.
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, hart);
    QFETCH(QStringList, warnings);
    writeConfig("conf", parGen, hart);
    // The hand-edited folder must build and inspect as sound before its banks are restored to
    // back.
    QCOMPARE(run({"build", path("conf")}), 0);
    QCOMPARE(run({"inspect", path("conf")}), 0);
    QVERIFY(m_out.endsWith("problems: none\n"));
    QCOMPARE(run({"restore", path("conf"), path("back")}), 0);
    const QString restoreErr = m_err;
    for (const QString& warning : warnings)
        QVERIFY2(restoreErr.contains("quorvin-cli: warning: " + warning + "\n"),
                 qPrintable(restoreErr));
    // Beyond the listed warnings, restore must print exactly what check --all finds in the
    // restored folder, and the folder must rebuild the same banks.
    QCOMPARE(restoreErr, checkWarnings("back"));
    QCOMPARE(run({"build", path("back")}), 0);
    for (const char* bank : {"bank1.bin", "bank2.bin"})
        QCOMPARE(TestFiles::read(path("back/bin/") + bank),
                 TestFiles::read(path("conf/bin/") + bank));
}

void TestCliReadBack::verdictsAgree() {
    // inspect's exit code is restore's: sound banks, damaged banks, and well laid-out banks that
    // no configuration builds (more records than the builder's buffer).
    const QString sound = ImageFixtures::folder("gateway_on") + "/expected";
    QByteArray damaged = ImageFixtures::expected("gateway_on", "bank2.bin");
    // Byte 0x10 is the header's HART type, which must be 1.
    damaged[0x10] = 2;
    namespace H = BankLayout::Header;
    namespace R = BankLayout::Record;
    // As in the decoder test, these are one record more than Bank2Capacity holds, each parameter
    // address pointing at the end of the file: well laid out, but no configuration builds them.
    const int count = BankLayout::Bank2Capacity / R::Size + 1;
    QByteArray tooMany = ImageFixtures::expected("gateway_on", "bank2.bin").left(H::Size);
    BankLayout::put(tooMany.data(), H::VarNumber, quint64(count), 4);
    BankLayout::put(tooMany.data(), H::VarPlaceAdd, BankLayout::HartBankBase + H::Size, 4);
    tooMany.append(QByteArray(qsizetype(count) * R::Size, '\0'));
    for (int k = 0; k < count; ++k)
        BankLayout::put(tooMany.data(), H::Size + R::Size * k + R::ParamsAdd,
                        BankLayout::HartBankBase + quint64(tooMany.size()), 4);
    const QByteArray bank1 = ImageFixtures::expected("gateway_on", "bank1.bin");
    for (const auto& [name, bank2] : {std::pair<QString, QByteArray>{"damaged", damaged},
                                      std::pair<QString, QByteArray>{"too many", tooMany}}) {
        QVERIFY(TestFiles::write(path(name + "/bank1.bin"), bank1));
        QVERIFY(TestFiles::write(path(name + "/bank2.bin"), bank2));
    }
    for (const QString& folder : {sound, path("damaged"), path("too many")}) {
        const int inspected = run({"inspect", folder});
        // Restore must return the same code inspect gave for the folder.
        QCOMPARE(run({"restore", folder, path("out")}), inspected);
    }
    QCOMPARE(run({"inspect", path("too many")}), 1);
    QVERIFY(m_out.endsWith("problem: bank2.bin: its values do not build: the HART bank would "
                           "exceed 524288 bytes\n"));
}

void TestCliReadBack::diffConfigurations() {
    // b differs from a in PROFINET_IP4 and in row 1's Mnemonic, has row 2 disabled and has no row
    // 3.
    writeConfig("a", ParGenA,
                hart({"Position=\"3\" Mnemonic=\"PV\"", "Position=\"4\"", "Position=\"5\""}));
    writeConfig("b", ParGenB,
                hart({"Position=\"3\" Mnemonic=\"SV\"", "Enable=\"N\" Position=\"4\""}));
    // Between configurations Mnemonic and Enable are compared, and a row that only one side has is
    // named with that side.
    QCOMPARE(run({"diff", path("a"), path("b")}), 1);
    QCOMPARE(m_out, QStringLiteral("PROFINET_IP4: 7 -> 8\n"
                                   "row 1 Mnemonic: PV -> SV\n"
                                   "row 2 Enable: Y -> N\n"
                                   "row 3: only in A\n"));
    QCOMPARE(m_err, QString());
    QCOMPARE(run({"diff", path("a"), path("a")}), 0);
    QCOMPARE(m_out, QString());

    // A configuration and its freshly built banks are the same; a disabled row and a Mnemonic
    // do not reach the device.
    QCOMPARE(run({"build", path("b")}), 0);
    QCOMPARE(run({"diff", path("b"), path("b/bin")}), 0);
    QCOMPARE(m_out, QString());
    // Against b's banks, a's row 1 matches because its Mnemonic is not compared there, while a's
    // rows 2 and 3 have no record.
    QCOMPARE(run({"diff", path("a"), path("b/bin")}), 1);
    // On the device b has one record: its row 2 is disabled.
    QCOMPARE(m_out, QStringLiteral("PROFINET_IP4: 7 -> 8\n"
                                   "row 2: only in A\n"
                                   "row 3: only in A\n"));
}

void TestCliReadBack::diffBanks() {
    QCOMPARE(run({"diff", ImageFixtures::folder("gateway_on") + "/expected",
                  ImageFixtures::folder("gateway_off") + "/expected"}),
             1);
    // The two fixtures must differ at least in PROFINET_EN_GAT; only that line is required.
    QVERIFY2(m_out.contains("PROFINET_EN_GAT: 1 -> 0\n"), qPrintable(m_out));
    QCOMPARE(run({"diff", ImageFixtures::folder("two_rows") + "/expected",
                  ImageFixtures::folder("two_rows") + "/expected"}),
             0);
}

// A configuration built with rows 1 to 6, then edited, against its banks: the row that was
// edited is named once, by its row in the configuration (or its place in the banks when only
// they hold it), and the rows around it not at all.
void TestCliReadBack::diffAfterEditing_data() {
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("forth"); // diff CONFIG CONFIG/bin
    QTest::addColumn<QString>("back");  // diff CONFIG/bin CONFIG
    // forth diffs the edited configuration as A against its banks as B, and back the other way
    // round, so each only-in and moved line swaps sides.
    QTest::newRow("row 2 disabled") << "1 ~2 3 4 5 6"
                                    << "row 2 Enable: N -> Y\n"
                                    << "row 2 Enable: Y -> N\n";
    // When only the banks hold a row, it is named by its place there, marked of B or of A.
    QTest::newRow("row 3 deleted") << "1 2 4 5 6"
                                   << "row 3 of B: only in B\n"
                                   << "row 3 of A: only in A\n";
    QTest::newRow("row inserted at 3") << "1 2 9 3 4 5 6"
                                       << "row 3: only in A\n"
                                       << "row 3: only in B\n";
    // 4' moves device 4 to position 99, while the banks keep 4 * 4 = 16.
    QTest::newRow("row 4 changed") << "1 2 3 4' 5 6"
                                   << "row 4 Position: 99 -> 16\n"
                                   << "row 4 Position: 16 -> 99\n";
    // Swapped rows keep their values, so they show as moves rather than field changes.
    QTest::newRow("rows 2 and 5 swapped")
        << "1 5 3 4 2 6"
        << "row 2: moved to row 5 of B\nrow 5: moved to row 2 of B\n"
        << "row 2 of A: moved to row 5\nrow 5 of A: moved to row 2\n";
}

void TestCliReadBack::diffAfterEditing() {
    QFETCH(QString, edited);
    QFETCH(QString, forth);
    QFETCH(QString, back);
    // The folder is built and checked equal to its banks first, so every later line comes from the
    // edit alone.
    writeConfig("conf", ParGenA, hartWords("1 2 3 4 5 6"));
    QCOMPARE(run({"build", path("conf")}), 0);
    QCOMPARE(run({"diff", path("conf"), path("conf/bin")}), 0);
    QCOMPARE(m_out, QString());
    QVERIFY(TestFiles::write(path("conf/HART_Variables.xml"), hartWords(edited)));
    QCOMPARE(run({"diff", path("conf"), path("conf/bin")}), 1);
    QCOMPARE(m_out, forth);
    QCOMPARE(run({"diff", path("conf/bin"), path("conf")}), 1);
    QCOMPARE(m_out, back);
    QCOMPARE(m_err, QString());
}

void TestCliReadBack::diffErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("file"); // in the temporary folder, named by %1 of the message
    QTest::newRow("missing folder")
        << QStringList{"diff", "missing", "."} << "quorvin-cli: %1: no such configuration folder\n"
        << "missing";
    QTest::newRow("broken configuration")
        << QStringList{"diff", "broken", "banks"} << "quorvin-cli: %1: "
        << "broken/ParGen.xml";
    QTest::newRow("damaged banks") << QStringList{"diff", "conf", "banks"}
                                   << "quorvin-cli: %1: damaged banks: bank1.bin is 3 bytes"
                                   << "banks";
    QTest::newRow("one folder") << QStringList{"diff", "conf"} << "usage: quorvin-cli diff A B\n"
                                << "";
}

void TestCliReadBack::diffErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(QString, file);
    // Each row finds all of its folders here: conf, a ParGen.xml cut off after its opening tag,
    // and banks with a three-byte bank1.bin beside a sound bank2.bin.
    writeConfig("conf", ParGenA, hart({}));
    QVERIFY(TestFiles::write(path("broken/ParGen.xml"), "<Par_Gen>"));
    QVERIFY(TestFiles::write(path("banks/bank1.bin"), "abc"));
    QVERIFY(TestFiles::write(path("banks/bank2.bin"),
                             ImageFixtures::expected("two_rows", "bank2.bin")));
    // Every argument after the command becomes a path in the temporary folder, so . becomes the
    // folder itself.
    for (int i = 1; i < args.size(); ++i)
        args[i] = path(args[i]);
    // Each case exits with 2 and writes nothing to standard output; only the start of the error
    // text is compared.
    QCOMPARE(run(args), 2);
    if (!file.isEmpty())
        message = message.arg(shown(file));
    QVERIFY2(m_err.startsWith(message), qPrintable(m_err));
    QCOMPARE(m_out, QString());
}

QTEST_GUILESS_MAIN(TestCliReadBack)
#include "tst_CliReadBack.moc"
