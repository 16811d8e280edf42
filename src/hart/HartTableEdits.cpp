/*
 * Edits blocks of the HART variable table in place. copyText and parseBlock turn a block into
 * tab-separated text and back, with spreadsheet quoting. pasteBlock, clearBlock and fillDown write
 * cells; a paste and a fill pass each value through accepted(), which holds the rules every typed
 * or pasted value meets. A paste works on a copy of the table and replaces the table only when
 * every cell takes its value, while fillDown skips a cell that refuses. Only columns 1 to
 * DataColumns are ever written.
 */
#include "hart/HartTableEdits.h"

#include <QRegularExpression>

namespace HartTableEdits {

namespace {

using Table = HartVariableTable;

// Column 0 holds the row number, so data columns run from 1 to DataColumns inclusive.
bool isDataColumn(int column) {
    return column >= 1 && column <= Table::DataColumns;
}

// A tab or line end would split the cell on the next copy: no cell takes one.
bool splitsCell(const QString& value) {
    return value.contains(QLatin1Char('\t')) || value.contains(QLatin1Char('\n')) ||
           value.contains(QLatin1Char('\r'));
}

// What HART_Variables.xml cannot hold: control characters, U+FFFE and U+FFFF. Scanned device
// names may bring such characters into a cell; a paste never does.
bool unsavable(const QString& value) {
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
            return true;
    }
    return false;
}

} // namespace

