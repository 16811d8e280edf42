#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class UserMessages;
class Workspace;

// The window that proposes the GSDML file name: a fixed first part, the user's part and a
// fixed last part holding the date the program started. Created once; the user part typed
// last is still there at the next opening. OK refuses a user part outside the file-name rule
// (ProfinetXml::userPartFault) with an error and keeps the window open.
class TFProfinetFileName : public QDialog {
    Q_OBJECT

public:
    TFProfinetFileName(Workspace& workspace, UserMessages& messages, QWidget* parent = nullptr,
                       const QDate& startDate = QDate::currentDate());

    void Set_Lang();

    // The name built by the last OK.
    QString Name_File_XML;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* L_Select_Name = nullptr;
    QLabel* L_FixPart_1 = nullptr;
    QLabel* L_XML_Fix1 = nullptr;
    QLabel* L_UsedPart = nullptr;
    QLineEdit* E_XML_User = nullptr;
    QLabel* L_FixPart_2 = nullptr;
    QLabel* L_XML_Fix2 = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Btn_OK_Click();

    Workspace& m_ws;
    UserMessages& m_messages;
    QFrame* P_Title = nullptr;
    QFrame* P_Button = nullptr;
};

// Asks for the folder (save dialog starting in Path_Project with name proposed), confirms an
// overwrite and writes the GSDML file there under name; a file name typed in the save dialog
// is ignored. A cancel at any point writes and reports nothing; a failure shows its reason in
// an error box, a folder held by another program asks whether to try again. Returns whether the
// file was written.
bool Write_GSDML(Workspace& workspace, UserMessages& messages, const QString& name);

// The GSDML step's first look at the configuration: false, after an error (text 1709, the
// parameters file and ProfinetXml::stationNameRefusal), when its name of station cannot go into
// the file. A file that cannot be read passes here; writing reports it.
bool GSDML_Station_Name_Ok(Workspace& workspace, UserMessages& messages);
