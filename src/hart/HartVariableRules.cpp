/*
 * Checks a HART variable table the way the editor does before accepting it, and builds the longer
 * report for the command-line check. rowFaults() holds the rule set for one row. Controllo_dati(),
 * firstFault() and allFaults() walk rows 1 to 100 through it, either stopping at the first message
 * or collecting them all. report() adds warnings on top: rows lost to a gap in Device Addresses,
 * rows beyond the 100th, shared Positions and overlapping value spans. checkFile() and
 * checkFileAll() first load a file through HartVariableFile, and treat a missing file as an empty
 * table.
 */
#include "hart/HartVariableRules.h"

#include "common/NumberReader.h"
#include "hart/HartVariableFile.h"
#include "texts/TextFill.h"
#include "texts/ULanguage.h"

#include <QPair>

#include <algorithm>
#include <optional>

namespace HartVariableRules {

namespace {

// Device Address may take up to five bytes and TimeOut four; both are read as 64-bit so each bound
// fits.
constexpr qint64 MaxDeviceAddress = 0xFFFFFFFFFFLL;
constexpr qint64 MaxTimeOut = 0xFFFFFFFFLL;
// Params must be hex text of even length, so 500 characters is the most a command row may carry.
constexpr int MaxParamsChars = 500;
constexpr int VariableBytes = 4;

// The texts of the warnings.
enum Text {
    // Numbers of texts in the language table; TextFill::text fills in their placeholders from the
    // arguments in order.
    DroppedRow = 1283,      // row %1 follows the empty Device Address of row %2; ...
    IgnoredRow = 1284,      // the file holds 1 row beyond the 100th; ...
    IgnoredRows = 1285,     // the file holds %1 rows beyond the 100th; ...
    SharedPosition = 1286,  // Position %1 is used by the enabled rows %2
    OverlappingRows = 1287, // the enabled rows %1 and %2 overlap: ...
    BeyondArea = 1288,      // row %1 takes bytes %2 to %3, beyond the %4 bytes ...
};

QString number(qint64 n) {
    return QString::number(n);
}

bool inRange(const std::optional<qint64>& value, qint64 low, qint64 high) {
    // An empty optional (a text that did not read as a number) fails every range.
    return value && *value >= low && *value <= high;
}

// Expects text already upper-cased, so lower-case a to f pass through the caller's toUpper(); an
// empty text passes.
bool isHexText(const QString& upper) {
    for (const QChar c : upper) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// The table as the editor loads it: the reason when it cannot (a missing file gives the empty
// table), else "".
QString loadFailure(const QString& path, HartVariableTable& table, int* ignoredRows = nullptr) {
    const FileOutcome read = HartVariableFile::load(path, table, ignoredRows);
    // A missing file counts as success, with the table that load() cleared, so the checks on it
    // find nothing.
    return read || read.what() == FileOutcome::Missing ? QString() : read.reason();
}

} // namespace

QStringList rowFaults(const HartVariableTable& table, int r, const LangTexts& texts,
                      int Num_Byte_Max, bool firstOnly, QVector<int>* columns) {
    using NumberReader::readInt32;
    using NumberReader::readInt64;
    QStringList faults;
    const HartVariableRow& x = table.row(r);
    if (!x.hasDeviceAddress() || !x.enable)
        return faults;
    // Each failing rule adds its message; with firstOnly the first one ends the check.
    using T = HartVariableTable;
    // Each message is text 1237, then the row number, then the rule's text. Returning firstOnly
    // lets every check read "rule fails && fail(...)" and return at once only when a single
    // message is wanted.
    const auto fail = [&](int column, const QString& rule) {
        faults << texts[1237] + QString::number(r) + rule;
        if (columns)
            columns->append(column);
        return firstOnly;
    };
    if (!inRange(readInt64(x.deviceAddress), 0, MaxDeviceAddress) &&
        fail(T::ColDeviceAddress, texts[1238]))
        return faults;
    if (!inRange(readInt32(x.preambleCount), 5, 20) && fail(T::ColPreambleCount, texts[1239]))
        return faults;
    const QString type = x.type.trimmed();
    // An empty Type is not the command type, so the later checks treat the row as a variable
    // (Number 0 to 250, Operations required).
    if (type.isEmpty() && fail(T::ColType, texts[1240]))
        return faults;
    const bool command = type == HartVariableTable::commandType();
    const auto number = readInt32(x.number);
    // Command numbers go up to 65535 and variable numbers up to 250; a row can fail only one of
    // these two checks.
    if (command && !inRange(number, 0, 65535) && fail(T::ColVarCmdNumber, texts[1241]))
        return faults;
    if (!command && !inRange(number, 0, 250) && fail(T::ColVarCmdNumber, texts[1242]))
        return faults;
    const QString params = x.params.trimmed();
    // Params is checked only on command rows, and only when it is filled. Without firstOnly each
    // Params rule reports on its own: "ABC" fails only the even-length rule, while "XYZ" fails
    // both that rule and the hex rule.
    if (command && !params.isEmpty()) {
        if (params.size() % 2 != 0 && fail(T::ColParams, texts[1243]))
            return faults;
        if (params.size() > MaxParamsChars && fail(T::ColParams, texts[1244]))
            return faults;
        if (!isHexText(params.toUpper()) && fail(T::ColParams, texts[1245]))
            return faults;
    }
    // Position must be a byte of the area, 0 to Num_Byte_Max - 1 (0 to 1439 by default); the
    // message ends with Num_Byte_Max.
    if (!inRange(readInt32(x.position), 0, qint64(Num_Byte_Max) - 1) &&
        fail(T::ColPosition, texts[1246] + QString::number(Num_Byte_Max)))
        return faults;
    // Only variable rows need an Operation; on command rows the Operation is not checked.
    if (!command && x.operation.trimmed().isEmpty() && fail(T::ColOperations, texts[1247]))
        return faults;
    // This is the last rule, so fail()'s result does not matter: the list is returned either way.
    if (!inRange(readInt64(x.timeOut), 0, MaxTimeOut))
        fail(T::ColTimeOut, texts[1252]);
    return faults;
}

QString Controllo_dati(const HartVariableTable& table, const LangTexts& texts, int Num_Byte_Max) {
    for (int r = 1; r <= HartVariableTable::RowCount; ++r) {
        // firstOnly keeps each row to its first message, so the first row with any fault decides
        // the result.
        const QStringList faults = rowFaults(table, r, texts, Num_Byte_Max, true);
        if (!faults.isEmpty())
            return faults.first();
    }
    return QString();
}

QVector<RowFault> allFaults(const HartVariableTable& table, const LangTexts& texts,
                            int Num_Byte_Max) {
    QVector<RowFault> faults;
    for (int r = 1; r <= HartVariableTable::RowCount; ++r) {
        QVector<int> columns;
        // rowFaults() appends one column per message, so messages and columns stay index-aligned.
        const QStringList messages = rowFaults(table, r, texts, Num_Byte_Max, false, &columns);
        for (int i = 0; i < messages.size(); ++i)
            faults.append({r, messages.at(i), columns.at(i)});
    }
    return faults;
}

std::optional<RowFault> firstFault(const HartVariableTable& table, const LangTexts& texts,
                                   int Num_Byte_Max) {
    for (int r = 1; r <= HartVariableTable::RowCount; ++r) {
        QVector<int> columns;
        const QStringList messages = rowFaults(table, r, texts, Num_Byte_Max, true, &columns);
        if (!messages.isEmpty())
            return RowFault{r, messages.first(), columns.first()};
    }
    return std::nullopt;
}

Gap gap(const HartVariableTable& table) {
    Gap result;
    for (int r = 1; r <= HartVariableTable::RowCount; ++r) {
        if (table.row(r).hasDeviceAddress()) {
            if (result.firstEmptyRow > 0)
                result.droppedRows << r;
        } else if (result.firstEmptyRow == 0) {
            result.firstEmptyRow = r;
        }
    }
    // A gap with no filled row after it drops nothing, so firstEmptyRow returns to 0. Rows 1 and 2
    // filled with the rest empty give {0, {}}; rows 1, 2 and 4 filled give {3, {4}}.
    if (result.droppedRows.isEmpty())
        result.firstEmptyRow = 0;
    return result;
}

QString checkFile(const QString& path, const LangTexts& texts) {
    HartVariableTable table;
    const QString failure = loadFailure(path, table);
    // Only the Controllo_dati rules run here, with the default area size; warnings are left to
    // checkFileAll().
    return failure.isEmpty() ? Controllo_dati(table, texts) : failure;
}

QString ignoredRowsWarning(int ignoredRows) {
    return ignoredRowsWarning(ignoredRows, TextFill::english());
}

QString ignoredRowsWarning(int ignoredRows, const LangTexts& texts) {
    // Exactly 1 takes the singular text, which has no number; any other count takes the plural
    // text with the count filled in.
    return ignoredRows == 1 ? TextFill::text(texts, IgnoredRow)
                            : TextFill::text(texts, IgnoredRows, {number(ignoredRows)});
}

int valueBytes(const HartVariableRow& row) {
    return row.isCommandRow() ? 1 : VariableBytes;
}

std::optional<Span> span(const HartVariableRow& row, int r, int Num_Byte_Max) {
    const auto position = NumberReader::readInt32(row.position);
    // A Position at or past Num_Byte_Max gives no span, but a Position inside the area whose bytes
    // reach past its end still does. With the default 1440, a Var row at 1438 spans bytes 1438 to
    // 1441.
    if (!row.enable || !row.hasDeviceAddress() || !position || *position < 0 ||
        *position >= Num_Byte_Max)
        return std::nullopt;
    return Span{r, *position, valueBytes(row)};
}

QVector<Span> spans(const HartVariableTable& table, int Num_Byte_Max) {
    QVector<Span> found;
    for (int r = 1; r <= HartVariableTable::RowCount; ++r) {
        if (const auto s = span(table.row(r), r, Num_Byte_Max))
            found << *s;
    }
    return found;
}

QString overlapWarning(const Span& a, const Span& b, const LangTexts& texts) {
    return TextFill::text(texts, OverlappingRows,
                          {number(a.row), number(b.row), number(a.first), number(a.last()),
                           number(b.first), number(b.last())});
}

QString beyondWarning(const Span& s, int areaBytes, const LangTexts& texts) {
    return TextFill::text(texts, BeyondArea,
                          {number(s.row), number(s.first), number(s.last()), number(areaBytes)});
}

FileReport checkFileAll(const QString& path, const LangTexts& texts) {
    HartVariableTable table;
    int ignoredRows = 0;
    const QString failure = loadFailure(path, table, &ignoredRows);
    if (!failure.isEmpty())
        return {{failure}, {}};
    return report(table, ignoredRows, texts);
}

FileReport report(const HartVariableTable& table, int ignoredRows, const LangTexts& texts) {
    FileReport report;
    for (const RowFault& fault : allFaults(table, texts))
        report.faults << fault.message;

    const Gap dropped = gap(table);
    for (int r : dropped.droppedRows) {
        report.warnings << TextFill::text(texts, DroppedRow,
                                          {number(r), number(dropped.firstEmptyRow)});
    }
    if (ignoredRows > 0)
        report.warnings << ignoredRowsWarning(ignoredRows, texts);
    // Positions in the order of their first use, each with the enabled rows that use it.
    QVector<QPair<qint64, QStringList>> positions;
    // Unlike spans(), any Position that reads as a number counts here, including negative or too
    // large ones; the linear search keeps the order of first use.
    for (int r = 1; r <= HartVariableTable::RowCount; ++r) {
        const HartVariableRow& x = table.row(r);
        const auto position = NumberReader::readInt32(x.position);
        if (!x.enable || !x.hasDeviceAddress() || !position)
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
            report.warnings << TextFill::text(texts, SharedPosition,
                                              {number(position), rows.join(QStringLiteral(", "))});
        }
    }
    // Values at different Positions that share bytes; equal Positions are said above.
    const QVector<Span> all = spans(table);
    for (qsizetype i = 0; i < all.size(); ++i) {
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            // Each pair is compared once. Spans with the same first byte are skipped because the
            // shared-Position warning already names them. Var rows at 10 and 12 (bytes 10 to 13
            // and 12 to 15) give an overlap warning, while a Var row and a Command row both at 10
            // give only the shared-Position warning.
            if (all[i].first != all[j].first && all[i].overlaps(all[j]))
                report.warnings << overlapWarning(all[i], all[j], texts);
        }
    }
    return report;
}

} // namespace HartVariableRules