QString copyText(const HartVariableTable& table, const Block& block) {
    QStringList lines;
    for (int r = block.top; r <= block.bottom; ++r) {
        QStringList cells;
        for (int c = block.left; c <= block.right; ++c) {
            QString cell = table.text(r, c);
            // Only a cell that would split, or would be read back as quoted, is quoted, with its
            // quotes doubled: a cell beginning "x becomes """x", while a"b stays as it is.
            if (cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('\n')) ||
                cell.contains(QLatin1Char('\r')) || cell.startsWith(QLatin1Char('"')))
                cell = QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                       QLatin1Char('"');
            cells << cell;
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

QVector<QStringList> parseBlock(const QString& text) {
    QVector<QStringList> rows;
    QStringList cells;
    QString cell;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        // A quote opens a quoted cell only as the cell's first character; anywhere else it is kept
        // as text. An unclosed quote takes the rest of the text, and i then lands past n, which
        // ends the loop.
        if (cell.isEmpty() && text.at(i) == QLatin1Char('"')) {
            // A quoted cell: up to the quote that is not doubled.
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (text.at(j) != QLatin1Char('"'))
                    cell += text.at(j);
                else if (j + 1 < n && text.at(j + 1) == QLatin1Char('"'))
                    cell += text.at(++j);
                else
                    break;
            }
            i = j + 1;
            continue;
        }
        const QChar c = text.at(i++);
        if (c == QLatin1Char('\t')) {
            cells << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i < n && text.at(i) == QLatin1Char('\n'))
                ++i;
            // The current cell is appended to the row's cells before the row is stored, so a line
            // ending in a tab keeps its empty last cell: "a\t\n" gives {"a", ""}.
            rows << (cells << cell);
            cells.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    // Text without a final line end still yields its last row; an empty text yields no rows.
    if (!cells.isEmpty() || !cell.isEmpty())
        rows << (cells << cell);
    // Empty lines at the end are no rows.
    while (!rows.isEmpty() && rows.last() == QStringList{QString()})
        rows.removeLast();
    return rows;
}

QString clearedText(int column) {
    return HartVariableRow().text(column);
}

QString accepted(const HartVariableTable& table, int r, int column, const QString& value) {
    if (!isDataColumn(column) || splitsCell(value))
        return QString();
    QString taken = value;
    if (Table::isCheckBoxColumn(column)) {
        taken = value.toUpper();
        if (taken != QLatin1String(HartVariablesFormat::Yes) &&
            taken != QLatin1String(HartVariablesFormat::No))
            return QString();
    } else if (column == Table::ColType || column == Table::ColOperations) {
        const QStringList& items =
            column == Table::ColType ? Table::Type_SL() : Table::Operations_SL();
        if (!value.isEmpty() && !items.contains(value))
            return QString();
    }
    // A cell the row's type locks takes only values that change nothing, its current text or its
    // cleared one, so a whole copied row pasted over a locked cell still passes.
    if (!table.isEditable(r, column) && taken != table.text(r, column) &&
        taken != clearedText(column))
        return QString();
    // A null string is a refusal; an accepted empty cell is an empty, non-null string.
    return taken.isNull() ? QLatin1String("") : taken;
}

bool pasteBlock(HartVariableTable& table, int r, int column, const QString& text,
                PasteFault* fault) {
    const QVector<QStringList> rows = parseBlock(text);
    if (rows.isEmpty())
        return true;
    int width = 0;
    for (const QStringList& cells : rows)
        width = qMax(width, int(cells.size()));
    const int left = width == Table::DataColumns ? 1 : qMax(column, 1);
    const auto refuse = [&](PasteFault::Kind kind, int row, int col, const QString& value) {
        if (fault)
            *fault = PasteFault{kind, row, col, value};
        return false;
    };
    // Bounds are checked before any cell is written: three rows pasted at row 99 would end at row
    // 101, so the fault names row RowCount + 1 and the table stays unchanged.
    if (r + int(rows.size()) - 1 > Table::RowCount)
        return refuse(PasteFault::Outside, Table::RowCount + 1, left, QString());
    if (left + width - 1 > Table::DataColumns)
        return refuse(PasteFault::Outside, r, Table::DataColumns + 1, QString());
    // Values are checked against the copy as it fills, so a Type pasted earlier in a row already
    // decides which later cells of that row are locked; a row shorter than width writes only its
    // own cells.
    HartVariableTable pasted = table;
    for (int i = 0; i < rows.size(); ++i) {
        for (int j = 0; j < rows.at(i).size(); ++j) {
            const QString& value = rows.at(i).at(j);
            const QString taken =
                unsavable(value) ? QString() : accepted(pasted, r + i, left + j, value);
            if (taken.isNull())
                return refuse(PasteFault::Refused, r + i, left + j, value);
            pasted.setText(r + i, left + j, taken);
        }
    }
    table = pasted;
    return true;
}

void clearBlock(HartVariableTable& table, const Block& block) {
    for (int r = block.top; r <= block.bottom; ++r) {
        // Columns are clamped to 1..DataColumns, so a block that includes the row number column
        // clears only data cells.
        for (int c = qMax(block.left, 1); c <= qMin(block.right, int(Table::DataColumns)); ++c)
            table.setText(r, c, clearedText(c));
    }
}

void fillDown(HartVariableTable& table, const Block& block) {
    for (int c = qMax(block.left, 1); c <= qMin(block.right, int(Table::DataColumns)); ++c) {
        const QString top = table.text(block.top, c);
        bool series = false;
        qlonglong first = 0;
        qlonglong step = 0;
        // A series needs at least two rows and whole numbers in both of the first two Position
        // cells; otherwise the top value is copied as in any other column.
        if (c == Table::ColPosition && block.bottom > block.top) {
            bool firstOk = false;
            bool secondOk = false;
            first = top.toLongLong(&firstOk);
            step = table.text(block.top + 1, c).toLongLong(&secondOk) - first;
            series = firstOk && secondOk;
        }
        for (int r = block.top + 1; r <= block.bottom; ++r) {
            if (series && r == block.top + 1)
                continue; // the second cell gives the step and stays
            // Steps count from the top: with 0 and 4 on top the step is 4, and the third row gets
            // 0 + 4 * 2 = 8.
            const QString value = series ? QString::number(first + step * (r - block.top)) : top;
            // A value the cell refuses, as in a locked cell, leaves that cell as it was instead of
            // stopping the fill.
            const QString taken = accepted(table, r, c, value);
            if (!taken.isNull())
                table.setText(r, c, taken);
        }
    }
}

bool sameRows(const HartVariableTable& a, const HartVariableTable& b) {
    for (int r = 1; r <= Table::RowCount; ++r) {
        if (a.row(r) != b.row(r))
            return false;
    }
    return true;
}

} // namespace HartTableEdits
