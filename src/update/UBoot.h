#pragma once

#include "update/ReachabilityTest.h"
#include "update/UpdateJob.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class UserMessages;
class Workspace;

// The update window: takes the converter's IP address and the kind of update, checks that the
// converter answers echo requests, writes the updater's job file and runs the updater. This
// product shows only its Ethernet layout (Form_Type 1).
class TFBoot : public QDialog {
    Q_OBJECT

public:
    TFBoot(Workspace& workspace, UserMessages& messages, QWidget* parent = nullptr);

    void Set_Lang();

    // The layout to show; this product always sets 1 (update over Ethernet).
    int Form_Type = 1;

    // The reachability test behind Send_Ping; its ping_res is the window's.
    ReachabilityTest& reachability() { return m_reachability; }
    int ping_res() const { return m_reachability.ping_res; }

    // Runs the updater (NomeSW, Parameter, tipo). The main window points it at its own
    // Start_Program; by default the updater is run directly with the standard wait limit.
    std::function<void(const QString&, const QString&, bool)> startProgram;

    bool Send_Ping();
    // Writes Path_Program/Ethernet_Update.xml from the boxes; on failure false with the reason.
    FileOutcome Compile_XML_Parameter_New_Boot();
    void Btn_UpdateClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    QString boxAddress() const;
    UpdateJob::Settings jobSettings() const;
    FileOutcome writeJob(const UpdateJob::Settings& job);

    Workspace& m_ws;
    UserMessages& m_messages;
    ReachabilityTest m_reachability;
    bool m_updating = false;

    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QFrame* P_IP_Address = nullptr;
    QLabel* L_IP_Address = nullptr;
    QLineEdit* E_IP[4] = {};
    QFrame* P_Options = nullptr;
    QLabel* L_Update_Option = nullptr;
    QComboBox* CB_Update_Options = nullptr;
    QCheckBox* CB_Update_Option_Read_Back = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_Update = nullptr;
};
