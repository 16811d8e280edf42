/*
 * Tests how the program finds its folders. ProgramFolders::resolve takes an executable path and an
 * environment and picks a portable layout or an installed one. A portable layout keeps data in the
 * executable's own folder. An installed layout puts data in a per-user folder, and its LANGUAGE
 * folder and updater live beside the install. ProgramFolders::prepare fills the per-user LANGUAGE
 * folder from the shipped one. ProgramRun::updaterCommand chooses between an updater in the
 * program folder and a shipped one that is passed the job file. Every row builds its folders and
 * environment under a temporary folder by replacing "@", so real install locations are never
 * touched. The last test runs the built updater itself.
 */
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
// Every '@' becomes the temporary folder. An empty expected field stays empty, so a "none" column
// compares against an empty string.
QString at(const QTemporaryDir& dir, QString text) {
    return text.replace(QLatin1Char('@'), dir.path());
}

// The updater's file name on this platform.
QString updaterName() {
    // The folder passed is arbitrary; only the platform file name is kept, such as the ".exe" name
    // seen in the Windows rows.
    return QFileInfo(ProgramRun::updaterProgram(QStringLiteral("/x"))).fileName();
}
} // namespace

void TestProgramFolders::resolve_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("makeFolders");
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("shippedLanguage"); // empty: a portable layout
    QTest::addColumn<QString>("shippedUpdater");

    const QString none;
#ifdef Q_OS_WIN
    // The only variables the resolver sees in these rows, since the test builds its environment
    // from nothing.
    const QStringList env{"ProgramFiles=@/Program Files", "LOCALAPPDATA=@/Local"};
    QTest::newRow("installed") << "@/Program Files/Quorvin"
                               << QStringList{"@/Program Files/Quorvin"} << env << "@/Local/Quorvin"
                               << "@/Program Files/Quorvin/LANGUAGE"
                               << "@/Program Files/Quorvin/Ethernet_Update.exe";
    // The executable's spelling differs in case from the folder made and from ProgramW6432, which
    // also uses backslashes. The layout is still installed, and shipped paths keep the
    // executable's own spelling.
    QTest::newRow("installed, other case, deeper")
        << "@/program files/Velmar/Quorvin" << QStringList{"@/Program Files/Velmar/Quorvin"}
        << QStringList{"ProgramW6432=@\\PROGRAM FILES", "LOCALAPPDATA=@\\Local"}
        << "@/Local/Quorvin"
        << "@/program files/Velmar/Quorvin/LANGUAGE"
        << "@/program files/Velmar/Quorvin/Ethernet_Update.exe";
    // Without LOCALAPPDATA, the user folder is taken as AppData/Local under USERPROFILE.
    QTest::newRow("installed, LOCALAPPDATA unset")
        << "@/Program Files/Quorvin" << QStringList{"@/Program Files/Quorvin"}
        << QStringList{"ProgramFiles=@/Program Files", "USERPROFILE=@/Users/me"}
        << "@/Users/me/AppData/Local/Quorvin"
        << "@/Program Files/Quorvin/LANGUAGE"
        << "@/Program Files/Quorvin/Ethernet_Update.exe";
    QTest::newRow("portable copy") << "@/Tools/Quorvin" << QStringList{"@/Tools/Quorvin"} << env
                                   << "@/Tools/Quorvin" << none << none;
    // The folder shares the "Program Files" prefix but is not inside it, so the copy stays
    // portable.
    QTest::newRow("beside Program Files, not in it")
        << "@/Program Files Tools/Quorvin" << QStringList{"@/Program Files Tools/Quorvin"} << env
        << "@/Program Files Tools/Quorvin" << none << none;
