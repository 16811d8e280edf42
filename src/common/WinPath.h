#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <string>

// A path for the wide-character Win32 file functions, with native separators. A path too long
// for the ordinary form goes in the long one ("\\?\C:\x", "\\?\UNC\server\share\x"), which
// may exceed MAX_PATH; shorter paths keep the ordinary form, in which reserved names such as
// NUL still mean their devices. Used by the Windows files only.
namespace WinPath {

// Folders are limited to MAX_PATH less a file name of 8.3 form.
constexpr int LongFrom = 248;

inline std::wstring native(const QString& path) {
    QString p = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (p.size() < LongFrom || p.startsWith(QLatin1String("\\\\?\\")))
        ; // short enough, or long already
    else if (p.startsWith(QLatin1String("\\\\")))
        p = QStringLiteral("\\\\?\\UNC\\") + p.mid(2);
    else if (p.size() >= 3 && p.at(1) == QLatin1Char(':') && p.at(2) == QLatin1Char('\\'))
        p = QStringLiteral("\\\\?\\") + p;
    return p.toStdWString();
}

// For a path Windows did not find: ENOTDIR when a file stands where one of its folders should
// be (as POSIX says), otherwise ENOENT.
inline int notFound(const QString& path) {
    QFileInfo parent(QFileInfo(path).absolutePath());
    for (int depth = 0; depth < 256 && !parent.isRoot(); ++depth) {
        if (parent.exists())
            return parent.isDir() ? ENOENT : ENOTDIR;
        parent = QFileInfo(parent.absolutePath());
    }
    return ENOENT;
}

} // namespace WinPath
