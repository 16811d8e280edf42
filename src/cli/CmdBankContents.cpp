#include "cli/CliCommand.h"
#include "common/UComon.h"
#include "image/BankDecoder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// JSON text as the terminal shows it: JSON escapes every control character itself; the
// characters that hide or turn text are written as \uNNNN, which JSON reads back as the same
// characters.
QString jsonShown(const QString& json) {
    QString out;
    out.reserve(json.size());
    for (const QChar c : json) {
        if (UComon::isHiddenCharacter(c.unicode()))
            out += QStringLiteral("\\u") +
                   QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

int inspectOne(Cli::Io& io, const QString& word, bool json) {
    int rc = Cli::Ok;
    QByteArray bank1, bank2;
    if (!Cli::readBanks(io, word, bank1, bank2, &rc))
        return rc;
    const BankContents contents = BankDecoder::decode(bank1, bank2);
    if (json) {
        io.out << jsonShown(QString::fromUtf8(contents.toOrderedJson()));
    } else {
        io.out << "ParGen.xml"
               << (contents.hasParGenFile ? "" : " (the banks were built without it)") << "\n";
        for (int i = 0; i < ParGenFile::FieldCount; ++i) {
            const auto field = ParGenFile::Field(i);
            io.out << "  " << ParGenFile::elementName(field) << ": "
                   << Cli::printable(contents.parGen.text(field)) << "\n";
        }
        io.out << "HART_Variables.xml: " << contents.rows.size() << " row(s)\n";
        for (int r = 0; r < contents.rows.size(); ++r) {
            io.out << "  row " << r + 1 << ":";
            for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c)
                io.out << " " << HartVariableTable::attributeName(c) << "=\""
                       << Cli::printable(contents.rows.at(r).text(c)) << "\"";
            io.out << "\n";
        }
        if (contents.problems.isEmpty())
            io.out << "problems: none\n";
        for (const QString& problem : contents.problems)
            io.out << "problem: " << Cli::printable(problem) << "\n";
    }
    return contents.damaged() ? Cli::Failed : Cli::Ok;
}

QString jsonString(const QString& text) {
    const QString array =
        QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return jsonShown(array.mid(1, array.size() - 2));
}

// --json with several folders: one array of the folders' objects in the order given, each with
// "folder" first, indented as a single folder's object is:
//   [
//       {
//           "folder": "plant/A",
//           "ParGen": {...},
//           ...
//       },
//       {
//           "folder": "plant/B",
//           "error": "plant/B: no such configuration folder"
//       }
//   ]
// Failures are on stderr as well. JSON escapes control characters itself; the characters that
// hide or turn text are written as \uNNNN.
int printJsonArray(Cli::Io& io, std::vector<Cli::FolderRun> runs) {
    const QString indent(4, QLatin1Char(' '));
    QStringList objects;
    for (Cli::FolderRun& run : runs) {
        const QString folder = indent + indent + QStringLiteral("\"folder\": ") +
                               jsonString(QDir::toNativeSeparators(run.word));
        QString object;
        if (run.out.startsWith(QLatin1String("{\n"))) {
            QStringList lines = run.out.trimmed().split(QLatin1Char('\n'));
            for (QString& l : lines)
                l.prepend(indent);
            lines.insert(1, folder + QLatin1Char(','));
            object = lines.join(QLatin1Char('\n'));
        } else {
            QString error = run.err.section(QLatin1Char('\n'), 0, 0);
            const QLatin1String program("quorvin-cli: ");
            if (error.startsWith(program))
                error.remove(0, program.size());
            object = indent + QStringLiteral("{\n") + folder + QStringLiteral(",\n") + indent +
                     indent + QStringLiteral("\"error\": ") + jsonString(error) +
                     QLatin1Char('\n') + indent + QLatin1Char('}');
        }
        objects << object;
        run.out.clear();
    }
    const int rc = Cli::printFolderRuns(io, runs);
    io.out << "[\n" << objects.join(QStringLiteral(",\n")) << "\n]\n";
    return rc;
}

} // namespace

// inspect FOLDER... [--json]: decodes bank1.bin and bank2.bin of each bank folder (or
// configuration folder's bin/) into the configuration texts that build them, then the problems
// found. Exit 1 when the banks are damaged.
int cmdInspect(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption json(
        QStringLiteral("json"), QStringLiteral("Prints one JSON object; with several folders one "
                                               "array of them, each with \"folder\" first, or "
                                               "\"folder\" and \"error\" for banks that cannot be "
                                               "read."));
    line.addOption(json);
    line.addHelpNote(Cli::severalFoldersHelp());
    line.addPositional(QStringLiteral("FOLDER"),
                       QStringLiteral("A folder holding bank1.bin and bank2.bin, or a "
                                      "configuration folder (its bin/ is read); several may be "
                                      "given."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1))
        return rc;
    const bool asJson = line.isSet(json);
    const QStringList folders = line.positional();
    const Cli::FolderWork work = [asJson](Cli::Io& own, const QString& word) {
        return inspectOne(own, word, asJson);
    };
    if (asJson && folders.size() > 1)
        return printJsonArray(io, Cli::runFolders(io, folders, work));
    return Cli::forEachFolder(io, folders, work);
}
