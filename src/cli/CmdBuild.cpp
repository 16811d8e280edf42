#include "cli/CliCommand.h"
#include "image/USaveBincc.h"

#include <QFileInfo>

// build CONFIG_DIR: compiles ParGen.xml and HART_Variables.xml of the configuration folder into
// CONFIG_DIR/bin/bank1.bin and bank2.bin, as the Update step does.
int cmdBuild(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("The configuration folder."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1, 1))
        return rc;
    QString folder = line.positional().at(0);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!QFileInfo(folder).isDir()) {
        io.err << "quorvin-cli: " << Cli::printable(folder) << ": no such configuration folder\n";
        return Cli::Failed;
    }
    ConfigurationImage image;
    QString error;
    if (!image.Compile_Banks(folder + QStringLiteral("/ParGen.xml"),
                             folder + QStringLiteral("/HART_Variables.xml"), &error)) {
        io.err << "quorvin-cli: cannot build from " << Cli::printable(error) << "\n";
        return Cli::Failed;
    }
    if (!image.Save_Banks(folder + QStringLiteral("/bin"), &error)) {
        io.err << "quorvin-cli: cannot write " << Cli::printable(error) << "\n";
        return Cli::Failed;
    }
    return Cli::Ok;
}
