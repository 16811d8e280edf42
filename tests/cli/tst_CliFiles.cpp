/*
 * Runs quorvin-cli as a child process through CliRun and checks its exit code, stdout and stderr
 * when the files it reads or writes are out of bounds. Each slot is table-driven: its _data twin
 * adds one row per command and failure kind. The slot builds a fresh QTemporaryDir or SmallDisk
 * holding a minimal ParGen.xml or HART table, puts the odd file in place, runs the command through
 * cli() or CliRun::run, then compares the message text and the files left behind. cli() folds a
 * CliRun result into a Run, and programForNobody() keeps one copy of the program for the runs made
 * as the user nobody.
 */
#include "CliRun.h"
#include "SmallDisk.h"
#include "TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The command-line writers and readers against a full disk, a read-only disk, missing and
// unreadable folders, and files that are no project files at all (a pipe, a device, a folder,
// a huge or deeply nested file): each time exit 1 and one message "quorvin-cli: FILE: REASON"
// naming the file once; the old files stay as they were.
class TestCliFiles : public QObject {
    Q_OBJECT
private slots:
    void writers_data();
    void writers();
    void oddTargets_data();
    void oddTargets();
    void stdoutForOneFile();
    void missingConfigurationFolder_data();
    void missingConfigurationFolder();
    void unreadableConfiguration_data();
    void unreadableConfiguration();
    void boundedReading_data();
    void boundedReading();
    void languageFileBounds_data();
    void languageFileBounds();
    void checkReportsRowsBeyond100();
    void bankMessages_data();
    void bankMessages();
};

namespace {

// What cli() hands back. After a killed run, exitCode stays -1, out stays empty and err holds a
// note in place of the program's stderr.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// A copy of quorvin-cli that the user nobody can run: the build folder may sit below a folder
// only its owner can enter (a fresh clone in a private temporary folder, say).
QString programForNobody() {
    // Function-local statics: the folder and the copy live until the test program exits. The
    // lambda runs on the first call only, so later nobody runs share one copy.
    static QTemporaryDir dir;
    static const QString program = [] {
        const QString copy = dir.filePath(QStringLiteral("quorvin-cli"));
        // Owner gets rwx, group and others r-x: nobody may enter the folder and read and run the
        // copy, but may not write there.
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOther;
        // QUORVIN_BIN_DIR is joined to the name as one string literal. If any step fails, the
        // empty string is kept for the rest of the run, and later calls do not try again.
        if (!QFile::copy(QStringLiteral(QUORVIN_BIN_DIR "/quorvin-cli"), copy) ||
            !QFile::setPermissions(dir.path(), everyone) || !QFile::setPermissions(copy, everyone))
            return QString();
        return copy;
    }();
    return program;
}

// A run that does not end within 20 s is killed and reported as exit code -1.
Run cli(const QStringList& args, bool asNobody = false) {
    CliRun::Options options;
    // 20,000 ms turns a hang, such as opening a FIFO no one reads, into a failed comparison
    // instead of a stalled test.
    options.timeoutMs = 20000;
    if (asNobody) {
        options.program = programForNobody();
        // The child starts in the copy's folder, which the permissions above open to everyone. The
        // test's own working folder may be one nobody cannot enter.
        options.workingDirectory = QFileInfo(options.program).path();
        options.prepare = [](QProcess& process) { Nobody::runAsNobody(process); };
    }
    const CliRun::Result result = CliRun::run(args, options);
    Run run;
    // exitCode keeps its -1 here, so a comparison with any real exit code fails and shows the note
    // in err.
    if (!result.finished) {
        run.err = QStringLiteral("(killed after 20 s)");
        return run;
    }
    run.exitCode = result.exitCode;
    run.out = result.outText();
    run.err = result.errText();
    return run;
}

// A minimal ParGen.xml: the station name and one input count, enough for every reader and writer
// below.
const QByteArray ParGen = "<Par_Gen><PROFINET_NAME_STA>plant</PROFINET_NAME_STA>"
                          "<PROFINET_NB_IN>100</PROFINET_NB_IN></Par_Gen>";

// Makes count copies of one disabled row. checkReportsRowsBeyond100 shows 100 rows pass silently
// and 101 draw a warning.
QByteArray hartRows(int count) {
    QByteArray rows;
    for (int i = 0; i < count; ++i)
        rows += "<row Enable=\"N\" Device_Address=\"1\"/>";
    return "<HART><HART_Variables>" + rows + "</HART_Variables></HART>";
}

} // namespace

