#include "cli/CliCommand.h"
#include "image/ImageReadBack.h"

// diff A B: one line per difference between two configuration or bank folders. Exit 0 when
// they are the same, 1 when they differ, 2 on an error (as diff does).
int cmdDiff(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addPositional(QStringLiteral("A"), QStringLiteral("A configuration or bank folder."));
    line.addPositional(QStringLiteral("B"), QStringLiteral("A configuration or bank folder."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    QStringList differences;
    QString error;
    if (!ImageReadBack::compareFolders(line.positional().at(0), line.positional().at(1),
                                       differences, &error)) {
        io.err << "quorvin-cli: " << Cli::printable(error) << "\n";
        return 2;
    }
    for (const QString& difference : differences)
        io.out << Cli::printable(difference) << "\n";
    return differences.isEmpty() ? 0 : 1;
}
