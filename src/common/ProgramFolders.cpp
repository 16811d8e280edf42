#include "common/ProgramFolders.h"

#include "common/ProjectXml.h"
#include "texts/ULanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace ProgramFolders {

namespace {

bool canWriteIn(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.quorvin-write-test-XXXXXX"));
    return probe.open();
}

// $XDG_DATA_HOME/Quorvin; a relative or empty XDG_DATA_HOME is ignored, as the base directory
// rules say, for $HOME/.local/share.
QString userDataFolder(const QProcessEnvironment& env) {
    QString base = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        QString home = env.value(QStringLiteral("HOME"));
        if (home.isEmpty())
            home = QDir::homePath();
        base = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(base + QStringLiteral("/Quorvin"));
}

QString updaterName() {
#ifdef Q_OS_WIN
    return QStringLiteral("Ethernet_Update.exe");
#else
    return QStringLiteral("Ethernet_Update");
#endif
}

} // namespace

Layout resolve(const QString& executableFolder, const QProcessEnvironment& env) {
    const QString exe = QDir::cleanPath(QDir::fromNativeSeparators(executableFolder));
    Layout layout;
    const QFileInfo exeInfo(exe);
    const QString prefix = QDir::cleanPath(exe + QStringLiteral("/.."));
    if (exeInfo.fileName() == QLatin1String("bin") &&
        QFileInfo(prefix + QStringLiteral("/share/quorvin")).isDir()) {
        layout.userFolder = true;
        layout.shippedLanguage = prefix + QStringLiteral("/share/quorvin/LANGUAGE");
        layout.shippedUpdater = prefix + QStringLiteral("/lib/quorvin/") + updaterName();
    } else if (!canWriteIn(exe)) {
        layout.userFolder = true;
        layout.shippedLanguage = exe + QStringLiteral("/LANGUAGE");
        layout.shippedUpdater = exe + QLatin1Char('/') + updaterName();
    }
    layout.programFolder = layout.userFolder ? userDataFolder(env) : exe;
    return layout;
}

void prepare(const Layout& layout) {
    if (!layout.userFolder)
        return;
    const QString language = layout.programFolder + QStringLiteral("/LANGUAGE");
    QDir().mkpath(language);
    if (layout.shippedLanguage.isEmpty())
        return;
    const QDir shipped(layout.shippedLanguage);
    for (const QFileInfo& file : shipped.entryInfoList(QDir::Files | QDir::Readable)) {
        const QString target = language + QLatin1Char('/') + file.fileName();
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // Shipped languages and flags are read with the language files' bound.
        QByteArray bytes;
        if (ProjectXml::readFile(file.filePath(), LangTexts::MaxLanguageFileSize, bytes, nullptr) ==
            ProjectXml::Read::Done)
            ProjectXml::saveFile(target, bytes, nullptr);
    }
}

Layout atStart() {
    const Layout layout =
        resolve(QCoreApplication::applicationDirPath(), QProcessEnvironment::systemEnvironment());
    prepare(layout);
    return layout;
}

} // namespace ProgramFolders