// Seven writing commands times full and read-only gives 14 rows, plus three missing-folder rows.
// reason is the system's error text expected after the file name.
void TestCliFiles::writers_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("disk"); // "full", "read-only" or "missing folder"
    QTest::addColumn<QString>("reason");
    for (const char* command :
         {"gsdml", "build", "job", "export-csv", "import-csv", "restore", "report"}) {
        const QString c = QLatin1String(command);
        QTest::newRow(qPrintable(c + " full")) << c << "full"
                                               << "No space left on device";
        QTest::newRow(qPrintable(c + " read-only")) << c << "read-only"
                                                    << "Read-only file system";
    }
    // Only the commands that take an output file name get a missing-folder row; the others write
    // into folders the test itself provides.
    for (const char* command : {"gsdml", "export-csv", "report"})
        QTest::newRow(qPrintable(QLatin1String(command) + QStringLiteral(" missing folder")))
            << QString::fromLatin1(command) << "missing folder"
            << "No such file or directory";
}

void TestCliFiles::writers() {
    // Every command that writes: exit 1, one line naming the file it could not write exactly
    // once, and the old files as they were.
    QFETCH(QString, command);
    QFETCH(QString, disk);
    QFETCH(QString, reason);
    SmallDisk small;
    if (disk != QLatin1String("missing folder")) // any folder will do for a missing one
        QUORVIN_REQUIRE_DISK(small);
    QTemporaryDir dir;
    // Each command writes onto the small disk: into the configuration folder (build,
    // import-csv, restore) or the program folder (job), or to the file it is given.
    const bool writesIntoConfig = command == QLatin1String("build") ||
                                  command == QLatin1String("import-csv") ||
                                  command == QLatin1String("restore");
    // Commands that write into the configuration get it on the small disk. The others read it from
    // the ordinary temporary folder and put their output on the small disk.
    const QString config = writesIntoConfig ? small.path() : dir.path();
    QVERIFY(TestFiles::write(config + QStringLiteral("/ParGen.xml"), ParGen));
    QVERIFY(TestFiles::write(config + QStringLiteral("/HART_Variables.xml"), hartRows(2)));
    // no/out puts the output in a folder named no that is never made, which gives No such file or
    // directory.
    const QString outName =
        disk == QLatin1String("missing folder") ? QStringLiteral("no/out") : QStringLiteral("out");
    QStringList args{command};
    QStringList targets;
    if (command == QLatin1String("gsdml")) {
        targets << small.filePath(outName + QStringLiteral(".xml"));
        args << config << targets;
    } else if (command == QLatin1String("export-csv")) {
        targets << small.filePath(outName + QStringLiteral(".csv"));
        args << config << targets;
    } else if (command == QLatin1String("report")) {
        targets << small.filePath(outName + QStringLiteral(".html"));
        args << config << targets;
    } else if (command == QLatin1String("build")) {
        // build writes two banks, and either may be the file the message names.
        targets << small.filePath(QStringLiteral("bin/bank1.bin"))
                << small.filePath(QStringLiteral("bin/bank2.bin"));
        args << config;
    } else if (command == QLatin1String("import-csv")) {
        const QString csv = dir.filePath(QStringLiteral("table.csv"));
        QVERIFY(TestFiles::write(csv, "Enable,Device Address,Preamble Count,Type,Var/Cmd Number,"
                                      "Params,Position,Swap,Conv Int,Operations,TimeOut,"
                                      "Mnemonic\r\nY,0x0000000001,5,Var,0,,0,N,N,None,1000,m\r\n"));
        targets << small.filePath(QStringLiteral("HART_Variables.xml"));
        args << config << csv;
    } else if (command == QLatin1String("restore")) {
        // Banks built elsewhere come back over the configuration on the small disk.
        const QString source = dir.filePath(QStringLiteral("source"));
        QVERIFY(TestFiles::write(source + QStringLiteral("/ParGen.xml"), ParGen));
        // The source is built on the ordinary temporary folder before the small disk is filled, so
        // restore has banks to read.
        QCOMPARE(cli({QStringLiteral("build"), source}).exitCode, 0);
        targets << small.filePath(QStringLiteral("ParGen.xml"))
                << small.filePath(QStringLiteral("HART_Variables.xml"));
        // The target already holds a ParGen.xml and a HART table, and --force is passed with it.
        args << source << config << QStringLiteral("--force");
    } else {
        // job gets a MASTER folder, and the small disk itself serves as the program folder.
        QVERIFY(QDir().mkpath(small.filePath(QStringLiteral("MASTER"))));
        args << config << small.path() << QStringLiteral("--ip") << QStringLiteral("192.168.2.205");
        targets << small.filePath(QStringLiteral("Ethernet_Update.xml"));
    }
    // A target that does not exist yet gets a placeholder holding its own path, so the later
    // comparison shows whether the command touched it. This happens before the disk is filled or
    // made read-only.
    QMap<QString, QByteArray> old;
    if (disk != QLatin1String("missing folder")) {
        for (const QString& target : targets) {
            if (!QFileInfo::exists(target))
                QVERIFY(TestFiles::write(target, "old " + target.toUtf8()));
            old[target] = TestFiles::read(target);
        }
    }
    // Only now is the disk filled or locked, after every input and placeholder is in place.
    if (disk == QLatin1String("full"))
        QVERIFY(small.fill());
    else if (disk == QLatin1String("read-only"))
        QVERIFY(small.makeReadOnly());

    const Run run = cli(args);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // Takes the first target whose native path appears in stderr. With two banks or two restored
    // files, the failing one is not fixed in advance.
    const QString failed = [&] {
        for (const QString& target : targets) {
            if (run.err.contains(QDir::toNativeSeparators(target)))
                return QDir::toNativeSeparators(target);
        }
        return QString();
    }();
    QVERIFY2(!failed.isEmpty(), qPrintable(run.err));
    // Exact equality makes the whole of stderr this one line.
    QCOMPARE(run.err, QStringLiteral("quorvin-cli: %1: %2\n").arg(failed, reason));
    QCOMPARE(run.err.count(failed), 1);
    // After a missing-folder run, no target may exist. Otherwise each target keeps its placeholder
    // or earlier bytes, so no partial write is left.
    for (const QString& target : targets) {
        if (disk == QLatin1String("missing folder"))
            QVERIFY(!QFileInfo::exists(target));
        else
            QCOMPARE(TestFiles::read(target), old.value(target));
    }
}

