#pragma once

#include "TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QString>

// The golden updater job of tests/data/update (option 0-2, read back 0/1), with its file names
// moved under root and written in the platform's separators, as the updater of that platform
// reads them: "/opt/quorvin/MASTER/Sim40518.sim" stays so on Linux and becomes
// "C:\Temp\x\MASTER\Sim40518.sim" for root "C:/Temp/x" on Windows.
namespace JobGolden {

inline QByteArray read(int option, bool readBack,
                       const QString& root = QStringLiteral("/opt/quorvin")) {
    QString job = QString::fromUtf8(TestFiles::read(TestFiles::data(
        QStringLiteral("update/job_option%1_readback%2.xml").arg(option).arg(int(readBack)))));
    job.replace(QStringLiteral("/opt/quorvin"), root);
    static const QRegularExpression fileName(
        QStringLiteral("<Ope_FileName>([^<]*)</Ope_FileName>"));
    QString native;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = fileName.globalMatch(job); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        native +=
            job.mid(from, m.capturedStart(1) - from) + QDir::toNativeSeparators(m.captured(1));
        from = m.capturedEnd(1);
    }
    return (native + job.mid(from)).toUtf8();
}

} // namespace JobGolden
