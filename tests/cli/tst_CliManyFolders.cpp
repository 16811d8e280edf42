#include "CliRun.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// build, check and inspect on several folders at once: every folder is still done when one
// fails, the output keeps the order of the arguments, every line names its folder, and each
// folder's part is what a run on it alone prints.
class TestCliManyFolders : public QObject {
    Q_OBJECT
private slots:
    void init();
    void severalFolders_data();
    void severalFolders();
    void partsAreRunsAlone_data();
    void partsAreRunsAlone();
    void inspectJsonArray();

private:
    CliRun::Result run(const QStringList& args) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// The folders of every case (relative to the working folder), with the image fixture each
// holds: A and B build (B fails check), bad has a broken ParGen.xml, banks holds damaged banks
// and no project file, missing is not there.
const char* const Fixtures[][2] = {
    {"A", "two_rows"}, {"B", "gateway_on"}, {"bad", "broken_pargen"}};

QString fixtureFile(const QString& fixture, const QString& file) {
    return TestFiles::data(QStringLiteral("image/") + fixture + QLatin1Char('/') + file);
}

// A message as the platform prints the paths in it.
QString native(const char* text) {
    return QDir::toNativeSeparators(QString::fromUtf8(text));
}

} // namespace

void TestCliManyFolders::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    for (const auto& f : Fixtures) {
        for (const char* file : {"ParGen.xml", "HART_Variables.xml"}) {
            const QString from = fixtureFile(QLatin1String(f[1]), QLatin1String(file));
            if (QFileInfo::exists(from))
                QVERIFY(TestFiles::write(m_dir->filePath(QLatin1String(f[0])) + QLatin1Char('/') +
                                             QLatin1String(file),
                                         TestFiles::read(from)));
        }
    }
    QByteArray bank1 = TestFiles::read(
        fixtureFile(QStringLiteral("gateway_on"), QStringLiteral("expected/bank1.bin")));
    bank1[bank1.size() - 1] = char(bank1.at(bank1.size() - 1) ^ 1);
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("banks/bank1.bin")), bank1));
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("banks/bank2.bin")),
                             TestFiles::read(fixtureFile(QStringLiteral("gateway_on"),
                                                         QStringLiteral("expected/bank2.bin")))));
}

CliRun::Result TestCliManyFolders::run(const QStringList& args) const {
    CliRun::Options options;
    options.workingDirectory = m_dir->path();
    return CliRun::run(args, options);
}

void TestCliManyFolders::severalFolders_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString broken = native("quorvin-cli: bad/ParGen.xml: Opening and ending tag mismatch. "
                                  "(line 2, column 30)\n");
    const QString missing = QStringLiteral("quorvin-cli: missing: no such configuration folder\n");
    const QString position = QStringLiteral(
        "HART_Variables.xml: warning: Position 10 is used by the enabled rows 1, 2\n");
    QTest::newRow("build, one broken and one missing among sound ones")
        << QStringList{"build", "A", "bad", "missing", "B"} << 1 << "" << broken + missing;
    QTest::newRow("build, all sound") << QStringList{"build", "B", "A"} << 0 << ""
                                      << "";
    QTest::newRow("build, one folder twice at once")
        << QStringList{"build", "A", "A/", "A"} << 0 << ""
        << "";
    QTest::newRow("check")
        << QStringList{"check", "missing", "B", "A", "bad"} << 1
        << "B: ParGen.xml: Error PROFINET!! IP Address 1 must be between 0 and 255\n"
           "bad: ParGen.xml: Opening and ending tag mismatch. (line 2, column 30)\n"
        << missing;
    QTest::newRow("check, all sound") << QStringList{"check", "A", "A"} << 0 << ""
                                      << "";
    QTest::newRow("check --all")
        << QStringList{"check", "A", "bad", "--all"} << 1
        << "A: " + position +
               "bad: ParGen.xml: Opening and ending tag mismatch. (line 2, column 30)\nbad: " +
               position
        << "";
    QTest::newRow("check, the folder as given")
        << QStringList{"check", "missing/", "bad/"} << 1
        << native("bad/: ParGen.xml: Opening and ending tag mismatch. (line 2, column 30)\n")
        << native("quorvin-cli: missing/: no such configuration folder\n");
    QTest::newRow("inspect, a folder without banks")
        << QStringList{"inspect", "bad", "missing"} << 1 << ""
        << native("quorvin-cli: bad/bin/bank1.bin: No such file or directory\n") + missing;
}

