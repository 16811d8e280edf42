#include "cli/CliCommand.h"
#include "gsdml/UProfinetXML.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

// gsdml CONFIG_DIR OUT_FILE: writes the GSDML file of the configuration in CONFIG_DIR (its
// ParGen.xml, or the fallbacks when there is none) to OUT_FILE.
int cmdGsdml(const QStringList& args, Cli::Io& io) {
    if (args.size() != 2) {
        io.err << "usage: quorvin-cli gsdml CONFIG_DIR OUT_FILE\n";
        return Cli::Usage;
    }
    const QString configDir = args.at(0);
    if (!QFileInfo(configDir).isDir()) {
        io.err << "quorvin-cli: " << configDir << ": no such configuration folder\n";
        return Cli::Failed;
    }
    const QString parGen = QDir(configDir).filePath(QStringLiteral("ParGen.xml"));
    QString error;
    if (!ProfinetXml::Build_GSDML(parGen, args.at(1), &error)) {
        io.err << "quorvin-cli: " << error << "\n";
        return Cli::Failed;
    }
    return Cli::Ok;
}

// gsdml-name [USER_PART]: the file name the file-name window proposes today.
int cmdGsdmlName(const QStringList& args, Cli::Io& io) {
    if (args.size() > 1) {
        io.err << "usage: quorvin-cli gsdml-name [USER_PART]\n";
        return Cli::Usage;
    }
    io.out << ProfinetXml::fileName(args.value(0), QDate::currentDate()) << "\n";
    return Cli::Ok;
}
