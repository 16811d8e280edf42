#include "hart/HartVariableTable.h"

#include "common/NumberReader.h"
#include "common/ProjectXml.h"
#include "common/UComon.h"
#include "texts/ULanguage.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QPair>

#include <algorithm>

namespace {

const QString Yes = QStringLiteral("Y");
const QString No = QStringLiteral("N");

const QString AttrEnable = QStringLiteral("Enable");
const QString AttrDeviceAddress = QStringLiteral("Device_Address");
const QString AttrPreambleCount = QStringLiteral("Preamble_Count");
const QString AttrType = QStringLiteral("Var_Cmd_Type");
const QString AttrNumber = QStringLiteral("Var_Cmd_Number");
const QString AttrParams = QStringLiteral("Cmd_Params");
const QString AttrPosition = QStringLiteral("Position");
const QString AttrSwap = QStringLiteral("Swap");
const QString AttrConvInt = QStringLiteral("ConvInt");
const QString AttrOperation = QStringLiteral("Var_Operation");
const QString AttrTimeOut = QStringLiteral("TimeOut");
const QString AttrMnemonic = QStringLiteral("Mnemonic");

constexpr qint64 MaxDeviceAddress = 0xFFFFFFFFFFLL;
constexpr qint64 MaxTimeOut = 0xFFFFFFFFLL;
constexpr int MaxParamsChars = 500;

bool inRange(const std::optional<qint64>& value, qint64 low, qint64 high) {
    return value && *value >= low && *value <= high;
}

bool isHexText(const QString& upper) {
    for (const QChar c : upper) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// A flag attribute: ticked unless the text is exactly "N"; a missing attribute ticks it.
bool readFlag(const QDomElement& e, const QString& name) {
    return !e.hasAttribute(name) || e.attribute(name) != No;
}

QString readText(const QDomElement& e, const QString& name, const QString& fallback = QString()) {
    return e.hasAttribute(name) ? e.attribute(name) : fallback;
}

HartVariableRow rowFromNode(const QDomNode& node) {
    const QDomElement e = node.toElement(); // a node that is no element has no attributes
    HartVariableRow row;
    row.enable = readFlag(e, AttrEnable);
    row.deviceAddress = readText(e, AttrDeviceAddress);
    row.preambleCount = readText(e, AttrPreambleCount);
    row.type = e.hasAttribute(AttrType) ? HartVariableTable::Get_Type(e.attribute(AttrType))
                                        : QStringLiteral("Var");
    row.number = readText(e, AttrNumber);
    row.params = readText(e, AttrParams);
    row.position = readText(e, AttrPosition);
    row.swap = readFlag(e, AttrSwap);
    row.convInt = readFlag(e, AttrConvInt);
    row.operation = e.hasAttribute(AttrOperation)
                        ? HartVariableTable::Get_Operation(e.attribute(AttrOperation))
                        : QStringLiteral("None");
    row.timeOut = readText(e, AttrTimeOut);
    row.mnemonic = readText(e, AttrMnemonic);
    return row;
}

bool hasDeviceAddress(const HartVariableRow& row) {
    return !row.deviceAddress.trimmed().isEmpty();
}

} // namespace

bool HartVariableRow::isCommandRow() const {
    return type == HartVariableTable::commandType();
}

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

QString HartVariableTable::attributeName(int column) {
    static const QString names[DataColumns] = {AttrEnable,    AttrDeviceAddress, AttrPreambleCount,
                                               AttrType,      AttrNumber,        AttrParams,
                                               AttrPosition,  AttrSwap,          AttrConvInt,
                                               AttrOperation, AttrTimeOut,       AttrMnemonic};
    return column >= ColEnable && column <= ColMnemonic ? names[column - ColEnable] : QString();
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
    default:
        break;
    }
}

bool HartVariableTable::isChecked(int r, int column) const {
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
        return column > 0 && column < ColumnCount;
    }
}

HartVariableTable::LoadResult HartVariableTable::load(const QString& path) {
    clear();
    LoadResult result;
    QByteArray bytes;
    switch (ProjectXml::readFile(path, ProjectXml::MaxFileSize, bytes, &result.error)) {
    case ProjectXml::Read::Missing:
        return result;
    case ProjectXml::Read::Failed:
        result.status = LoadResult::Failed;
        return result;
    case ProjectXml::Read::Done:
        break;
    }
    return loadXml(bytes);
}

