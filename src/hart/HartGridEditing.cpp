/*
 * Adds undo, redo and block editing (copy, paste, clear, fill down) to the HART variable grid, as
 * actions on the view that change the shared table. Every change is kept as a HartTableStep
 * holding whole copies of the table before and after it, and m_kept is the copy of the last
 * recorded state against which the table is compared. Cell edits typed into the grid reach
 * record() through the model's dataChanged, except while m_busy marks a change made here. Nothing
 * is recorded and no entry gets its text until setTexts() has been called; reset() makes the
 * current table the clean starting point.
 */
#include "hart/HartGridEditing.h"

#include "common/UserMessages.h"
#include "hart/HartVariableModel.h"
#include "hart/HartVariableView.h"
#include "texts/ULanguage.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoCommand>
#include <QUndoStack>

using Table = HartVariableTable;

namespace {

// Numbers of texts in LangTexts; the entries' labels and the paste messages are looked up by them.
enum Text {
    PasteOutside = 1295, // "Nothing was pasted: row %1, column %2 lies outside the table."
    PasteRefused = 1296, // "Nothing was pasted: row %1, column %2 (%3) does not take \"%4\"."
    CopyEntry = 1297,
    PasteEntry = 1298,
    ClearEntry = 1299,
    FillEntry = 1180,
    UndoWhat = 1181, // "Undo %1"
    RedoWhat = 1182,
    UndoNothing = 1183,
    RedoNothing = 1184,
    CellEdit = 1192,
};

// Clipboard text that a cell cannot hold as one value.
bool isBlockText(const QString& text) {
    // A tab separates fields and a line break separates rows, so any of them makes the text a
    // block for the grid's Paste.
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) ||
           text.contains(QLatin1Char('\r'));
}

} // namespace

// One change of the table, kept whole: the rows before and after it.
class HartTableStep : public QUndoCommand {
public:
    // The step keeps its own copies of both tables, so undoing it never depends on the state of
    // later steps.
    HartTableStep(HartGridEditing* owner, const QString& text, const HartVariableTable& before,
                  const HartVariableTable& after)
        : QUndoCommand(text), m_owner(owner), m_before(before), m_after(after) {}

    void undo() override { m_owner->show(m_before); }
    // QUndoStack::push() calls redo() at once, so m_done starts false to skip showing a table that
    // is already in place; every later redo shows m_after.
    void redo() override {
        // The push's redo finds the table already changed.
        if (m_done)
            m_owner->show(m_after);
        m_done = true;
    }

private:
    bool m_done = false;
    HartGridEditing* m_owner;
    HartVariableTable m_before;
    HartVariableTable m_after;
};

// m_kept starts as the table as given, so the first recorded step runs from it.
HartGridEditing::HartGridEditing(HartVariableView* view, HartVariableModel* model,
                                 HartVariableTable& table, UserMessages& messages, QObject* parent)
    : QObject(parent), m_view(view), m_model(model), m_table(table), m_messages(messages),
      m_stack(new QUndoStack(this)), m_kept(table) {
    auto* separator = new QAction(m_view);
    separator->setSeparator(true);
    m_view->addAction(separator);
    m_undo = addAction("Act_Undo", QKeySequence::Undo, &HartGridEditing::undo);
    m_redo = addAction("Act_Redo", QKeySequence::Redo, &HartGridEditing::redo);
    // Ctrl+Y is Redo on Windows only; Ctrl+Shift+Z elsewhere. Both work everywhere.
    m_redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_copy = addAction("Act_Copy", QKeySequence::Copy, &HartGridEditing::copy);
    m_paste = addAction("Act_Paste", QKeySequence::Paste, &HartGridEditing::paste);
    m_clear = addAction("Act_Clear", QKeySequence::Delete, &HartGridEditing::clear);
    m_fill =
        addAction("Act_FillDown", QKeySequence(Qt::CTRL | Qt::Key_D), &HartGridEditing::fillDown);
    // indexChanged follows every push, undo and redo, which relabels Undo and Redo with the steps'
    // texts.
    connect(m_stack, &QUndoStack::indexChanged, this, &HartGridEditing::updateEntries);
    // A cell typed, picked or ticked: the model's change outside change() and undo.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        // Without texts nothing is recorded, but m_kept is not moved either, so such a change
        // joins the next recorded step.
        if (!m_busy && m_texts)
            record(m_texts->at(CellEdit));
    });
    // Cell editors open in the viewport; a block pasted into one goes to the grid instead.
    m_viewport = m_view->viewport();
    m_viewport->installEventFilter(this);
}

