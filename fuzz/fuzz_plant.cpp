// The plant inventory: any bytes are either refused with a line and a reason, leaving the rows
// as they were, or give rows on increasing lines with trimmed fields; planning them (against a
// folder of configurations that does not exist, so nothing is read or written there) names a
// line of the inventory for every fault and makes a configuration only of a row without one.

#include "FuzzSupport.h"

#include "plant/PlantInventory.h"
#include "plant/PlantPlan.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    PlantPlan::Row earlier;
    earlier.name = QStringLiteral("before");
    QList<PlantPlan::Row> rows{earlier};
    const FileOutcome read = PlantInventory::read(input, rows);
    if (!read) {
        FUZZ_CHECK(read.what() == FileOutcome::Malformed, "a refused inventory is malformed");
        FUZZ_CHECK(read.line() >= 1 && !read.reason().isEmpty(), "a refusal names line and why");
        FUZZ_CHECK(rows.size() == 1 && rows.first().name == QLatin1String("before"),
                   "a refused inventory leaves the rows");
        return 0;
    }
    int line = 1;
    for (const PlantPlan::Row& row : rows) {
        FUZZ_CHECK(row.line > line, "rows come after the titles, in order");
        line = row.line;
        for (const QString* field : {&row.name, &row.stationName, &row.ipAddress, &row.subnetMask,
                                     &row.gateway, &row.hartTable})
            FUZZ_CHECK(*field == field->trimmed(), "fields are trimmed");
    }
    // Relative HART tables are looked for beside an inventory that is not there either.
    const QString nowhere = Fuzz::scratch(QStringLiteral("nowhere"));
    const PlantPlan::Plan plan =
        PlantPlan::plan(nowhere + QStringLiteral("/PROJECTS"),
                        nowhere + QStringLiteral("/inventory.csv"), rows, ParGenFile());
    FUZZ_CHECK(plan.configurations.size() <= rows.size(), "at most one configuration per row");
    QSet<QString> made;
    for (const PlantPlan::Configuration& c : plan.configurations) {
        FUZZ_CHECK(c.change == PlantPlan::Change::Created, "nothing exists there");
        FUZZ_CHECK(c.bank1.size() == 2048, "a parameter block of 2048 bytes");
        FUZZ_CHECK(!made.contains(c.row.name.toCaseFolded()), "one configuration per name");
        made.insert(c.row.name.toCaseFolded());
    }
    for (const PlantPlan::Finding& f : plan.findings)
        FUZZ_CHECK(!f.message.isEmpty() && !f.file.isEmpty(), "a finding says where and what");
    if (!plan.failed())
        FUZZ_CHECK(plan.configurations.size() == rows.size(), "no fault: every row is made");
    return 0;
}
