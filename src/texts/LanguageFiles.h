#pragma once

#include <QFileInfo>
#include <QStringList>

// The language files offered in the Options window.
namespace LanguageFiles {

// The "*.lng" files of folder (names with their extension, which is matched exactly, as the
// loader opens it), sorted by name ignoring case.
// Only plain files are listed: folders, symbolic links, other special files, read-only files
// (no write permission for the owner) and temporary copies (names starting with "~" or
// ".~") are left out. A missing folder gives an empty list.
QStringList list(const QString& folder);

// Whether one directory entry may be listed.
bool isListed(const QFileInfo& entry);

} // namespace LanguageFiles
