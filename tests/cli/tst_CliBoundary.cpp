#include "CliRun.h"
#include "TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

// What quorvin-cli takes and gives at its edges: as CONFIG_DIR only a configuration folder (and
// nothing made where it was not asked for), stdout checked as a file is, one rule for IPv4
// addresses.
class TestCliBoundary : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void onlyConfigurationFolders_data();
    void onlyConfigurationFolders();
    void oddFolders_data();
    void oddFolders();
    void newConfigurationBuilds();
    void restoreFillsAnEmptyFolder();
    void stdoutIsCheckedLikeAFile_data();
    void stdoutIsCheckedLikeAFile();
    void addresses_data();
    void addresses();

private:
    CliRun::Result run(const QStringList& args, bool fullStdout = false) const;
    // Every path below the working folder, folders with a trailing "/".
    QStringList tree() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

const QByteArray ParGen = "<Par_Gen><PROFINET_NAME_STA>plant</PROFINET_NAME_STA></Par_Gen>";

const QString NotConfiguration =
    QStringLiteral("not a configuration folder (no ParGen.xml, HART_Variables.xml or bin/ folder)");
const QString NotConfigurationOrBanks =
    QStringLiteral("not a configuration or bank folder (no ParGen.xml, HART_Variables.xml, bin/ "
                   "folder, bank1.bin or bank2.bin)");

QByteArray hartRows(int count) {
    QByteArray rows;
    for (int i = 0; i < count; ++i)
        rows += "<row Enable=\"N\" Device_Address=\"1\"/>";
    return "<HART><HART_Variables>" + rows + "</HART_Variables></HART>";
}

} // namespace

// The working folder of every case: conf and other are configurations (other with a table of
// 101 rows, which check warns about), banks a bank folder, program a program folder, plain a
// folder with a file in it, projects an empty projects folder.
void TestCliBoundary::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("conf/ParGen.xml")), ParGen));
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("other/HART_Variables.xml")),
                             hartRows(101)));
    QCOMPARE(run({QStringLiteral("build"), QStringLiteral("conf")}).exitCode, 0);
    QDir work(m_dir->path());
    QVERIFY(work.rename(QStringLiteral("conf/bin"), QStringLiteral("banks")));
    QVERIFY(work.mkpath(QStringLiteral("program/MASTER")));
    QVERIFY(work.mkpath(QStringLiteral("projects")));
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("plain/notes.txt")), "notes"));
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("inventory.csv")),
                             "Name,Station Name,IP Address,Subnet Mask,Gateway\n"));
}

// Also a name that is no UTF-8, which QTemporaryDir cannot remove.
void TestCliBoundary::cleanup() {
    std::error_code failure;
    std::filesystem::remove_all(QFile::encodeName(m_dir->path()).toStdString(), failure);
    m_dir.reset();
}

CliRun::Result TestCliBoundary::run(const QStringList& args, bool fullStdout) const {
    CliRun::Options options;
    options.workingDirectory = m_dir->path();
    if (fullStdout)
        options.prepare = [](QProcess& process) {
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        };
    return CliRun::run(args, options);
}

QStringList TestCliBoundary::tree() const {
    QStringList paths;
    QDirIterator it(m_dir->path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(m_dir->path()).relativeFilePath(it.next());
        paths << (it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? path + '/' : path);
    }
    paths.sort();
    return paths;
}

void TestCliBoundary::onlyConfigurationFolders_data() {
    QTest::addColumn<QStringList>("args"); // plain is a folder that is no configuration
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reason");
    const QString c = NotConfiguration;
    QTest::newRow("build") << QStringList{"build", "plain"} << 1 << c;
    QTest::newRow("build, second of two") << QStringList{"build", "conf", "plain"} << 1 << c;
    QTest::newRow("check") << QStringList{"check", "plain"} << 1 << c;
    QTest::newRow("check --all") << QStringList{"check", "--all", "plain"} << 1 << c;
    QTest::newRow("gsdml") << QStringList{"gsdml", "plain", "G.xml"} << 1 << c;
    QTest::newRow("job") << QStringList{"job", "plain", "program", "--ip", "192.168.2.205"} << 1
                         << c;
    QTest::newRow("export-csv") << QStringList{"export-csv", "plain", "out.csv"} << 1 << c;
    QTest::newRow("import-csv") << QStringList{"import-csv", "plain", "inventory.csv"} << 1 << c;
    QTest::newRow("report") << QStringList{"report", "plain", "out.html"} << 1 << c;
    QTest::newRow("restore into") << QStringList{"restore", "banks", "plain"} << 1 << c;
    QTest::newRow("plant --template")
        << QStringList{"plant", "projects", "inventory.csv", "--template", "plain"} << 1 << c;
    // These also take a bank folder.
    const QString b = NotConfigurationOrBanks;
    QTest::newRow("inspect") << QStringList{"inspect", "plain"} << 1 << b;
    QTest::newRow("inspect --json") << QStringList{"inspect", "--json", "plain"} << 1 << b;
    QTest::newRow("restore from") << QStringList{"restore", "plain", "restored"} << 1 << b;
    QTest::newRow("diff") << QStringList{"diff", "conf", "plain"} << 2 << b;
}

