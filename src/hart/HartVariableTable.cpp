/*
 * Holds the HART variable table: RowCount rows numbered from 1, each a HartVariableRow with text
 * fields and three bool flags (Enable, Swap and Conv Int). text() and setText() map grid columns
 * to fields and write the flags as the Yes and No texts of HartVariablesFormat. isEditable() ties
 * Params, Swap, Conv Int and Operations to whether the row's type is the command type. The row
 * operations shift whole rows, savedRowCount() sets how many rows the file writer emits, and
 * importScan() fills free rows from a device scan.
 */
#include "hart/HartVariableTable.h"

#include "common/UComon.h"

namespace {

// The texts every flag column reads and writes; setText() ticks a flag only on an exact match with
// Yes.
const QString Yes = QLatin1String(HartVariablesFormat::Yes);
const QString No = QLatin1String(HartVariablesFormat::No);

} // namespace

bool HartVariableRow::hasDeviceAddress() const {
    return !deviceAddress.trimmed().isEmpty();
}

bool HartVariableRow::isCommandRow() const {
    // An exact, case-sensitive comparison with no trimming, whereas the rules compare the trimmed
    // type.
    return type == HartVariableTable::commandType();
}

// Compares every field, the flags included.
bool HartVariableRow::operator==(const HartVariableRow& o) const {
    return enable == o.enable && deviceAddress == o.deviceAddress &&
           preambleCount == o.preambleCount && type == o.type && number == o.number &&
           params == o.params && position == o.position && swap == o.swap && convInt == o.convInt &&
           operation == o.operation && timeOut == o.timeOut && mnemonic == o.mnemonic;
}

const QStringList& HartVariableTable::Type_SL() {
    static const QStringList items{QStringLiteral("Var"), QStringLiteral("Var Burst"),
                                   QStringLiteral("Command")};
    return items;
}

const QStringList& HartVariableTable::Operations_SL() {
    static const QStringList items{QStringLiteral("None"),     QStringLiteral("x 10"),
                                   QStringLiteral("x 100"),    QStringLiteral("x 1000"),
                                   QStringLiteral("x 10000"),  QStringLiteral("x 100000"),
                                   QStringLiteral("x 1000000")};
    return items;
}

QString HartVariableTable::Get_Type(const QString& Var_Type) {
    // Case-sensitive, so "var" gives a null string and a file's unknown Type loads as an empty
    // cell, which the rules then report.
    return Type_SL().contains(Var_Type, Qt::CaseSensitive) ? Var_Type : QString();
}

QString HartVariableTable::Get_Operation(const QString& Operation) {
    return Operations_SL().contains(Operation, Qt::CaseSensitive) ? Operation : QString();
}

bool HartVariableTable::isCheckBoxColumn(int column) {
    return column == ColEnable || column == ColSwap || column == ColConvInt;
}

HartVariableTable::HartVariableTable() = default;

void HartVariableTable::clear() {
    m_rows.fill(HartVariableRow());
}

// Column 0 and any column past Mnemonic give an empty text; the table's own text() answers column
// 0 with the row number.
QString HartVariableRow::text(int column) const {
    switch (column) {
    case HartVariableTable::ColEnable:
        return enable ? Yes : No;
    case HartVariableTable::ColDeviceAddress:
        return deviceAddress;
    case HartVariableTable::ColPreambleCount:
        return preambleCount;
    case HartVariableTable::ColType:
        return type;
    case HartVariableTable::ColVarCmdNumber:
        return number;
    case HartVariableTable::ColParams:
        return params;
    case HartVariableTable::ColPosition:
        return position;
    case HartVariableTable::ColSwap:
        return swap ? Yes : No;
    case HartVariableTable::ColConvInt:
        return convInt ? Yes : No;
    case HartVariableTable::ColOperations:
        return operation;
    case HartVariableTable::ColTimeOut:
        return timeOut;
    case HartVariableTable::ColMnemonic:
        return mnemonic;
    default:
        return QString();
    }
}

// attributeName() indexes the attribute array by column - ColEnable, so the array must list the
// attributes in column order, one per data column.
static_assert(HartVariablesFormat::AttributeCount == HartVariableTable::DataColumns,
              "one attribute per data column");

QString HartVariableTable::attributeName(int column) {
    return column >= ColEnable && column <= ColMnemonic
               ? QLatin1String(HartVariablesFormat::Attributes[column - ColEnable])
               : QString();
}

QString HartVariableTable::text(int r, int column) const {
    if (column == ColNumber)
        return QString::number(r);
    return row(r).text(column);
}

