#include "cli/CliCommand.h"
#include "common/ConfigurationFolder.h"
#include "common/SafeSave.h"
#include "gsdml/UProfinetXML.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

// gsdml CONFIG_DIR OUT_FILE: writes the GSDML file of the configuration in CONFIG_DIR (its
// ParGen.xml, or the fallbacks when there is none) to OUT_FILE, or to stdout for "-".
int cmdGsdml(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("The configuration folder."));
    line.addPositional(QStringLiteral("OUT_FILE"),
                       QStringLiteral("The GSDML file to write; \"-\" for stdout."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    const QString configDir = Cli::configurationFolder(io, line.positional().at(0), &rc);
    if (configDir.isEmpty())
        return rc;
    const QString parGen = ConfigurationFolder(configDir).parGen();
    const QString out = line.positional().at(1);
    if (out == QLatin1String("-")) {
        ProfinetXml::GsdmlParameters parameters;
        const FileOutcome read = ProfinetXml::Read_GSDML_Parameters(parGen, parameters);
        if (!read && read.what() != FileOutcome::Missing)
            return Cli::fail(io, read);
        return Cli::writeStdout(io, ProfinetXml::gsdmlDocument(parameters));
    }
    const FileOutcome written = ProfinetXml::Build_GSDML(parGen, QDir::fromNativeSeparators(out));
    if (!written)
        return Cli::fail(io, written);
    return Cli::Ok;
}

// gsdml-name [USER_PART]: the file name the file-name window proposes today.
int cmdGsdmlName(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addPositional(QStringLiteral("USER_PART"),
                       QStringLiteral("The user's part of the name (optional)."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 0, 1))
        return rc;
    io.out << Cli::printable(
                  ProfinetXml::fileName(line.positional().value(0), QDate::currentDate()))
           << "\n";
    return Cli::Ok;
}