void TestCliBoundary::onlyConfigurationFolders() {
    // One wording for a folder that is there and is no configuration folder; nothing is
    // written anywhere (the folder keeps its one file, no bin/ and no output file appear).
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    const QStringList before = tree();
    const CliRun::Result r = run(args);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.errText(), QStringLiteral("quorvin-cli: plain: %1\n").arg(reason));
    if (args.first() != QLatin1String("build")) // build conf plain builds conf first
        QCOMPARE(tree(), before);
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("plain")))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("notes.txt")});
}

void TestCliBoundary::oddFolders_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("command"); // build or inspect
    QTest::addColumn<QString>("message"); // what follows "quorvin-cli: "
    const QString notUtf8 = QStringLiteral("M\\xFCller: the folder's name is not valid UTF-8 "
                                           "(its bytes shown as \\xNN); rename the folder to use "
                                           "it");
    for (const char* command : {"build", "inspect"}) {
        const QString c = QLatin1String(command);
        QTest::newRow(qPrintable(c + ", link loop"))
            << "link loop" << c << "loop: a loop of links, no configuration folder";
        QTest::newRow(qPrintable(c + ", file"))
            << "file" << c << "plain/notes.txt: not a folder, no configuration folder";
        QTest::newRow(qPrintable(c + ", bin/ is a link"))
            << "bin link" << c
            << "linked: " +
                   (c == QLatin1String("build") ? NotConfiguration : NotConfigurationOrBanks);
        QTest::newRow(qPrintable(c + ", name not UTF-8")) << "not UTF-8" << c << notUtf8;
    }
}

void TestCliBoundary::oddFolders() {
    QFETCH(QString, kind);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QString word;
    if (kind == QLatin1String("link loop")) {
        if (!QFile::link(QStringLiteral("loop2"), m_dir->filePath(QStringLiteral("loop"))) ||
            !QFile::link(QStringLiteral("loop"), m_dir->filePath(QStringLiteral("loop2"))) ||
            !QFileInfo(m_dir->filePath(QStringLiteral("loop"))).isSymLink())
            QSKIP("no symbolic links for a normal user here (Windows makes a shortcut file)");
        word = QStringLiteral("loop");
    } else if (kind == QLatin1String("file")) {
        word = QStringLiteral("plain/notes.txt");
    } else if (kind == QLatin1String("bin link")) {
        // Built through the link, the banks would land in the folder it leads to.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("linked")));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("elsewhere")));
        if (!QFile::link(QStringLiteral("../elsewhere"),
                         m_dir->filePath(QStringLiteral("linked/bin"))) ||
            !QFileInfo(m_dir->filePath(QStringLiteral("linked/bin"))).isSymLink())
            QSKIP("no symbolic links for a normal user here (Windows makes a shortcut file)");
        word = QStringLiteral("linked");
    } else {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps every file name as UTF-16 text");
#endif
        // The name in Latin-1, as an old system or archive leaves it; given as any program
        // reads such a name, with U+FFFD for the byte that is no UTF-8.
        std::error_code failure;
        std::filesystem::create_directory(
            std::filesystem::path(QFile::encodeName(m_dir->path()).toStdString()) / "M\xFCller",
            failure);
        if (failure)
            QSKIP("the file system here takes no names that are not UTF-8");
        word = QStringLiteral("M\uFFFDller");
    }
    const QStringList before = tree();
    const CliRun::Result r = run({command, word});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.outText(), QString());
    QCOMPARE(r.errText(), QStringLiteral("quorvin-cli: ") + QDir::toNativeSeparators(message) +
                              QLatin1Char('\n'));
    QCOMPARE(tree(), before);
}

void TestCliBoundary::newConfigurationBuilds() {
    // As New leaves a configuration: a folder with an empty bin/. It builds the default banks,
    // which inspect reads back.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("new/bin")));
    CliRun::Result r = run({QStringLiteral("build"), QStringLiteral("new")});
    QCOMPARE(r.errText(), QString());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("new/bin/bank1.bin"))).isFile());
    r = run({QStringLiteral("inspect"), QStringLiteral("new")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.outText().contains(QLatin1String("problems: none")));
}

