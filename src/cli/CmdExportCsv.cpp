/*
 * Resolves the configuration folder, loads its HART variable table as the editor would, turns it
 * into CSV text with the chosen separator, and sends that text to stdout or through SafeSave to a
 * file. The option and argument checks run before any file is touched. A load failure other than a
 * missing file ends the run before anything is written.
 */
#include "cli/CliCommand.h"
#include "common/ConfigurationFolder.h"
#include "common/SafeSave.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"

#include <QDir>
#include <QFileInfo>

// export-csv CONFIG_DIR [FILE] [--separator , | ;]: the HART variable table of the
// configuration as CSV, the rows the editor would save if opened and confirmed at once; to
// FILE, or stdout without FILE or with "-".
int cmdExportCsv(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption separatorOption(
        QStringLiteral("separator"),
        QStringLiteral("\",\" (the default) or \";\", for spreadsheets set to a decimal comma."),
        QStringLiteral("CHAR"), QStringLiteral(","));
    line.addOption(separatorOption);
    line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("The configuration folder."));
    line.addPositional(QStringLiteral("FILE"),
                       QStringLiteral("The CSV file to write; stdout when absent or \"-\"."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1, 2))
        return rc;
    const QString separator = line.value(separatorOption);
    // The separator is checked before the folder is looked up, so a wrong value is a usage error
    // even when the folder is also bad. The default "," comes from the option itself.
    if (separator != QLatin1String(",") && separator != QLatin1String(";")) {
        return line.usageError(
            QStringLiteral("--separator takes \",\" or \";\", not \"%1\"").arg(separator));
    }
    const QStringList words = line.positional();
    const QString folder = Cli::configurationFolder(io, words.at(0), &rc);
    if (folder.isEmpty())
        return rc;
    const QString source = ConfigurationFolder(folder).hartVariables();
    HartVariableTable table;
    int ignoredRows = 0;
    const FileOutcome loaded = HartVariableFile::load(source, table, &ignoredRows);
    // A missing HART_Variables.xml is no failure: the table is exported as the load left it.
    if (!loaded && loaded.what() != FileOutcome::Missing)
        return Cli::fail(io, loaded);
    if (ignoredRows > 0)
        Cli::warn(io, QStringLiteral("%1 holds %2 rows beyond the 100th; they are not exported")
                          .arg(QDir::toNativeSeparators(source))
                          .arg(ignoredRows));
    // front() is safe here, because the check above leaves exactly one character.
    const QByteArray csv = HartCsv::write(table, separator.front());
    const QString target = words.size() > 1 ? words.at(1) : QStringLiteral("-");
    if (target == QLatin1String("-"))
        return Cli::writeStdout(io, csv);
    const FileOutcome saved = SafeSave::write(QDir::fromNativeSeparators(target), csv);
    if (!saved)
        return Cli::fail(io, saved);
    return Cli::Ok;
}
