/*
 * Adapts a HartVariableTable, held by reference, to a Qt item model in which grid row i shows
 * table row i + 1 and grid column c is table column c. data() and flags() read the table on every
 * call. setData() writes through to the table once the table's isEditable(), HartTableEdits and,
 * for drop-down columns, the item lists accept the value. Whoever changes the table directly must
 * call tableChanged() so views repaint. Titles and hints are kept here only for the header.
 */
#include "hart/HartVariableModel.h"

#include "hart/HartTableEdits.h"

using Table = HartVariableTable;

HartVariableModel::HartVariableModel(HartVariableTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {}

int HartVariableModel::rowCount(const QModelIndex& parent) const {
    // Flat table: only the invalid root has children, so views never look for a tree below a cell.
    return parent.isValid() ? 0 : Table::RowCount;
}

int HartVariableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Table::ColumnCount;
}

QStringList HartVariableModel::dropDownItems(int column) {
    if (column == Table::ColType)
        return Table::Type_SL();
    if (column == Table::ColOperations)
        return Table::Operations_SL();
    return QStringList();
}

// One colour per column group, so the groups stand apart in the grid; any other column gets white.
QColor HartVariableModel::columnColor(int column) {
    switch (column) {
    case Table::ColNumber:
        return QColor(0xF0, 0xF0, 0xF0); // the title colour of the fixed column
    case Table::ColEnable:
        return QColor(0xFF, 0xD8, 0xB0);
    case Table::ColDeviceAddress:
    case Table::ColPreambleCount:
        return QColor(0xE0, 0xFA, 0xFE);
    case Table::ColType:
    case Table::ColVarCmdNumber:
    case Table::ColParams:
        return QColor(0xFF, 0xFF, 0xA8);
    case Table::ColPosition:
    case Table::ColSwap:
    case Table::ColConvInt:
    case Table::ColOperations:
        return QColor(0xA8, 0xFF, 0xA8);
    case Table::ColTimeOut:
        return QColor(0xFC, 0xD6, 0xF4);
    default:
        return QColor(Qt::white);
    }
}

QVariant HartVariableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return QVariant();
    // Grid rows start at 0 and table rows at 1, so grid row 4 is table row 5.
    const int r = index.row() + 1;
    const int c = index.column();
    const bool checkBox = Table::isCheckBoxColumn(c);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Check-box columns show no text, so their stored flag appears only as a check state.
        return checkBox ? QVariant() : QVariant(m_table.text(r, c));
    case Qt::CheckStateRole:
        return checkBox ? QVariant(m_table.isChecked(r, c) ? Qt::Checked : Qt::Unchecked)
                        : QVariant();
    case Qt::BackgroundRole:
        return columnColor(c);
    case Qt::TextAlignmentRole:
        return c == Table::ColNumber || checkBox ? QVariant(Qt::AlignCenter)
                                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool HartVariableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return false;
    const int r = index.row() + 1;
    const int c = index.column();
    // Column 0 and the cells the row's type locks (Params on a non-command row; Swap, Conv Int and
    // Operations on a command row) refuse every role.
    if (!m_table.isEditable(r, c))
        return false;
    if (Table::isCheckBoxColumn(c)) {
        if (role != Qt::CheckStateRole)
            return false;
        // Any value other than Qt::Checked clears the box, Qt::PartiallyChecked included.
        m_table.setChecked(r, c, value.toInt() == Qt::Checked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    // As a paste checks it: a drop-down takes its items, no cell a tab or line end.
    const QString text = HartTableEdits::accepted(m_table, r, c, value.toString());
    const QStringList items = dropDownItems(c);
    // A null text means HartTableEdits refused the value. A drop-down also refuses anything
    // outside its list, an empty entry included, so a Type cell cannot be cleared by typing.
    if (text.isNull() || (!items.isEmpty() && !items.contains(text)))
        return false;
    m_table.setText(r, c, text);
    // Switching a row to or from the command type changes which of Params, Swap, Conv Int and
    // Operations are editable, so the whole row is signalled with every role.
    if (c == Table::ColType) // the row's type decides what else may be edited
        emit dataChanged(this->index(index.row(), 0),
                         this->index(index.row(), Table::ColumnCount - 1));
    else
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant HartVariableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The vertical header numbers rows from 1 to match the table's row numbers.
    if (orientation == Qt::Vertical) {
        return role == Qt::DisplayRole && section >= 0 && section < Table::RowCount
                   ? QVariant(section + 1)
                   : QVariant();
    }
    if (section < 0 || section >= Table::ColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_titles.value(section);
    // Hints start at column 1: hint 0 belongs to column 1, and column 0 has no tooltip.
    if (role == Qt::ToolTipRole && section > 0 && section - 1 < m_hints.size())
        return m_hints.at(section - 1);
    return QVariant();
}

Qt::ItemFlags HartVariableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int r = index.row() + 1;
    const int c = index.column();
    if (m_table.isEditable(r, c))
        f |= Table::isCheckBoxColumn(c) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

void HartVariableModel::setTitles(const QStringList& titles) {
    m_titles = titles;
    emit headerDataChanged(Qt::Horizontal, 0, Table::ColumnCount - 1);
}

void HartVariableModel::setHints(const QStringList& hints) {
    m_hints = hints;
    emit headerDataChanged(Qt::Horizontal, 0, Table::ColumnCount - 1);
}

void HartVariableModel::tableChanged() {
    // Covers every cell, since a load or a row operation may have moved any of them.
    emit dataChanged(index(0, 0), index(Table::RowCount - 1, Table::ColumnCount - 1));
}

void HartVariableModel::replaceTable(const HartVariableTable& table) {
    // Assigns through the reference, so the rows are copied into the table the model was built on
    // and its owner sees the import too.
    m_table = table;
    tableChanged();
}