HartVariableTable::LoadResult HartVariableTable::loadXml(const QByteArray& xml) {
    clear();
    LoadResult result;
    result.status = LoadResult::Failed;
    QDomDocument doc;
    // Rows beyond the 100th are counted, not built.
    ProjectXml::ChildLimit rows{2, QStringLiteral("HART_Variables"), RowCount};
    if (!ProjectXml::parse(xml, doc, &result.error, &rows))
        return result;
    const QDomElement root = ProjectXml::root(doc);
    if (root.isNull()) {
        result.error = QStringLiteral("The first node of the file is not an element.");
        return result;
    }
    const QDomElement variables = root.firstChildElement(QStringLiteral("HART_Variables"));
    if (variables.isNull()) {
        result.error = QStringLiteral("The element HART_Variables is missing below the root <%1>.")
                           .arg(root.tagName());
        return result;
    }
    // Every child node is a row, whatever its name; the i-th child fills row i + 1.
    const QDomNodeList children = variables.childNodes();
    const int count = children.size() + rows.dropped;
    for (int i = 0; i < count && i < RowCount; ++i)
        m_rows[size_t(i)] = rowFromNode(children.at(i));
    result.status = LoadResult::Loaded;
    result.error.clear();
    result.ignoredRows = count > RowCount ? count - RowCount : 0;
    return result;
}

QByteArray HartVariableTable::toXml() const {
    ProjectXml::FileBuilder builder(QStringLiteral("HART"));
    QXmlStreamWriter& xml = builder.xml();
    xml.writeStartElement(QStringLiteral("HART_Variables"));
    // Characters that XML cannot carry at all (such as the zero bytes that pad a scanned
    // device name) are left out by the writer, so the file always reads back.
    for (const HartVariableRow& x : m_rows) {
        if (!hasDeviceAddress(x))
            break;
        xml.writeEmptyElement(QStringLiteral("row"));
        xml.writeAttribute(AttrEnable, x.enable ? Yes : No);
        xml.writeAttribute(AttrDeviceAddress, x.deviceAddress);
        xml.writeAttribute(AttrPreambleCount, x.preambleCount);
        xml.writeAttribute(AttrType, x.type);
        xml.writeAttribute(AttrNumber, x.number);
        xml.writeAttribute(AttrParams, x.params);
        xml.writeAttribute(AttrPosition, x.position);
        xml.writeAttribute(AttrSwap, x.swap ? Yes : No);
        xml.writeAttribute(AttrConvInt, x.convInt ? Yes : No);
        xml.writeAttribute(AttrOperation, x.operation);
        xml.writeAttribute(AttrTimeOut, x.timeOut);
        xml.writeAttribute(AttrMnemonic, x.mnemonic);
    }
    xml.writeEndElement();
    return builder.finish();
}

bool HartVariableTable::save(const QString& path, QString* error) const {
    return ProjectXml::saveFile(path, toXml(), error);
}

QStringList HartVariableTable::rowFaults(int r, const LangTexts& texts, int Num_Byte_Max,
                                         bool firstOnly) const {
    using NumberReader::readInt32;
    using NumberReader::readInt64;
    QStringList faults;
    const HartVariableRow& x = row(r);
    if (!hasDeviceAddress(x) || !x.enable)
        return faults;
    // Each failing rule adds its message; with firstOnly the first one ends the check.
    const auto fail = [&](const QString& rule) {
        faults << texts[1237] + QString::number(r) + rule;
        return firstOnly;
    };
    if (!inRange(readInt64(x.deviceAddress), 0, MaxDeviceAddress) && fail(texts[1238]))
        return faults;
    if (!inRange(readInt32(x.preambleCount), 5, 20) && fail(texts[1239]))
        return faults;
    const QString type = x.type.trimmed();
    if (type.isEmpty() && fail(texts[1240]))
        return faults;
    const bool command = type == commandType();
    const auto number = readInt32(x.number);
    if (command && !inRange(number, 0, 65535) && fail(texts[1241]))
        return faults;
    if (!command && !inRange(number, 0, 250) && fail(texts[1242]))
        return faults;
    const QString params = x.params.trimmed();
    if (command && !params.isEmpty()) {
        if (params.size() % 2 != 0 && fail(texts[1243]))
            return faults;
        if (params.size() > MaxParamsChars && fail(texts[1244]))
            return faults;
        if (!isHexText(params.toUpper()) && fail(texts[1245]))
            return faults;
    }
    if (!inRange(readInt32(x.position), 0, qint64(Num_Byte_Max) - 1) &&
        fail(texts[1246] + QString::number(Num_Byte_Max)))
        return faults;
    if (!command && x.operation.trimmed().isEmpty() && fail(texts[1247]))
        return faults;
    if (!inRange(readInt64(x.timeOut), 0, MaxTimeOut))
        fail(texts[1252]);
    return faults;
}

