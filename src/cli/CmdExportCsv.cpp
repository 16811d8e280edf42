#include "cli/CliCommand.h"
#include "common/ProjectXml.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableTable.h"

#include <QDir>
#include <QFileInfo>

// export-csv CONFIG_DIR [FILE]: the HART variable table of the configuration as CSV, the rows
// the editor would save if opened and confirmed at once; to FILE, or stdout without FILE or
// with "-".
int cmdExportCsv(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("The configuration folder."));
    line.addPositional(QStringLiteral("FILE"),
                       QStringLiteral("The CSV file to write; stdout when absent or \"-\"."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1, 2))
        return rc;
    const QStringList words = line.positional();
    const QString folder = QDir::fromNativeSeparators(words.at(0));
    if (!QFileInfo(folder).isDir()) {
        io.err << "quorvin-cli: " << Cli::printable(words.at(0)) << " is not a folder\n";
        return Cli::Failed;
    }
    const QString source = folder + QLatin1Char('/') + QLatin1String(HartVariableTable::FileName);
    HartVariableTable table;
    const HartVariableTable::LoadResult loaded = table.load(source);
    if (loaded.status == HartVariableTable::LoadResult::Failed) {
        io.err << "quorvin-cli: " << HartVariableTable::FileName << ": "
               << Cli::printable(loaded.error) << "\n";
        return Cli::Failed;
    }
    if (loaded.ignoredRows > 0) {
        io.err << "quorvin-cli: warning: " << HartVariableTable::FileName << " holds "
               << loaded.ignoredRows << " rows beyond the 100th; they are not exported\n";
    }
    const QByteArray csv = HartCsv::write(table);
    const QString target = words.size() > 1 ? words.at(1) : QStringLiteral("-");
    if (target == QLatin1String("-")) {
        io.out.flush();
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(csv) != csv.size() ||
            !out.flush()) {
            io.err << "quorvin-cli: cannot write to stdout: " << Cli::printable(out.errorString())
                   << "\n";
            return Cli::Failed;
        }
        return Cli::Ok;
    }
    QString error;
    if (!ProjectXml::saveFile(QDir::fromNativeSeparators(target), csv, &error)) {
        io.err << "quorvin-cli: cannot write " << Cli::printable(error) << "\n";
        return Cli::Failed;
    }
    return Cli::Ok;
}
