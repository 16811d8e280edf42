#include "ui/FormKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace FormKit {

QFont formFont(int pointSize, bool bold) {
    QFont font(QStringLiteral("Verdana"), pointSize);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    return font;
}

void applyFormStyle(QWidget* form, const QColor& background) {
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, background);
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    form->setFont(formFont());
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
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

void centerOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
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
