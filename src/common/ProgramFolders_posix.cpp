/*
 * The Linux side of the folder rules. The updater's name has no extension, and the user folder
 * follows the XDG base directory variables. An installation is recognised by the folder layout
 * alone: a folder named bin whose parent holds share/quorvin.
 */
#include "common/ProgramFoldersPlatform.h"

#include <QDir>
#include <QFileInfo>

namespace ProgramFolders {

QString updaterFileName() {
    return QStringLiteral("Ethernet_Update");
}

} // namespace ProgramFolders

namespace ProgramFolders::Platform {

// $XDG_DATA_HOME/Quorvin; a relative or empty XDG_DATA_HOME is ignored, as the base directory
// rules say, for $HOME/.local/share.
QString userDataFolder(const QProcessEnvironment& env) {
    QString base = env.value(QStringLiteral("XDG_DATA_HOME"));
    // With XDG_DATA_HOME=data and HOME=/home/u, this gives /home/u/.local/share/Quorvin.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        QString home = env.value(QStringLiteral("HOME"));
        if (home.isEmpty())
            home = QDir::homePath();
        base = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(base + QStringLiteral("/Quorvin"));
}

// <prefix>/bin with <prefix>/share/quorvin beside it.
bool installed(const QString& executableFolder, const QProcessEnvironment&, Layout* layout) {
    // For /usr/bin the prefix is /usr, so languages come from /usr/share/quorvin/LANGUAGE and the
    // updater from /usr/lib/quorvin; the environment is not consulted.
    const QString prefix = QDir::cleanPath(executableFolder + QStringLiteral("/.."));
    if (QFileInfo(executableFolder).fileName() != QLatin1String("bin") ||
        !QFileInfo(prefix + QStringLiteral("/share/quorvin")).isDir())
        return false;
    layout->shippedLanguage = prefix + QStringLiteral("/share/quorvin/LANGUAGE");
    layout->shippedUpdater = prefix + QStringLiteral("/lib/quorvin/") + updaterFileName();
    return true;
}

} // namespace ProgramFolders::Platform
