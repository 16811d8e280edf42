#pragma once

#include <QModelIndex>
#include <QTableView>
#include <QTimer>

class Workspace;

// The grid of the HART variables editor. A click in column 0 selects the row; with
// Double_Click_Auto_Size a double click on a title cell fits that column to its content; with
// Enable_Jump_Field_Tables the Enter key moves to the next data cell, from the last column to
// the first of the next row, and from the last row back to row 1. Tab moves from cell to cell;
// Ctrl+Tab, Tab from the last cell and Shift+Tab from the first move the focus out of the grid
// to the window's next (previous with Ctrl+Shift+Tab) widget, taking in an open cell editor.
// A typed key always edits the current cell: there is no type-to-search, and a key typed right
// after a click on the current cell goes into that cell (a slow second click still opens it).
class HartVariableView : public QTableView {
    Q_OBJECT

public:
    HartVariableView(const Workspace& ws, QWidget* parent = nullptr);

    using QTableView::edit;

    // The cell after (row, column) for the Enter key; an invalid index outside data cells.
    QModelIndex nextCell(const QModelIndex& current) const;

    // Takes what an open cell editor holds into the table and closes it.
    void commitOpenEditor();

    // Typed letters never move to another row: keys are for the current cell only.
    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void titleDoubleClicked(int column);
    void jumpToNextCell();
    // Whether the current cell is the last (forward) or the first cell of the grid.
    bool atEdge(bool forward) const;
    // How a Tab key leaves the grid from the current cell: 1 forwards, -1 backwards, 0 not.
    int tabExit(const QKeyEvent* event) const;
    void leaveGrid(bool forward);

    // A click on the cell that is already current and selected opens its editor once the
    // double-click time has passed, unless a key or a double click comes first.
    void clickOnCurrentReleased(const QModelIndex& index);

    const Workspace& m_ws;
    QTimer m_clickEdit;
    QPersistentModelIndex m_clickIndex;
    bool m_pressedOnCurrent = false;
};