void HartVariableTable::setText(int r, int column, const QString& text) {
    HartVariableRow& x = row(r);
    switch (column) {
    case ColEnable:
        // Only the exact Yes text ticks a flag; "y", "1" or any other text clears it.
        x.enable = text == Yes;
        break;
    case ColDeviceAddress:
        x.deviceAddress = text;
        break;
    case ColPreambleCount:
        x.preambleCount = text;
        break;
    case ColType:
        x.type = text;
        break;
    case ColVarCmdNumber:
        x.number = text;
        break;
    case ColParams:
        x.params = text;
        break;
    case ColPosition:
        x.position = text;
        break;
    case ColSwap:
        x.swap = text == Yes;
        break;
    case ColConvInt:
        x.convInt = text == Yes;
        break;
    case ColOperations:
        x.operation = text;
        break;
    case ColTimeOut:
        x.timeOut = text;
        break;
    case ColMnemonic:
        x.mnemonic = text;
        break;
    // Column 0 and unknown columns change nothing.
    default:
        break;
    }
}

bool HartVariableTable::isChecked(int r, int column) const {
    // Reads through text(), so it agrees with the stored flag; columns without a check box are
    // never checked.
    return isCheckBoxColumn(column) && text(r, column) == Yes;
}

void HartVariableTable::setChecked(int r, int column, bool checked) {
    if (isCheckBoxColumn(column))
        setText(r, column, checked ? Yes : No);
}

bool HartVariableTable::isEditable(int r, int column) const {
    switch (column) {
    case ColNumber:
        return false;
    case ColParams:
        return row(r).isCommandRow();
    case ColSwap:
    case ColConvInt:
    case ColOperations:
        return !row(r).isCommandRow();
    default:
        // Every other column from 1 to the last is always editable; negative or too large columns
        // are not.
        return column > 0 && column < ColumnCount;
    }
}

int HartVariableTable::savedRowCount() const {
    int r = 0;
    // Counts rows from 1 up to the first row without a Device Address. With rows 1 and 2 filled,
    // row 3 blank and row 5 filled, the count is 2, so row 5 is not saved.
    while (r < RowCount && row(r + 1).hasDeviceAddress())
        ++r;
    return r;
}

bool HartVariableTable::hasContent() const {
    for (int r = 1; r <= RowCount; ++r) {
        if (rowHasText(r))
            return true;
    }
    return false;
}

void HartVariableTable::deleteRow(int r) {
    // Rows below r move up one, and the last row becomes a default row.
    for (int k = r; k < RowCount; ++k)
        row(k) = row(k + 1);
    row(RowCount) = HartVariableRow();
}

void HartVariableTable::insertRow(int r) {
    // Rows r to 99 move down one and row 100 falls off the end; row r becomes a default row.
    for (int k = RowCount - 1; k >= r; --k)
        row(k + 1) = row(k);
    row(r) = HartVariableRow();
}

void HartVariableTable::copyRow(int r, RowClipboard& clipboard) const {
    // Entries run in column order 1 to DataColumns, with isCheckBox alongside so each entry's kind
    // is known without the table.
    clipboard.clear();
    for (int c = 1; c <= DataColumns; ++c) {
        clipboard.entries << text(r, c);
        clipboard.isCheckBox << isCheckBoxColumn(c);
    }
}

bool HartVariableTable::rowHasText(int r) const {
    for (int c = 1; c <= DataColumns; ++c) {
        // Flag columns always have the Yes or No text, so they are skipped; only a filled text
        // cell makes a row count as used.
        if (!isCheckBoxColumn(c) && !text(r, c).isEmpty())
            return true;
    }
    return false;
}

bool HartVariableTable::pasteRow(int r, const RowClipboard& clipboard) {
    // A clipboard of any other length is refused, and the row is left untouched.
    if (clipboard.entries.size() != DataColumns)
        return false;
    for (int c = 1; c <= DataColumns; ++c) {
        // A check box takes "Y" as ticked and anything else as clear; a text cell the entry.
        setText(r, c, clipboard.entries.at(c - 1));
    }
    return true;
}

int HartVariableTable::importScan(const QVector<HartScanVariable>& variables, bool overwrite) {
    if (overwrite)
        clear();
    int target = 1;
    // Starts at the first row whose Device Address is the empty text; unlike hasDeviceAddress()
    // this does not trim, so an address of blanks counts as taken.
    while (target <= RowCount && !row(target).deviceAddress.isEmpty())
        ++target;
    int imported = 0;
    for (const HartScanVariable& v : variables) {
        // Once row 100 has been filled, the remaining variables are not imported.
        if (target > RowCount)
            break;
        HartVariableRow& x = row(target++);
        x = HartVariableRow();
        x.deviceAddress = v.deviceAddress;
        x.preambleCount = v.preambleCount;
        x.type = QStringLiteral("Var");
        x.number = QString::number(UComon::Get_HART_Var_Code(v.varCode));
        x.mnemonic = v.deviceName + QStringLiteral(" - ") + v.varCode;
        ++imported;
    }
    // Returns how many variables did not fit: with 98 rows taken and 5 scanned variables, 2 are
    // imported and 3 is returned.
    return int(variables.size()) - imported;
}
