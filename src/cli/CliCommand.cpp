/*
 * Shared plumbing for the quorvin-cli subcommands: argument parsing with help and usage text,
 * failure and warning lines on stderr, a stdout device that keeps its first write error, folder
 * checks, the parallel run over several folders, terminal-safe escaping of printed text, and
 * --field parsing. A command builds a CommandLine, calls parse, checks its folder with
 * configurationFolder or configurationOrBankFolder, then does its work. fail, warn and usageError
 * with a message all print through printFailure, which escapes through printable. With several
 * folders, forEachFolder has runFolders collect each run's output in its own buffers on worker
 * threads, and printFolderRuns then prints those buffers in the given order. StdoutDevice is one
 * process-wide instance whose failure, once set, stays set.
 */
#include "cli/CliCommand.h"
#include "common/ConfigurationFolder.h"
#include "common/SystemError.h"
#include "common/UComon.h"
#include "image/BankDecoder.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <thread>

namespace Cli {

CommandLine::CommandLine(Io& io) : m_io(io) {
    m_parser.setApplicationDescription(QString::fromUtf8(io.command.summary));
    m_parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                          QStringLiteral("Prints this help.")));
}

void CommandLine::addOption(const QCommandLineOption& option) {
    m_parser.addOption(option);
}

void CommandLine::addPositional(const QString& name, const QString& description) {
    m_parser.addPositionalArgument(name, description);
}

bool CommandLine::parse(const QStringList& args, int* exitCode, int minPositional,
                        int maxPositional) {
    // QCommandLineParser takes the first word as the program name, so a name is put in front;
    // without it the command's first real argument would be swallowed.
    const bool parsed = m_parser.parse(QStringList{QStringLiteral("quorvin-cli")} + args);
    // Help is tested before the word count, so "quorvin-cli build --help" with no folder still
    // prints the help and gives Ok instead of a usage error.
    if (parsed && m_parser.isSet(QStringLiteral("help"))) {
        m_io.out << helpText();
        *exitCode = Ok;
        return false;
    }
    if (!parsed) {
        *exitCode = usageError(m_parser.errorText());
        return false;
    }
    const int count = int(m_parser.positionalArguments().size());
    // With parse(args, &rc, 1, 1), two folders give count 2 > 1: Usage, with only the usage line,
    // since no message is passed.
    if (count < minPositional || count > maxPositional) {
        *exitCode = usageError();
        return false;
    }
    return true;
}

void CommandLine::addHelpNote(const QString& text) {
    m_parser.setApplicationDescription(m_parser.applicationDescription() + QStringLiteral("\n\n") +
                                       text);
}

int CommandLine::usageError(const QString& message) const {
    // With an empty message only the usage line is printed, with no "quorvin-cli:" line above it.
    if (!message.isEmpty())
        fail(m_io, message);
    m_io.err << usageLine() << "\n";
    return Usage;
}

QString CommandLine::usageLine() const {
    return QStringLiteral("usage: quorvin-cli ") + QString::fromUtf8(m_io.command.syntax);
}

// QCommandLineParser's help names the program only; its first line gives way to ours.
QString CommandLine::helpText() const {
    QString text = m_parser.helpText();
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    // When the parser's help has no line end, the result is the usage line alone.
    return usageLine() + (firstLineEnd < 0 ? QStringLiteral("\n") : text.mid(firstLineEnd));
}

void printFailure(QTextStream& err, const QString& message) {
    err << "quorvin-cli: " << printable(message) << "\n";
}

int fail(Io& io, const QString& message) {
    printFailure(io.err, message);
    return Failed;
}

void warn(Io& io, const QString& message) {
    printFailure(io.err, QStringLiteral("warning: ") + message);
}

int fail(Io& io, const FileOutcome& outcome) {
    return fail(io, outcome.message());
}

