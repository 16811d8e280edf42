#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

// The 1000-byte description of one HART device that the converter returns for each device
// found by a scan, and its decoding into the rows of the scan result: one row per device
// variable whose code the device-variable table lists.
//
// Layout (offsets from 0, numbers little-endian):
//   1, 2, 9, 10, 11  long address bytes 1 to 5      3   preamble count
//   61 .. 92         device name, 32 characters     115 N, signed 32-bit entry count
//   119 + 3k         entry k: variable code, classification code, unit code (k < N, k < 293)
namespace DeviceRecord {

constexpr int Size = 1000;
constexpr int NameOffset = 61;
constexpr int NameSize = 32;
constexpr int CountOffset = 115;
constexpr int EntriesOffset = 119;
// Entries that fit inside the record: offsets 119 to 997.
constexpr int MaxEntries = (Size - EntriesOffset) / 3;

struct Entry {
    quint8 code = 0;
    quint8 classification = 0;
    quint8 unit = 0;
};

// The fields of one record, as the converter fills them.
struct Fields {
    quint8 address[5] = {0, 0, 0, 0, 0};
    quint8 preambles = 0;
    QByteArray name; // up to 32 bytes; shorter names are padded with blanks
    // N as written; without a value, the number of entries. Entries beyond the record are
    // never written.
    std::optional<qint32> count;
    QVector<Entry> entries;
};

// One result row: the device it came from and the texts of grid columns 2 to 7.
struct Row {
    int device = 0;
    QString address;        // "0x26061234AB"
    QString preambles;      // "5"
    QString name;           // the 32 name characters, nothing trimmed
    QString variable;       // "Primary Variable"
    QString classification; // "Pressure"
    QString unit;           // "bar (bars)"
    quint8 variableCode = 0;
};

// The entries a record carries: none for N <= 0, at most MaxEntries however large N is.
QVector<Entry> entries(const QByteArray& record);

// The rows of records 0 .. numDevices - 1 (numDevices <= 0: none), listed variables only,
// in record and entry order.
QVector<Row> decode(int numDevices, const QVector<QByteArray>& devices);

// Background (0xRRGGBB) of columns 2 to 7 for the rows of device d: E0FAFE for even d,
// A8FFA8 for odd.
quint32 deviceColor(int device);

// Builds a record from its fields (the converter's side; used by the simulator and tests).
QByteArray build(const Fields& fields);

} // namespace DeviceRecord
