#include "cli/CliCommand.h"
#include "image/ImageReadBack.h"

// diff A B: one line per difference between two configuration or bank folders. Exit 0 when
// they are the same, 1 when they differ, 2 on an error (as diff does).
int cmdDiff(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addPositional(QStringLiteral("A"), QStringLiteral("A configuration or bank folder."));
    line.addPositional(QStringLiteral("B"), QStringLiteral("A configuration or bank folder."));
    line.addHelpNote(QStringLiteral(
        "Lines: \"ELEMENT: A -> B\", \"row N ATTRIBUTE: A -> B\", \"row N: only in A\", \"row N: "
        "moved to row M\". Rows are aligned before they are compared, as a text diff aligns "
        "lines: a row deleted, inserted or disabled is named once and the rows around it not at "
        "all. A row is named by its number in a configuration folder, or by its place in a bank "
        "folder (as inspect lists them); a place beside a configuration's rows names its side: "
        "\"row 7 of B: only in B\"."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    // Trouble is 2 here: 1 says that the folders differ.
    constexpr int Trouble = 2;
    QString folders[2];
    for (int i = 0; i < 2; ++i) {
        folders[i] = Cli::configurationOrBankFolder(io, line.positional().at(i), &rc);
        if (folders[i].isEmpty())
            return Trouble;
    }
    QStringList differences;
    const ImageReadBack::Outcome compared =
        ImageReadBack::compareFolders(folders[0], folders[1], differences);
    if (!compared.file) {
        Cli::fail(io, compared.file);
        return Trouble;
    }
    if (!compared) {
        Cli::fail(io, compared.refusal);
        return Trouble;
    }
    for (const QString& difference : differences)
        io.out << Cli::printable(difference) << "\n";
    return differences.isEmpty() ? 0 : 1;
}
