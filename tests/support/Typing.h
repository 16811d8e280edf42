#pragma once

#include <QApplication>
#include <QClipboard>
#include <QString>
#include <QTest>
#include <QWidget>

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

} // namespace Typing
