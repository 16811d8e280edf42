#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Fixture configurations of tests/data/image/<name>/: their ParGen.xml and HART_Variables.xml
// (either may be missing) and the bank files they must compile to, in expected/.
namespace ImageFixtures {

inline QString folder(const QString& name) {
    return TestFiles::data(QStringLiteral("image/") + name);
}

// Copies the fixture's project files into configFolder (created when missing).
inline bool copyInto(const QString& name, const QString& configFolder) {
    QDir().mkpath(configFolder);
    for (const char* file : {"ParGen.xml", "HART_Variables.xml"}) {
        const QString from = folder(name) + QLatin1Char('/') + QLatin1String(file);
        const QString to = configFolder + QLatin1Char('/') + QLatin1String(file);
        QFile::remove(to);
        if (QFile::exists(from) && !QFile::copy(from, to))
            return false;
    }
    return true;
}

inline QByteArray expected(const QString& name, const QString& bank) {
    return TestFiles::read(folder(name) + QStringLiteral("/expected/") + bank);
}

} // namespace ImageFixtures
