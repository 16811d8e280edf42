/*
 * main picks a QGuiApplication only for the commands that lay out pages, sets UTF-8 on stdout and
 * stderr, and routes SafeSave warnings to stderr under a mutex. run then reads the program's own
 * options, finds the command in the Commands table and passes it every word after its name. "help
 * COMMAND" is rewritten as "COMMAND --help". The command's return value becomes the process's exit
 * status.
 */
#include "cli/CliCommand.h"
#include "cli/HeadlessPlatform.h"
#include "common/Console.h"
#include "common/Constants.h"
#include "common/SafeSave.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <cstdio>
#include <memory>

namespace {

// The order here is the order of the usage and help listings. findCommand returns the first entry
// whose name matches, so a second entry with the same name could never run.
const Cli::Command Commands[] = {
    {"texts", "texts [--language FILE | --lng | --missing FILE]",
     "Prints the text table, the defaults as a language file, or what a language file lacks.",
     cmdTexts},
    {"build", "build CONFIG_DIR [CONFIG_DIR...]",
     "Compiles each configuration into CONFIG_DIR/bin/bank1.bin and bank2.bin.", cmdBuild},
    {"gsdml", "gsdml CONFIG_DIR OUT_FILE",
     "Writes the PROFINET GSDML file of the configuration to OUT_FILE.", cmdGsdml},
    {"gsdml-name", "gsdml-name [USER_PART]",
     "Prints the GSDML file name the PROFINET XML step proposes today.", cmdGsdmlName},
    {"job", "job CONFIG_DIR PROGRAM_DIR --ip A.B.C.D [--option 0|1|2] [--read-back 0|1]",
     "Writes PROGRAM_DIR/Ethernet_Update.xml as the update window would.", cmdJob},
    {"check", "check CONFIG_DIR [CONFIG_DIR...] [--all]",
     "Runs the editors' checks on ParGen.xml and HART_Variables.xml.", cmdCheck},
    {"check-version", "check-version [--base http://HOST:PORT]",
     "Asks the maker's site for a newer version; prints \"newer\" or \"current\".",
     cmdCheckVersion},
    {"scan", "scan IP [IP...] [--devices NN] [--port PORT] [--timeout SECONDS]",
     "Scans the HART networks of the converters at the IPs and prints the variables found.",
     cmdScan},
    {"export-csv", "export-csv CONFIG_DIR [FILE] [--separator , | ;]",
     "Writes the HART variable table as CSV to FILE, or to stdout.", cmdExportCsv},
    {"import-csv", "import-csv CONFIG_DIR FILE [--dry-run]",
     "Checks a CSV HART variable table and writes it as HART_Variables.xml.", cmdImportCsv},
    {"inspect", "inspect FOLDER [FOLDER...] [--json]",
     "Prints what bank1.bin and bank2.bin hold as configuration values, and their faults.",
     cmdInspect},
    {"restore", "restore FOLDER CONFIG_DIR [--force]",
     "Writes the configuration files that build the banks of FOLDER again.", cmdRestore},
    {"diff", "diff A B",
     "Lists the differences between two configuration or bank folders (exit 1 when any).", cmdDiff},
    {"report", "report CONFIG_DIR OUT [--format pdf|html] [--language FILE] [--show-secrets]",
     "Writes the commissioning report of a configuration as OUT (.pdf or .html, or - for "
     "stdout with --format).",
     cmdReport},
    {"plant", "plant PROJECTS_DIR INVENTORY.csv [--template CONFIG_DIR] [--dry-run]",
     "Creates or updates one configuration per row of a plant inventory, and builds its banks.",
     cmdPlant},
    {"plant-report", "plant-report PROJECTS_DIR OUT [--language FILE]",
     "Writes the plant dossier of every configuration in PROJECTS_DIR as OUT (.pdf or .html).",
     cmdPlantReport},
};

// Exact, case-sensitive match against the table's names; nullptr for any other word.
const Cli::Command* findCommand(const QString& name) {
    for (const Cli::Command& c : Commands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// Lists the syntax lines only; help() adds the summaries and the exit statuses.
QString usage() {
    QString text = QStringLiteral("usage: quorvin-cli COMMAND [ARGS]\n"
                                  "       quorvin-cli help COMMAND | COMMAND --help\n"
                                  "       quorvin-cli --help | --version\ncommands:\n");
    for (const Cli::Command& c : Commands)
        text += QStringLiteral("  ") + QString::fromUtf8(c.syntax) + QLatin1Char('\n');
    return text;
}

// Names are padded to 13 columns so the summaries line up. leftJustified does not cut a longer
// name; it would only push that summary further right.
QString help() {
    QString text = usage() + QStringLiteral("\n");
    for (const Cli::Command& c : Commands) {
        text += QStringLiteral("  %1 %2\n")
                    .arg(QString::fromUtf8(c.name).leftJustified(13), QString::fromUtf8(c.summary));
    }
    return text + QStringLiteral("\nExit status: 0 success, 1 failure, 2 wrong usage (diff: 0 "
                                 "same, 1 different, 2 error).\n");
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // Options before the command are the program's own; everything from the command's name on
    // belongs to the command.
    QCommandLineParser parser;
    // The first positional word ends option parsing, so in "quorvin-cli scan --help" the --help
    // goes to scan and not to the program's help.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Prints this help."));
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("Prints the program's version."));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    // Only an unknown option or a bad value placed before the command name reaches this.
    if (!parser.parse(arguments)) {
        Cli::printFailure(err, parser.errorText());
        err << usage();
        return Cli::Usage;
    }
    if (parser.isSet(helpOption)) {
        out << help();
        return Cli::Ok;
    }
    if (parser.isSet(versionOption)) {
        out << "quorvin-cli " << QCoreApplication::applicationVersion() << "\n";
        return Cli::Ok;
    }
    QStringList words = parser.positionalArguments();
    if (words.isEmpty()) {
        err << usage();
        return Cli::Usage;
    }
    // The first remaining word is the command name; the words left over are its arguments.
    QString name = words.takeFirst();
    if (name == QLatin1String("help")) {
        if (words.isEmpty()) {
            out << help();
            return Cli::Ok;
        }
        // "help" takes at most one command name; two or more is wrong usage.
        if (words.size() > 1) {
            err << usage();
            return Cli::Usage;
        }
        name = words.takeFirst();
        // The command then parses "--help" as if the user had typed it after the command's name.
        words = QStringList{QStringLiteral("--help")};
    }
    const Cli::Command* command = findCommand(name);
    if (!command) {
        Cli::printFailure(err, QStringLiteral("unknown command \"%1\"").arg(name));
        err << usage();
        return Cli::Usage;
    }
    // The command receives both streams and its own table entry.
    Cli::Io io{out, err, *command};
    return command->run(words, io);
}

} // namespace

// Whether the command is report or plant-report, which lay out text with fonts and so need a
// QGuiApplication. The command is the first word that is no option of the program's own.
bool needsGui(int argc, char* argv[]) {
    // The program's own options take no values, so the first word not starting with '-' is the
    // command, the same word run() picks.
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-')
            return qstrcmp(argv[i], "report") == 0 || qstrcmp(argv[i], "plant-report") == 0;
    }
    return false;
}

