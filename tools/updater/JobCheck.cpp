/*
 * Checks a job file for the updater tool. checkJob loads the XML, reads the converter address and
 * port, then walks each Operation, requiring a file name, a start address of 0 or more, and a
 * readable regular file. Files whose lower-case names match the two bank names get their layout
 * checked by checkParameterBlock or checkHartBank; any other file passes on existing alone. Each
 * fault adds one line to Report::errors and skips its operation, while each good operation adds
 * one line to Report::loads.
 */
#include "JobCheck.h"

#include "common/NumberReader.h"
#include "common/ProjectXml.h"
#include "image/BankLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace JobCheck {

namespace {

namespace Block = BankLayout::ParameterBlock;
namespace Header = BankLayout::Header;
namespace Record = BankLayout::Record;

// Callers keep offset plus 4 inside bytes through their size checks before calling.
quint32 u32At(const QByteArray& bytes, qint64 offset) {
    return quint32(BankLayout::get(bytes.constData(), int(offset), 4));
}

// Example: 28672 gives "0x7000".
QString hex(quint64 value) {
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

} // namespace

QString checkParameterBlock(const QByteArray& bytes) {
    // The size must equal Block::Size exactly; only then are the sum and the stored value read.
    if (bytes.size() != Block::Size)
        return QStringLiteral("%1 bytes instead of %2").arg(bytes.size()).arg(Block::Size);
    const quint32 sum = BankLayout::checksum(bytes.constData());
    const quint32 stored = u32At(bytes, Block::Checksum);
    if (sum != stored)
        return QStringLiteral("checksum %1 does not match %2 stored at %3")
            .arg(hex(sum), hex(stored))
            .arg(Block::Checksum);
    return QString();
}

QString checkHartBank(const QByteArray& bytes) {
    const qint64 size = bytes.size();
    if (size < Header::Size)
        return QStringLiteral("%1 bytes, shorter than its %2-byte header")
            .arg(size)
            .arg(Header::Size);
    // The end of the records is computed in 64 bits, so a huge count cannot wrap round to a small
    // end and pass.
    const quint64 records = u32At(bytes, Header::VarNumber);
    const quint64 recordsEnd = Header::Size + Record::Size * records;
    if (recordsEnd > quint64(size))
        return QStringLiteral("%1 bytes cannot hold the %2 records its header counts")
            .arg(size)
            .arg(records);
    quint64 expected = recordsEnd;
    // Adds each record's params_length. Example: two records of 10 and 6 require Header::Size + 2
    // × Record::Size + 16 bytes, not one more or less.
    for (quint64 k = 0; k < records; ++k)
        expected += u32At(bytes, qint64(Header::Size + Record::Size * k + Record::ParamsLength));
    if (expected != quint64(size))
        return QStringLiteral("%1 bytes where its header and records give %2")
            .arg(size)
            .arg(expected);
    return QString();
}

Report checkJob(const QString& jobFile) {
    Report report;
    QDomDocument doc;
    const FileOutcome read = ProjectXml::loadDocument(jobFile, doc);
    // A job that cannot be loaded gives this one error and no loads.
    if (!read) {
        report.errors << read.message();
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
    // A missing address is an error, but the operations are still checked and listed, so ok()
    // fails while loads can still be shown.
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
        // isFile turns away folders and other non-regular paths before they are opened.
        if (!QFileInfo(file).isFile() || !image.open(QIODevice::ReadOnly)) {
            report.errors << QStringLiteral("operation %1: %2: missing").arg(index).arg(native);
            continue;
        }
        const QByteArray bytes = image.readAll();
        const QString name = QFileInfo(file).fileName().toLower();
        QString fault;
        if (name == QLatin1String(BankLayout::Bank1FileName))
            fault = checkParameterBlock(bytes);
        else if (name == QLatin1String(BankLayout::Bank2FileName))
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
    // index counts every Operation element, good or failed, so this error appears only when there
    // is none at all.
    if (index == 0)
        report.errors << QStringLiteral("the job has no operation");
    return report;
}

} // namespace JobCheck
