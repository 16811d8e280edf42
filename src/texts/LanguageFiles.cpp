#include "texts/LanguageFiles.h"

#include <QDir>
#include <algorithm>

namespace LanguageFiles {

bool isListed(const QFileInfo& entry) {
    if (entry.isSymLink() || !entry.isFile())
        return false;
    if (!(entry.permissions() & QFileDevice::WriteOwner))
        return false;
    const QString name = entry.fileName();
    return !name.startsWith(QLatin1Char('~')) && !name.startsWith(QLatin1String(".~"));
}

QStringList list(const QString& folder) {
    QStringList names;
    const QDir dir(folder);
    if (!dir.exists())
        return names;
    const QFileInfoList entries = dir.entryInfoList(
        {QStringLiteral("*.lng")},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The loader opens name + ".lng" exactly, so other spellings of the extension and a
        // file without a name before it are no language.
        const QString name = entry.fileName();
        if (name.endsWith(QLatin1String(".lng")) && name.size() > 4 && isListed(entry))
            names << name;
    }
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

} // namespace LanguageFiles
