#include "cli/CliCommand.h"
#include "common/UComon.h"
#include "image/ImageReadBack.h"

#include <QDir>
#include <QFileInfo>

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
                       QStringLiteral("The configuration folder to write: made when it is not "
                                      "there; a folder that is there must be a configuration "
                                      "folder or empty."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    QByteArray bank1, bank2;
    if (!Cli::readBanks(io, line.positional().at(0), bank1, bank2, &rc))
        return rc;
    // CONFIG_DIR is made when it is not there; a folder that is there must be a configuration
    // folder, or empty.
    const QString target = line.positional().at(1);
    const QFileInfo info(QDir::fromNativeSeparators(target));
    const bool made =
        !info.exists() && !info.isSymLink() && UComon::undecodableName(target).isEmpty();
    const bool empty = info.isDir() && QDir(info.filePath())
                                           .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot);
    if (!made && !empty && Cli::configurationFolder(io, target, &rc).isEmpty())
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