// Five writers times four kinds of odd target gives 20 rows.
void TestCliFiles::oddTargets_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target"); // "fifo", "link to fifo", "device", "link to device"
    for (const char* command : {"gsdml", "export-csv", "report", "job", "build"}) {
        for (const char* target : {"fifo", "link to fifo", "device", "link to device"})
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2").arg(QLatin1String(command), QLatin1String(target))))
                << QString::fromLatin1(command) << QString::fromLatin1(target);
    }
}

void TestCliFiles::oddTargets() {
    // A FIFO or a device where a writer's file goes, directly or through a link: refused at
    // once (nobody reads the FIFO, so opening it would hang), named as given, and left as it
    // was.
    QFETCH(QString, command);
    QFETCH(QString, target);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("conf"));
    QVERIFY(TestFiles::write(config + QStringLiteral("/ParGen.xml"), ParGen));
    // For job the path follows from the program folder given, and for build from the
    // configuration's bin/ folder; the other writers take it as an argument.
    QString file; // where the command writes
    QStringList args{command, config};
    if (command == QLatin1String("gsdml")) {
        file = dir.filePath(QStringLiteral("G.xml"));
        args << file;
    } else if (command == QLatin1String("export-csv")) {
        file = dir.filePath(QStringLiteral("t.csv"));
        args << file;
    } else if (command == QLatin1String("report")) {
        file = dir.filePath(QStringLiteral("r.html"));
        args << file;
    } else if (command == QLatin1String("job")) {
        file = dir.filePath(QStringLiteral("Ethernet_Update.xml"));
        args << dir.path() << QStringLiteral("--ip") << QStringLiteral("192.168.2.205");
    } else {
        // bin/ is made first so that bank1.bin's place can be taken by the odd node.
        QVERIFY(QDir().mkpath(config + QStringLiteral("/bin")));
        file = config + QStringLiteral("/bin/bank1.bin");
    }
    const bool throughLink = target.startsWith(QLatin1String("link"));
    // With a link, the node sits at odd and file becomes a link to it. Without one, the node takes
    // file's own place.
    const QString odd = throughLink ? dir.filePath(QStringLiteral("odd")) : file;
    if (target.endsWith(QLatin1String("fifo"))) {
        if (!makeFifo(odd))
            QSKIP("no FIFOs in the file system here");
    } else if (!makeDevice(odd)) {
        QSKIP("making a device node needs root on Linux");
    }
    if (throughLink && !QFile::link(odd, file))
        QSKIP("no symbolic links here");
    const Run run = cli(args);
    QCOMPARE(run.exitCode, 1);
    // The message names file, the path the command was given or derives, not where a link leads.
    QCOMPARE(run.err, QStringLiteral("quorvin-cli: %1: not a regular file\n")
                          .arg(QDir::toNativeSeparators(file)));
    const QFileInfo after(odd);
    // The node must still exist and still not be a regular file: the command neither replaced nor
    // removed it.
    QVERIFY(!after.isFile() && after.exists());
    if (throughLink)
        QVERIFY(QFileInfo(file).isSymLink());
    // No hidden entry whose name ends in tmp may be left in the folder after the refused write.
    QCOMPARE(QDir(dir.path())
                 .entryList(QStringList{QStringLiteral(".*tmp")},
                            QDir::Files | QDir::Hidden | QDir::System),
             QStringList());
}

