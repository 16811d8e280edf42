/*
 * Builds fixed-position form controls and styles, and adds a paste helper for four-box IPv4 rows.
 * AddressPaste is an event filter on the first box of a row. On a paste key or a context-menu
 * paste, it asks dottedAddressParts whether the clipboard holds an address. If it does, the filter
 * writes one part into each box; otherwise the box's normal paste runs. spreadAddressPaste only
 * creates the filter, and the filter belongs to the first box.
 */
#include "ui/FormKit.h"

#include "common/UComon.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <iterator>

namespace {

// Watches the first box of an address row for a paste.
class AddressPaste : public QObject {
public:
    // Parenting to boxes[0] ties the filter's lifetime to the first box, so no one else must
    // delete it.
    explicit AddressPaste(QLineEdit* const (&boxes)[4]) : QObject(boxes[0]) {
        std::copy(std::begin(boxes), std::end(boxes), std::begin(m_boxes));
        boxes[0]->installEventFilter(this);
    }

protected:
    // Returning true consumes the event, so the box's own paste or menu does not also run.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_boxes[0])
            return false;
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            return spread();
        if (event->type() == QEvent::ContextMenu)
            return showMenu(static_cast<QContextMenuEvent*>(event));
        return false;
    }

private:
    // Fills the boxes from the clipboard when it holds an address; false when it does not.
    bool spread() {
        // When the box is read-only this returns false, so the key press reaches the box and is
        // handled as usual.
        if (m_boxes[0]->isReadOnly())
            return false;
        const QStringList parts =
            FormKit::dottedAddressParts(QApplication::clipboard()->text(QClipboard::Clipboard));
        // No address on the clipboard: false lets the first box paste the text itself.
        if (parts.isEmpty())
            return false;
        // As edits of the user's: each box can undo it, and its change signals fire.
        for (int i = 0; i < 4; ++i) {
            // Selecting all first makes insert replace the box's whole text rather than add to it.
            m_boxes[i]->selectAll();
            m_boxes[i]->insert(parts.at(i));
        }
        // Hidden or disabled boxes cannot take focus, so the focus move is skipped for them.
        if (m_boxes[3]->isVisible() && m_boxes[3]->isEnabled())
            m_boxes[3]->setFocus(Qt::OtherFocusReason);
        return true;
    }

    // The box's own menu, whose paste goes through spread() first.
    bool showMenu(QContextMenuEvent* event) {
        QLineEdit* first = m_boxes[0];
        QMenu* menu = first->createStandardContextMenu();
        if (!menu)
            return false;
        // disconnect succeeds only for the action wired to paste(). Both the pointer-based and the
        // string-based form are tried, because either may have been used.
        for (QAction* action : menu->actions()) {
            // The paste entry is the one connected to the box's paste().
            const bool paste =
                QObject::disconnect(action, &QAction::triggered, first, &QLineEdit::paste) ||
                QObject::disconnect(action, SIGNAL(triggered()), first, SLOT(paste()));
            if (paste) {
                // A non-address clipboard falls back to the box's ordinary paste.
                connect(action, &QAction::triggered, first, [this] {
                    if (!spread())
                        m_boxes[0]->paste();
                });
            }
        }
        // The menu deletes itself once it closes, because popup() does not block.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return true;
    }

    QLineEdit* m_boxes[4] = {};
};

} // namespace

namespace FormKit {

QFont formFont(int pointSize, bool bold) {
    QFont font(QStringLiteral("Verdana"), pointSize);
    // The sans-serif hint steers the substitute when Verdana is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    return font;
}

void applyFormStyle(QWidget* form, const QColor& background) {
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, background);
    form->setPalette(palette);
    // Without auto-fill, the Window colour set above would not be painted behind the form.
    form->setAutoFillBackground(true);
    form->setFont(formFont());
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    // WindowText colours labels and Text colours editable widgets, so one call serves both.
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

TitlePanel makeTitlePanel(QWidget* parent, int width) {
    TitlePanel title;
    title.P_Title = new QFrame(parent);
    title.P_Title->setObjectName(QStringLiteral("P_Title"));
    title.P_Title->setGeometry(0, 0, width, 69);
    title.P_Title->setFrameShape(QFrame::NoFrame);
    QPalette palette = title.P_Title->palette();
    palette.setColor(QPalette::Window, Qt::white);
    title.P_Title->setPalette(palette);
    title.P_Title->setAutoFillBackground(true);

    // The code label sits at y 4 in 24 pt, and the description sits below it at y 44 in 8 pt bold.
    title.L_SW_Code = makeLabel(title.P_Title, QStringLiteral("L_SW_Code"), 16, 4);
    title.L_SW_Code->setFont(formFont(24));
    setTextColor(title.L_SW_Code, Grey);
    title.L_SW_Desc = makeLabel(title.P_Title, QStringLiteral("L_SW_Desc"), 16, 44);
    title.L_SW_Desc->setFont(formFont(8, true));
    setTextColor(title.L_SW_Desc, Grey);
    return title;
}

QFrame* makeButtonPanel(QWidget* parent, int y, int width, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("P_Button"));
    panel->setGeometry(0, y, width, height);
    return panel;
}

void focusAndSelectAll(QLineEdit* box) {
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
}

void setEnterButton(QDialog* dialog, QPushButton* ok) {
    // Auto-default lets whichever push button has focus take Enter; ok is the fallback default.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        button->setAutoDefault(true);
    ok->setDefault(true);
}

QStringList dottedAddressParts(const QString& text) {
    quint8 octets[4];
    // parseIPv4 fills all four octets only on success; a failure yields an empty list, which
    // callers treat as "no address".
    if (!UComon::parseIPv4(text.trimmed(), octets))
        return {};
    QStringList parts;
    for (const quint8 octet : octets)
        parts << QString::number(octet);
    return parts;
}

void spreadAddressPaste(QLineEdit* const (&boxes)[4]) {
    // The pointer is not kept: the filter is owned by boxes[0] and dies with it.
    new AddressPaste(boxes);
}

void centerOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        // Example: an available area of 1920×1040 at (0,0) has its centre at (959,519); a 400×300
        // window moves to (759,369).
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

QLabel* makeLabel(QWidget* parent, const QString& objectName, int x, int y, const QString& text) {
    auto* label = new QLabel(parent);
    // Labels show names and values the user typed: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(objectName);
    label->move(x, y);
    // Sizes the label to its text, so a label made with empty text needs adjustSize again after
    // setText.
    label->adjustSize();
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const QString& objectName, int x, int y, int width,
                    int height) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setGeometry(x, y, width, height);
    return edit;
}

QPushButton* makeButton(QWidget* parent, const QString& objectName, int x, int y, int width,
                        int height) {
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setGeometry(x, y, width, height);
    // Buttons start as non-default, so only setEnterButton decides which one Enter presses.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QCheckBox* makeCheckBox(QWidget* parent, const QString& objectName, int x, int y, int width,
                        int height) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(objectName);
    box->setGeometry(x, y, width, height);
    return box;
}

QComboBox* makeComboBox(QWidget* parent, const QString& objectName, int x, int y, int width,
                        int height) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setGeometry(x, y, width, height);
    return box;
}

} // namespace FormKit
