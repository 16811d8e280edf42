#include "common/ProgramFolders.h"
#include "common/Workspace.h"
#include "update/ProgramRun.h"

#include "TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Portable and installed layouts, tried on fake prefixes in a temporary folder ("@" below).
class TestProgramFolders : public QObject {
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
    void prepareUserFolder();
    void portableIsLeftAlone();
    void updaterCommand_data();
    void updaterCommand();
    void shippedUpdaterReadsTheUsersJob();
};

namespace {
QString at(const QTemporaryDir& dir, QString text) {
    return text.replace(QLatin1Char('@'), dir.path());
}
} // namespace

void TestProgramFolders::resolve_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("makeFolders");
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("shippedFrom"); // languages in shippedFrom/LANGUAGE-like places

    const QString none;
    QTest::newRow("installed") << "@/usr/bin" << QStringList{"@/usr/bin", "@/usr/share/quorvin"}
                               << "@/xdg"
                               << "@/xdg/Quorvin"
                               << "@/usr";
    QTest::newRow("installed, XDG_DATA_HOME unset")
        << "@/usr/local/bin/" << QStringList{"@/usr/local/bin", "@/usr/local/share/quorvin"} << none
        << "@/home/.local/share/Quorvin"
        << "@/usr/local";
    QTest::newRow("installed, relative XDG_DATA_HOME ignored")
        << "@/usr/bin" << QStringList{"@/usr/bin", "@/usr/share/quorvin"} << "rel/data"
        << "@/home/.local/share/Quorvin"
        << "@/usr";
    QTest::newRow("build tree") << "@/build/bin" << QStringList{"@/build/bin", "@/build/share"}
                                << "@/xdg"
                                << "@/build/bin" << none;
    QTest::newRow("portable copy beside share/quorvin, not in bin")
        << "@/Quorvin" << QStringList{"@/Quorvin", "@/share/quorvin"} << "@/xdg"
        << "@/Quorvin" << none;
    // Even root cannot create a file in /proc: a folder nobody can write.
    QTest::newRow("folder not writable") << "/proc" << QStringList{} << "@/xdg"
                                         << "@/xdg/Quorvin"
                                         << "/proc";
}

void TestProgramFolders::resolve() {
    QFETCH(QString, executable);
    QFETCH(QStringList, makeFolders);
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, programFolder);
    QFETCH(QString, shippedFrom);
    QTemporaryDir dir;
    for (const QString& folder : makeFolders)
        QVERIFY(QDir().mkpath(at(dir, folder)));
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), dir.path() + QStringLiteral("/home"));
    if (!xdgDataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), at(dir, xdgDataHome));

    const ProgramFolders::Layout layout = ProgramFolders::resolve(at(dir, executable), env);
    QCOMPARE(layout.programFolder, at(dir, programFolder));
    QCOMPARE(layout.userFolder, !shippedFrom.isEmpty());
    if (shippedFrom.isEmpty()) {
        QVERIFY(layout.shippedLanguage.isEmpty());
        QVERIFY(layout.shippedUpdater.isEmpty());
    } else if (shippedFrom == QLatin1String("/proc")) {
        QCOMPARE(layout.shippedLanguage, QStringLiteral("/proc/LANGUAGE"));
        QCOMPARE(layout.shippedUpdater, QStringLiteral("/proc/Ethernet_Update"));
    } else {
        QCOMPARE(layout.shippedLanguage, at(dir, shippedFrom + "/share/quorvin/LANGUAGE"));
        QCOMPARE(layout.shippedUpdater, at(dir, shippedFrom + "/lib/quorvin/Ethernet_Update"));
    }
    // The write probe leaves nothing behind.
    if (!layout.userFolder)
        QCOMPARE(QDir(layout.programFolder)
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
}

