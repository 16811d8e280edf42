#pragma once

#include "hart/HartTableEdits.h"

#include <QObject>
#include <functional>

class HartVariableModel;
class HartVariableTable;
class HartVariableView;
class LangTexts;
class QAbstractItemView;
class QAction;
class QUndoStack;
class UserMessages;

// The spreadsheet habits of the HART variables grid: Ctrl+C and Ctrl+V of blocks as
// tab-separated text, Delete to clear a block, Ctrl+D to fill down, and undo and redo of every
// change to the table. Each change comes through change() (or a cell edit through the model)
// and is kept as the table before and after it, with the text the Undo entry shows.
class HartGridEditing : public QObject {
    Q_OBJECT

public:
    HartGridEditing(HartVariableView* view, HartVariableModel* model, HartVariableTable& table,
                    UserMessages& messages, QObject* parent = nullptr);

    void setTexts(const LangTexts& texts);

    // The table as it is now is the opened one: nothing to undo, nothing changed.
    void reset();
    // Runs edit on the table and keeps what it changed as one step named text.
    void change(const QString& text, const std::function<void()>& edit);
    // Whether the table differs from the opened one by the steps kept.
    bool isChanged() const;

    QUndoStack* stack() const { return m_stack; }

    // The selected cells' rectangle of any grid as tab-separated text, as copy() gives it for
    // this one: a check box as Y or N, other cells as shown.
    static QString selectionText(const QAbstractItemView* view);

    void copy();
    void paste();
    void clear();
    void fillDown();
    void undo();
    void redo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected cells' rectangle (the current cell without a selection), in data columns.
    bool selectedBlock(HartTableEdits::Block* block) const;
    // Keeps the difference since the last kept step as a step named text.
    void record(const QString& text);
    // Shows table as the state of the undo stack.
    void show(const HartVariableTable& table);
    void updateEntries();
    QAction* addAction(const char* name, const QKeySequence& key, void (HartGridEditing::*slot)());

    HartVariableView* m_view;
    QObject* m_viewport; // compared only: it may be on its way out with the grid
    HartVariableModel* m_model;
    HartVariableTable& m_table;
    UserMessages& m_messages;
    const LangTexts* m_texts = nullptr;
    QUndoStack* m_stack;
    // The table as the last kept step left it.
    HartVariableTable m_kept;
    bool m_busy = false;

    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_clear = nullptr;
    QAction* m_fill = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;

    friend class HartTableStep;
};