void TestCliFiles::stdoutForOneFile() {
    // "-" is stdout for every command that writes one file; no file named "-" appears.
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("ParGen.xml")), ParGen));
    CliRun::Options options;
    options.workingDirectory = dir.path();
    // Runs in dir, so a file named - would appear there if "-" were taken as a file name.
    const CliRun::Result gsdml =
        CliRun::run({QStringLiteral("gsdml"), dir.path(), QStringLiteral("-")}, options);
    QCOMPARE(gsdml.exitCode, 0);
    // The same configuration written to G.xml must match, byte for byte, what went to stdout.
    QCOMPARE(
        cli({QStringLiteral("gsdml"), dir.path(), dir.filePath(QStringLiteral("G.xml"))}).exitCode,
        0);
    QCOMPARE(gsdml.out, TestFiles::read(dir.filePath(QStringLiteral("G.xml"))));
    const CliRun::Result html =
        CliRun::run({QStringLiteral("report"), dir.path(), QStringLiteral("-"),
                     QStringLiteral("--format"), QStringLiteral("html")},
                    options);
    QCOMPARE(html.exitCode, 0);
    QVERIFY(html.out.startsWith("<!DOCTYPE html>"));
    const CliRun::Result pdf =
        CliRun::run({QStringLiteral("report"), dir.path(), QStringLiteral("-"),
                     QStringLiteral("--format"), QStringLiteral("pdf")},
                    options);
    QCOMPARE(pdf.exitCode, 0);
    QVERIFY(pdf.out.startsWith("%PDF-"));
    // trimmed drops any line end after the final %%EOF marker.
    QVERIFY(pdf.out.trimmed().endsWith("%%EOF"));
    // The form of a report on stdout must be said; a file's form is its suffix.
    QCOMPARE(
        CliRun::run({QStringLiteral("report"), dir.path(), QStringLiteral("-")}, options).exitCode,
        2);
    // A --format that disagrees with the file's suffix is a usage error, exit 2, and r.html is not
    // made.
    QCOMPARE(
        CliRun::run({QStringLiteral("report"), dir.path(), dir.filePath(QStringLiteral("r.html")),
                     QStringLiteral("--format"), QStringLiteral("pdf")},
                    options)
            .exitCode,
        2);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("-"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("r.html"))));
}