#else
    const QStringList env{"HOME=@/home", "XDG_DATA_HOME=@/xdg"};
    // In these rows an executable in a bin folder whose sibling share/quorvin exists counts as
    // installed; the updater is looked for under the sibling lib/quorvin.
    QTest::newRow("installed") << "@/usr/bin" << QStringList{"@/usr/bin", "@/usr/share/quorvin"}
                               << env << "@/xdg/Quorvin"
                               << "@/usr/share/quorvin/LANGUAGE"
                               << "@/usr/lib/quorvin/Ethernet_Update";
    // The trailing slash on the executable path changes nothing. Without XDG_DATA_HOME, the user
    // folder is .local/share under HOME.
    QTest::newRow("installed, XDG_DATA_HOME unset")
        << "@/usr/local/bin/" << QStringList{"@/usr/local/bin", "@/usr/local/share/quorvin"}
        << QStringList{"HOME=@/home"} << "@/home/.local/share/Quorvin"
        << "@/usr/local/share/quorvin/LANGUAGE"
        << "@/usr/local/lib/quorvin/Ethernet_Update";
    // A relative XDG_DATA_HOME is not used; the HOME fallback applies as if it were unset.
    QTest::newRow("installed, relative XDG_DATA_HOME ignored")
        << "@/usr/bin" << QStringList{"@/usr/bin", "@/usr/share/quorvin"}
        << QStringList{"HOME=@/home", "XDG_DATA_HOME=rel/data"} << "@/home/.local/share/Quorvin"
        << "@/usr/share/quorvin/LANGUAGE"
        << "@/usr/lib/quorvin/Ethernet_Update";
    // A bin folder with only share beside it, not share/quorvin, stays portable.
    QTest::newRow("build tree") << "@/build/bin" << QStringList{"@/build/bin", "@/build/share"}
                                << env << "@/build/bin" << none << none;
    QTest::newRow("portable copy beside share/quorvin, not in bin")
        << "@/Quorvin" << QStringList{"@/Quorvin", "@/share/quorvin"} << env << "@/Quorvin" << none
        << none;
    // Even root cannot create a file in /proc: a folder nobody can write.
    QTest::newRow("folder not writable") << "/proc" << QStringList{} << env << "@/xdg/Quorvin"
                                         << "/proc/LANGUAGE"
                                         << "/proc/Ethernet_Update";
#endif
}