void TestCliManyFolders::severalFolders() {
    QFETCH(QStringList, args);
    const CliRun::Result r = run(args);
    QTEST(r.exitCode, "exitCode");
    QTEST(r.outText(), "out");
    QTEST(r.errText(), "err");
    if (args.first() != QLatin1String("build"))
        return;
    // Each sound folder holds the banks a build of it alone makes; a failed one holds none.
    const QHash<QString, QString> built{{"A", "two_rows"}, {"A/", "two_rows"}, {"B", "gateway_on"}};
    for (const QString& folder : args.mid(1)) {
        const QString bin = m_dir->filePath(folder + QStringLiteral("/bin/"));
        if (!built.contains(folder)) {
            QVERIFY2(!QFileInfo::exists(bin), qPrintable(bin));
            continue;
        }
        for (const char* bank : {"bank1.bin", "bank2.bin"})
            QCOMPARE(TestFiles::read(bin + QLatin1String(bank)),
                     TestFiles::read(
                         fixtureFile(built.value(folder), QStringLiteral("expected/") + bank)));
        QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"bank1.bin", "bank2.bin"}));
    }
}

void TestCliManyFolders::partsAreRunsAlone_data() {
    QTest::addColumn<QStringList>("command");
    QTest::newRow("build") << QStringList{"build"};
    QTest::newRow("check") << QStringList{"check"};
    QTest::newRow("check --all") << QStringList{"check", "--all"};
    QTest::newRow("inspect") << QStringList{"inspect"};
}

void TestCliManyFolders::partsAreRunsAlone() {
    // The run on several folders prints, folder by folder in the order given, what the run on
    // that folder alone prints, each stdout line after "FOLDER: ", each failure naming the
    // folder once; it fails when any run alone fails.
    QFETCH(QStringList, command);
    const QStringList folders{"banks", "A", "missing", "B", "bad"};
    QCOMPARE(run({"build", "A", "B"}).exitCode, 0); // banks to inspect
    QString out, err;
    int exitCode = 0;
    for (const QString& folder : folders) {
        const CliRun::Result alone = run(command + QStringList{folder});
        const QString label = QDir::toNativeSeparators(folder);
        for (const QString& line : alone.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out += label + QStringLiteral(": ") + line + QLatin1Char('\n');
        err += alone.errText();
        QVERIFY2(alone.errText().isEmpty() ||
                     alone.errText().startsWith(QStringLiteral("quorvin-cli: ") + label),
                 qPrintable(alone.errText()));
        exitCode = std::max(exitCode, alone.exitCode);
    }
    QCOMPARE(exitCode, 1);
    const CliRun::Result together = run(command + folders);
    QCOMPARE(together.outText(), out);
    QCOMPARE(together.errText(), err);
    QCOMPARE(together.exitCode, exitCode);
}

void TestCliManyFolders::inspectJsonArray() {
    // One array in the order given: each folder's own object with "folder" first, or its
    // failure.
    QCOMPARE(run({"build", "A", "B"}).exitCode, 0);
    const QStringList folders{"B", "missing", "banks", "A"};
    const CliRun::Result together = run(QStringList{"inspect", "--json"} + folders);
    QCOMPARE(together.exitCode, 1);
    QJsonParseError error;
    const QJsonArray array = QJsonDocument::fromJson(together.out, &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(array.size(), folders.size());
    QString err;
    for (int i = 0; i < folders.size(); ++i) {
        const CliRun::Result alone = run({"inspect", "--json", folders.at(i)});
        err += alone.errText();
        QJsonObject object = array.at(i).toObject();
        QCOMPARE(object.value(QStringLiteral("folder")).toString(), folders.at(i));
        object.remove(QStringLiteral("folder"));
        if (alone.out.isEmpty())
            QCOMPARE(object,
                     (QJsonObject{
                         {"error",
                          alone.errText().mid(QStringLiteral("quorvin-cli: ").size()).trimmed()}}));
        else
            QCOMPARE(object, QJsonDocument::fromJson(alone.out).object());
    }
    QCOMPARE(together.errText(), err);
    QVERIFY(
        together.out.startsWith("[\n    {\n        \"folder\": \"B\",\n        \"ParGen\": {\n"));
}

QTEST_GUILESS_MAIN(TestCliManyFolders)
#include "tst_CliManyFolders.moc"