void TestCliFiles::missingConfigurationFolder_data() {
    // DIR is replaced in the slot, where the temporary folder that holds the missing path exists.
    QTest::addColumn<QStringList>("args"); // DIR stands for the missing folder
    const QString dir = QStringLiteral("DIR");
    QTest::newRow("build") << QStringList{"build", dir};
    QTest::newRow("check") << QStringList{"check", dir};
    QTest::newRow("check --all") << QStringList{"check", "--all", dir};
    QTest::newRow("gsdml") << QStringList{"gsdml", dir, "G.xml"};
    // job's program folder is ".", the test's working folder.
    QTest::newRow("job") << QStringList{"job", dir, ".", "--ip", "192.168.2.205"};
    QTest::newRow("export-csv") << QStringList{"export-csv", dir, "out.csv"};
    QTest::newRow("import-csv") << QStringList{"import-csv", dir, "in.csv"};
    QTest::newRow("inspect") << QStringList{"inspect", dir};
    QTest::newRow("restore") << QStringList{"restore", dir, "restored"};
    QTest::newRow("diff") << QStringList{"diff", dir, "."};
    QTest::newRow("report") << QStringList{"report", dir, "out.html"};
}

void TestCliFiles::missingConfigurationFolder() {
    // One wording for every command that takes a configuration folder; nothing is written.
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    // gone is never made. Its path in native separators is what the message must echo.
    const QString missing = QDir::toNativeSeparators(dir.filePath(QStringLiteral("gone")));
    args.replaceInStrings(QStringLiteral("DIR"), missing);
    CliRun::Options options;
    options.workingDirectory = dir.path();
    const CliRun::Result run = CliRun::run(args, options);
    // diff uses exit 2 for this error; every other command here exits 1.
    QCOMPARE(run.exitCode, args.first() == QLatin1String("diff") ? 2 : 1);
    QCOMPARE(run.outText(), QString());
    QCOMPARE(run.errText(),
             QStringLiteral("quorvin-cli: %1: no such configuration folder\n").arg(missing));
    // Nothing may appear in the working folder, not even the missing folder or an output file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Three readers times two ways ParGen.xml cannot be read gives 6 rows.
void TestCliFiles::unreadableConfiguration_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("how"); // "folder in place" or "no permission"
    for (const char* command : {"check", "gsdml", "build"}) {
        for (const char* how : {"folder in place", "no permission"})
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2").arg(QLatin1String(command), QLatin1String(how))))
                << QString::fromLatin1(command) << QString::fromLatin1(how);
    }
}

