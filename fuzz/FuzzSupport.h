#pragma once

// Shared by the fuzz targets: a scratch folder for inputs that the code under test reads from
// a file, the default text table, and the property check that turns a violation into a finding.

#include "texts/ULanguage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// A violated property aborts, so libFuzzer stops and keeps the input as a finding.
#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property violated: %s (%s:%d)\n", what, __FILE__, __LINE__);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace Fuzz {

inline QByteArray bytes(const unsigned char* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A folder of this process for the files a target writes and reads back.
inline QString scratch(const QString& name) {
    static QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid(), "scratch folder");
    return dir.filePath(name);
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file opens");
    FUZZ_CHECK(file.write(bytes) == bytes.size(), "scratch file written");
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), "written file opens");
    return file.readAll();
}

inline const LangTexts& defaultTexts() {
    static const LangTexts texts = [] {
        LangTexts t;
        t.Set_Default_Texts();
        return t;
    }();
    return texts;
}

} // namespace Fuzz
