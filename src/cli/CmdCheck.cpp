#include "cli/CliCommand.h"
#include "common/ConfigurationFolder.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"
#include "pargen/ParGenRules.h"
#include "plant/ConfigurationCheck.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One project file the check looks at: its name in the configuration folder and the check
// that loads it as its editor does. A check returns an empty text when the file passes (a
// missing file passes), otherwise the message the editor would show.
struct FileCheck {
    const char* fileName;
    QString (*check)(const QString& path, const LangTexts& texts);
};

const FileCheck FileChecks[] = {
    {ParGenFile::FileName, ParGenRules::checkFile},
    {HartVariableTable::FileName, HartVariableRules::checkFile},
};

} // namespace

QList<Cli::Finding> Cli::checkAll(const QString& folder) {
    LangTexts texts;
    texts.Set_Default_Texts();
    return ConfigurationCheck::findings(folder, texts);
}

namespace {

// check --all: every fault of every file, then "FILE: warning: TEXT"; exit 1 only for faults.
int reportAll(const QString& folder, Cli::Io& io) {
    bool failed = false;
    for (const Cli::Finding& f : Cli::checkAll(folder)) {
        io.out << Cli::printable(f.file + QStringLiteral(": ") +
                                 (f.warning ? QStringLiteral("warning: ") : QString()) + f.message)
               << "\n";
        failed = failed || !f.warning;
    }
    return failed ? Cli::Failed : Cli::Ok;
}

// One folder's check: one "FILE: MESSAGE" line for every file that fails and the warning on rows
// beyond the 100th, or with all the report of check --all.
int checkOne(Cli::Io& io, const QString& word, bool all) {
    int rc = Cli::Ok;
    const QString folder = Cli::configurationFolder(io, word, &rc);
    if (folder.isEmpty())
        return rc;
    if (all)
        return reportAll(folder, io);
    LangTexts texts;
    texts.Set_Default_Texts();
    bool failed = false;
    for (const FileCheck& c : FileChecks) {
        const QString name = QLatin1String(c.fileName);
        const QString message = c.check(ConfigurationFolder::fileIn(folder, name), texts);
        if (!message.isEmpty()) {
            io.out << name << ": " << Cli::printable(message) << "\n";
            failed = true;
        }
    }
    // Rows beyond the 100th are no fault, but the next save drops them: said as with --all.
    const QString hart = QLatin1String(HartVariableTable::FileName);
    HartVariableTable table;
    int ignoredRows = 0;
    const FileOutcome loaded =
        HartVariableFile::load(ConfigurationFolder(folder).hartVariables(), table, &ignoredRows);
    // A file that cannot be read is reported above; only a loaded table has rows to count.
    if (loaded && ignoredRows > 0)
        io.out << hart << ": warning: " << HartVariableRules::ignoredRowsWarning(ignoredRows)
               << "\n";
    return failed ? Cli::Failed : Cli::Ok;
}

} // namespace

// check CONFIG_DIR... [--all]: one "FILE: MESSAGE" line on stdout for every file that fails (the
// report of the check); with --all every fault and then "FILE: warning: TEXT" lines. Exit 1
// if anything fails. Usage errors and a missing folder go to stderr.
int cmdCheck(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Reports every fault, not only the first of each "
                                                "file, and a station name the converter cannot "
                                                "store; then warnings: a station name that is cut "
                                                "or is no PROFINET name of station, HART rows the "
                                                "next save drops and Positions used by more than "
                                                "one enabled row."));
    line.addOption(all);
    line.addHelpNote(Cli::severalFoldersHelp());
    line.addPositional(QStringLiteral("CONFIG_DIR"),
                       QStringLiteral("A configuration folder; several may be given."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1))
        return rc;
    const bool everything = line.isSet(all);
    return Cli::forEachFolder(io, line.positional(), [everything](Cli::Io& own, const QString& w) {
        return checkOne(own, w, everything);
    });
}