void TestProgramFolders::prepareUserFolder() {
    QTemporaryDir dir;
    const QString shipped = dir.path() + QStringLiteral("/usr/share/quorvin/LANGUAGE");
    QVERIFY(TestFiles::write(shipped + QStringLiteral("/English.lng"), "1\tshipped English\n"));
    QVERIFY(TestFiles::write(shipped + QStringLiteral("/Italiano.lng"), "1\tItaliano\n"));
    QVERIFY(TestFiles::write(shipped + QStringLiteral("/DefaultFlag.bmp"), "BMflag"));
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/usr/bin")));
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), dir.path() + QStringLiteral("/home"));
    const ProgramFolders::Layout layout =
        ProgramFolders::resolve(dir.path() + QStringLiteral("/usr/bin"), env);
    const QString language = layout.programFolder + QStringLiteral("/LANGUAGE");

    // First start, empty home: the folder and its parents are made, every shipped file copied;
    // the start-up then makes MASTER and PROJECTS beside LANGUAGE.
    ProgramFolders::prepare(layout);
    Workspace ws(layout.programFolder);
    ws.setupFolders();
    for (const char* name : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(layout.programFolder + QLatin1Char('/') + QLatin1String(name)).isDir());
    QCOMPARE(QDir(language).entryList(QDir::Files),
             (QStringList{"DefaultFlag.bmp", "English.lng", "Italiano.lng"}));
    QCOMPARE(TestFiles::read(language + QStringLiteral("/DefaultFlag.bmp")), QByteArray("BMflag"));

    // Later starts: the user's edits and own files stay; a deleted shipped file comes back.
    QVERIFY(TestFiles::write(language + QStringLiteral("/English.lng"), "1\tmy English\n"));
    QVERIFY(TestFiles::write(language + QStringLiteral("/Deutsch.lng"), "1\tDeutsch\n"));
    QVERIFY(QFile::remove(language + QStringLiteral("/Italiano.lng")));
    ProgramFolders::prepare(layout);
    QCOMPARE(TestFiles::read(language + QStringLiteral("/English.lng")),
             QByteArray("1\tmy English\n"));
    QCOMPARE(TestFiles::read(language + QStringLiteral("/Deutsch.lng")),
             QByteArray("1\tDeutsch\n"));
    QCOMPARE(TestFiles::read(language + QStringLiteral("/Italiano.lng")),
             QByteArray("1\tItaliano\n"));
}

void TestProgramFolders::portableIsLeftAlone() {
    QTemporaryDir dir;
    ProgramFolders::Layout layout;
    layout.programFolder = dir.path();
    ProgramFolders::prepare(layout);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestProgramFolders::updaterCommand_data() {
    QTest::addColumn<bool>("ownUpdater");
    QTest::addColumn<bool>("shippedUpdater");
    QTest::addColumn<bool>("shippedGiven");
    QTest::addColumn<bool>("runsShipped");

    QTest::newRow("own updater dropped in") << true << true << true << false;
    QTest::newRow("installed stand-in") << false << true << true << true;
    QTest::newRow("stand-in missing") << false << false << true << false;
    QTest::newRow("portable without updater") << false << false << false << false;
}

void TestProgramFolders::updaterCommand() {
    QFETCH(bool, ownUpdater);
    QFETCH(bool, shippedUpdater);
    QFETCH(bool, shippedGiven);
    QFETCH(bool, runsShipped);
    QTemporaryDir dir;
    // A folder name that needs quoting on a command line.
    const QString program = dir.path() + QStringLiteral("/My \"Data\"/Quorvin");
    const QString own = program + QStringLiteral("/Ethernet_Update");
    const QString shipped = dir.path() + QStringLiteral("/usr/lib/quorvin/Ethernet_Update");
    if (ownUpdater)
        QVERIFY(TestFiles::write(own, "own"));
    if (shippedUpdater)
        QVERIFY(TestFiles::write(shipped, "shipped"));

    const ProgramRun::UpdaterCommand command =
        ProgramRun::updaterCommand(program, shippedGiven ? shipped : QString());
    if (runsShipped) {
        QCOMPARE(command.program, shipped);
        QCOMPARE(QProcess::splitCommand(command.parameters),
                 QStringList{program + QStringLiteral("/Ethernet_Update.xml")});
    } else {
        QCOMPARE(command.program, own);
        QCOMPARE(command.parameters, QString());
    }
}

void TestProgramFolders::shippedUpdaterReadsTheUsersJob() {
    QTemporaryDir dir;
    const QString shipped = dir.path() + QStringLiteral("/usr/lib/quorvin/Ethernet_Update");
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/usr/lib/quorvin")));
    QVERIFY(QFile::copy(QStringLiteral(QUORVIN_BIN_DIR "/Ethernet_Update"), shipped));
    const QString program = dir.path() + QStringLiteral("/home dir/.local/share/Quorvin");
    QVERIFY(
        TestFiles::write(program + QStringLiteral("/Ethernet_Update.xml"), "<Ethernet_Update>"));

    const ProgramRun::UpdaterCommand command = ProgramRun::updaterCommand(program, shipped);
    QProcess run;
    run.start(command.program, QProcess::splitCommand(command.parameters));
    QVERIFY(run.waitForFinished(30000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    QVERIFY2(
        out.contains(QStringLiteral("job ") + program + QStringLiteral("/Ethernet_Update.xml")),
        qPrintable(out));
    QCOMPARE(run.exitCode(), 1); // the job is not well-formed
}

QTEST_GUILESS_MAIN(TestProgramFolders)
#include "tst_ProgramFolders.moc"
