#include "hart/HartVariableView.h"

#include "common/Workspace.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

HartVariableView::HartVariableView(const Workspace& ws, QWidget* parent)
    : QTableView(parent), m_ws(ws) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The view's own SelectedClicked waits for a double click and meanwhile refuses typed
    // keys, which then went to another cell; the click on the current cell is ours (below).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    m_clickEdit.setSingleShot(true);
    connect(&m_clickEdit, &QTimer::timeout, this, [this] {
        if (state() != EditingState && m_clickIndex.isValid() && m_clickIndex == currentIndex())
            QTableView::edit(currentIndex());
    });
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Auto-size happens only through the setting, also on a double click at a column border.
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &HartVariableView::titleDoubleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            &HartVariableView::titleDoubleClicked);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0)
            selectRow(index.row());
    });
}

void HartVariableView::titleDoubleClicked(int column) {
    if (m_ws.Double_Click_Auto_Size && column >= 0)
        resizeColumnToContents(column);
}

QModelIndex HartVariableView::nextCell(const QModelIndex& current) const {
    if (!model() || !current.isValid() || current.column() == 0)
        return QModelIndex();
    const int lastColumn = model()->columnCount() - 1;
    if (current.column() < lastColumn)
        return model()->index(current.row(), current.column() + 1);
    const int row = current.row() + 1 < model()->rowCount() ? current.row() + 1 : 0;
    return model()->index(row, 1);
}

void HartVariableView::jumpToNextCell() {
    const QModelIndex next = nextCell(currentIndex());
    if (next.isValid())
        setCurrentIndex(next);
}

void HartVariableView::commitOpenEditor() {
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool HartVariableView::atEdge(bool forward) const {
    const QModelIndex current = currentIndex();
    if (!model() || !current.isValid())
        return false;
    if (!forward)
        return current.row() == 0 && current.column() == 0;
    return current.row() == model()->rowCount() - 1 &&
           current.column() == model()->columnCount() - 1;
}

int HartVariableView::tabExit(const QKeyEvent* event) const {
    const bool backtab = event->key() == Qt::Key_Backtab ||
                         (event->key() == Qt::Key_Tab && event->modifiers() & Qt::ShiftModifier);
    if (!backtab && event->key() != Qt::Key_Tab)
        return 0;
    if (event->modifiers() & Qt::ControlModifier || atEdge(!backtab))
        return backtab ? -1 : 1;
    return 0;
}

void HartVariableView::leaveGrid(bool forward) {
    commitOpenEditor();
    // The window's tab order, past the grid's own cell-to-cell Tab.
    QAbstractScrollArea::focusNextPrevChild(forward);
}

bool HartVariableView::focusNextPrevChild(bool next) {
    if (atEdge(next)) {
        leaveGrid(next);
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

bool HartVariableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!QTableView::edit(index, trigger, event))
        return false;
    // Ahead of the delegate, which would take every Tab as a move to the next cell.
    if (QWidget* editor = indexWidget(index))
        editor->installEventFilter(this);
    return true;
}

bool HartVariableView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && state() == EditingState &&
        watched == indexWidget(currentIndex())) {
        if (const int exit = tabExit(static_cast<QKeyEvent*>(event))) {
            leaveGrid(exit > 0);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void HartVariableView::keyboardSearch(const QString&) {}

void HartVariableView::mousePressEvent(QMouseEvent* event) {
    m_clickEdit.stop();
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedOnCurrent = event->button() == Qt::LeftButton && index.isValid() &&
                         index == currentIndex() && selectionModel() &&
                         selectionModel()->isSelected(index);
    QTableView::mousePressEvent(event);
}

void HartVariableView::mouseReleaseEvent(QMouseEvent* event) {
    const bool onCurrent = m_pressedOnCurrent;
    m_pressedOnCurrent = false;
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (onCurrent && event->button() == Qt::LeftButton && index == currentIndex())
        clickOnCurrentReleased(index);
}

void HartVariableView::clickOnCurrentReleased(const QModelIndex& index) {
    if (state() == EditingState || !(model()->flags(index) & Qt::ItemIsEditable))
        return;
    m_clickIndex = index;
    m_clickEdit.start(QApplication::doubleClickInterval());
}

void HartVariableView::mouseDoubleClickEvent(QMouseEvent* event) {
    m_clickEdit.stop();
    m_pressedOnCurrent = false;
    QTableView::mouseDoubleClickEvent(event);
}

void HartVariableView::keyPressEvent(QKeyEvent* event) {
    // A key typed before a slow click's editor opened goes into the clicked cell itself.
    m_clickEdit.stop();
    if (event->modifiers() & Qt::ControlModifier) {
        if (const int exit = tabExit(event)) {
            leaveGrid(exit > 0);
            event->accept();
            return;
        }
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_ws.Enable_Jump_Field_Tables) {
        // Enter in an open editor reaches the grid too, after the editor has let it pass;
        // that editor's commit moves on by itself (closeEditor), so this one moves only when
        // no editor is open.
        if (state() != EditingState)
            jumpToNextCell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void HartVariableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter in an open editor commits it and arrives here as SubmitModelCache.
    if (hint == QAbstractItemDelegate::SubmitModelCache && m_ws.Enable_Jump_Field_Tables) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        jumpToNextCell();
        return;
    }
    QTableView::closeEditor(editor, hint);
}
