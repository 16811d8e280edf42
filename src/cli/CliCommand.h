#pragma once

#include "common/FileOutcome.h"
#include "common/ReportFields.h"
#include "plant/ConfigurationCheck.h"

#include <QCommandLineParser>
#include <QIODevice>
#include <QStringList>
#include <QTextStream>

#include <climits>
#include <functional>
#include <vector>

class LangTexts;

namespace Cli {

// Exit codes of quorvin-cli.
constexpr int Ok = 0;
constexpr int Failed = 1;
constexpr int Usage = 2;

struct Io;

// One subcommand: its name, its usage after "quorvin-cli" ("build CONFIG_DIR"), a one-line
// summary for the help, the function that runs it on the words after its name, and its exit
// code for a failure (diff: 2, as 1 says that the folders differ).
struct Command {
    const char* name;
    const char* syntax;
    const char* summary;
    int (*run)(const QStringList& args, Io& io);
    int failure = Failed;
};

// The program's stdout: what io.out and writeStdout write goes to the C stream unchanged and
// at once (flushed on every write, so a line printed is out even if the program is killed next).
// The first write or flush that fails is kept; after it nothing more is written. The command
// dispatcher checks it once the command is done:
//   quorvin-cli texts >/dev/full  ->  "quorvin-cli: stdout: No space left on device", exit 1
class StdoutDevice : public QIODevice {
public:
    static StdoutDevice& instance();

    // Flushes the C stream; the error number of the first failure so far, 0 when none.
    int failure();
    // Prints "quorvin-cli: stdout: REASON" on err once, the first time it is called after a
    // failure; true when there was one (printed now or before).
    bool reportFailure(QTextStream& err);

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    StdoutDevice();

    int m_failure = 0;
    bool m_reported = false;
};

// Streams of one command run (both write UTF-8) and the command being run.
struct Io {
    QTextStream& out;
    QTextStream& err;
    const Command& command;
};

// The argument parser of one command, over QCommandLineParser. Every command accepts
// -h/--help, which prints the command's help on stdout.
//
//   Cli::CommandLine line(io);
//   const QCommandLineOption ip(QStringLiteral("ip"), QStringLiteral("..."),
//   QStringLiteral("A.B.C.D")); line.addOption(ip);
//   line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder"));
//   int rc;
//   if (!line.parse(args, &rc, 1, 1))
//       return rc;           // Ok after --help, Usage after a wrong option or word count
class CommandLine {
public:
    explicit CommandLine(Io& io);

    void addOption(const QCommandLineOption& option);
    void addPositional(const QString& name, const QString& description);

    // Parses the words after the command's name. False when the command must stop: *exitCode
    // is then Ok after --help (help on stdout) or Usage after an unknown option, a missing
    // option value or a count of positional words outside [minPositional, maxPositional]
    // (the parser's message and the usage line on stderr).
    bool parse(const QStringList& args, int* exitCode, int minPositional = 0,
               int maxPositional = INT_MAX);

    QStringList positional() const { return m_parser.positionalArguments(); }
    bool isSet(const QCommandLineOption& option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption& option) const { return m_parser.value(option); }
    QStringList values(const QCommandLineOption& option) const { return m_parser.values(option); }

    // Adds a paragraph to the help, below the command's summary.
    void addHelpNote(const QString& text);

