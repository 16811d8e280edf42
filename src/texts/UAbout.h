#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class UserMessages;
class Workspace;

// The About window: software code, version and manual code of the program with the maker's
// logo and web address. Its texts are fixed; they do not follow the language.
class TFAbout : public QDialog {
    Q_OBJECT

public:
    TFAbout(Workspace& workspace, UserMessages& messages, QWidget* parent = nullptr);

    // Opens the maker's home page (the address label and the logo).
    void Label4Click();

    // The maker's logo as shown in Image2.
    static QPixmap makerLogo(int size);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* LbButton1 = nullptr;
};
