#include "cli/CliCommand.h"
#include "hart/HartVariableTable.h"
#include "pargen/ParGenRules.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One project file the check looks at: its name in the configuration folder and the check
// that loads it as its editor does. A check returns an empty text when the file passes (a
// missing file passes), otherwise the message the editor would show.
struct FileCheck {
    const char* fileName;
    QString (*check)(const QString& path, const LangTexts& texts);
};

const FileCheck FileChecks[] = {
    {ParGenFile::FileName, ParGenRules::checkFile},
    {HartVariableTable::FileName, HartVariableTable::checkFile},
};

} // namespace

// check CONFIG_DIR: one "FILE: MESSAGE" line on stdout for every file that fails (the report
// of the check); exit 1 if any fails. Usage errors and a missing folder go to stderr.
int cmdCheck(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("The configuration folder."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1, 1))
        return rc;
    const QString folder = QDir::fromNativeSeparators(line.positional().at(0));
    if (!QFileInfo(folder).isDir()) {
        io.err << "quorvin-cli: " << Cli::printable(line.positional().at(0))
               << " is not a folder\n";
        return Cli::Failed;
    }
    LangTexts texts;
    texts.Set_Default_Texts();
    bool failed = false;
    for (const FileCheck& c : FileChecks) {
        const QString name = QLatin1String(c.fileName);
        const QString message = c.check(folder + QLatin1Char('/') + name, texts);
        if (!message.isEmpty()) {
            io.out << name << ": " << Cli::printable(message) << "\n";
            failed = true;
        }
    }
    return failed ? Cli::Failed : Cli::Ok;
}