// Qt's offscreen platform warns about a missing runtime folder, which nothing here needs.
QtMessageHandler previousHandler = nullptr;

// Messages are dropped only when they start with "QStandardPaths: ". Every other message goes to
// the previous handler, or straight to stderr when there was none.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char* argv[]) {
    // Set before any stream is made, so all output goes through the console setup.
    Console::useBinaryUtf8();
    std::unique_ptr<QCoreApplication> app;
    if (needsGui(argc, argv)) {
        // Nothing is shown, with or without a display.
        qputenv("QT_QPA_PLATFORM", Cli::headlessPlatform());
        // Installed before the application exists, so the warning raised while the offscreen
        // platform starts up is already filtered.
        previousHandler = qInstallMessageHandler(quietHandler);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quorvin-cli"));
    // run() prints this value for --version.
    QCoreApplication::setApplicationVersion(Quorvin::ProgramVersion);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    // What a save or a read notices without failing (a recovery journal that is not run, a
    // folder that cannot be locked) is said once. Worker threads of several folders may say it.
    QMutex warnings;
    SafeSave::setWarningHandler([&err, &warnings](const QString& message) {
        const QMutexLocker locker(&warnings);
        err << "quorvin-cli: warning: " << Cli::printable(message) << "\n";
        err.flush();
    });
    // The list starts with the program's path, which QCommandLineParser skips.
    const int rc = run(QCoreApplication::arguments(), out, err);
    SafeSave::setWarningHandler(nullptr);
    // Flushed after the handler is gone, so nothing buffered is lost when main returns.
    out.flush();
    err.flush();
    return rc;
}
