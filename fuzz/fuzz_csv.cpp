// The HART table's CSV import: any bytes are either refused with a line and a reason, leaving
// the table as it was, or give a table that exports (with either separator) and imports again
// to the same table and the same bytes, and that HART_Variables.xml holds unchanged.

#include "FuzzSupport.h"

#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"

namespace {

// Compares rows 1 through rows inclusive, matching the table's 1-based row numbers; a count of 0
// compares nothing and gives true.
bool sameRows(const HartVariableTable& a, const HartVariableTable& b, int rows) {
    for (int r = 1; r <= rows; ++r) {
        if (a.row(r) != b.row(r))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    HartVariableTable table;
    // Gives row 1 a mark before reading, so the copy in before shows whether a refused read
    // cleared or changed any row.
    table.row(1).mnemonic = QStringLiteral("before");
    const HartVariableTable before = table;
    HartCsv::Reader reader;
    const FileOutcome read = reader.read(input, table);
    const QVector<int> rowLines = reader.rowLines();
    if (!read) {
        // A refusal must name a line from 1 up, give a reason, and carry the same line and
        // description as reader.fault(), so the message shown and the fault kept agree.
        FUZZ_CHECK(read.what() == FileOutcome::Malformed, "a refused file is malformed");
        FUZZ_CHECK(read.line() >= 1, "a refused file names a line");
        FUZZ_CHECK(!read.reason().isEmpty(), "a refused file has a reason");
        FUZZ_CHECK(reader.fault() && reader.fault().line == read.line() &&
                       HartCsv::describe(reader.fault()) == read.detail(),
                   "the reason is the fault's");
        FUZZ_CHECK(sameRows(table, before, HartVariableTable::RowCount),
                   "a refused file leaves the table");
        return 0;
    }
    FUZZ_CHECK(rowLines.size() <= HartVariableTable::RowCount, "at most 100 rows");
    for (int i = 0; i < int(rowLines.size()); ++i)
        FUZZ_CHECK(rowLines.at(i) > (i == 0 ? 1 : rowLines.at(i - 1)), "rows in line order");
    // The saved rows can only be rows that were read; the round trips below compare just these
    // saved rows.
    const int saved = table.savedRowCount();
    FUZZ_CHECK(saved <= int(rowLines.size()), "only rows read are saved");

    const QByteArray csv = HartCsv::write(table);
    HartVariableTable again;
    QVector<int> againLines;
    // The static read, with a vector for the lines, must accept the export and give one line per
    // saved row.
    const FileOutcome reread = HartCsv::read(csv, again, &againLines);
    FUZZ_CHECK(reread.ok(), "an export imports");
    FUZZ_CHECK(againLines.size() == saved, "an export holds the saved rows");
    FUZZ_CHECK(sameRows(again, table, saved), "export and import give the same table");
    FUZZ_CHECK(again.savedRowCount() == saved, "the same rows are saved");
    // A second export of the reimported table must match the first byte for byte.
    FUZZ_CHECK(HartCsv::write(again) == csv, "export, import, export gives the same bytes");
    const QByteArray semicolons = HartCsv::write(table, QLatin1Char(';'));
    HartVariableTable fromSemicolons;
    FUZZ_CHECK(HartCsv::read(semicolons, fromSemicolons).ok() &&
                   sameRows(fromSemicolons, table, saved) &&
                   HartCsv::write(fromSemicolons, QLatin1Char(';')) == semicolons,
               "a semicolon export imports to the same table and bytes");

    // The table goes through HART_Variables.xml in memory, which must keep every character of the
    // saved rows.
    const QByteArray xml = HartVariableFile::toXml(table);
    HartVariableTable loaded;
    FUZZ_CHECK(HartVariableFile::loadXml(xml, loaded).ok(), "the table saves as XML");
    FUZZ_CHECK(sameRows(loaded, table, saved), "HART_Variables.xml holds every character");
    return 0;
}