QString HartVariableTable::Controllo_dati(const LangTexts& texts, int Num_Byte_Max) const {
    for (int r = 1; r <= RowCount; ++r) {
        const QStringList faults = rowFaults(r, texts, Num_Byte_Max, true);
        if (!faults.isEmpty())
            return faults.first();
    }
    return QString();
}

QVector<HartVariableTable::RowFault> HartVariableTable::allFaults(const LangTexts& texts,
                                                                  int Num_Byte_Max) const {
    QVector<RowFault> faults;
    for (int r = 1; r <= RowCount; ++r) {
        for (const QString& message : rowFaults(r, texts, Num_Byte_Max, false))
            faults.append({r, message});
    }
    return faults;
}

HartVariableTable::Gap HartVariableTable::gap() const {
    Gap result;
    for (int r = 1; r <= RowCount; ++r) {
        if (hasDeviceAddress(row(r))) {
            if (result.firstEmptyRow > 0)
                result.droppedRows << r;
        } else if (result.firstEmptyRow == 0) {
            result.firstEmptyRow = r;
        }
    }
    if (result.droppedRows.isEmpty())
        result.firstEmptyRow = 0;
    return result;
}

int HartVariableTable::savedRowCount() const {
    int r = 0;
    while (r < RowCount && hasDeviceAddress(row(r + 1)))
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

QString HartVariableTable::checkFile(const QString& path, const LangTexts& texts) {
    HartVariableTable table;
    const LoadResult result = table.load(path);
    if (result.status == LoadResult::Failed)
        return result.error;
    return table.Controllo_dati(texts);
}

QString HartVariableTable::ignoredRowsWarning(int ignoredRows) {
    return QStringLiteral("the file holds %1 beyond the 100th; %2 dropped at the next save")
        .arg(ignoredRows == 1 ? QStringLiteral("1 row")
                              : QStringLiteral("%1 rows").arg(ignoredRows),
             ignoredRows == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
}

HartVariableTable::FileReport HartVariableTable::checkFileAll(const QString& path,
                                                              const LangTexts& texts) {
    FileReport report;
    HartVariableTable table;
    const LoadResult result = table.load(path);
    if (result.status == LoadResult::Failed) {
        report.faults << result.error;
        return report;
    }
    for (const RowFault& fault : table.allFaults(texts))
        report.faults << fault.message;

    const Gap gap = table.gap();
    for (int r : gap.droppedRows) {
        report.warnings << QStringLiteral("row %1 follows the empty Device Address of row %2; "
                                          "it is dropped at the next save")
                               .arg(r)
                               .arg(gap.firstEmptyRow);
    }
    if (result.ignoredRows > 0)
        report.warnings << ignoredRowsWarning(result.ignoredRows);
    // Positions in the order of their first use, each with the enabled rows that use it.
    QVector<QPair<qint64, QStringList>> positions;
    for (int r = 1; r <= RowCount; ++r) {
        const HartVariableRow& x = table.row(r);
        const auto position = NumberReader::readInt32(x.position);
        if (!x.enable || !hasDeviceAddress(x) || !position)
            continue;
        auto it = std::find_if(positions.begin(), positions.end(),
                               [&](const auto& p) { return p.first == *position; });
        if (it == positions.end())
            positions.append({*position, {QString::number(r)}});
        else
            it->second << QString::number(r);
    }
    for (const auto& [position, rows] : positions) {
        if (rows.size() > 1) {
            report.warnings << QStringLiteral("Position %1 is used by the enabled rows %2")
                                   .arg(position)
                                   .arg(rows.join(QStringLiteral(", ")));
        }
    }
    return report;
}

void HartVariableTable::deleteRow(int r) {
    for (int k = r; k < RowCount; ++k)
        row(k) = row(k + 1);
    row(RowCount) = HartVariableRow();
}

void HartVariableTable::insertRow(int r) {
    for (int k = RowCount - 1; k >= r; --k)
        row(k + 1) = row(k);
    row(r) = HartVariableRow();
}

void HartVariableTable::copyRow(int r, RowClipboard& clipboard) const {
    clipboard.clear();
    for (int c = 1; c <= DataColumns; ++c) {
        clipboard.entries << text(r, c);
        clipboard.isCheckBox << isCheckBoxColumn(c);
    }
}

bool HartVariableTable::rowHasText(int r) const {
    for (int c = 1; c <= DataColumns; ++c) {
        if (!isCheckBoxColumn(c) && !text(r, c).isEmpty())
            return true;
    }
    return false;
}

bool HartVariableTable::pasteRow(int r, const RowClipboard& clipboard) {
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
    while (target <= RowCount && !row(target).deviceAddress.isEmpty())
        ++target;
    int imported = 0;
    for (const HartScanVariable& v : variables) {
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
    return int(variables.size()) - imported;
}
