#include "cli/CliCommand.h"
#include "common/ConfigurationFolder.h"
#include "common/ProgramFolders.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"
#include "texts/ULanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The language files of the program beside quorvin-cli, and the shipped ones of an
// installation: the grid's titles of every language the configurator offers.
QList<QStringList> languageTitles() {
    const ProgramFolders::Layout layout = ProgramFolders::resolve(
        QCoreApplication::applicationDirPath(), QProcessEnvironment::systemEnvironment());
    return HartCsv::languageTitles(
        {layout.programFolder + QStringLiteral("/LANGUAGE"), layout.shippedLanguage});
}

} // namespace

// import-csv CONFIG_DIR FILE [--dry-run]: reads a CSV table, checks every enabled row with the
// editor's rules and, when nothing fails, writes HART_Variables.xml as the editor's OK would.
// The title line may hold the English titles or the grid's titles of any language the
// configurator has. Every fault is one "FILE:LINE: MESSAGE" line on stdout, in English; on any
// fault nothing is written.
int cmdImportCsv(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("Reads and checks only; writes nothing."));
    line.addOption(dryRun);
    line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("The configuration folder."));
    line.addPositional(QStringLiteral("FILE"), QStringLiteral("The CSV file to import."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    const QStringList words = line.positional();
    const QString folder = Cli::configurationFolder(io, words.at(0), &rc);
    if (folder.isEmpty())
        return rc;
    const QString fileName = Cli::printable(words.at(1));
    HartVariableTable table;
    HartCsv::Reader reader(languageTitles());
    const FileOutcome read = reader.readFile(QDir::fromNativeSeparators(words.at(1)), table);
    const QVector<int>& rowLines = reader.rowLines();
    if (read.what() == FileOutcome::Malformed) {
        // A fault in the file is a line of the report; a file that cannot be read at all is a
        // failure of the run.
        io.out << fileName << ":" << read.line() << ": " << Cli::printable(read.detail()) << "\n";
        return Cli::Failed;
    }
    if (!read)
        return Cli::fail(io, read);
    LangTexts texts;
    texts.Set_Default_Texts();
    const QVector<HartVariableRules::RowFault> faults = HartVariableRules::allFaults(table, texts);
    for (const HartVariableRules::RowFault& fault : faults) {
        io.out << fileName << ":" << rowLines.at(fault.row - 1) << ": "
               << Cli::printable(fault.message) << "\n";
    }
    if (!faults.isEmpty())
        return Cli::Failed;
    if (line.isSet(dryRun))
        return Cli::Ok;
    const QString target = ConfigurationFolder(folder).hartVariables();
    const FileOutcome saved = HartVariableFile::save(target, table);
    if (!saved)
        return Cli::fail(io, saved);
    return Cli::Ok;
}