void TestProgramFolders::resolve() {
    QFETCH(QString, executable);
    QFETCH(QStringList, makeFolders);
    QFETCH(QStringList, environment);
    QFETCH(QString, programFolder);
    QFETCH(QString, shippedLanguage);
    QFETCH(QString, shippedUpdater);
    QTemporaryDir dir;
    for (const QString& folder : makeFolders)
        QVERIFY(QDir().mkpath(at(dir, folder)));
    // Starts empty so that no variable of the machine running the tests reaches the resolver.
    QProcessEnvironment env;
    for (const QString& variable : environment) {
        // Splits at the first '=', so a value may itself contain '='.
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        env.insert(variable.left(equals), at(dir, variable.mid(equals + 1)));
    }

    const ProgramFolders::Layout layout = ProgramFolders::resolve(at(dir, executable), env);
    QCOMPARE(layout.programFolder, at(dir, programFolder));
    // A user folder is expected exactly in the rows that name a shipped LANGUAGE folder.
    QCOMPARE(layout.userFolder, !shippedLanguage.isEmpty());
    QCOMPARE(layout.shippedLanguage, at(dir, shippedLanguage));
    QCOMPARE(layout.shippedUpdater, at(dir, shippedUpdater));
    // The write probe leaves nothing behind.
    if (!layout.userFolder)
        QCOMPARE(QDir(layout.programFolder)
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
}

void TestProgramFolders::prepareUserFolder() {
    QTemporaryDir dir;
    const QString shipped = dir.path() + QStringLiteral("/usr/share/quorvin/LANGUAGE");
    // A non-language file is shipped too, to show that every file is copied and not only .lng
    // files.
    QVERIFY(TestFiles::write(shipped + QStringLiteral("/English.lng"), "1\tshipped English\n"));
    QVERIFY(TestFiles::write(shipped + QStringLiteral("/Italiano.lng"), "1\tItaliano\n"));
    QVERIFY(TestFiles::write(shipped + QStringLiteral("/DefaultFlag.bmp"), "BMflag"));
    // The layout is set by hand so that prepare is tested apart from resolve.
    ProgramFolders::Layout layout;
    layout.programFolder = dir.path() + QStringLiteral("/home/data/Quorvin");
    layout.userFolder = true;
    layout.shippedLanguage = shipped;
    const QString language = layout.programFolder + QStringLiteral("/LANGUAGE");

    // First start, empty home: the folder and its parents are made, every shipped file copied;
    // the start-up then makes MASTER and PROJECTS beside LANGUAGE.
    ProgramFolders::prepare(layout);
    Workspace ws(layout.programFolder);
    ws.setupFolders();
    for (const char* name : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(layout.programFolder + QLatin1Char('/') + QLatin1String(name)).isDir());
    // QDir sorts by name by default, so the list order is alphabetical.
    QCOMPARE(QDir(language).entryList(QDir::Files),
             (QStringList{"DefaultFlag.bmp", "English.lng", "Italiano.lng"}));
    QCOMPARE(TestFiles::read(language + QStringLiteral("/DefaultFlag.bmp")), QByteArray("BMflag"));

    // Later starts: the user's edits and own files stay; a deleted shipped file comes back.
    QVERIFY(TestFiles::write(language + QStringLiteral("/English.lng"), "1\tmy English\n"));
    QVERIFY(TestFiles::write(language + QStringLiteral("/Deutsch.lng"), "1\tDeutsch\n"));
    QVERIFY(QFile::remove(language + QStringLiteral("/Italiano.lng")));
    // A later prepare only restores shipped files that are missing. The edited English.lng and the
    // user's Deutsch.lng keep their bytes, and Italiano.lng returns with the shipped content.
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
    // With only the program folder set, prepare creates and copies nothing, so the temporary
    // folder stays empty.
    ProgramFolders::prepare(layout);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestProgramFolders::updaterCommand_data() {
    QTest::addColumn<bool>("ownUpdater");
    QTest::addColumn<bool>("shippedUpdater");
    QTest::addColumn<bool>("shippedGiven");
    QTest::addColumn<bool>("runsShipped");

    // An updater in the program folder wins even when a shipped one exists. The shipped one runs
    // only when it is given and present. Otherwise the program folder's path comes back even if no
    // file is there.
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
    // A folder name that needs quoting on a command line (Windows cannot hold '"' in one).
#ifdef Q_OS_WIN
    const QString program = dir.path() + QStringLiteral("/My Data/Quorvin");
#else
    // A space and double quotes in the folder name check that the job path is quoted, so splitting
    // the parameters gives back one argument.
    const QString program = dir.path() + QStringLiteral("/My \"Data\"/Quorvin");
#endif
    const QString own = ProgramRun::updaterProgram(program);
    const QString shipped = dir.path() + QStringLiteral("/usr/lib/quorvin/") + updaterName();
    if (ownUpdater)
        QVERIFY(TestFiles::write(own, "own"));
    if (shippedUpdater)
        QVERIFY(TestFiles::write(shipped, "shipped"));

    const ProgramRun::UpdaterCommand command =
        ProgramRun::updaterCommand(program, shippedGiven ? shipped : QString());
    if (runsShipped) {
        QCOMPARE(command.program, shipped);
        // The parameters are one command-line string; split again, they must be exactly the job
        // file's native path.
        QCOMPARE(QProcess::splitCommand(command.parameters),
                 QStringList{
                     QDir::toNativeSeparators(program + QStringLiteral("/Ethernet_Update.xml"))});
    } else {
        QCOMPARE(command.program, own);
        // The program folder's own updater is started without parameters.
        QCOMPARE(command.parameters, QString());
    }
}

void TestProgramFolders::shippedUpdaterReadsTheUsersJob() {
    QTemporaryDir dir;
    const QString shipped = dir.path() + QStringLiteral("/usr/lib/quorvin/") + updaterName();
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/usr/lib/quorvin")));
    // The built updater is copied into a lib-like folder, away from the folder holding the job, as
    // in an installed layout.
    QVERIFY(QFile::copy(QStringLiteral(QUORVIN_BIN_DIR "/") + updaterName(), shipped));
    // A space in the user folder checks the quoting once more, this time through a real process
    // start.
    const QString program = dir.path() + QStringLiteral("/home dir/.local/share/Quorvin");
    QVERIFY(
        TestFiles::write(program + QStringLiteral("/Ethernet_Update.xml"), "<Ethernet_Update>"));

    const ProgramRun::UpdaterCommand command = ProgramRun::updaterCommand(program, shipped);
    QProcess run;
    run.start(command.program, QProcess::splitCommand(command.parameters));
    // The run must end within 30 seconds.
    QVERIFY(run.waitForFinished(30000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    // The updater prints "job " and the path it was handed, one line, so the test can see which
    // job it read.
    QVERIFY2(
        out.contains(QStringLiteral("job ") +
                     QDir::toNativeSeparators(program + QStringLiteral("/Ethernet_Update.xml")) +
                     QLatin1Char('\n')),
        qPrintable(out));
    QCOMPARE(run.exitCode(), 1); // the job is not well-formed
}

QTEST_GUILESS_MAIN(TestProgramFolders)
#include "tst_ProgramFolders.moc"