    // Prints "quorvin-cli: MESSAGE" (when given) and the usage line on stderr; returns Usage.
    int usageError(const QString& message = QString()) const;
    // "usage: quorvin-cli build CONFIG_DIR"
    QString usageLine() const;
    QString helpText() const;

private:
    Io& m_io;
    QCommandLineParser m_parser;
};

// --field KEY=VALUE of report and plant-report, for the head of the commissioning record.
QCommandLineOption fieldOption();
// The --field values given, each KEY one of ReportFields::keyName (the last of a key counts):
//   "plant=Hall 3" -> {Plant: "Hall 3"}; "order=" -> {Order: ""} (blank, to fill by hand)
// An unknown key or a word without "=" is wrong usage: false with *exitCode Usage.
bool readFields(const CommandLine& line, const QCommandLineOption& option,
                ReportFields::Overrides& fields, int* exitCode);

// The one way the program reports a failure: "quorvin-cli: MESSAGE" on err, control
// characters escaped.
void printFailure(QTextStream& err, const QString& message);
// The same on a command's stderr; returns Failed, the exit code of a failed run.
int fail(Io& io, const QString& message);
// The same for a file operation: "quorvin-cli: /x/bin/bank1.bin: No space left on device".
int fail(Io& io, const FileOutcome& outcome);
// A warning that does not stop the command: "quorvin-cli: warning: MESSAGE" on stderr.
void warn(Io& io, const QString& message);

// The step every command that takes a configuration folder runs first: the folder as given,
// with "/" separators and no trailing "/", when it is a configuration folder
// (ConfigurationFolder::whyNotConfiguration), or a folder whose files this user cannot look at
// (its readers then say why). Otherwise prints one of these, sets *exitCode to Failed and
// returns an empty text:
//   quorvin-cli: DIR: no such configuration folder
//   quorvin-cli: DIR: not a configuration folder (no ParGen.xml, HART_Variables.xml or bin/ folder)
//   quorvin-cli: DIR: a loop of links, no configuration folder
//   quorvin-cli: DIR: the folder's name is not valid UTF-8 ...   (DIR with \uFFFD for the
//                                                                  bytes that are no text)
QString configurationFolder(Io& io, const QString& word, int* exitCode);

// The same for the commands that also take a bank folder (inspect, restore, diff): a folder
// that holds bank1.bin or bank2.bin is taken as well; any other folder that is no
// configuration folder is refused with
//   quorvin-cli: DIR: not a configuration or bank folder (no ParGen.xml, HART_Variables.xml,
//   bin/ folder, bank1.bin or bank2.bin)
QString configurationOrBankFolder(Io& io, const QString& word, int* exitCode);

// Writes bytes unchanged to stdout, after what io.out holds so far: what "-" as the output file
// means for the commands that write one file. Returns Ok, or Failed after
// "quorvin-cli: stdout: REASON".
int writeStdout(Io& io, const QByteArray& bytes);

// The first step of the commands that read a device's banks (inspect, restore): the bank files
// of a bank folder or of a configuration folder's bin/, after configurationOrBankFolder. False
// (with *exitCode set and the failure printed) when either cannot be read.
bool readBanks(Io& io, const QString& word, QByteArray& bank1, QByteArray& bank2, int* exitCode);

// The wrong-usage message for an argument that is no IPv4 address by the program's one rule
// (UComon::parseIPv4): "1.2.3: not an IPv4 address (four numbers 0 to 255 with dots, as
// 192.168.2.205)".
QString notAnAddress(const QString& word);

// What the run of a command on one of several folders printed, kept until every folder is done.
struct FolderRun {
    QString word; // the folder as given
    QString out;
    QString err;
    int exitCode = Ok;
};

// The work of a command on one folder, printing to io as a run on that folder alone does.
using FolderWork = std::function<int(Io& io, const QString& word)>;

// Runs work on every folder, as many at a time as the machine has cores, each on its own
// streams; the runs in the order of words. Tasks run at the same time: work must keep its
// objects to itself.
std::vector<FolderRun> runFolders(Io& io, const QStringList& words, const FolderWork& work);

// The folder as it names a run's lines: the word as given, with the platform's separators.
QString folderLabel(const QString& word);

// Prints the runs in order, each run's stdout before its stderr, every line naming its folder:
//   ParGen.xml: MESSAGE                      -> plant/A: ParGen.xml: MESSAGE
//   quorvin-cli: DIR: no such ...            -> unchanged when DIR is the folder or within it
//   quorvin-cli: plant/A/bin/bank1.bin: ...  -> unchanged
//   quorvin-cli: MESSAGE                     -> quorvin-cli: plant/A: MESSAGE
// Returns Failed when any run failed, else Ok.
int printFolderRuns(Io& io, const std::vector<FolderRun>& runs);

// A command on one or more folders: with one, work runs on io itself (the output of a run on
// that folder alone); with several, runFolders and then printFolderRuns.
int forEachFolder(Io& io, const QStringList& words, const FolderWork& work);

// The help paragraph of the commands that take several folders.
QString severalFoldersHelp();

// The step of the commands that write in a language given by --language FILE: applies the
// language file to texts and gives its name ("Deutsch" for .../Deutsch.lng). False (with
// "quorvin-cli: FILE: REASON" printed and *exitCode set) when the file cannot be read.
bool readLanguage(Io& io, const QString& file, LangTexts& texts, QString* languageName,
                  int* exitCode);

// What check --all finds in a configuration folder, in the editors' own texts: every fault of
// each file, then every warning.
using Finding = ConfigurationCheck::Finding;
QList<Finding> checkAll(const QString& folder);

// The text as the terminal shows it, with nothing hidden: every control character (below 32
// and 127 to 159) written as \xNN, so that nothing the program prints can move the cursor or
// change the terminal; every character that is invisible or turns the text around
// (bidirectional controls U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069;
// zero-width U+200B to U+200D, U+2060, U+FEFF) and every lone surrogate written as \uNNNN:
//   a ESC [2Jb  -> a\x1B[2Jb        abc U+202E txt.exe  -> abc\u202Etxt.exe
QString printable(const QString& text);

} // namespace Cli

int cmdTexts(const QStringList& args, Cli::Io& io);
int cmdBuild(const QStringList& args, Cli::Io& io);
int cmdGsdml(const QStringList& args, Cli::Io& io);
int cmdGsdmlName(const QStringList& args, Cli::Io& io);
int cmdJob(const QStringList& args, Cli::Io& io);
int cmdCheck(const QStringList& args, Cli::Io& io);
int cmdCheckVersion(const QStringList& args, Cli::Io& io);
int cmdScan(const QStringList& args, Cli::Io& io);
int cmdExportCsv(const QStringList& args, Cli::Io& io);
int cmdImportCsv(const QStringList& args, Cli::Io& io);
int cmdInspect(const QStringList& args, Cli::Io& io);
int cmdRestore(const QStringList& args, Cli::Io& io);
int cmdDiff(const QStringList& args, Cli::Io& io);
int cmdReport(const QStringList& args, Cli::Io& io);
int cmdPlant(const QStringList& args, Cli::Io& io);
int cmdPlantReport(const QStringList& args, Cli::Io& io);
