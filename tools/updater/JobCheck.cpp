#include "JobCheck.h"

#include "common/NumberReader.h"
#include "common/ProjectXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace JobCheck {

namespace {

constexpr int ParameterBlockSize = 2048;
constexpr int ChecksumOffset = 2044;
constexpr int HartHeaderSize = 36;
constexpr int HartRecordSize = 76;
constexpr int ParamsLengthOffset = 64;

quint32 u32At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

QString hex(quint64 value) {
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

} // namespace

QString checkParameterBlock(const QByteArray& bytes) {
    if (bytes.size() != ParameterBlockSize)
        return QStringLiteral("%1 bytes instead of %2").arg(bytes.size()).arg(ParameterBlockSize);
    quint32 sum = 0;
    for (int i = 0; i < ChecksumOffset; ++i)
        sum += quint8(bytes.at(i));
    const quint32 stored = u32At(bytes, ChecksumOffset);
    if (sum != stored)
        return QStringLiteral("checksum %1 does not match %2 stored at %3")
            .arg(hex(sum), hex(stored))
            .arg(ChecksumOffset);
    return QString();
}

QString checkHartBank(const QByteArray& bytes) {
    const qint64 size = bytes.size();
    if (size < HartHeaderSize)
        return QStringLiteral("%1 bytes, shorter than its %2-byte header")
            .arg(size)
            .arg(HartHeaderSize);
    const quint64 records = u32At(bytes, 0);
    const quint64 recordsEnd = HartHeaderSize + HartRecordSize * records;
    if (recordsEnd > quint64(size))
        return QStringLiteral("%1 bytes cannot hold the %2 records its header counts")
            .arg(size)
            .arg(records);
    quint64 expected = recordsEnd;
    for (quint64 k = 0; k < records; ++k)
        expected +=
            u32At(bytes, qsizetype(HartHeaderSize + HartRecordSize * k + ParamsLengthOffset));
    if (expected != quint64(size))
        return QStringLiteral("%1 bytes where its header and records give %2")
            .arg(size)
            .arg(expected);
    return QString();
}

Report checkJob(const QString& jobFile) {
    Report report;
    QDomDocument doc;
    QString error;
    if (!ProjectXml::loadFile(jobFile, doc, &error)) {
        report.errors << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(jobFile), error);
        return report;
    }
    const QDomElement root = ProjectXml::root(doc);
    if (root.tagName() != QLatin1String("Ethernet_Update")) {
        report.errors
            << QStringLiteral("%1: no Ethernet_Update job").arg(QDir::toNativeSeparators(jobFile));
        return report;
    }
    const QString ip =
        ProjectXml::childText(root, QStringLiteral("IP_Address_Dev")).value_or(QString());
    const QString port =
        ProjectXml::childText(root, QStringLiteral("Boot_Port")).value_or(QString());
    if (ip.isEmpty())
        report.errors << QStringLiteral("no converter address (IP_Address_Dev)");

    int index = 0;
    const QDomElement operations = root.firstChildElement(QStringLiteral("Operations"));
    for (QDomElement op = operations.firstChildElement(QStringLiteral("Operation")); !op.isNull();
         op = op.nextSiblingElement(QStringLiteral("Operation"))) {
        ++index;
        const QString file = QDir::fromNativeSeparators(
            ProjectXml::childText(op, QStringLiteral("Ope_FileName")).value_or(QString()));
        const QString startText =
            ProjectXml::childText(op, QStringLiteral("Ope_Start_Address")).value_or(QString());
        const std::optional<qint64> start = NumberReader::readInt64(startText);
        const QString native = QDir::toNativeSeparators(file);
        if (file.isEmpty()) {
            report.errors << QStringLiteral("operation %1: no file").arg(index);
            continue;
        }
        if (!start || *start < 0) {
            report.errors << QStringLiteral("operation %1: no start address (\"%2\")")
                                 .arg(index)
                                 .arg(startText);
            continue;
        }
        QFile image(file);
        if (!QFileInfo(file).isFile() || !image.open(QIODevice::ReadOnly)) {
            report.errors << QStringLiteral("operation %1: %2: missing").arg(index).arg(native);
            continue;
        }
        const QByteArray bytes = image.readAll();
        const QString name = QFileInfo(file).fileName().toLower();
        QString fault;
        if (name == QLatin1String("bank1.bin"))
            fault = checkParameterBlock(bytes);
        else if (name == QLatin1String("bank2.bin"))
            fault = checkHartBank(bytes);
        if (!fault.isEmpty()) {
            report.errors << QStringLiteral("operation %1: %2: %3").arg(index).arg(native, fault);
            continue;
        }
        const QString readBack =
            ProjectXml::childText(op, QStringLiteral("Ope_Read_Back")).value_or(QString());
        const QString goToApp =
            ProjectXml::childText(op, QStringLiteral("Ope_GoToApp_After")).value_or(QString());
        report.loads << QStringLiteral("operation %1: would load %2 (%3 bytes) at %4 into %5:%6, "
                                       "read back %7, start application after %8")
                            .arg(index)
                            .arg(native)
                            .arg(bytes.size())
                            .arg(hex(quint64(*start)), ip, port, readBack, goToApp);
    }
    if (index == 0)
        report.errors << QStringLiteral("the job has no operation");
    return report;
}

} // namespace JobCheck
