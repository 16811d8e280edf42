/*
 * Reads and writes whole files for tests, and builds paths into the test data folder given by the
 * QUORVIN_TEST_DATA macro, which the build must define.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Small file helpers for tests.
namespace TestFiles {

inline bool write(const QString& path, const QByteArray& bytes) {
    // Creates missing parent folders first, so a test can write into a folder that does not exist
    // yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as a failure.
    return f.write(bytes) == bytes.size();
}

inline QByteArray read(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty, and the caller cannot tell that from an empty
    // file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline QString data(const QString& name) {
    return QStringLiteral(QUORVIN_TEST_DATA) + QLatin1Char('/') + name;
}

} // namespace TestFiles
