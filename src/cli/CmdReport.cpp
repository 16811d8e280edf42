/*
 * Checks every usage rule before the configuration is opened, so a bad combination of OUT and
 * --format always ends as wrong usage rather than as a read failure. The folder is then resolved
 * and the text table is filled. OUT "-" collects the report in memory and hands its PDF or HTML
 * bytes to stdout. Any other OUT lets CommissioningReport::write make the file, its form taken
 * from the suffix.
 */
#include "cli/CliCommand.h"
#include "report/CommissioningReport.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QFileInfo>

// report CONFIG_DIR OUT [--language FILE] [--show-secrets] [--field KEY=VALUE...]: writes the
// commissioning report of the configuration as OUT, a PDF or an HTML file by its suffix, in
// English or in the language of FILE; --field fills the record's head in place of Report.xml.
// main() runs this command under a QGuiApplication (offscreen).
int cmdReport(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("pdf or html: the form of the report on stdout (OUT \"-\")."),
        QStringLiteral("pdf|html"));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("Write the report in the language of this language file (English "
                       "without it)."),
        QStringLiteral("FILE"));
    const QCommandLineOption secrets(
        QStringLiteral("show-secrets"),
        QStringLiteral("Print the web pages' password in clear (for the engineer's own copy; "
                       "without it the report only says whether one is set)."));
    line.addOption(format);
    line.addOption(language);
    line.addOption(secrets);
    const QCommandLineOption field = Cli::fieldOption();
    line.addOption(field);
    line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("The configuration folder."));
    line.addPositional(QStringLiteral("OUT"),
                       QStringLiteral("The report file to write, ending in .pdf or .html; \"-\" "
                                      "for stdout with --format."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    ReportFields::Overrides fields;
    if (!Cli::readFields(line, field, fields, &rc))
        return rc;
    const QString out = line.positional().at(1);
    // Only the single character "-" means stdout; a path such as "./-" is an ordinary file and
    // must end in .pdf or .html.
    const bool toStdout = out == QLatin1String("-");
    const QString form = line.value(format);
    // Without --format the value is empty and fails both tests, so "report CFG -" alone is refused
    // here. A value such as "PDF" is refused too, because the comparison is case-sensitive.
    if (toStdout && form != QLatin1String("pdf") && form != QLatin1String("html"))
        return line.usageError(QStringLiteral("-: the report on stdout needs --format pdf|html"));
    // A file OUT refuses --format even when its value agrees with the suffix, e.g. "out.pdf
    // --format pdf".
    if (!toStdout && line.isSet(format))
        return line.usageError(QStringLiteral("--format: only with OUT \"-\"; a file's form is "
                                              "its suffix"));
    if (!toStdout && !CommissioningReport::isReportFile(out))
        return line.usageError(Cli::printable(out) + QStringLiteral(": OUT ends in .pdf or .html"));
    // An empty result means the folder was refused; the message is already written and rc holds
    // the exit status.
    const QString folder = Cli::configurationFolder(io, line.positional().at(0), &rc);
    if (folder.isEmpty())
        return rc;
    LangTexts texts;
    // The English defaults go in first, so a --language file read later fills the same table.
    texts.Set_Default_Texts();
    CommissioningReport::Options options;
    options.showSecrets = line.isSet(secrets);
    options.fields = fields;
    // readLanguage also records the language's name in options.languageName.
    if (line.isSet(language) &&
        !Cli::readLanguage(io, line.value(language), texts, &options.languageName, &rc))
        return rc;
    if (toStdout) {
        CommissioningReport report;
        const FileOutcome collected = report.collect(folder, texts, options);
        if (!collected)
            return Cli::fail(io, collected);
        return Cli::writeStdout(io, form == QLatin1String("pdf") ? report.pdf() : report.html());
    }
    const FileOutcome written = CommissioningReport::write(folder, out, texts, options);
    return written ? Cli::Ok : Cli::fail(io, written);
}
