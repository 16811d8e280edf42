#include "cli/CliCommand.h"
#include "image/ImageReadBack.h"

// restore FOLDER CONFIG_DIR [--force]: writes ParGen.xml and HART_Variables.xml into CONFIG_DIR
// so that building it gives the banks of FOLDER byte for byte. Banks can hold values the editors
// refuse or would not keep: then one warning for each line of check --all on CONFIG_DIR
// ("quorvin-cli: warning: ParGen.xml: ..."), exit 0.
int cmdRestore(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Replaces existing configuration files."));
    line.addOption(force);
    line.addPositional(QStringLiteral("FOLDER"),
                       QStringLiteral("A folder holding bank1.bin and bank2.bin, or a "
                                      "configuration folder (its bin/ is read)."));
    line.addPositional(QStringLiteral("CONFIG_DIR"),
                       QStringLiteral("The configuration folder to write (created when missing)."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    QByteArray bank1, bank2;
    if (!Cli::readBanks(io, line.positional().at(0), bank1, bank2, &rc))
        return rc;
    const ImageReadBack::Outcome restored =
        ImageReadBack::restore(bank1, bank2, line.positional().at(1), line.isSet(force));
    if (!restored.file)
        return Cli::fail(io, restored.file);
    if (!restored)
        return Cli::fail(io, restored.refusal);
    for (const Cli::Finding& f : Cli::checkAll(line.positional().at(1)))
        Cli::warn(io, f.file + QStringLiteral(": ") + f.message);
    return Cli::Ok;
}
