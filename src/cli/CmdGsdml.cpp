#include "cli/CliCommand.h"
#include "common/ConfigurationFolder.h"
#include "common/SafeSave.h"
#include "gsdml/UProfinetXML.h"
#include "texts/ULanguage.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

// gsdml CONFIG_DIR OUT_FILE: writes the GSDML file of the configuration in CONFIG_DIR (its
// ParGen.xml, or the fallbacks when there is none) to OUT_FILE, or to stdout for "-". A name of
// station that is not a valid PROFINET name fails the command, and nothing is written.
int cmdGsdml(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("The configuration folder."));
    line.addPositional(QStringLiteral("OUT_FILE"),
                       QStringLiteral("The GSDML file to write; \"-\" for stdout."));
    line.addHelpNote(QStringLiteral(
        "The name of station goes into the file as DNS_CompatibleName, so it must be a valid "
        "PROFINET name of station (labels of 1 to 63 lower-case letters a-z, digits and \"-\", "
        "not starting or ending with \"-\", joined by \".\"; 240 characters in all). Another "
        "name fails the command (exit 1) and nothing is written. An empty name gives \"SERIAL\". "
        "A byte count of 0 leaves out its Input or Output element."));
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
        const QString refusal = ProfinetXml::stationNameRefusal(parameters);
        if (!refusal.isEmpty())
            return Cli::fail(io, FileOutcome::malformed(parGen, refusal));
        return Cli::writeStdout(io, ProfinetXml::gsdmlDocument(parameters));
    }
    const FileOutcome written = ProfinetXml::Build_GSDML(parGen, QDir::fromNativeSeparators(out));
    if (!written)
        return Cli::fail(io, written);
    return Cli::Ok;
}

// gsdml-name [USER_PART]: the file name the file-name window proposes today. A user part the
// window refuses is wrong usage.
int cmdGsdmlName(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addPositional(QStringLiteral("USER_PART"),
                       QStringLiteral("The user's part of the name (optional)."));
    line.addHelpNote(QStringLiteral(
        "USER_PART may hold only the letters A-Z and a-z, the digits 0-9, \"-\" and \"_\"; "
        "blanks only count as none. Another value is wrong usage (exit 2), as a wrong option "
        "value is for every command."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 0, 1))
        return rc;
    LangTexts texts;
    texts.Set_Default_Texts();
    const QString fault = ProfinetXml::userPartFault(line.positional().value(0), texts);
    if (!fault.isEmpty())
        return line.usageError(fault);
    io.out << Cli::printable(
                  ProfinetXml::fileName(line.positional().value(0), QDate::currentDate()))
           << "\n";
    return Cli::Ok;
}
