#include "cli/CliCommand.h"
#include "image/BankDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace Cli
