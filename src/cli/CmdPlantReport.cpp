#include "cli/CliCommand.h"
#include "report/CommissioningReport.h"
#include "report/PlantDossier.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QFileInfo>

// plant-report PROJECTS_DIR OUT [--language FILE] [--field KEY=VALUE...]: writes the plant dossier
// of every configuration in PROJECTS_DIR as OUT, a PDF or an HTML file by its suffix, in English or
// in the language of FILE. A configuration whose files cannot be read is in the dossier with why;
// the run still succeeds. main() runs this command under a QGuiApplication (offscreen).
int cmdPlantReport(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("Write the dossier in the language of this language file (English "
                       "without it)."),
        QStringLiteral("FILE"));
    line.addOption(language);
    const QCommandLineOption field = Cli::fieldOption();
    line.addOption(field);
    line.addHelpNote(QStringLiteral(
        "The dossier holds a summary row for each configuration (station, IP address, enabled "
        "rows, whether bin/ holds banks that match the configuration, the faults check --all "
        "finds), a table of contents and each configuration's commissioning report, never with "
        "the web pages' password."));
    line.addPositional(QStringLiteral("PROJECTS_DIR"),
                       QStringLiteral("The folder of the configurations (PROJECTS)."));
    line.addPositional(QStringLiteral("OUT"),
                       QStringLiteral("The dossier file to write, ending in .pdf or .html; its "
                                      "name is in every page's footer."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    ReportFields::Overrides fields;
    if (!Cli::readFields(line, field, fields, &rc))
        return rc;
    const QStringList words = line.positional();
    const QString out = words.at(1);
    if (!CommissioningReport::isReportFile(out))
        return line.usageError(Cli::printable(out) + QStringLiteral(": OUT ends in .pdf or .html"));
    const QString projects = QDir::fromNativeSeparators(words.at(0));
    if (!QFileInfo(projects).isDir())
        return Cli::fail(io, QStringLiteral("%1: no such folder").arg(words.at(0)));
    LangTexts texts;
    texts.Set_Default_Texts();
    PlantDossier::Options options;
    options.name = QFileInfo(out).completeBaseName();
    options.fields = fields;
    if (line.isSet(language) &&
        !Cli::readLanguage(io, line.value(language), texts, &options.languageName, &rc))
        return rc;
    const FileOutcome written = PlantDossier::write(projects, out, texts, options);
    return written ? Cli::Ok : Cli::fail(io, written);
}
