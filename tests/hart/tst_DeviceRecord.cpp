/*
 * Checks how fixed-size device records decode into table rows. Each test builds a record with
 * DeviceRecord::build from Fields, sometimes overwrites bytes in it, and compares the Rows that
 * decode returns for a device count and a list of records. Rows come only from entries whose
 * variable code the decoder knows. Each row carries the index of its record and takes a colour
 * from deviceColor by that index. The entry count stored in a record is clamped to the slots the
 * record can hold.
 */
#include "hart/DeviceRecord.h"

#include <QtEndian>
#include <QtTest>

using DeviceRecord::Entry;
using DeviceRecord::Fields;

class TestDeviceRecord : public QObject {
    Q_OBJECT
private slots:
    void decodesOneRowPerListedVariable();
    void coloursAlternateByDeviceIndex();
    void codeTexts_data();
    void codeTexts();
    void entryCount_data();
    void entryCount();
    void deviceCountBounds();
};

void TestDeviceRecord::decodesOneRowPerListedVariable() {
    Fields f;
    const quint8 address[5] = {0x26, 0x06, 0x12, 0x34, 0xAB};
    std::copy(address, address + 5, f.address);
    f.preambles = 5;
    // Each entry is a code, a classification and a unit. The middle entry's code 5 yields no row,
    // so only two rows come back, the second from the third entry.
    f.entries = {{246, 65, 7}, {5, 65, 7}, {247, 64, 32}};
    QByteArray record = DeviceRecord::build(f);
    // A name with control characters and no padding by the converter: all 32 kept.
    const QByteArray name = QByteArray("PT\0\x01", 4) + QByteArray(26, 'n') + "\xE9!";
    // The name is written over the built record, so decode sees these raw 32 bytes rather than
    // anything build would write there.
    record.replace(DeviceRecord::NameOffset, 32, name);

    const QVector<DeviceRecord::Row> rows = DeviceRecord::decode(1, {record});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].address, QStringLiteral("0x26061234AB"));
    QCOMPARE(rows[0].preambles, QStringLiteral("5"));
    QCOMPARE(rows[0].name.size(), 32);
    // The bytes are taken as Latin-1, so NUL, 0x01 and 0xE9 each become one character and the
    // length stays 32.
    QCOMPARE(rows[0].name, QString::fromLatin1(name));
    QCOMPARE(rows[0].variable, QStringLiteral("Primary Variable"));
    QCOMPARE(rows[0].classification, QStringLiteral("Pressure"));
    QCOMPARE(rows[0].unit, QStringLiteral("bar (bars)"));
    QCOMPARE(rows[1].variable, QStringLiteral("Secondary Variable"));
    QCOMPARE(rows[1].classification, QStringLiteral("Temperature"));
    QCOMPARE(rows[1].unit, QStringLiteral("°C (degrees Celsius)"));

    // The bytes sit where the record layout says.
    QCOMPARE(quint8(record[1]), quint8(0x26));
    QCOMPARE(quint8(record[11]), quint8(0xAB));
    QCOMPARE(quint8(record[3]), quint8(5));
    // The entry count is a little-endian 32-bit value at offset 115, and entries follow from 119
    // in three-byte slots. The third entry's code therefore sits at 119 + 3 × 2 = 125.
    QCOMPARE(qFromLittleEndian<qint32>(record.constData() + 115), 3);
    QCOMPARE(quint8(record[119 + 3 * 2]), quint8(247));
}

void TestDeviceRecord::coloursAlternateByDeviceIndex() {
    Fields listed;
    listed.entries = {{246, 0, 0}};
    Fields unlisted;
    unlisted.entries = {{12, 0, 0}};
    const QByteArray a = DeviceRecord::build(listed);
    const QByteArray none = DeviceRecord::build(unlisted);
    // The device count is 4 and four records are given; the third record holds only code 12, which
    // yields no row.
    const QVector<DeviceRecord::Row> rows = DeviceRecord::decode(4, {a, a, none, a});
    QCOMPARE(rows.size(), 3);
    // device is the index of the record in the list, not of the row, so rows[2] comes from the
    // fourth record and gets index 3.
    QCOMPARE(rows[0].device, 0);
    QCOMPARE(rows[1].device, 1);
    QCOMPARE(rows[2].device, 3);
    QCOMPARE(DeviceRecord::deviceColor(rows[0].device), 0xE0FAFEu);
    QCOMPARE(DeviceRecord::deviceColor(rows[1].device), 0xA8FFA8u);
    // Device 2 has no row, yet device 3 keeps the colour of an odd index.
    QCOMPARE(DeviceRecord::deviceColor(rows[2].device), 0xA8FFA8u);
}