StdoutDevice::StdoutDevice() {
    // Unbuffered, so every QIODevice write reaches writeData at once, and writeData flushes the C
    // stream itself.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

StdoutDevice& StdoutDevice::instance() {
    static StdoutDevice device;
    return device;
}

qint64 StdoutDevice::readData(char*, qint64) {
    return -1;
}

qint64 StdoutDevice::writeData(const char* data, qint64 size) {
    // After the first failure every write is refused, so no later output appears after a chunk
    // that was lost.
    if (m_failure)
        return -1;
    // errno is cleared so that a stale value is not taken as the cause; EIO stands in when the C
    // library sets none.
    errno = 0;
    if (std::fwrite(data, 1, size_t(size), stdout) != size_t(size) || std::fflush(stdout) != 0) {
        m_failure = errno ? errno : EIO;
        return -1;
    }
    return size;
}

int StdoutDevice::failure() {
    // The flush runs only while no failure is recorded; ferror also catches an error flag left on
    // stdout by an earlier operation.
    if (!m_failure) {
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            m_failure = errno ? errno : EIO;
    }
    return m_failure;
}

bool StdoutDevice::reportFailure(QTextStream& err) {
    const int error = failure();
    // m_reported keeps the message to one line, even when reportFailure is called several times.
    if (error && !m_reported) {
        printFailure(err, QStringLiteral("stdout: ") + SystemError::text(error));
        m_reported = true;
    }
    return error != 0;
}

namespace {

QString withoutTrailingSeparators(const QString& word) {
    QString folder = QDir::fromNativeSeparators(word);
    // The size > 1 bound keeps a lone "/" as the root: "plant/A//" becomes "plant/A", while "/"
    // stays "/".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Why the folder cannot be taken, with its name first; empty when it can. A folder this user
// cannot look into passes: what it holds cannot be known, and the readers name the file they
// cannot read.
QString folderFault(const QString& word, const QString& folder, bool banksToo) {
    // The UTF-8 check comes before any file-system lookup, so a name that cannot be decoded is
    // never looked up.
    const QString undecodable = UComon::undecodableName(word);
    if (!undecodable.isEmpty())
        return undecodable + QStringLiteral(": the folder's name is not valid UTF-8 (its bytes "
                                            "shown as \\xNN); rename the folder to use it");
    const QString name = QDir::toNativeSeparators(word);
    // Only an empty word trims to an empty folder, so "" is reported as no such folder.
    if (folder.isEmpty())
        return name + QStringLiteral(": no such configuration folder");
    const ConfigurationFolder configuration(folder);
    const QString why = configuration.whyNotConfiguration();
    if (why.isEmpty())
        return QString();
    const QFileInfo info(folder);
    // This test runs only after the configuration check has failed, so a readable
    // non-configuration folder still gets its reason.
    if (info.isDir() && (!info.isReadable() || !info.isExecutable()))
        return QString();
    // A folder that is there and is no configuration folder may still hold banks.
    if (banksToo && info.isDir())
        return BankDecoder::isBankFolder(folder)
                   ? QString()
                   : name + QStringLiteral(": not a configuration or bank folder (no ParGen.xml, "
                                           "HART_Variables.xml, bin/ folder, bank1.bin or "
                                           "bank2.bin)");
    // The message names the word as given, in native separators, not the trimmed folder.
    return name + QStringLiteral(": ") + why;
}

QString checkedFolder(Io& io, const QString& word, int* exitCode, bool banksToo) {
    const QString folder = withoutTrailingSeparators(word);
    const QString fault = folderFault(word, folder, banksToo);
    if (!fault.isEmpty()) {
        *exitCode = fail(io, fault);
        return QString();
    }
    // The trimmed form is returned, while every message names the word as given.
    return folder;
}

} // namespace

QString configurationFolder(Io& io, const QString& word, int* exitCode) {
    return checkedFolder(io, word, exitCode, false);
}

QString configurationOrBankFolder(Io& io, const QString& word, int* exitCode) {
    return checkedFolder(io, word, exitCode, true);
}

int writeStdout(Io& io, const QByteArray& bytes) {
    // io.out is flushed first so that text it still holds comes out before the raw bytes.
    io.out.flush();
    StdoutDevice& out = StdoutDevice::instance();
    out.write(bytes);
    // reportFailure also reports a failure from earlier io.out writes, not just from this one.
    return out.reportFailure(io.err) ? Failed : Ok;
}

QString notAnAddress(const QString& word) {
    return word + QStringLiteral(": not an IPv4 address (four numbers 0 to 255 with dots, as "
                                 "192.168.2.205)");
}

bool readBanks(Io& io, const QString& word, QByteArray& bank1, QByteArray& bank2, int* exitCode) {
    const QString folder = configurationOrBankFolder(io, word, exitCode);
    if (folder.isEmpty())
        return false;
    const FileOutcome read = BankDecoder::readBanks(folder, bank1, bank2);
    if (!read) {
        *exitCode = fail(io, read);
        return false;
    }
    return true;
}

std::vector<FolderRun> runFolders(Io& io, const QStringList& words, const FolderWork& work) {
    // runs is sized before any thread starts and never resized, and each index is written by one
    // thread only, so no lock is needed.
    std::vector<FolderRun> runs(size_t(words.size()));
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i].word = words.at(qsizetype(i));
    // Each thread takes the next folder not taken yet until none is left.
    std::atomic<size_t> next{0};
    auto worker = [&runs, &next, &io, &work] {
        // The atomic post-increment gives every index to exactly one thread. With 3 folders and 2
        // threads, 0, 1 and 2 are handed out, then 3 and 4 end the two loops.
        for (size_t i = next++; i < runs.size(); i = next++) {
            FolderRun& run = runs[i];
            QTextStream out(&run.out);
            QTextStream err(&run.err);
            // Each run writes to its own strings; only io.command is shared, and it is only read.
            Io own{out, err, io.command};
            run.exitCode = work(own, run.word);
        }
    };
    // Threads = min(folders, cores), at least 1. With 2 folders on 8 cores that is 2: one helper
    // plus the calling thread.
    const size_t threads = std::min(runs.size(), size_t(std::max(1, QThread::idealThreadCount())));
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            // A thread that cannot start throws std::system_error. The threads already running
            // share the rest, and the calling thread always works at the next step.
            helpers.emplace_back(worker);
        } catch (const std::system_error&) {
            break; // fewer threads do the same work
        }
    }
    worker();
    // The helpers must be joined before returning, because worker holds runs, next and work by
    // reference.
    for (std::thread& helper : helpers)
        helper.join();
    return runs;
}

