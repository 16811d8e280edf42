#include "cli/CliCommand.h"
#include "common/ConfigurationFolder.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"
#include "pargen/ParGenRules.h"
#include "plant/ConfigurationCheck.h"
#include "plant/PlantDuplicates.h"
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

// check --all over several folders: after their runs, one line for every IP address and name
// of station that more than one of them uses, each configuration named as given:
//   "warning: IP address 192.168.0.5 is used by A, B". A folder given twice counts once; one
// that is no configuration folder (said in its run) or has no ParGen.xml takes no part.
void reportDuplicates(const QStringList& words, Cli::Io& io) {
    QList<PlantDuplicates::Entry> entries;
    QStringList seen;
    for (const QString& word : words) {
        QString quiet;
        QTextStream out(&quiet);
        QTextStream err(&quiet);
        Cli::Io silent{out, err, io.command};
        int rc = Cli::Ok;
        const QString folder = Cli::configurationFolder(silent, word, &rc);
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (folder.isEmpty() || seen.contains(canonical))
            continue;
        seen << canonical;
        if (const auto entry =
                PlantDuplicates::entryOfFolder(QDir::toNativeSeparators(word), folder))
            entries << *entry;
    }
    LangTexts texts;
    texts.Set_Default_Texts();
    for (const PlantDuplicates::Duplicate& d : PlantDuplicates::find(entries))
        io.out << Cli::printable(QStringLiteral("warning: ") + PlantDuplicates::warning(d, texts))
               << "\n";
}

} // namespace

// check CONFIG_DIR... [--all]: one "FILE: MESSAGE" line on stdout for every file that fails (the
// report of the check); with --all every fault and then "FILE: warning: TEXT" lines, and with
// several folders the IP addresses and names of station they share. Exit 1 if anything fails
// (a warning never fails). Usage errors and a missing folder go to stderr.
int cmdCheck(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Reports every fault, not only the first of each "
                                                "file, and a station name the converter cannot "
                                                "store; then warnings: a station name that is cut "
                                                "or is no PROFINET name of station, HART rows the "
                                                "next save drops, Positions used by more than "
                                                "one enabled row, values that overlap or lie "
                                                "beyond the output bytes; with several folders, "
                                                "IP addresses and names of station that more "
                                                "than one of them uses."));
    line.addOption(all);
    line.addHelpNote(Cli::severalFoldersHelp());
    line.addPositional(QStringLiteral("CONFIG_DIR"),
                       QStringLiteral("A configuration folder; several may be given."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1))
        return rc;
    const bool everything = line.isSet(all);
    const QStringList words = line.positional();
    const int result = Cli::forEachFolder(io, words, [everything](Cli::Io& own, const QString& w) {
        return checkOne(own, w, everything);
    });
    if (everything && words.size() > 1)
        reportDuplicates(words, io);
    return result;
}