void TestDeviceRecord::codeTexts_data() {
    QTest::addColumn<int>("classification");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("classificationText");
    QTest::addColumn<QString>("unitText");
    // A code without a text comes back as its decimal number, as 112 and 157 show, while 92 and
    // unit 0 have texts of their own.
    QTest::newRow("92, 0") << 92 << 0 << "Reserved"
                           << "0";
    QTest::newRow("112, 156") << 112 << 156 << "112"
                              << "dB (Decibel)";
    QTest::newRow("0, 157") << 0 << 157 << "Device Variable Not Classified"
                            << "157";
    QTest::newRow("111, 38") << 111 << 38 << "Miscellaneous"
                             << "Hk (hertz)";
}

void TestDeviceRecord::codeTexts() {
    QFETCH(int, classification);
    QFETCH(int, unit);
    Fields f;
    // Code 250 yields a row, so every case gets exactly one row whatever its classification and
    // unit.
    f.entries = {{250, quint8(classification), quint8(unit)}};
    const QVector<DeviceRecord::Row> rows = DeviceRecord::decode(1, {DeviceRecord::build(f)});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].variable, QStringLiteral("Not Used"));
    QTEST(rows[0].classification, "classificationText");
    QTEST(rows[0].unit, "unitText");
}

void TestDeviceRecord::entryCount_data() {
    QTest::addColumn<qint32>("n");
    QTest::addColumn<int>("rows");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("negative") << -1 << 0;
    QTest::newRow("most negative") << qint32(INT_MIN) << 0;
    // 293 slots fill the record up to 119 + 293 × 3 = 998 of its 1000 bytes. Any larger count
    // reads as 293, and zero or any negative count reads as none.
    QTest::newRow("full record") << 293 << 293;
    QTest::newRow("beyond the record") << 294 << 293;
    QTest::newRow("huge") << qint32(INT_MAX) << 293;
}

void TestDeviceRecord::entryCount() {
    QFETCH(qint32, n);
    QFETCH(int, rows);
    // Every entry slot holds a listed code, so every entry read gives a row.
    Fields f;
    f.entries = QVector<Entry>(DeviceRecord::MaxEntries, Entry{246, 64, 32});
    // count is set apart from entries, so the stored count can disagree with the number of slots
    // filled.
    f.count = n;
    const QByteArray record = DeviceRecord::build(f);
    QCOMPARE(record.size(), 1000);
    QCOMPARE(DeviceRecord::entries(record).size(), rows);
    QCOMPARE(DeviceRecord::decode(1, {record}).size(), rows);
}

void TestDeviceRecord::deviceCountBounds() {
    Fields f;
    f.entries = {{246, 0, 0}};
    const QByteArray a = DeviceRecord::build(f);
    // A device count of zero or below yields no rows even though a record is given.
    QVERIFY(DeviceRecord::decode(0, {a}).isEmpty());
    QVERIFY(DeviceRecord::decode(-2, {a}).isEmpty());
    // A count beyond the records given reads only those.
    QCOMPARE(DeviceRecord::decode(5, {a, a}).size(), 2);
    // A short record (not from the worker, which pads) reads as if padded with zeros.
    QCOMPARE(DeviceRecord::decode(1, {a.left(122)}).size(), 1);
    // 122 bytes end just after the first slot (119 + 3), so one row comes back. 60 bytes stop
    // before the count at 115, which then reads as zero.
    QCOMPARE(DeviceRecord::decode(1, {a.left(60)}).size(), 0);
}

QTEST_APPLESS_MAIN(TestDeviceRecord)
#include "tst_DeviceRecord.moc"
