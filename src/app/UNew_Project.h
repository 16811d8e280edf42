#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class UserMessages;
class Workspace;

// The New configuration window (step 1): creates the folder of a new configuration and its
// "bin" sub-folder under PROJECTS and makes it the active configuration.
class TFNew_Project : public QDialog {
    Q_OBJECT

public:
    TFNew_Project(Workspace& workspace, UserMessages& messages, QWidget* parent = nullptr);

    void Set_Lang();

public slots:
    // Checks the name as typed, creates the folders, activates the configuration, closes
    // with OK. On a refused name shows why and stays open; nothing is created then.
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Workspace& m_ws;
    UserMessages& m_messages;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* E_New_Proj = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};