void TestCliFiles::unreadableConfiguration() {
    // Never taken for a missing file: no defaults ("SERIAL"), no silent pass.
    QFETCH(QString, command);
    QFETCH(QString, how);
    const bool asNobody = how == QLatin1String("no permission");
    if (asNobody && !Nobody::available())
        QSKIP("needs root to run the command as the user nobody");
    QTemporaryDir dir;
    // Others get rwx on the temporary folder so that nobody can reach conf inside it. Only conf
    // and ParGen.xml are then closed to that user.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                  QFileDevice::WriteOther));
    const QString config = dir.filePath(QStringLiteral("conf"));
    const QString parGen = config + QStringLiteral("/ParGen.xml");
    QString reason;
    if (asNobody) {
        QVERIFY(TestFiles::write(parGen, ParGen));
        // conf is owner-only, so nobody can open neither ParGen.xml nor HART_Variables.xml in it,
        // and both give Permission denied.
        QVERIFY(QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
        QVERIFY(QFile::setPermissions(parGen, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        reason = QStringLiteral("Permission denied");
    } else {
        // mkpath makes ParGen.xml a folder, so reading it fails with Is a directory.
        QVERIFY(QDir().mkpath(parGen));
        reason = QStringLiteral("Is a directory");
    }
    QStringList args{command, config};
    if (command == QLatin1String("gsdml"))
        args << dir.filePath(QStringLiteral("G.xml"));
    const Run run = cli(args, asNobody);
    QCOMPARE(run.exitCode, 1);
    // check reports the problem on stdout with exit 1 and leaves stderr empty. The other commands
    // fail with one stderr line.
    if (command == QLatin1String("check")) {
        // Without permission on the folder, HART_Variables.xml cannot be looked at either.
        QCOMPARE(run.out, QStringLiteral("ParGen.xml: %1\n").arg(reason) +
                              (asNobody ? QStringLiteral("HART_Variables.xml: %1\n").arg(reason)
                                        : QString()));
        QCOMPARE(run.err, QString());
    } else {
        QCOMPARE(
            run.err,
            QStringLiteral("quorvin-cli: %1: %2\n").arg(QDir::toNativeSeparators(parGen), reason));
    }
    // Neither G.xml nor bin/ may appear, so no output was built from defaults in place of the
    // unreadable file.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("G.xml"))));
    QVERIFY(!QFileInfo::exists(config + QStringLiteral("/bin")));
}

void TestCliFiles::boundedReading_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");   // "nested", "pipe", "device", "huge" or "dangling"
    QTest::addColumn<QString>("reason"); // what follows "FILE: "
    // Worked column: <Par_Gen> is 9 characters and each of 32 <a> tags is 3, so the expected
    // column is 9 + 32 × 3 = 105.
    const QString nested = QStringLiteral("elements nested deeper than 32 levels (line 1, column "
                                          "%1)")
                               .arg(QByteArray("<Par_Gen>").size() + 32 * 3);
    // Three readers times five kinds of file gives 15 rows.
    for (const char* command : {"check", "gsdml", "build"}) {
        const QString c = QLatin1String(command);
        QTest::newRow(qPrintable(c + " nested")) << c << "nested" << nested;
        QTest::newRow(qPrintable(c + " pipe")) << c << "pipe"
                                               << "not a regular file";
        QTest::newRow(qPrintable(c + " device")) << c << "device"
                                                 << "not a regular file";
        QTest::newRow(qPrintable(c + " huge")) << c << "huge"
                                               << "larger than 64 MB";
        // Not taken for a missing file: no defaults, no silent pass.
        QTest::newRow(qPrintable(c + " dangling link")) << c << "dangling"
                                                        << "a link to a file that is not there";
    }
}

void TestCliFiles::boundedReading() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    if (file == QLatin1String("nested")) {
        // 80,000 levels: refused at the 33rd, at once.
        const int n = 80000;
        QVERIFY(TestFiles::write(parGen, "<Par_Gen>" + QByteArray("<a>").repeated(n) +
                                             QByteArray("</a>").repeated(n) + "</Par_Gen>"));
    } else if (file == QLatin1String("pipe")) {
        if (!makeFifo(parGen))
            QSKIP("no FIFOs in the file system here");
    } else if (file == QLatin1String("device")) {
        // A link named ParGen.xml leads to deviceFile(), so the reader meets the device through
        // the link.
        if (!QFile::link(deviceFile(), parGen) || !QFileInfo(parGen).isSymLink())
            QSKIP("no symbolic link to a device here");
    } else if (file == QLatin1String("dangling")) {
        // gone.xml is never made, so the link dangles.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.xml")), parGen));
        if (!QFileInfo(parGen).isSymbolicLink())
            QSKIP("no symbolic links for a normal user here (Windows makes a shortcut file)");
    } else {
        QVERIFY(TestFiles::write(parGen, ParGen));
        // 64 × 1024 × 1024 + 1 = 67,108,865 bytes, one past the bound. resize pads the short XML
        // with zero bytes.
        QVERIFY(QFile::resize(parGen, 64 * 1024 * 1024 + 1)); // sparse where the disk can
    }
    QStringList args{command, dir.path()};
    if (command == QLatin1String("gsdml"))
        args << dir.filePath(QStringLiteral("G.xml"));
    const Run run = cli(args);
    QCOMPARE(run.exitCode, 1);
    if (command == QLatin1String("check")) {
        // check names the file by its bare name on stdout. build and gsdml give the full native
        // path on stderr.
        QCOMPARE(run.out, QStringLiteral("ParGen.xml: ") + reason + QLatin1Char('\n'));
    } else {
        QCOMPARE(
            run.err,
            QStringLiteral("quorvin-cli: %1: %2\n").arg(QDir::toNativeSeparators(parGen), reason));
    }
    // No banks and no GSDML file: the refused read wrote nothing.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("bin"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("G.xml"))));
}

void TestCliFiles::languageFileBounds_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("pipe") << "pipe"
                          << "not a regular file";
    QTest::newRow("/dev/zero") << "device"
                               << "not a regular file";
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    // The language file's bound is 16 MB, a quarter of the 64 MB allowed for ParGen.xml.
    QTest::newRow("17 MB") << "huge"
                           << "larger than 16 MB";
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
}

