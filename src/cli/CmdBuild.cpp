#include "cli/CliCommand.h"
#include "image/USaveBincc.h"

#include <QFileInfo>

// build CONFIG_DIR: compiles ParGen.xml and HART_Variables.xml of the configuration folder into
// CONFIG_DIR/bin/bank1.bin and bank2.bin, as the Update step does.
int cmdBuild(const QStringList& args, Cli::Io& io) {
    if (args.size() != 1 || args.at(0).startsWith(QLatin1Char('-'))) {
        io.err << "usage: quorvin-cli build CONFIG_DIR\n";
        return Cli::Usage;
    }
    QString folder = args.at(0);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!QFileInfo(folder).isDir()) {
        io.err << "quorvin-cli: " << folder << ": no such configuration folder\n";
        return Cli::Failed;
    }
    ConfigurationImage image;
    QString error;
    if (!image.Compile_Banks(folder + QStringLiteral("/ParGen.xml"),
                             folder + QStringLiteral("/HART_Variables.xml"), &error) ||
        !image.Save_Banks(folder + QStringLiteral("/bin"), &error)) {
        io.err << "quorvin-cli: " << error << "\n";
        return Cli::Failed;
    }
    return Cli::Ok;
}
