/*
 * Chooses the program's folders at start. resolve cleans the executable folder, asks the platform
 * whether it is an installation and otherwise probes whether it can be written; either case moves
 * the files to the user's data folder. prepare then fills that folder's LANGUAGE with shipped
 * files, and atStart runs the two in that order.
 */
#include "common/ProgramFolders.h"

#include "common/ProgramFoldersPlatform.h"
#include "common/ProjectXml.h"
#include "common/SafeSave.h"
#include "texts/ULanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace ProgramFolders {

namespace {

// QTemporaryFile makes a uniquely named file and removes it when probe goes out of scope, so a
// successful open shows the folder can be written and leaves nothing behind.
bool canWriteIn(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.quorvin-write-test-XXXXXX"));
    return probe.open();
}

} // namespace

Layout resolve(const QString& executableFolder, const QProcessEnvironment& env) {
    const QString exe = QDir::cleanPath(QDir::fromNativeSeparators(executableFolder));
    Layout layout;
    if (Platform::installed(exe, env, &layout)) {
        layout.userFolder = true;
    } else if (!canWriteIn(exe)) {
        layout.userFolder = true;
        layout.shippedLanguage = exe + QStringLiteral("/LANGUAGE");
        layout.shippedUpdater = exe + QLatin1Char('/') + updaterFileName();
    }
    layout.programFolder = layout.userFolder ? Platform::userDataFolder(env) : exe;
    return layout;
}

void prepare(const Layout& layout) {
    if (!layout.userFolder)
        return;
    const QString language = layout.programFolder + QStringLiteral("/LANGUAGE");
    // mkpath also creates programFolder and its parents.
    QDir().mkpath(language);
    if (layout.shippedLanguage.isEmpty())
        return;
    const QDir shipped(layout.shippedLanguage);
    for (const QFileInfo& file : shipped.entryInfoList(QDir::Files | QDir::Readable)) {
        const QString target = language + QLatin1Char('/') + file.fileName();
        // A symbolic link at target counts as taken even when it points at nothing, so it is left
        // as it is.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // Shipped languages and flags are read with the language files' bound.
        QByteArray bytes;
        const FileOutcome read =
            ProjectXml::readBytes(file.filePath(), LangTexts::MaxLanguageFileSize, bytes);
        // A failed read is passed on as the outcome, so one warning covers both reading and
        // writing.
        const FileOutcome copied = read ? SafeSave::write(target, bytes) : read;
        // The language stays missing from the list; the program itself goes on.
        if (!copied)
            qWarning("%s", qUtf8Printable(copied.message()));
    }
}

Layout atStart() {
    const Layout layout =
        resolve(QCoreApplication::applicationDirPath(), QProcessEnvironment::systemEnvironment());
    prepare(layout);
    return layout;
}

} // namespace ProgramFolders
