/*
 * Starts the built quorvin-cli and quorvin programs and checks their command-line conventions: the
 * exit code and what appears on stdout and on stderr. run sets up the environment, with or without
 * a display, and passes the program through CliRun. cliCommands reads the general help once, while
 * the data is built, so every listed command gets three help rows. A row with an empty stdoutStart
 * expects an empty stdout and stderrHas in stderr; any other row expects stdout to begin with
 * stdoutStart and an empty stderr.
 */
#include "CliRun.h"

#include <QtTest>

// The command-line conventions of quorvin-cli and of the configurator, on the built programs:
// help and version on stdout with exit 0, wrong usage with exit 2, the usage on stderr and
// nothing on stdout.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void conventions_data();
    void conventions();

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Run run(const QString& program, const QStringList& args, bool display);
    static QStringList cliCommands();
};

namespace {
// The CLI path is whatever CliRun uses by default, so both tests start the same program.
const QString Cli = CliRun::Options().program;
const QString Gui = QStringLiteral(QUORVIN_BIN_DIR "/quorvin");
} // namespace

TestCommandLine::Run TestCommandLine::run(const QString& program, const QStringList& args,
                                          bool display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Help and version must not need a display: the X platform without any display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               display ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    // The folder is removed when run returns, which happens only after the process has ended.
    QTemporaryDir runtime; // spares the configurator's start Qt's warning about a missing one
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    if (!display) {
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    CliRun::Options options;
    options.program = program;
    options.environment = env;
    // The limit is 60000 ms (one minute) per run.
    options.timeoutMs = 60000;
    const CliRun::Result result = CliRun::run(args, options);
    Run r;
    r.exitCode = result.exitCode;
    r.out = result.outText();
    r.err = result.errText();
    return r;
}

// The commands the general help lists ("  build CONFIG_DIR" after "commands:").
QStringList TestCommandLine::cliCommands() {
    const QString help = run(Cli, {QStringLiteral("--help")}, false).out;
    // This keeps the text after the first "commands:\n" and before the first blank line.
    const QString list =
        help.section(QStringLiteral("commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QStringList names;
    for (const QString& line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names << line.trimmed().section(QLatin1Char(' '), 0, 0);
    return names;
}

void TestCommandLine::conventions_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutStart"); // empty: nothing on stdout, usage on stderr
    QTest::addColumn<QString>("stderrHas");   // with exit 0: nothing on stderr

    const QString version = QStringLiteral(QUORVIN_VERSION);
    const QString usage = QStringLiteral("usage: quorvin-cli COMMAND");
    QTest::newRow("cli --help") << Cli << QStringList{"--help"} << false << 0 << usage << "";
    QTest::newRow("cli -h") << Cli << QStringList{"-h"} << false << 0 << usage << "";
    QTest::newRow("cli help") << Cli << QStringList{"help"} << false << 0 << usage << "";
    QTest::newRow("cli --version")
        << Cli << QStringList{"--version"} << false << 0 << "quorvin-cli " + version + "\n"
        << "";
    QTest::newRow("cli without command") << Cli << QStringList{} << false << 2 << "" << usage;
    QTest::newRow("cli unknown command") << Cli << QStringList{"frobnicate"} << false << 2 << ""
                                         << "unknown command";
    QTest::newRow("cli unknown option")
        << Cli << QStringList{"--frobnicate", "texts"} << false << 2 << "" << usage;
    QTest::newRow("cli help of unknown command")
        << Cli << QStringList{"help", "frobnicate"} << false << 2 << "" << usage;
    QTest::newRow("cli help with two commands")
        << Cli << QStringList{"help", "build", "texts"} << false << 2 << "" << usage;
    QTest::newRow("cli command with unknown option")
        << Cli << QStringList{"build", "--frobnicate", "x"} << false << 2 << ""
        << "usage: quorvin-cli build CONFIG_DIR";

    const QStringList commands = cliCommands();
    // If the help format changed, the parsed list could be empty and the loop below would silently
    // add no rows; this check makes that fail.
    QVERIFY(commands.contains(QStringLiteral("build")) && commands.contains("scan"));
    for (const QString& c : commands) {
        const QString start = QStringLiteral("usage: quorvin-cli ") + c;
        QTest::addRow("cli help %s", qPrintable(c))
            << Cli << QStringList{"help", c} << false << 0 << start << "";
        QTest::addRow("cli %s --help", qPrintable(c))
            << Cli << QStringList{c, "--help"} << false << 0 << start << "";
        QTest::addRow("cli %s -h", qPrintable(c))
            << Cli << QStringList{c, "-h"} << false << 0 << start << "";
    }

    const QString gui = QStringLiteral("usage: quorvin ");
    QTest::newRow("quorvin --help") << Gui << QStringList{"--help"} << false << 0 << gui << "";
    QTest::newRow("quorvin --version")
        << Gui << QStringList{"--version"} << false << 0 << "quorvin " + version + "\n"
        << "";
    // A Qt option ahead of --version must not stop the version from being printed; the display is
    // offscreen here.
    QTest::newRow("quorvin Qt option then --version")
        << Gui << QStringList{"-platform", "offscreen", "--version"} << true << 0
        << "quorvin " + version + "\n"
        << "";
    // Usage errors of the configurator run with the offscreen platform, so any window it opens
    // needs no real display.
    QTest::newRow("quorvin unknown option")
        << Gui << QStringList{"--frobnicate"} << true << 2 << "" << gui;
    QTest::newRow("quorvin argument") << Gui << QStringList{"file.xml"} << true << 2 << "" << gui;
}

void TestCommandLine::conventions() {
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(bool, display);
    QFETCH(QString, stdoutStart);
    QFETCH(QString, stderrHas);
    const Run r = run(program, args, display);
    // Both streams go into every failure message, since a wrong stream is as much a failure as a
    // wrong text.
    const QString seen = QStringLiteral("stdout:\n%1\nstderr:\n%2").arg(r.out, r.err);
    QTEST(r.exitCode, "exitCode");
    // An empty stdoutStart marks a usage error: stdout must be empty and stderr must contain
    // stderrHas.
    if (stdoutStart.isEmpty()) {
        QVERIFY2(r.out.isEmpty(), qPrintable(seen));
        QVERIFY2(r.err.contains(stderrHas), qPrintable(seen));
    } else {
        QVERIFY2(r.out.startsWith(stdoutStart), qPrintable(seen));
        QVERIFY2(r.err.isEmpty(), qPrintable(seen));
    }
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