QAction* HartGridEditing::addAction(const char* name, const QKeySequence& key,
                                    void (HartGridEditing::*slot)()) {
    auto* action = new QAction(m_view);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    // The shortcuts fire only while the focus is in the view or one of its children, such as an
    // open cell editor.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, slot);
    m_view->addAction(action);
    return action;
}

void HartGridEditing::setTexts(const LangTexts& texts) {
    m_texts = &texts;
    m_copy->setText(texts[CopyEntry]);
    m_paste->setText(texts[PasteEntry]);
    m_clear->setText(texts[ClearEntry]);
    m_fill->setText(texts[FillEntry]);
    updateEntries();
}

void HartGridEditing::updateEntries() {
    if (!m_texts)
        return;
    const LangTexts& t = *m_texts;
    m_undo->setEnabled(m_stack->canUndo());
    m_undo->setText(m_stack->canUndo() ? QString(t[UndoWhat]).arg(m_stack->undoText())
                                       : t[UndoNothing]);
    m_redo->setEnabled(m_stack->canRedo());
    m_redo->setText(m_stack->canRedo() ? QString(t[RedoWhat]).arg(m_stack->redoText())
                                       : t[RedoNothing]);
}

// setClean() makes isChanged() false until the next push or undo, and m_kept must match the table
// so the next step starts from it.
void HartGridEditing::reset() {
    m_stack->clear();
    m_stack->setClean();
    m_kept = m_table;
    updateEntries();
}

bool HartGridEditing::isChanged() const {
    return !m_stack->isClean();
}

void HartGridEditing::change(const QString& text, const std::function<void()>& edit) {
    // m_busy keeps the dataChanged signals of the edit itself from recording extra steps, so the
    // whole edit becomes one step under text.
    m_busy = true;
    edit();
    m_busy = false;
    record(text);
}

void HartGridEditing::record(const QString& text) {
    // An edit that leaves the rows as they were, such as clearing empty cells, pushes no step.
    if (HartTableEdits::sameRows(m_table, m_kept))
        return;
    m_stack->push(new HartTableStep(this, text, m_kept, m_table));
    m_kept = m_table;
}

void HartGridEditing::show(const HartVariableTable& table) {
    // m_busy stops the model's signals from recording the undo or redo as a new step, and m_kept
    // follows so the next edit is compared with the table shown.
    m_busy = true;
    m_table = table;
    m_kept = table;
    m_model->tableChanged();
    m_busy = false;
}

bool HartGridEditing::selectedBlock(HartTableEdits::Block* block) const {
    // With nothing selected the current cell is the block. View rows count from 0 and table rows
    // from 1, and column 0 counts as column 1: cells at view rows 2 and 4 in columns 0 and 3 give
    // rows 3 to 5, columns 1 to 3.
    QModelIndexList cells = m_view->selectionModel()->selectedIndexes();
    if (cells.isEmpty() && m_view->currentIndex().isValid())
        cells << m_view->currentIndex();
    if (cells.isEmpty())
        return false;
    // The start values lie beyond any cell, so the first cell sets all four bounds.
    HartTableEdits::Block b{Table::RowCount, Table::DataColumns, 1, 1};
    for (const QModelIndex& cell : cells) {
        b.top = qMin(b.top, cell.row() + 1);
        b.bottom = qMax(b.bottom, cell.row() + 1);
        b.left = qMin(b.left, qMax(cell.column(), 1));
        b.right = qMax(b.right, qMax(cell.column(), 1));
    }
    *block = b;
    return true;
}

