#include "app/UQuorvinFirmWare.h"
#include "common/Workspace.h"
#include "ui/FontWarmUp.h"
#include "ui/MessageBoxes.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    FontWarmUp fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvin"));
    Workspace workspace(QCoreApplication::applicationDirPath());
    MessageBoxes messages;
    TFQuorvinFirmWare mainWindow(workspace, messages);
    mainWindow.start();
    return app.exec();
}
