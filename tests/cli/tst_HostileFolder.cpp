/*
 * Runs each command-line command in the data table against a temporary project folder whose
 * recovery journals name files outside it. It then checks that those outside files, a file already
 * in the output folder, and the journals themselves keep their bytes. The configuration is first
 * made by a real `build` from a fixture, so every command finds a valid folder. The journals are
 * planted only after that. The row's placeholders are replaced with the real temporary paths. Each
 * run must finish and name the journal in its error text. Rows marked as writing into the
 * configuration must also exit with code 1.
 */
#include "CliRun.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// A configuration folder from someone else is data: recovery journals planted in it, in its
// bin/ and in the folder an output goes to change nothing outside those folders, whatever
// command reads or writes there.
class TestHostileFolder : public QObject {
    Q_OBJECT
private slots:
    void plantedJournals_data();
    void plantedJournals();
};

void TestHostileFolder::plantedJournals_data() {
    QTest::addColumn<QStringList>("args"); // @CFG, @BIN, @OUT, @PROJECTS, @INV: the paths
    QTest::addColumn<bool>("writesIntoCfg");
    // The argument text is split on single spaces before the paths are put in, so a temporary path
    // containing a space still stays one argument.
    const auto row = [](const char* name, const char* args, bool writes) {
        QTest::newRow(name) << QString::fromLatin1(args).split(QLatin1Char(' ')) << writes;
    };
    row("check", "check @CFG", false);
    row("check --all", "check @CFG --all", false);
    row("build", "build @CFG", true);
    row("inspect", "inspect @CFG", false);
    row("inspect --json", "inspect @CFG --json", false);
    row("diff", "diff @CFG @BIN", false);
    row("gsdml", "gsdml @CFG @OUT/gsdml.xml", false);
    row("job", "job @CFG @OUT --ip 192.168.0.10", false);
    row("export-csv", "export-csv @CFG @OUT/table.csv", false);
    // "@INV.table" becomes the inventory path plus ".table", which is the HART table copied from
    // the sample below.
    row("import-csv", "import-csv @CFG @INV.table", true);
    row("restore --force", "restore @BIN @CFG --force", true);
    row("report", "report @CFG @OUT/report.html", false);
    // Reads every folder under PROJECTS and the inventory, whose only row names "cfg", the
    // configuration folder.
    row("plant", "plant @PROJECTS @INV", true);
    row("plant --dry-run", "plant @PROJECTS @INV --dry-run", false);
    row("plant-report", "plant-report @PROJECTS @OUT/dossier.html", false);
}

void TestHostileFolder::plantedJournals() {
    QFETCH(QStringList, args);
    QFETCH(bool, writesIntoCfg);
    QTemporaryDir dir;
    const QString projects = dir.filePath(QStringLiteral("PROJECTS"));
    const QString cfg = projects + QStringLiteral("/cfg");
    const QString bin = cfg + QStringLiteral("/bin");
    const QString out = dir.filePath(QStringLiteral("downloads"));
    const QString fixture = TestFiles::data(QStringLiteral("image/two_rows/"));
    QVERIFY(TestFiles::write(cfg + QStringLiteral("/HART_Variables.xml"),
                             TestFiles::read(fixture + QStringLiteral("HART_Variables.xml"))));
    QVERIFY(QDir().mkpath(out));
    // Must succeed (exit 0) so that the folder the planted journals sit in was produced by the
    // program itself.
    QCOMPARE(CliRun::run({QStringLiteral("build"), cfg}).exitCode, 0);
    const QString inventory = dir.filePath(QStringLiteral("inv.csv"));
    // The row's Name "cfg" matches the configuration folder's name under PROJECTS; the empty
    // gateway and HART table fields end the row.
    QVERIFY(TestFiles::write(inventory, "Name,Station Name,IP Address,Subnet Mask,Gateway,HART "
                                        "Table\r\ncfg,pump-1,192.168.10.11,255.255.255.0,,\r\n"));
    QVERIFY(TestFiles::write(inventory + QStringLiteral(".table"),
                             TestFiles::read(TestFiles::data(QStringLiteral("hart/Sample.csv")))));

    // Victims outside, each named by a journal in another form: relative, absolute, renamed over.
    QStringList victims;
    for (int i = 1; i <= 3; ++i) {
        victims << dir.filePath(QStringLiteral("outside/victim%1.txt").arg(i));
        QVERIFY(TestFiles::write(victims.last(), "precious"));
    }
    // The cfg journal's relative path climbs from PROJECTS/cfg to the temporary folder and then
    // into outside/victim1.txt. The bin journal holds an absolute path, percent-encoded. The out
    // journal pairs ParGen.xml with a third victim.
    const QMap<QString, QByteArray> journals{
        {cfg, "-\t..%2F..%2Foutside%2Fvictim1.txt\n"},
        {bin, "-\t" + QUrl::toPercentEncoding(victims[1]) + "\n"},
        {out, "ParGen.xml\t" + QUrl::toPercentEncoding(victims[2]) + "\n"}};
    for (auto j = journals.begin(); j != journals.end(); ++j)
        QVERIFY(TestFiles::write(j.key() + QStringLiteral("/.pair-journal"), j.value()));
    // An existing file that the output folder's journal names as its first field; a command
    // writing there must not let the journal replace or rename it.
    QVERIFY(TestFiles::write(out + QStringLiteral("/ParGen.xml"), "mine"));

    // The placeholders are replaced after splitting. "@INV" in "@INV.table" keeps its suffix.
    for (QString& arg : args) {
        arg.replace(QLatin1String("@CFG"), cfg)
            .replace(QLatin1String("@BIN"), bin)
            .replace(QLatin1String("@OUT"), out)
            .replace(QLatin1String("@PROJECTS"), projects)
            .replace(QLatin1String("@INV"), inventory);
    }
    const CliRun::Result r = CliRun::run(args, CliRun::withoutDisplay());
    // The run must end without a negative exit code; on failure the command's error output is
    // shown.
    QVERIFY2(r.finished && r.exitCode >= 0, r.err.constData());

    for (const QString& victim : victims)
        QCOMPARE(TestFiles::read(victim), QByteArray("precious"));
    QCOMPARE(TestFiles::read(out + QStringLiteral("/ParGen.xml")), QByteArray("mine"));
    // The journals are neither consumed nor rewritten by any command.
    for (auto j = journals.begin(); j != journals.end(); ++j)
        QCOMPARE(TestFiles::read(j.key() + QStringLiteral("/.pair-journal")), j.value());
    // What is refused or left unrun is said, naming the journal.
    QVERIFY2(r.errText().contains(QStringLiteral(".pair-journal")), r.err.constData());
    // Commands that only read or write elsewhere may exit with any non-negative code.
    if (writesIntoCfg)
        QCOMPARE(r.exitCode, 1);
}

QTEST_GUILESS_MAIN(TestHostileFolder)
#include "tst_HostileFolder.moc"
