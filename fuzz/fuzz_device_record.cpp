// The device-record decoder: any records give rows of the devices asked for, never more
// entries than a record holds, and a record rebuilt from its decoded fields decodes the same.

#include "FuzzSupport.h"

#include "hart/DeviceRecord.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// The fields a record carries, as the converter would have filled them.
DeviceRecord::Fields fieldsOf(const QByteArray& record) {
    // Reads one byte of the record, giving 0 past its end, so a short record yields zero fields
    // instead of reading beyond it.
    auto at = [&record](int offset) {
        return offset < record.size() ? quint8(record.at(offset)) : quint8(0);
    };
    DeviceRecord::Fields fields;
    // The five address bytes come from offsets 1, 2, 9, 10 and 11 in that order, with the preamble
    // count at offset 3 below.
    const int addressOffsets[5] = {1, 2, 9, 10, 11};
    for (int i = 0; i < 5; ++i)
        fields.address[i] = at(addressOffsets[i]);
    fields.preambles = at(3);
    // mid gives at most NameSize bytes, and fewer or none for a short record; append pads with
    // zero bytes, so the name always has exactly NameSize bytes.
    fields.name = record.mid(DeviceRecord::NameOffset, DeviceRecord::NameSize);
    fields.name.append(DeviceRecord::NameSize - fields.name.size(), '\0');
    fields.entries = DeviceRecord::entries(record);
    return fields;
}

// Rows match only when both lists have the same length and every one of the eight compared fields
// agrees, pair by pair.
bool sameRows(const QVector<DeviceRecord::Row>& a, const QVector<DeviceRecord::Row>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const DeviceRecord::Row& x = a.at(i);
        const DeviceRecord::Row& y = b.at(i);
        if (x.device != y.device || x.address != y.address || x.preambles != y.preambles ||
            x.name != y.name || x.variable != y.variable || x.classification != y.classification ||
            x.unit != y.unit || x.variableCode != y.variableCode)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // The range runs past both ends of what decode can use: below zero and above the number of
    // records read.
    const int numDevices = input.ConsumeIntegralInRange<int>(-2, 110);
    QVector<QByteArray> records;
    // At most 110 records of 0 to 1100 bytes each; the last may be shorter when the input runs
    // out.
    while (input.remaining_bytes() > 0 && records.size() < 110) {
        const size_t length = input.ConsumeIntegralInRange<size_t>(0, 1100);
        const std::string bytes = input.ConsumeBytesAsString(length);
        records.push_back(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }

    const QVector<DeviceRecord::Row> rows = DeviceRecord::decode(numDevices, records);
    // Devices decode() should handle: numDevices clamped to 0..records.size(), so -2 gives 0, and
    // 110 with 5 records gives 5.
    const int decoded = qBound(0, numDevices, int(records.size()));
    qsizetype entryCount = 0;
    for (int d = 0; d < decoded; ++d) {
        const QByteArray& record = records.at(d);
        const QVector<DeviceRecord::Entry> entries = DeviceRecord::entries(record);
        // Room is the number of whole 3-byte slots after EntriesOffset: a record 10 bytes past it
        // has room for 3, and a record shorter than EntriesOffset has room for none.
        const qsizetype room = record.size() < DeviceRecord::EntriesOffset
                                   ? 0
                                   : (record.size() - DeviceRecord::EntriesOffset) / 3;
        FUZZ_CHECK(entries.size() <= DeviceRecord::MaxEntries, "at most MaxEntries entries");
        FUZZ_CHECK(entries.size() <= room, "no entry beyond the record");
        entryCount += entries.size();

        // Rebuilt from its fields, the record decodes to the same rows.
        const QByteArray rebuilt = DeviceRecord::build(fieldsOf(record));
        FUZZ_CHECK(rebuilt.size() == DeviceRecord::Size, "a built record has 1000 bytes");
        // Each record is decoded on its own as device 0, so its rows can be compared with those of
        // the rebuilt record.
        QVector<DeviceRecord::Row> original = DeviceRecord::decode(1, {record});
        QVector<DeviceRecord::Row> again = DeviceRecord::decode(1, {rebuilt});
        FUZZ_CHECK(sameRows(original, again), "build reproduces what decode read");
    }
    // No more rows than the entries of the decoded records put together.
    FUZZ_CHECK(rows.size() <= entryCount, "at most one row per entry");
    int previous = 0;
    for (const DeviceRecord::Row& row : rows) {
        // Device numbers never go down and stay below decoded, starting the comparison from 0.
        FUZZ_CHECK(row.device >= previous && row.device < decoded, "rows in device order");
        previous = row.device;
        // An address is "0x" followed by ten characters, 12 in all.
        FUZZ_CHECK(row.address.size() == 12 && row.address.startsWith(QLatin1String("0x")),
                   "an address of ten hex digits");
        FUZZ_CHECK(row.name.size() == DeviceRecord::NameSize, "a name of 32 characters");
    }
    return 0;
}
