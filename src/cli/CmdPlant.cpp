#include "cli/CliCommand.h"
#include "common/ConfigurationFolder.h"
#include "common/ProjectXml.h"
#include "common/SafeSave.h"
#include "pargen/ParGenFile.h"
#include "plant/PlantDuplicates.h"
#include "plant/PlantInventory.h"
#include "plant/PlantPlan.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// The IP addresses and names of station that more than one configuration of PROJECTS uses once
// the run is done: each configuration of the plan as it was written (or, with --dry-run, would
// be), every other folder by its ParGen.xml. One "warning: TEXT" line each on stderr, after
// the lines of the run.
void reportDuplicates(const QString& projects, const PlantPlan::Plan& plan, Cli::Io& io) {
    QHash<QString, QByteArray> planned; // folder name -> its ParGen.xml
    for (const PlantPlan::Configuration& c : plan.configurations)
        planned.insert(QFileInfo(c.folder).fileName(), c.parGen);
    QStringList names = QDir(projects).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (auto it = planned.cbegin(); it != planned.cend(); ++it) {
        if (!names.contains(it.key()))
            names << it.key(); // new, and not made by a dry run
    }
    // In the order the Open window lists them, the same on every platform.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    QList<PlantDuplicates::Entry> entries;
    for (const QString& name : names) {
        QDomDocument doc;
        const auto own = planned.constFind(name);
        if (own == planned.cend()) {
            if (const auto entry = PlantDuplicates::entryOfFolder(
                    name, ConfigurationFolder::fileIn(projects, name)))
                entries << *entry;
        } else if (ProjectXml::parseDocument(*own, doc)) {
            entries << PlantDuplicates::entryOf(name, ParGenFile::fromDocument(doc));
        }
    }
    LangTexts texts;
    texts.Set_Default_Texts();
    for (const PlantDuplicates::Duplicate& d : PlantDuplicates::find(entries))
        io.err << Cli::printable(QStringLiteral("warning: ") + PlantDuplicates::warning(d, texts))
               << "\n";
}

} // namespace

// plant PROJECTS_DIR INVENTORY.csv [--template CONFIG_DIR] [--dry-run]: creates or updates one
// configuration per inventory row. Every row is checked first, against what stands on disk;
// on any fault one "FILE:LINE: MESSAGE" line per fault on stdout, exit 1 and nothing written.
// Then each row is written, with its folder locked, and "NAME<TAB>created|updated|unchanged"
// printed as soon as it is done; an unchanged configuration is not touched. A failure while
// writing stops the run: "quorvin-cli: INVENTORY:LINE: MESSAGE", exit 1. At the end, the IP
// addresses and names of station that configurations of PROJECTS share: "warning: TEXT" lines
// on stderr (separate networks may reuse them, so the exit status stays 0).
int cmdPlant(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption templateOption(
        QStringLiteral("template"),
        QStringLiteral("The configuration whose ParGen.xml gives the values of new "
                       "configurations that the inventory does not name (the editor's "
                       "defaults without it)."),
        QStringLiteral("CONFIG_DIR"));
    const QCommandLineOption dryRun(
        QStringLiteral("dry-run"),
        QStringLiteral("Checks every row and prints what would be done; writes nothing, not "
                       "even the clean-up of a run that was killed."));
    line.addOption(templateOption);
    line.addOption(dryRun);
    line.addPositional(QStringLiteral("PROJECTS_DIR"),
                       QStringLiteral("The folder of the configurations (PROJECTS)."));
    line.addPositional(
        QStringLiteral("INVENTORY"),
        QStringLiteral("The plant inventory, a CSV file with the titles Name,Station Name,"
                       "IP Address,Subnet Mask,Gateway,HART Table. An empty Gateway turns the "
                       "gateway off; HART Table names a CSV file as export-csv writes it, "
                       "relative to the inventory, and may be left empty or out."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    // Nothing is written until every row is checked: a folder a killed save left is not even
    // settled before then (and never with --dry-run).
    SafeSave::setDryRun(true);
    const QStringList words = line.positional();
    const QString projects = QDir::fromNativeSeparators(words.at(0));
    if (!QFileInfo(projects).isDir())
        return Cli::fail(io, QStringLiteral("%1: no such folder").arg(words.at(0)));
    ParGenFile initial;
    if (line.isSet(templateOption)) {
        const QString folder = Cli::configurationFolder(io, line.value(templateOption), &rc);
        if (folder.isEmpty())
            return rc;
        const FileOutcome read = PlantPlan::templateValues(folder, initial);
        if (!read)
            return Cli::fail(io, read);
    }
    const QString inventory = QDir::fromNativeSeparators(words.at(1));
    QList<PlantPlan::Row> rows;
    const FileOutcome read = PlantInventory::readFile(inventory, rows);
    if (read.what() == FileOutcome::Malformed) {
        io.out << Cli::printable(
                      PlantPlan::Finding{inventory, read.line(), read.detail(), false}.text())
               << "\n";
        return Cli::Failed;
    }
    if (!read)
        return Cli::fail(io, read);

    const PlantPlan::Plan plan = PlantPlan::plan(projects, inventory, rows, initial);
    for (const PlantPlan::Finding& finding : plan.findings)
        (finding.warning ? io.err : io.out) << Cli::printable(finding.text()) << "\n";
    if (plan.failed())
        return Cli::Failed;
    SafeSave::setDryRun(line.isSet(dryRun));
    for (const PlantPlan::Configuration& configuration : plan.configurations) {
        PlantPlan::Change change = configuration.change;
        if (!line.isSet(dryRun)) {
            const QList<PlantPlan::Finding> faults = PlantPlan::write(configuration, &change);
            if (!faults.isEmpty()) {
                for (qsizetype i = 0; i + 1 < faults.size(); ++i)
                    Cli::printFailure(io.err, faults.at(i).text());
                return Cli::fail(io, faults.last().text());
            }
        }
        // Out at once, so that a run that is stopped shows what it finished.
        io.out << Cli::printable(configuration.row.name) << "\t" << PlantPlan::changeWord(change)
               << "\n";
        io.out.flush();
    }
    reportDuplicates(projects, plan, io);
    return Cli::Ok;
}
