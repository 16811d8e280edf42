#include "cli/CliCommand.h"
#include "report/CommissioningReport.h"
#include "texts/ULanguage.h"

// report CONFIG_DIR OUT: writes the commissioning report of the configuration as OUT, a PDF
// or an HTML file by its suffix. main() runs this command under a QGuiApplication (offscreen).
int cmdReport(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("The configuration folder."));
    line.addPositional(QStringLiteral("OUT"),
                       QStringLiteral("The report file to write, ending in .pdf or .html."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    const QString out = line.positional().at(1);
    if (!CommissioningReport::isReportFile(out))
        return line.usageError(Cli::printable(out) + QStringLiteral(": OUT ends in .pdf or .html"));
    const QString folder = Cli::configurationFolder(io, line.positional().at(0), &rc);
    if (folder.isEmpty())
        return rc;
    LangTexts texts;
    texts.Set_Default_Texts();
    const FileOutcome written = CommissioningReport::write(folder, out, texts);
    return written ? Cli::Ok : Cli::fail(io, written);
}