void TestCliFiles::languageFileBounds() {
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString language = dir.filePath(QStringLiteral("Big.lng"));
    if (file == QLatin1String("pipe")) {
        if (!makeFifo(language))
            QSKIP("no FIFOs in the file system here");
    } else if (file == QLatin1String("device")) {
        // The device is passed directly, with no link in between.
        language = deviceFile();
    } else if (file == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(language));
    } else if (file == QLatin1String("huge")) {
        // 17 × 1024 × 1024 = 17,825,792 bytes, past the 16 MB bound. The one short line at the
        // start is padded with zeros. For the missing row nothing is made, so Big.lng does not
        // exist.
        QVERIFY(TestFiles::write(language, "STR1 = x\r\n") &&
                QFile::resize(language, 17 * 1024 * 1024));
    }
    // Given as the platform spells paths: the file argument is echoed as given.
    language = QDir::toNativeSeparators(language);
    // texts --language reads the file, and every failure goes to stderr with stdout left empty.
    const Run run = cli({QStringLiteral("texts"), QStringLiteral("--language"), language});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("quorvin-cli: %1: %2\n").arg(language, reason));
    QCOMPARE(run.out, QString());
}

void TestCliFiles::checkReportsRowsBeyond100() {
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("HART_Variables.xml")), hartRows(100)));
    Run run = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString());
    // One more row than the silent case: 101 − 100 = 1 row beyond the 100th, counted in the
    // warning.
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("HART_Variables.xml")), hartRows(101)));
    run = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(run.exitCode, 0); // a warning, as with check --all
    QCOMPARE(run.out, QStringLiteral("HART_Variables.xml: warning: the file holds 1 row beyond "
                                     "the 100th; it is dropped at the next save\n"));
}

void TestCliFiles::bankMessages_data() {
    QTest::addColumn<QString>("bin");
    QTest::addColumn<QString>("message");
    // %1 of the message is filled with the native path of file inside the configuration folder.
    QTest::addColumn<QString>("file"); // in the configuration folder, named by %1 of the message
    QTest::newRow("read-only bank") << "read-only"
                                    << "%1: Permission denied"
                                    << "bin/bank1.bin";
    // bin is a link to gone, a folder that is never made.
    QTest::newRow("dangling bin link") << "dangling"
                                       << "%1: a link to a folder that is not there"
                                       << "bin";
}

void TestCliFiles::bankMessages() {
    // The path once, the reason in the system's words.
    QFETCH(QString, bin);
    QFETCH(QString, message);
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("ParGen.xml")), ParGen));
    const QString bank1 = dir.filePath(QStringLiteral("bin/bank1.bin"));
    if (bin == QLatin1String("read-only")) {
        QVERIFY(TestFiles::write(bank1, "old"));
        // Owner read only, so build cannot write bank1.bin and its old bytes must stay.
        QVERIFY(QFile::setPermissions(bank1, QFileDevice::ReadOwner));
    } else {
        QVERIFY(
            QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("bin"))));
        if (!QFileInfo(dir.filePath(QStringLiteral("bin"))).isSymbolicLink())
            QSKIP("no symbolic links for a normal user here (Windows makes a shortcut file)");
    }
    const Run run = cli({QStringLiteral("build"), dir.path()});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("quorvin-cli: ") +
                          message.arg(QDir::toNativeSeparators(dir.filePath(file))) +
                          QLatin1Char('\n'));
    // Only the read-only row has an old bank to compare against.
    if (bin == QLatin1String("read-only"))
        QCOMPARE(TestFiles::read(bank1), QByteArray("old"));
}

// Makes main() for the test class with a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_CliFiles.moc"
