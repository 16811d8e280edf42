#include "app/UQuorvinFirmWare.h"
#include "common/Console.h"
#include "common/Constants.h"
#include "common/ProgramFolders.h"
#include "common/SafeSave.h"
#include "common/Workspace.h"
#include "ui/FontWarmUp.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

const char Usage[] = "usage: quorvin [--help | --version]\n";

constexpr int WindowLockWaitMs = 3000;

// Answers --help and --version; -1 when the configurator is to start. Called once on the raw
// arguments, before there is a display (so both work without one), and once more on what
// QApplication left after taking its own options (-platform, -style, ...), which rejects
// anything else with exit 2.
int answerCommandLine(const QStringList& arguments, bool final) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        if (!final)
            return -1;
        Console::attachToParent();
        const QString why = parser.errorText().isEmpty() ? QStringLiteral("unexpected argument")
                                                         : parser.errorText();
        Console::write(stderr, ("quorvin: " + why + "\n" + Usage).toUtf8().toStdString());
        return 2;
    }
    if (parser.isSet(help) || parser.isSet(version))
        Console::attachToParent();
    if (parser.isSet(help)) {
        Console::write(stdout, Usage);
        Console::write(
            stdout, "\nThe configurator of the Velmar SW40518 PROFINET / HART Master converter.\n\n"
                    "  -h, --help   prints this help\n"
                    "  --version    prints the program's version\n\n"
                    "Its files (Quorvin.xml, MASTER, PROJECTS, LANGUAGE) live beside the program\n"
                    "in a portable copy. Installed, it keeps them in $XDG_DATA_HOME/Quorvin\n"
                    "(by default ~/.local/share/Quorvin) on Linux and in\n"
                    "%LOCALAPPDATA%\\Quorvin on Windows. quorvin-cli is the command-line tool.\n");
        return 0;
    }
    if (parser.isSet(version)) {
        Console::write(stdout,
                       ("quorvin " + Quorvin::ProgramVersion + "\n").toUtf8().toStdString());
        return 0;
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (const int rc = answerCommandLine(raw, false); rc >= 0)
        return rc;
    FontWarmUp fonts;
    QApplication app(argc, argv);
    if (const int rc = answerCommandLine(QApplication::arguments(), true); rc >= 0)
        return rc;
    QApplication::setApplicationName(QStringLiteral("Quorvin"));
    QApplication::setDesktopFileName(QStringLiteral("com.velmar.Quorvin"));
    // A window waits a few seconds for a folder that another program (a plant run on a slow
    // share) is writing, then asks whether to try again, rather than freezing.
    SafeSave::setLockWait(WindowLockWaitMs);
    const ProgramFolders::Layout folders = ProgramFolders::atStart();
    Workspace workspace(folders.programFolder);
    workspace.shippedUpdater = folders.shippedUpdater;
    MessageBoxes messages(&workspace.Lang_Texts);
    TFQuorvinFirmWare mainWindow(workspace, messages);
    mainWindow.start();
    return app.exec();
}
