#pragma once

#include <QDir>
#include <QString>
#include <string>

// A path for the wide-character Win32 file functions: native separators, and absolute paths in
// their long form ("\\?\C:\x", "\\?\UNC\server\share\x") so they may exceed MAX_PATH.
// Used by the Windows files only.
namespace WinPath {

inline std::wstring native(const QString& path) {
    QString p = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (p.startsWith(QLatin1String("\\\\?\\")))
        ; // already long
    else if (p.startsWith(QLatin1String("\\\\")))
        p = QStringLiteral("\\\\?\\UNC\\") + p.mid(2);
    else if (p.size() >= 3 && p.at(1) == QLatin1Char(':') && p.at(2) == QLatin1Char('\\'))
        p = QStringLiteral("\\\\?\\") + p;
    return p.toStdWString();
}

} // namespace WinPath
