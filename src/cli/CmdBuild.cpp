#include "cli/CliCommand.h"
#include "common/ConfigurationFolder.h"
#include "common/SafeSave.h"
#include "image/USaveBincc.h"

namespace {

int buildOne(Cli::Io& io, const QString& word) {
    int rc = Cli::Ok;
    const QString folder = Cli::configurationFolder(io, word, &rc);
    if (folder.isEmpty())
        return rc;
    const ConfigurationFolder configuration(folder);
    // The files stay as they were compiled until the banks are written: another program (a
    // plant run) waits, so banks never come from files older than the ones beside them. The
    // folder before its bin/, as every writer takes the two locks.
    const SafeSave::Settled settled(configuration.path());
    if (!settled.outcome())
        return Cli::fail(io, settled.outcome());
    ConfigurationImage image;
    const FileOutcome built =
        image.Compile_Banks(configuration.parGen(), configuration.hartVariables());
    if (!built)
        return Cli::fail(io, built);
    const FileOutcome written = image.writeBanks(configuration.bin());
    if (!written)
        return Cli::fail(io, written);
    return Cli::Ok;
}

} // namespace

// build CONFIG_DIR...: compiles ParGen.xml and HART_Variables.xml of each configuration folder
// into CONFIG_DIR/bin/bank1.bin and bank2.bin, as the Update step does.
int cmdBuild(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addHelpNote(Cli::severalFoldersHelp());
    line.addPositional(QStringLiteral("CONFIG_DIR"),
                       QStringLiteral("A configuration folder; several may be given."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1))
        return rc;
    return Cli::forEachFolder(io, line.positional(), buildOne);
}