QString folderLabel(const QString& word) {
    return printable(QDir::toNativeSeparators(word));
}

namespace {

// Whether a message starts with the folder's path, as the folder check ("DIR: no such ...")
// and file outcomes within the folder ("DIR/ParGen.xml: ...") name it.
bool namesFolder(const QString& message, const QString& word) {
    // Both the word as given and its trimmed form are compared. For "plant/A/",
    // "plant/A/bin/bank1.bin: ..." matches the first form, and "plant/A: ..." matches the second.
    QString folder = QDir::fromNativeSeparators(word);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    for (const QString& path : {folderLabel(word), folderLabel(folder)}) {
        // An empty label would match every message, so it is skipped.
        if (path.isEmpty() || !message.startsWith(path))
            continue;
        if (message.size() == path.size())
            return true;
        // The character after the path must end the name, so "plant/AB: ..." does not count as
        // within "plant/A".
        const QChar next = message.at(path.size());
        if (next == QLatin1Char(':') || next == QLatin1Char('/') || next == QLatin1Char('\\') ||
            path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
            return true;
    }
    return false;
}

// The lines of text, the last one also when it has no line end.
QStringList linesOf(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into ["a","b",""] and the empty last item is dropped; empty text gives no
    // lines, so nothing is printed.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

int printFolderRuns(Io& io, const std::vector<FolderRun>& runs) {
    const QString program = QStringLiteral("quorvin-cli: ");
    bool failed = false;
    for (const FolderRun& run : runs) {
        const QString label = folderLabel(run.word);
        for (const QString& line : linesOf(run.out))
            io.out << label << ": " << line << "\n";
        io.out.flush();
        for (const QString& line : linesOf(run.err)) {
            // Lines without the program prefix get the label in front. Prefixed lines that already
            // name the folder pass unchanged; others get the label after the prefix.
            if (!line.startsWith(program))
                io.err << label << ": " << line << "\n";
            else if (namesFolder(line.mid(program.size()), run.word))
                io.err << line << "\n";
            else
                io.err << program << label << ": " << line.mid(program.size()) << "\n";
        }
        io.err.flush();
        // Every run is printed even after a failed one; a single failure makes the total Failed.
        failed = failed || run.exitCode != Ok;
    }
    return failed ? Failed : Ok;
}

int forEachFolder(Io& io, const QStringList& words, const FolderWork& work) {
    // A single folder runs straight on io, with no buffering and no labels.
    if (words.size() == 1)
        return work(io, words.first());
    return printFolderRuns(io, runFolders(io, words, work));
}

QString severalFoldersHelp() {
    return QStringLiteral(
        "Several folders are worked on at once, as many as the machine has cores,\n"
        "and printed in the order given. Then every line names its folder as given:\n"
        "\"FOLDER: LINE\" on stdout; \"quorvin-cli: FOLDER: MESSAGE\" on stderr, unless\n"
        "the message already starts with FOLDER or a path in it. Exit 1 when any\n"
        "folder fails; the others are still done.");
}

namespace {

QString hex(char16_t u, int digits) {
    return QString::number(u, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

} // namespace

QString printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        const bool pairStart =
            c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const bool pairEnd = c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate();
        // C0 controls, DEL and C1 controls are escaped; ESC (27) becomes \x1B, padded to two
        // digits.
        if (u < 32 || (u >= 127 && u <= 159))
            out += QStringLiteral("\\x") + hex(u, 2);
        else if (UComon::isHiddenCharacter(u) || (c.isSurrogate() && !pairStart && !pairEnd))
            out += QStringLiteral("\\u") + hex(u, 4);
        else
            out += c;
    }
    return out;
}

bool readLanguage(Io& io, const QString& file, LangTexts& texts, QString* languageName,
                  int* exitCode) {
    QString reason;
    // The reason comes from Read_Language_File; *languageName is set only on success.
    if (!texts.Read_Language_File(file, &reason)) {
        *exitCode = fail(io, QDir::toNativeSeparators(file) + QStringLiteral(": ") + reason);
        return false;
    }
    *languageName = QFileInfo(file).completeBaseName();
    return true;
}

} // namespace Cli

namespace Cli {

QCommandLineOption fieldOption() {
    QStringList keys;
    // The help lists the keys in ReportFields' own order, from 0 to KeyCount - 1.
    for (int k = 0; k < ReportFields::KeyCount; ++k)
        keys << ReportFields::keyName(ReportFields::Key(k));
    return QCommandLineOption(
        QStringLiteral("field"),
        QStringLiteral("A field of the record's head, KEY one of %1; it takes the place of the "
                       "configuration's Report.xml. May be given more than once; a blank value "
                       "prints as a line to fill in by hand.")
            .arg(keys.join(QStringLiteral(", "))),
        QStringLiteral("KEY=VALUE"));
}

bool readFields(const CommandLine& line, const QCommandLineOption& option,
                ReportFields::Overrides& fields, int* exitCode) {
    for (const QString& given : line.values(option)) {
        // The split is at the first "=", so the value may hold more: "plant=a=b" gives Plant
        // "a=b". A word with no "=" gets no key and is a usage error.
        const qsizetype equals = given.indexOf(QLatin1Char('='));
        const auto key = equals < 0 ? std::nullopt : ReportFields::keyOf(given.left(equals));
        if (!key) {
            *exitCode = line.usageError(QStringLiteral("--field %1: KEY=VALUE with KEY one of "
                                                       "plant, customer, order, document, "
                                                       "engineer")
                                            .arg(printable(given)));
            return false;
        }
        fields.insert(*key, given.mid(equals + 1));
    }
    return true;
}

} // namespace Cli
