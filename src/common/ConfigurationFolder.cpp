/*
 * Joins a configuration folder's path with its fixed file names and judges whether a path is a
 * configuration folder. The constructor normalises the path once. Every accessor builds its path
 * through fileIn, which refuses any name that could leave the folder, and bank1 and bank2 nest
 * under bin(). whyNotConfiguration checks links, existence and kind before it looks for any of the
 * three marks. load reads both files only after SafeSave::Settled has succeeded for the folder.
 */
#include "common/ConfigurationFolder.h"

#include "common/SafeSave.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariablesFormat.h"
#include "image/BankLayout.h"
#include "pargen/ParGenFile.h"

#include <QDir>
#include <QFileInfo>

ConfigurationFolder::ConfigurationFolder(const QString& path)
    : m_path(QDir::fromNativeSeparators(path)) {
    while (m_path.size() > 1 && m_path.endsWith(QLatin1Char('/')) &&
           !(m_path.size() == 3 && m_path.at(1) == QLatin1Char(':')))
        m_path.chop(1);
}

QString ConfigurationFolder::parGen() const {
    return fileIn(m_path, QLatin1String(ParGenFile::FileName));
}

QString ConfigurationFolder::hartVariables() const {
    return fileIn(m_path, QLatin1String(HartVariablesFormat::FileName));
}

QString ConfigurationFolder::bin() const {
    return fileIn(m_path, QStringLiteral("bin"));
}

QString ConfigurationFolder::bank1() const {
    // An empty path gives an empty bin(), and fileIn turns that into an empty bank path as well.
    return fileIn(bin(), QLatin1String(BankLayout::Bank1FileName));
}

QString ConfigurationFolder::bank2() const {
    return fileIn(bin(), QLatin1String(BankLayout::Bank2FileName));
}

bool ConfigurationFolder::isPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Both separators are refused, so a backslash cannot nest a name on Windows; so are characters
    // below 32 and DEL (127).
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 ||
            c.unicode() == 127)
            return false;
    }
    return true;
}

QString ConfigurationFolder::fileIn(const QString& folder, const QString& name) {
    if (!isPlainName(name) || folder.isEmpty())
        return QString();
    // A folder that already ends in '/', such as "/" or "C:/", gets no second slash: "/" gives
    // "/ParGen.xml".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString ConfigurationFolder::whyNotConfiguration() const {
    const QFileInfo folder(m_path);
    // exists() follows links, so a link that reports not existing has no reachable target. Up to
    // 40 hops are followed, and a path that is still a link after them counts as a loop.
    if (folder.isSymLink() && !folder.exists()) {
        // A link to nothing, or links that lead round in a loop.
        QFileInfo link = folder;
        for (int hop = 0; hop < 40 && link.isSymLink(); ++hop)
            link = QFileInfo(link.symLinkTarget());
        return link.isSymLink() ? QStringLiteral("a loop of links, no configuration folder")
                                : QStringLiteral("a link to a folder that is not there");
    }
    if (m_path.isEmpty() || !folder.exists())
        return QStringLiteral("no such configuration folder");
    if (!folder.isDir())
        return QStringLiteral("not a folder, no configuration folder");
    const QFileInfo bin(this->bin());
    const auto present = [](const QString& path) {
        const QFileInfo info(path);
        // A dangling link at a file's name still counts as that file being there.
        return info.exists() || info.isSymLink();
    };
    // bin/ counts only as a real folder; a link to a folder is not enough.
    if (present(parGen()) || present(hartVariables()) || (bin.isDir() && !bin.isSymLink()))
        return QString();
    return QStringLiteral(
        "not a configuration folder (no ParGen.xml, HART_Variables.xml or bin/ folder)");
}

ConfigurationFolder::Contents ConfigurationFolder::load() const {
    Contents contents;
    const SafeSave::Settled settled(m_path);
    // When the folder cannot be settled, both outcomes carry that failure, nothing is read, and
    // the contents keep their default-constructed values.
    if (!settled.outcome()) {
        contents.parGenRead = settled.outcome();
        contents.hartRead = settled.outcome();
        return contents;
    }
    // Both reads happen while settled is alive, so they see one state of the folder.
    contents.parGenRead = ParGenFile::load(parGen(), contents.parGen);
    contents.hartRead =
        HartVariableFile::load(hartVariables(), contents.table, &contents.ignoredRows);
    return contents;
}