void TestCliBoundary::restoreFillsAnEmptyFolder() {
    // CONFIG_DIR of restore is made when it is not there, and may be an empty folder.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("empty")));
    for (const char* target : {"empty", "made"}) {
        const CliRun::Result r =
            run({QStringLiteral("restore"), QStringLiteral("banks"), QLatin1String(target)});
        QCOMPARE(r.errText(), QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(TestFiles::read(m_dir->filePath(QLatin1String(target) + "/ParGen.xml"))
                    .contains("<PROFINET_NAME_STA>plant</PROFINET_NAME_STA>"));
    }
}

void TestCliBoundary::stdoutIsCheckedLikeAFile_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("--help") << QStringList{"--help"} << 1;
    QTest::newRow("--version") << QStringList{"--version"} << 1;
    QTest::newRow("help build") << QStringList{"help", "build"} << 1;
    QTest::newRow("texts") << QStringList{"texts"} << 1;
    QTest::newRow("texts --lng") << QStringList{"texts", "--lng"} << 1;
    QTest::newRow("texts --missing") << QStringList{"texts", "--missing", "inventory.csv"} << 1;
    QTest::newRow("gsdml-name") << QStringList{"gsdml-name"} << 1;
    QTest::newRow("gsdml -") << QStringList{"gsdml", "conf", "-"} << 1;
    QTest::newRow("export-csv") << QStringList{"export-csv", "conf"} << 1;
    QTest::newRow("inspect") << QStringList{"inspect", "banks"} << 1;
    QTest::newRow("inspect --json") << QStringList{"inspect", "--json", "banks"} << 1;
    QTest::newRow("inspect, two folders") << QStringList{"inspect", "banks", "banks"} << 1;
    QTest::newRow("check, a warning") << QStringList{"check", "other"} << 1;
    QTest::newRow("report -") << QStringList{"report", "conf", "-", "--format", "html"} << 1;
    // 1 would say that the folders differ.
    QTest::newRow("diff") << QStringList{"diff", "conf", "other"} << 2;
}

void TestCliBoundary::stdoutIsCheckedLikeAFile() {
#ifdef Q_OS_WIN
    QSKIP("no /dev/full on Windows");
#endif
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    const CliRun::Result r = run(args, true);
    QCOMPARE(r.errText(), QStringLiteral("quorvin-cli: stdout: No space left on device\n"));
    QCOMPARE(r.exitCode, exitCode);
    // A command that prints nothing does not fail for it.
    const CliRun::Result build = run({QStringLiteral("build"), QStringLiteral("conf")}, true);
    QCOMPARE(build.errText(), QString());
    QCOMPARE(build.exitCode, 0);
}

void TestCliBoundary::addresses_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("address"); // the one refused, empty when the run succeeds
    for (const char* address : {"$7F.0.0.1", "0x7F.0.0.1", "127.1", "127.0.0.1 ", "1.2.3.256"}) {
        const QString a = QLatin1String(address);
        QTest::newRow(qPrintable("scan " + a)) << QStringList{"scan", a} << a;
        QTest::newRow(qPrintable("job --ip " + a))
            << QStringList{"job", "conf", "program", "--ip", a} << a;
    }
    QTest::newRow("scan, one of several")
        << QStringList{"scan", "127.0.0.1", "127.0.0.$2"} << "127.0.0.$2";
    QTest::newRow("job, leading zeros")
        << QStringList{"job", "conf", "program", "--ip", "010.001.002.003"} << "";
}

void TestCliBoundary::addresses() {
    // The one rule: wrong usage before anything is sent or written.
    QFETCH(QStringList, args);
    QFETCH(QString, address);
    const CliRun::Result r = run(args);
    const QString job = m_dir->filePath(QStringLiteral("program/Ethernet_Update.xml"));
    if (address.isEmpty()) {
        // Leading zeros are decimal, and the job holds the address as given, as the update
        // window writes it.
        QCOMPARE(r.errText(), QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(TestFiles::read(job).contains(">010.001.002.003<"));
        return;
    }
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.outText(), QString());
    QCOMPARE(r.errText().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("quorvin-cli: %1: not an IPv4 address (four numbers 0 to 255 with "
                            "dots, as 192.168.2.205)")
                 .arg(address));
    QVERIFY(r.errText().section(QLatin1Char('\n'), 1).startsWith(QLatin1String("usage: ")));
    QVERIFY(!QFileInfo::exists(job));
}

QTEST_GUILESS_MAIN(TestCliBoundary)
#include "tst_CliBoundary.moc"
