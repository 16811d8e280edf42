/*
 * Builds a fixed-size About dialog with hand-placed labels and a logo drawn in code. The program's
 * description, software code, version and manual code go into their labels only when the dialog is
 * shown on the program's request. A left click on the logo or on the web-address label reaches the
 * dialog's event filter, which opens the maker's home page through Desktop::openUrl.
 */
#include "texts/UAbout.h"

#include "common/Constants.h"
#include "ui/Desktop.h"
#include "ui/FormKit.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

namespace {
// Client size in pixels. The constructor sets it, and showEvent sets it again after the value
// labels are resized, so the window keeps this size whatever the values hold.
constexpr int ClientWidth = 425;
constexpr int ClientHeight = 148;
} // namespace

TFAbout::TFAbout(Workspace& workspace, UserMessages& messages, QWidget* parent) : QDialog(parent) {
    // The texts are fixed, so neither the text table nor messages are needed here.
    Q_UNUSED(workspace);
    Q_UNUSED(messages);
    setObjectName(QStringLiteral("FAbout"));
    FormKit::applyFormStyle(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About..."));

    // The logo label is 81 by 81 pixels, and the pixmap is drawn at that same size. Its event
    // filter turns a click into the same action as the address label.
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(32, 24, 81, 81);
    Image2->setScaledContents(true);
    Image2->setPixmap(makerLogo(81));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->installEventFilter(this);

    Label1 = FormKit::makeLabel(this, QStringLiteral("Label1"), 128, 24,
                                QStringLiteral("Software Quorvin "));
    Label1->setFont(FormKit::formFont(10, true));
    Label1->adjustSize();
    Label2 = FormKit::makeLabel(this, QStringLiteral("Label2"), 128, 39);
    Label6 = FormKit::makeLabel(this, QStringLiteral("Label6"), 128, 62,
                                QStringLiteral("Software Code : "));
    Label9 = FormKit::makeLabel(this, QStringLiteral("Label9"), 240, 62);
    Label3 =
        FormKit::makeLabel(this, QStringLiteral("Label3"), 128, 77, QStringLiteral("Version :"));
    Label10 = FormKit::makeLabel(this, QStringLiteral("Label10"), 240, 77);
    Label8 = FormKit::makeLabel(this, QStringLiteral("Label8"), 128, 93,
                                QStringLiteral("Document Code :"));
    Label12 = FormKit::makeLabel(this, QStringLiteral("Label12"), 240, 93);

    // The address label acts as a link: underlined, blue and with a hand cursor. Its clicks go
    // through eventFilter, since a QLabel has no clicked signal.
    Label4 = FormKit::makeLabel(this, QStringLiteral("Label4"), 316, 131, Quorvin::MakerWebAddress);
    QFont linkFont = Label4->font();
    linkFont.setUnderline(true);
    Label4->setFont(linkFont);
    Label4->adjustSize();
    FormKit::setTextColor(Label4, Qt::blue);
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->installEventFilter(this);

    LbButton1 = FormKit::makeButton(this, QStringLiteral("LbButton1"), 32, 115, 81, 22);
    LbButton1->setText(QStringLiteral("OK"));
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(ClientWidth, ClientHeight);
}

// Spontaneous show events come from the window system, such as restoring a minimized window.
// Centering and filling the labels happen only on shows the program asks for, so the dialog does
// not jump back to the centre.
void TFAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormKit::centerOnScreen(this);
    Label2->setText(Quorvin::Converter_Description);
    Label9->setText(Quorvin::Software_Code);
    Label10->setText(Quorvin::ProgramVersion);
    Label12->setText(Quorvin::ManualCode);
    for (QLabel* label : {Label2, Label9, Label10, Label12})
        label->adjustSize();
    setFixedSize(ClientWidth, ClientHeight);
}

// Only a left-button release on the address label or the logo opens the page. Returning true keeps
// that release from going further. Every other event and watched object goes on to QDialog.
bool TFAbout::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Label4 || watched == Image2) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label4Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFAbout::Label4Click() {
    Desktop::openUrl(QUrl(Quorvin::MakerSite + Quorvin::HomePagePath));
}

// Drawing uses a 100 by 100 space scaled to size, so the shapes fit any size. With 81 the factor
// is 0.81, and the disc at (2, 2, 96, 96) lands at about (1.6, 1.6, 77.8, 77.8) on a transparent
// background.
QPixmap TFAbout::makerLogo(int size) {
    // A blue disc carrying a white "V" of two strokes over a gold bar.
    QPixmap logo(size, size);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 62, 120));
    p.drawEllipse(QRectF(2, 2, 96, 96));
    p.setBrush(QColor(230, 170, 40));
    p.drawRect(QRectF(22, 74, 56, 7));
    QPainterPath v;
    v.moveTo(20, 20);
    v.lineTo(34, 20);
    v.lineTo(50, 56);
    v.lineTo(66, 20);
    v.lineTo(80, 20);
    v.lineTo(56, 68);
    v.lineTo(44, 68);
    v.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(v);
    p.setPen(QPen(QColor(255, 255, 255, 160), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(7, 7, 86, 86));
    return logo;
}
