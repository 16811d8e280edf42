#include "cli/CliCommand.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableTable.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QFileInfo>

// import-csv CONFIG_DIR FILE [--dry-run]: reads a CSV table, checks every enabled row with the
// editor's rules and, when nothing fails, writes HART_Variables.xml as the editor's OK would.
// Every fault is one "FILE:LINE: MESSAGE" line on stdout; on any fault nothing is written.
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
    const QString folder = QDir::fromNativeSeparators(words.at(0));
    if (!QFileInfo(folder).isDir()) {
        io.err << "quorvin-cli: " << Cli::printable(words.at(0)) << " is not a folder\n";
        return Cli::Failed;
    }
    const QString fileName = Cli::printable(words.at(1));
    HartVariableTable table;
    const HartCsv::ReadResult read =
        HartCsv::readFile(QDir::fromNativeSeparators(words.at(1)), table);
    if (!read.ok) {
        // A file that cannot be read at all is a failure of the run; a fault in it is a line of
        // the report.
        QTextStream& stream = read.fault.line > 0 ? io.out : io.err;
        if (read.fault.line <= 0)
            stream << "quorvin-cli: ";
        stream << Cli::printable(read.fault.report(words.at(1))) << "\n";
        return Cli::Failed;
    }
    LangTexts texts;
    texts.Set_Default_Texts();
    const QVector<HartVariableTable::RowFault> faults = table.allFaults(texts);
    for (const HartVariableTable::RowFault& fault : faults) {
        io.out << fileName << ":" << read.rowLine.at(fault.row - 1) << ": "
               << Cli::printable(fault.message) << "\n";
    }
    if (!faults.isEmpty())
        return Cli::Failed;
    if (line.isSet(dryRun))
        return Cli::Ok;
    const QString target = folder + QLatin1Char('/') + QLatin1String(HartVariableTable::FileName);
    QString error;
    if (!table.save(target, &error)) {
        io.err << "quorvin-cli: " << Cli::printable(QDir::toNativeSeparators(target)) << ": "
               << Cli::printable(error) << "\n";
        return Cli::Failed;
    }
    return Cli::Ok;
}
