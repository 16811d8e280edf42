#include "cli/CliCommand.h"
#include "image/BankDecoder.h"

// inspect FOLDER [--json]: decodes bank1.bin and bank2.bin of a bank folder (or of a
// configuration folder's bin/) into the configuration texts that build them, then the problems
// found. Exit 1 when the banks are damaged.
int cmdInspect(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Prints one JSON object."));
    line.addOption(json);
    line.addPositional(QStringLiteral("FOLDER"),
                       QStringLiteral("A folder holding bank1.bin and bank2.bin, or a "
                                      "configuration folder (its bin/ is read)."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1, 1))
        return rc;
    QByteArray bank1, bank2;
    if (!Cli::readBanks(io, line.positional().at(0), bank1, bank2, &rc))
        return rc;
    const BankContents contents = BankDecoder::decode(bank1, bank2);
    if (line.isSet(json)) {
        // JSON escapes every control character itself.
        io.out << QString::fromUtf8(contents.toOrderedJson());
    } else {
        io.out << "ParGen.xml"
               << (contents.hasParGenFile ? "" : " (the banks were built without it)") << "\n";
        for (int i = 0; i < ParGenFile::FieldCount; ++i) {
            const auto field = ParGenFile::Field(i);
            io.out << "  " << ParGenFile::elementName(field) << ": "
                   << Cli::printable(contents.parGen.text(field)) << "\n";
        }
        io.out << "HART_Variables.xml: " << contents.rows.size() << " row(s)\n";
        for (int r = 0; r < contents.rows.size(); ++r) {
            io.out << "  row " << r + 1 << ":";
            for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c)
                io.out << " " << HartVariableTable::attributeName(c) << "=\""
                       << Cli::printable(contents.rows.at(r).text(c)) << "\"";
            io.out << "\n";
        }
        if (contents.problems.isEmpty())
            io.out << "problems: none\n";
        for (const QString& problem : contents.problems)
            io.out << "problem: " << Cli::printable(problem) << "\n";
    }
    return contents.damaged() ? Cli::Failed : Cli::Ok;
}
