#include "cli/CliCommand.h"
#include "image/BankDecoder.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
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
    const bool parsed = m_parser.parse(QStringList{QStringLiteral("quorvin-cli")} + args);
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

QString configurationFolder(Io& io, const QString& word, int* exitCode) {
    QString folder = QDir::fromNativeSeparators(word);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        *exitCode = fail(io, QDir::toNativeSeparators(word) +
                                 QStringLiteral(": no such configuration folder"));
        return QString();
    }
    return folder;
}

int writeStdout(Io& io, const QByteArray& bytes) {
    io.out.flush();
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        return fail(io, QStringLiteral("cannot write to stdout: ") + out.errorString());
    return Ok;
}

QString notAnAddress(const QString& word) {
    return word + QStringLiteral(": not an IPv4 address (four numbers 0 to 255 with dots, as "
                                 "192.168.2.205)");
}

bool readBanks(Io& io, const QString& word, QByteArray& bank1, QByteArray& bank2, int* exitCode) {
    const QString folder = configurationFolder(io, word, exitCode);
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
    std::vector<FolderRun> runs(size_t(words.size()));
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i].word = words.at(qsizetype(i));
    // Each thread takes the next folder not taken yet until none is left.
    std::atomic<size_t> next{0};
    auto worker = [&runs, &next, &io, &work] {
        for (size_t i = next++; i < runs.size(); i = next++) {
            FolderRun& run = runs[i];
            QTextStream out(&run.out);
            QTextStream err(&run.err);
            Io own{out, err, io.command};
            run.exitCode = work(own, run.word);
        }
    };
    const size_t threads = std::min(runs.size(), size_t(std::max(1, QThread::idealThreadCount())));
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(worker);
        } catch (const std::system_error&) {
            break; // fewer threads do the same work
        }
    }
    worker();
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
    QString folder = QDir::fromNativeSeparators(word);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    for (const QString& path : {folderLabel(word), folderLabel(folder)}) {
        if (path.isEmpty() || !message.startsWith(path))
            continue;
        if (message.size() == path.size())
            return true;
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
            if (!line.startsWith(program))
                io.err << label << ": " << line << "\n";
            else if (namesFolder(line.mid(program.size()), run.word))
                io.err << line << "\n";
            else
                io.err << program << label << ": " << line.mid(program.size()) << "\n";
        }
        io.err.flush();
        failed = failed || run.exitCode != Ok;
    }
    return failed ? Failed : Ok;
}

int forEachFolder(Io& io, const QStringList& words, const FolderWork& work) {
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

QString printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 32 || (u >= 127 && u <= 159))
            out += QStringLiteral("\\x") +
                   QString::number(u, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

bool readLanguage(Io& io, const QString& file, LangTexts& texts, QString* languageName,
                  int* exitCode) {
    QString reason;
    if (!texts.Read_Language_File(file, &reason)) {
        *exitCode = fail(io, QDir::toNativeSeparators(file) + QStringLiteral(": ") + reason);
        return false;
    }
    *languageName = QFileInfo(file).completeBaseName();
    return true;
}

} // namespace Cli