// Takes the bounding rectangle of the selection, so unselected cells inside it are copied too; a
// cell with a check state is written as Y or N.
QString HartGridEditing::selectionText(const QAbstractItemView* view) {
    const QModelIndexList cells = view->selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return QString();
    int top = cells.first().row(), bottom = top, left = cells.first().column(), right = left;
    for (const QModelIndex& cell : cells) {
        top = qMin(top, cell.row());
        bottom = qMax(bottom, cell.row());
        left = qMin(left, cell.column());
        right = qMax(right, cell.column());
    }
    const QAbstractItemModel* model = view->model();
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList line;
        for (int c = left; c <= right; ++c) {
            const QModelIndex cell = model->index(r, c);
            const QVariant check = cell.data(Qt::CheckStateRole);
            line << (check.isValid() ? QLatin1String(check.toInt() == Qt::Checked ? "Y" : "N")
                                     : cell.data(Qt::DisplayRole).toString());
        }
        lines << line.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void HartGridEditing::copy() {
    m_view->commitOpenEditor();
    HartTableEdits::Block block;
    if (selectedBlock(&block))
        QGuiApplication::clipboard()->setText(HartTableEdits::copyText(m_table, block));
}

void HartGridEditing::paste() {
    // The open editor is set back to the model's value before it is committed, so text typed there
    // is dropped rather than recorded.
    const QModelIndex current = m_view->currentIndex();
    // A block pasted while a cell is edited replaces that cell too: what was typed is dropped.
    if (auto* line = qobject_cast<QLineEdit*>(m_view->indexWidget(current)))
        line->setText(current.data(Qt::EditRole).toString());
    m_view->commitOpenEditor();
    if (!current.isValid() || !m_texts)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    // The paste goes into a copy, so a refused paste leaves the table unchanged and only shows the
    // error.
    HartVariableTable pasted = m_table;
    HartTableEdits::PasteFault fault;
    // The table row is the view row plus one; the column is passed as the view gives it.
    if (!HartTableEdits::pasteBlock(pasted, current.row() + 1, current.column(), text, &fault)) {
        const LangTexts& t = *m_texts;
        const QString title = m_model->headerData(fault.column, Qt::Horizontal).toString();
        m_messages.error(fault.kind == HartTableEdits::PasteFault::Outside
                             ? QString(t[PasteOutside]).arg(fault.row).arg(fault.column)
                             : QString(t[PasteRefused])
                                   .arg(QString::number(fault.row), QString::number(fault.column),
                                        title, fault.value));
        return;
    }
    change(m_texts->at(PasteEntry), [&] {
        m_table = pasted;
        m_model->tableChanged();
    });
}

void HartGridEditing::clear() {
    HartTableEdits::Block block;
    if (!m_texts || !selectedBlock(&block))
        return;
    change(m_texts->at(ClearEntry), [&] {
        HartTableEdits::clearBlock(m_table, block);
        m_model->tableChanged();
    });
}

void HartGridEditing::fillDown() {
    m_view->commitOpenEditor();
    HartTableEdits::Block block;
    if (!m_texts || !selectedBlock(&block))
        return;
    change(m_texts->at(FillEntry), [&] {
        HartTableEdits::fillDown(m_table, block);
        m_model->tableChanged();
    });
}

void HartGridEditing::undo() {
    // Committing first turns a pending cell edit into its own step, which the stack then undoes.
    m_view->commitOpenEditor();
    m_stack->undo();
}

void HartGridEditing::redo() {
    m_view->commitOpenEditor();
    m_stack->redo();
}

bool HartGridEditing::eventFilter(QObject* watched, QEvent* event) {
    // Each new child of the viewport is filtered from the moment it is added, so an editor that
    // later turns out to be a QLineEdit is already watched.
    if (watched == m_viewport) {
        // A cell editor is announced while it is being built, before it is a QLineEdit.
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        return false;
    }
    // Ctrl+V of a block in a cell editor: the editor lets it pass, and the grid's Paste takes
    // it, with the editor's text left as it was before the edit.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    // Ignoring the ShortcutOverride lets the Paste action's shortcut take the key instead of the
    // editor; text without tab or line break is left to the editor.
    if (key && qobject_cast<QLineEdit*>(watched) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
        isBlockText(QGuiApplication::clipboard()->text())) {
        event->ignore();
        if (event->type() == QEvent::KeyPress)
            paste(); // no shortcut took it (the window is not the active one)
        return true;
    }
    return false;
}
