/*
 * Gives the HART variable grid its cell editing. Columns with drop-down items get a non-editable
 * combo box whose pick is committed at once, and Enter in its open list is handled by a ListEnter
 * filter. Check cells are painted as a centred indicator and toggled in editorEvent without an
 * editor; every other cell falls through to QStyledItemDelegate. The model decides the path of
 * each cell through dropDownItems, the check state role and ItemIsUserCheckable.
 */
#include "hart/HartVariableDelegate.h"

#include "hart/HartVariableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A cell counts as a check box whenever the model gives any value for CheckStateRole.
bool isCheckCell(const QModelIndex& index) {
    return index.data(Qt::CheckStateRole).isValid();
}

QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

bool isEnterKey(const QEvent* event) {
    // Called only for key events: the filter checks the event type before it gets here.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Enter on the open list of a drop-down cell takes the highlighted item and ends the cell's
// editing as Enter on the closed drop-down does, so the next keys reach the next cell.
class ListEnter : public QObject {
public:
    // Parented to the combo box, the filter is deleted together with it.
    ListEnter(QComboBox* combo, HartVariableDelegate* delegate)
        : QObject(combo), m_combo(combo), m_delegate(delegate) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool shortcut = event->type() == QEvent::ShortcutOverride;
        if ((!shortcut && event->type() != QEvent::KeyPress) || !isEnterKey(event) ||
            !m_combo->view()->isVisible())
            return QObject::eventFilter(watched, event);
        // The list takes Enter at its shortcut check already; here Enter waits for its key press.
        event->accept();
        // The accepted ShortcutOverride keeps Enter from acting as a shortcut, so its key press
        // reaches this filter next.
        if (shortcut)
            return true;
        const QModelIndex item = m_combo->view()->currentIndex();
        // Enter on no item or on a disabled one is swallowed, and the list stays open.
        if (!item.isValid() || !(item.flags() & Qt::ItemIsEnabled))
            return true;
        m_combo->hidePopup();
        m_combo->setCurrentIndex(item.row());
        // The pick is committed before the editor closes, so the model holds it when the editing
        // ends.
        emit m_delegate->commitData(m_combo);
        emit m_delegate->closeEditor(m_combo, QAbstractItemDelegate::SubmitModelCache);
        return true;
    }

private:
    QComboBox* m_combo;
    HartVariableDelegate* m_delegate;
};

} // namespace

QWidget* HartVariableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    const QStringList items = HartVariableModel::dropDownItems(index.column());
    // Columns without items, check boxes and free text, keep the standard editor.
    if (items.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("ASG_ComboBox"));
    combo->addItems(items);
    combo->setEditable(false);
    // createEditor is const, while emitting the delegate's signals needs a non-const object.
    auto* self = const_cast<HartVariableDelegate*>(this);
    // A pick takes effect at once, so the row's editability follows the chosen type.
    connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
    combo->view()->installEventFilter(new ListEnter(combo, self));
    return combo;
}

void HartVariableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A text not among the items gives index -1: the list shows no pick, and setModelData then
        // leaves the cell unchanged.
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void HartVariableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void HartVariableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    if (!isCheckCell(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The item is drawn with its background and selection but without its own indicator and text;
    // the centred box is drawn over it afterwards.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    QStyle* style = styleOf(option);
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

    QStyleOptionViewItem box = cell;
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
    box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
    // Focus and any on or off state taken from the item are cleared, so the box shows only the
    // model's check state.
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_On | QStyle::State_Off);
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                       : QStyle::State_Off;
    // A cell its row does not let the user check is drawn greyed.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        box.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
}

bool HartVariableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (!isCheckCell(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // Such a cell ignores clicks and keys, and nothing else handles them.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The toggle comes on release inside the cell, so a press dragged out of the cell before
        // release changes nothing.
        toggle =
            mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        break;
    }
    case QEvent::MouseButtonDblClick:
        return true; // two clicks, each toggling; no editor opens
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
    }
    default:
        break;
    }
    if (!toggle)
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Writes the opposite state; whether setData took it is the answer to the event.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
