#pragma once

#include "hart/HartVariableTable.h"

#include <QAbstractTableModel>
#include <QColor>

// The HART variable table as the editor's grid shows it: 100 rows of 13 columns, column 0 the
// row number, check boxes in Enable, Swap and Conv Int, one background colour per column
// group, and cells editable by the row's type.
class HartVariableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit HartVariableModel(HartVariableTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Column titles (13) and header hints of columns 1 to 12, as Set_Lang gives them.
    void setTitles(const QStringList& titles);
    void setHints(const QStringList& hints);

    // To be called after the table changed behind the model (load, row operations, import).
    void tableChanged();

    // Every row replaced by those of table (a CSV import in the window): the one way the
    // window replaces the whole table.
    void replaceTable(const HartVariableTable& table);

    // The items a drop-down column accepts; empty for other columns.
    static QStringList dropDownItems(int column);

    // The background of a column.
    static QColor columnColor(int column);

private:
    HartVariableTable& m_table;
    QStringList m_titles;
    QStringList m_hints;
};
