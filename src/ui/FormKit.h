#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small builders shared by the windows: the form colours and font, the title band with the
// software code, and controls placed at fixed pixel positions with their object names.
namespace FormKit {

inline const QColor FormBackground(248, 247, 237); // RGB(248, 247, 237)
inline const QColor TableFormBackground(0xF8, 0xF5, 0xED);
inline const QColor Grey(128, 128, 128);

// Verdana 8 pt, or the nearest installed font.
QFont formFont(int pointSize = 8, bool bold = false);

// Background colour and font of a form.
void applyFormStyle(QWidget* form, const QColor& background = FormBackground);

// The title band P_Title (69 pixels high) with L_SW_Code in large grey letters and
// L_SW_Desc in small bold grey letters below it.
struct TitlePanel {
    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
};
TitlePanel makeTitlePanel(QWidget* parent, int width);

// A bottom band P_Button of the given height, spanning width, at top y.
QFrame* makeButtonPanel(QWidget* parent, int y, int width, int height = 40);

QLabel* makeLabel(QWidget* parent, const QString& objectName, int x, int y,
                  const QString& text = QString());
QLineEdit* makeEdit(QWidget* parent, const QString& objectName, int x, int y, int width,
                    int height = 21);
QPushButton* makeButton(QWidget* parent, const QString& objectName, int x, int y, int width = 110,
                        int height = 28);
QCheckBox* makeCheckBox(QWidget* parent, const QString& objectName, int x, int y, int width = 200,
                        int height = 17);
QComboBox* makeComboBox(QWidget* parent, const QString& objectName, int x, int y, int width,
                        int height = 22);

// Gives box the focus as the Tab key would, with its whole text selected, so that what the
// user types next replaces the old text (the "." of an address moves on this way).
void focusAndSelectAll(QLineEdit* box);

// Makes ok the button that Enter presses in dialog. A push button that holds the focus takes
// Enter itself, so Enter on Cancel cancels.
void setEnterButton(QDialog* dialog, QPushButton* ok);

// The four parts of a pasted IPv4 address, in decimal without leading zeros; empty when the
// text is no address. The blanks and line end a copied line brings around the address are
// dropped; the address itself follows the program's one rule (UComon::parseIPv4).
//   "192.168.7.9" -> {"192", "168", "7", "9"}      "10.0.0.1\n" -> {"10", "0", "0", "1"}
//   "010.1.1.1"   -> {"10", "1", "1", "1"}
//   "1.2.3", "1.2.3.256", "1.2.3.4.5", "1..2.3", "10 . 0.0.1", "0x1.2.3.4", "+1.2.3.4" -> {}
QStringList dottedAddressParts(const QString& text);

// A row of four boxes for the parts of an IPv4 address: a dotted address pasted into the
// first box (by its paste key or its context menu) fills the four boxes and leaves the cursor
// at the end of the fourth, as typing the address would; any other paste goes into the first
// box as usual.
void spreadAddressPaste(QLineEdit* const (&boxes)[4]);

// Moves a top-level window to the centre of its screen.
void centerOnScreen(QWidget* window);

// A label shown in a colour.
void setTextColor(QWidget* widget, const QColor& color);

} // namespace FormKit
