#pragma once

#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class UserMessages;
class Workspace;

// The Open configuration window (step 1): lists the configuration folders under PROJECTS
// and returns the chosen name in Name_Conf; the main window then makes it active.
class TFOpenConf : public QDialog {
    Q_OBJECT

public:
    TFOpenConf(Workspace& workspace, UserMessages& messages, QWidget* parent = nullptr);

    void Set_Lang();

    // Fills SL with the names of the folders under PROJECTS (plain files are left out).
    void Load_Existing_Configuration();

    // Position in SL of the first name equal to name when the letters a to z are compared
    // without regard to case ("Plant" finds "PLANT", "É" does not find "é"); -1 if none.
    int Search_Open_Conf(const QString& name) const;

    QStringList SL;
    // The chosen name; kept from one showing to the next when nothing is selected.
    QString Name_Conf;

public slots:
    void ListBox1Click();
    // Closes with OK when an item is selected. With nothing to choose (an empty list) it
    // closes as Cancel, so the active configuration stays as it was.
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Workspace& m_ws;
    UserMessages& m_messages;

    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};
