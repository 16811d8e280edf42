/*
 * Parses a plant inventory CSV into PlantPlan rows. HartCsv handles the encoding and quoting, then
 * this code checks the title line and each row's field count. Every fault becomes a Malformed
 * outcome that carries a line number and an empty path, and readFile adds the path once the bytes
 * came from a file. Faults are worded with the inventory's own column titles rather than the HART
 * table's.
 */
#include "plant/PlantInventory.h"

#include "common/ProjectXml.h"
#include "hart/HartCsv.h"

namespace PlantInventory {

namespace {

// Index of the sixth title, HART Table. A heading with exactly this many columns leaves that
// column out.
constexpr int HartTableColumn = 5;

// The path is left empty here; readFile fills it in through at(path).
FileOutcome fault(int line, const QString& detail) {
    return FileOutcome::malformed(QString(), detail, line);
}

// A fault of the CSV dialect in the inventory's own words: its column titles, and no file of a
// configuration for a character it refuses.
//   column 2, U+0001 -> "column 2 (Station Name): the character U+0001 cannot be used in a
//                        plant inventory"
QString inInventoryWords(const HartCsv::Fault& csvFault) {
    QString reason;
    // A character the dialect cannot save gets the inventory's own wording, which speaks of the
    // inventory rather than a configuration file.
    if (csvFault.reason == HartCsv::Fault::Unsavable) {
        reason = QStringLiteral("the character U+") + csvFault.values.value(0) +
                 QStringLiteral(" cannot be used in a plant inventory");
    } else {
        // The column is cleared before describe so that it appears only once, in the "column N
        // (Title)" prefix added below.
        HartCsv::Fault bare = csvFault;
        bare.column = 0;
        reason = HartCsv::describe(bare);
    }
    const int column = csvFault.column;
    if (column < 1)
        return reason;
    // A column number past the six titles is given without a title in brackets.
    const QString title = column <= titles().size()
                              ? QStringLiteral(" (") + titles().at(column - 1) + QLatin1Char(')')
                              : QString();
    return QStringLiteral("column ") + QString::number(column) + title + QStringLiteral(": ") +
           reason;
}

} // namespace

const QStringList& titles() {
    static const QStringList list{QStringLiteral("Name"),       QStringLiteral("Station Name"),
                                  QStringLiteral("IP Address"), QStringLiteral("Subnet Mask"),
                                  QStringLiteral("Gateway"),    QStringLiteral("HART Table")};
    return list;
}

FileOutcome read(const QByteArray& bytes, QList<PlantPlan::Row>& rows) {
    QVector<HartCsv::Record> records;
    HartCsv::Fault csvFault;
    if (!HartCsv::records(bytes, &records, &csvFault))
        return fault(csvFault.line, inInventoryWords(csvFault));
    if (records.isEmpty())
        return fault(1, QStringLiteral("the file is empty"));
    // The titles in any letter case, with blanks around; HART Table may be left out.
    const QStringList& heading = records.first().fields;
    // The heading must have either all six titles or the first five. A count of 5 together with
    // the per-column comparison is what accepts the short form.
    bool titlesRight = heading.size() == titles().size() || heading.size() == HartTableColumn;
    for (int c = 0; titlesRight && c < heading.size(); ++c)
        titlesRight = heading.at(c).trimmed().compare(titles().at(c), Qt::CaseInsensitive) == 0;
    if (!titlesRight)
        return fault(records.first().line,
                     QStringLiteral("the titles must be ") + titles().join(QLatin1Char(',')));
    QList<PlantPlan::Row> read;
    for (qsizetype i = 1; i < records.size(); ++i) {
        const HartCsv::Record& record = records.at(i);
        // Blank lines are skipped, so they neither fault nor add a row.
        if (record.isBlank())
            continue;
        // Each data line must have exactly the heading's field count, so a 5-column heading
        // forbids a sixth field on any row.
        if (record.fields.size() != heading.size())
            return fault(record.line, QStringLiteral("the line has %1 fields instead of %2")
                                          .arg(record.fields.size())
                                          .arg(heading.size()));
        const auto field = [&](int c) {
            // With a 5-column heading, field(5) falls past the end and gives an empty HART Table,
            // which means the configuration keeps or starts a table.
            return c < record.fields.size() ? record.fields.at(c).trimmed() : QString();
        };
        read << PlantPlan::Row{
            record.line, field(0), field(1), field(2), field(3), field(4), field(HartTableColumn)};
    }
    // rows is assigned only on success, so a faulty file leaves the caller's list as it was.
    rows = read;
    return FileOutcome::done();
}

FileOutcome readFile(const QString& path, QList<PlantPlan::Row>& rows) {
    QByteArray bytes;
    const FileOutcome loaded = ProjectXml::readBytes(path, HartCsv::MaxFileBytes, bytes);
    if (!loaded)
        return loaded;
    const FileOutcome parsed = read(bytes, rows);
    // On success the outcome from reading the bytes is returned; on a parse fault the fault gets
    // the file's path.
    return parsed ? loaded : parsed.at(path);
}

} // namespace PlantInventory
