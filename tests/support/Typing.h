#pragma once

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Keyboard input as a person gives it: each key goes to whichever widget holds the focus when
// it is pressed, so a key that moves the focus sends the next one elsewhere.
namespace Typing {

inline void intoFocus(const QString& text) {
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            qFatal("no widget has the focus for '%c'", c.toLatin1());
        QTest::keyClick(focused, c.toLatin1());
    }
}

// Puts text on the clipboard and pastes it with Ctrl+V into the focused widget.
inline void pasteIntoFocus(const QString& text) {
    QApplication::clipboard()->setText(text);
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        qFatal("no widget has the focus for the paste");
    QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
}

// Puts text on the clipboard and pastes it into widget with the Paste entry of the context
// menu that a right click on it opens.
inline void pasteByContextMenu(QWidget* widget, const QString& text) {
    QApplication::clipboard()->setText(text);
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                      widget->mapTo(window, widget->rect().center()));
    QCoreApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        qFatal("a right click opened no context menu");
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QLatin1String("&Paste"))) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            QCoreApplication::processEvents();
            return;
        }
    }
    qFatal("the context menu has no Paste entry");
}

} // namespace Typing
