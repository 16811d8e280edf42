#include "update/ProgramRun.h"

#include "common/ProgramFolders.h"
#include "update/UpdateJob.h"

#include <QDir>
#include <QFile>

namespace ProgramRun {

QString updaterProgram(const QString& pathProgram) {
    return pathProgram + QLatin1Char('/') + ProgramFolders::updaterFileName();
}

UpdaterCommand updaterCommand(const QString& pathProgram, const QString& shippedUpdater) {
    const QString own = updaterProgram(pathProgram);
    if (QFile::exists(own) || shippedUpdater.isEmpty() || !QFile::exists(shippedUpdater))
        return {own, QString()};
    // One argument whatever the path holds: quoted, with a literal quote written as three.
    QString job = QDir::toNativeSeparators(pathProgram + QLatin1Char('/') + UpdateJob::FileName);
    job.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return {shippedUpdater, QLatin1Char('"') + job + QLatin1Char('"')};
}

} // namespace ProgramRun
