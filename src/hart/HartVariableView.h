#pragma once

#include <QTableView>

class Workspace;

// The grid of the HART variables editor. A click in column 0 selects the row; with
// Double_Click_Auto_Size a double click on a title cell fits that column to its content; with
// Enable_Jump_Field_Tables the Enter key moves to the next data cell, from the last column to
// the first of the next row, and from the last row back to row 1.
class HartVariableView : public QTableView {
    Q_OBJECT

public:
    HartVariableView(const Workspace& ws, QWidget* parent = nullptr);

    // The cell after (row, column) for the Enter key; an invalid index outside data cells.
    QModelIndex nextCell(const QModelIndex& current) const;

    // Takes what an open cell editor holds into the table and closes it.
    void commitOpenEditor();

protected:
    void keyPressEvent(QKeyEvent* event) override;

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void titleDoubleClicked(int column);
    void jumpToNextCell();

    const Workspace& m_ws;
};
