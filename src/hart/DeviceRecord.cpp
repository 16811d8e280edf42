/*
 * Decodes the fixed-size HART device records into scan-result rows and builds such records from
 * fields. entries reads the count and the three-byte entries, bounded by both the count and the
 * record's size. decode walks the records, looks each entry up through the UComon tables, and
 * turns each listed variable into a row that repeats its device's address, preamble count and
 * name. build writes the same layout.
 */
#include "hart/DeviceRecord.h"

#include "common/UComon.h"

#include <QtEndian>

namespace DeviceRecord {

namespace {

quint8 byteAt(const QByteArray& record, int offset) {
    // Offsets past the end read as 0, so a short record decodes with zero bytes instead of
    // failing.
    return offset < record.size() ? quint8(record.at(offset)) : 0;
}

QString hex2(quint8 value) {
    // Two uppercase hex digits: 5 -> "05", 171 -> "AB".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QVector<Entry> entries(const QByteArray& record) {
    QVector<Entry> result;
    if (record.size() < EntriesOffset)
        return result;
    const qint32 n = qFromLittleEndian<qint32>(record.constData() + CountOffset);
    // Capped by MaxEntries (293) and by the whole entries that fit; a negative n gives no entries.
    // Example: a 200-byte record holds (200 - 119) / 3 = 27 entries, so n = 50 yields 27.
    const int usable = qMin<qint64>(n, qMin(MaxEntries, int((record.size() - EntriesOffset) / 3)));
    for (int k = 0; k < usable; ++k) {
        const int at = EntriesOffset + 3 * k;
        result.push_back({byteAt(record, at), byteAt(record, at + 1), byteAt(record, at + 2)});
    }
    return result;
}

QVector<Row> decode(int numDevices, const QVector<QByteArray>& devices) {
    QVector<Row> rows;
    // Only records actually present are decoded, even when numDevices is larger.
    const int count = qMin(numDevices, int(devices.size()));
    for (int d = 0; d < count; ++d) {
        const QByteArray& record = devices.at(d);
        Row device;
        device.device = d;
        device.address = QStringLiteral("0x");
        for (int offset : {1, 2, 9, 10, 11})
            device.address += hex2(byteAt(record, offset));
        device.preambles = QString::number(byteAt(record, 3));
        QByteArray name = record.mid(NameOffset, NameSize);
        // A short record gives fewer than NameSize bytes; padding with NUL keeps the name at 32
        // characters.
        name.append(NameSize - name.size(), '\0');
        device.name = QString::fromLatin1(name);
        for (const Entry& entry : entries(record)) {
            bool listed = false;
            const QString variable = UComon::Get_HART_Var_Name(entry.code, &listed);
            if (!listed)
                continue;
            // Each row copies the device fields, so a device with three listed variables gives
            // three rows with the same address and name.
            Row row = device;
            row.variable = variable;
            row.variableCode = entry.code;
            row.classification = UComon::Get_HART_Classification_Text(entry.classification);
            row.unit = UComon::Get_HART_Unit_Text(entry.unit);
            rows.push_back(row);
        }
    }
    return rows;
}

quint32 deviceColor(int device) {
    return device % 2 == 0 ? 0xE0FAFE : 0xA8FFA8;
}

QByteArray build(const Fields& fields) {
    QByteArray record(Size, '\0');
    const int addressOffsets[5] = {1, 2, 9, 10, 11};
    for (int i = 0; i < 5; ++i)
        record[addressOffsets[i]] = char(fields.address[i]);
    record[3] = char(fields.preambles);
    // Longer names are cut to 32 bytes and shorter ones padded with blanks, whereas decode pads a
    // short record's name with NUL.
    QByteArray name = fields.name.left(NameSize);
    name.append(NameSize - name.size(), ' ');
    record.replace(NameOffset, NameSize, name);
    // An explicit count is written even if it differs from the number of entries; entries() then
    // reads unwritten slots as zeros.
    const qint32 n = fields.count.value_or(qint32(fields.entries.size()));
    qToLittleEndian<qint32>(n, record.data() + CountOffset);
    // Entries past MaxEntries are dropped, so the last one ends at offset 997.
    for (int k = 0; k < qMin(int(fields.entries.size()), MaxEntries); ++k) {
        const int at = EntriesOffset + 3 * k;
        record[at] = char(fields.entries[k].code);
        record[at + 1] = char(fields.entries[k].classification);
        record[at + 2] = char(fields.entries[k].unit);
    }
    return record;
}

} // namespace DeviceRecord
