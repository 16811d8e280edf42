#include "common/ProgramFoldersPlatform.h"

#include <QDir>

namespace ProgramFolders {

QString updaterFileName() {
    return QStringLiteral("Ethernet_Update.exe");
}

} // namespace ProgramFolders

namespace ProgramFolders::Platform {

// %LOCALAPPDATA%\Quorvin, or its usual place under the user's profile when the variable is
// missing.
QString userDataFolder(const QProcessEnvironment& env) {
    QString base = QDir::fromNativeSeparators(env.value(QStringLiteral("LOCALAPPDATA")));
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        QString profile = QDir::fromNativeSeparators(env.value(QStringLiteral("USERPROFILE")));
        if (profile.isEmpty())
            profile = QDir::homePath();
        base = profile + QStringLiteral("/AppData/Local");
    }
    return QDir::cleanPath(base + QStringLiteral("/Quorvin"));
}

// Anywhere under Program Files: the installer puts the program there, and the folder belongs
// to the administrator even where this user happens to be allowed to write in it.
bool installed(const QString& executableFolder, const QProcessEnvironment& env, Layout* layout) {
    for (const char* variable : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
        const QString root =
            QDir::cleanPath(QDir::fromNativeSeparators(env.value(QString::fromLatin1(variable))));
        if (root.isEmpty() || root == QLatin1String("."))
            continue;
        if (executableFolder.compare(root, Qt::CaseInsensitive) == 0 ||
            executableFolder.startsWith(root + QLatin1Char('/'), Qt::CaseInsensitive)) {
            layout->shippedLanguage = executableFolder + QStringLiteral("/LANGUAGE");
            layout->shippedUpdater = executableFolder + QLatin1Char('/') + updaterFileName();
            return true;
        }
    }
    return false;
}

} // namespace ProgramFolders::Platform
