#pragma once

#include "update/ProgramRun.h"

#include <QWidget>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class ConfigurationImage;
class UserMessages;
class VersionCheckRunner;
class Workspace;

class TFAbout;
class TFBoot;
class TFHARTVariables;
class TFHART_Scan;
class TFNew_Project;
class TFOpenConf;
class TFParGen;
class TFProfinetFileName;
class TFSoftOptions;

// The main window: the hub with the numbered steps of the work. Its creation initialises the
// program state (folders, settings, texts, active configuration); closing it saves the
// settings.
class TFQuorvinFirmWare : public QWidget {
    Q_OBJECT

public:
    TFQuorvinFirmWare(Workspace& workspace, UserMessages& messages, QWidget* parent = nullptr);
    ~TFQuorvinFirmWare() override;

    // The program's start: shows this window and, in the turn of the event loop after its
    // first paint, creates the other windows; input that comes earlier creates them first.
    // So they are made before any of them is used, with the texts of the start-up language.
    void start();
    // Creates the other windows in the program's order unless they exist: each once for the
    // whole run.
    void createWindows();
    bool windowsCreated() const { return m_profinetFileName != nullptr; }

    void Set_Lang();
    void Change_Language();
    void Set_Files();

    // Runs program NomeSW with the command-line text Parameter (tipo: hidden) and waits for it
    // to end for at most updaterWaitLimitMs, taking no input meanwhile; when the limit is
    // reached the program keeps running on its own. Nothing is reported.
    void Start_Program(const QString& NomeSW, const QString& Parameter, bool tipo);
    int updaterWaitLimitMs = ProgramRun::UpdaterWaitLimitMs;

    // The update check run by Timer_Update on a worker thread; true when a newer version
    // exists. It asks the maker's site unless replaced.
    std::function<bool()> checkVersion;

    QTimer* Timer_Update = nullptr;

    Workspace& workspace() { return m_ws; }
    UserMessages& messages() { return m_messages; }

    TFHART_Scan* hartScanWindow() const { return m_hartScan; }
    TFNew_Project* newProjectWindow() const { return m_newProject; }
    TFOpenConf* openConfWindow() const { return m_openConf; }
    TFAbout* aboutWindow() const { return m_about; }
    TFSoftOptions* softOptionsWindow() const { return m_softOptions; }
    TFParGen* parGenWindow() const { return m_parGen; }
    TFHARTVariables* hartVariablesWindow() const { return m_hartVariables; }
    TFBoot* bootWindow() const { return m_boot; }
    TFProfinetFileName* profinetFileNameWindow() const { return m_profinetFileName; }

public slots:
    void Timer_UpdateTimer();
    // Enables Timer_Update exactly when both internet flags are set.
    void updateTimerState();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The configuration frame's menu: right click on the frame, or the keyboard's menu key.
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void Btn_Click();
    // The end of a timer check, on the user-interface thread.
    void versionChecked(bool newer);
    void Commissioning_Report();

private:
    void layoutControls();
    void updateConfigurationLabels();

    void Create_New_Project();
    void Open_Project();
    void showAbout();
    void showOptions();
    void showParGen();
    void showHartVariables();
    void PROFINET_XML();
    void Update_Device();

    Workspace& m_ws;
    UserMessages& m_messages;
    bool m_startPending = false;
    VersionCheckRunner* m_versionRunner = nullptr;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* LL_Update = nullptr;
    QPushButton* Btn_Info = nullptr;
    QPushButton* Btn_Opz = nullptr;
    QPushButton* Btn_Close = nullptr;
    QFrame* Shape2 = nullptr;
    QLabel* L_Name_Conf = nullptr;
    QLabel* L_Name_Conf_L2 = nullptr;
    QLabel* L_Begin = nullptr;
    QLabel* L_Step[9] = {};
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Open = nullptr;
    QPushButton* Btn_Prm_Gen = nullptr;
    QPushButton* Btn_HART_Variables = nullptr;
    QPushButton* Btn_PROFINET_XML = nullptr;
    QPushButton* Btn_CreateBin = nullptr;
    QLabel* L_Velmar = nullptr;
    QFrame* Shape1 = nullptr;

    TFHART_Scan* m_hartScan = nullptr;
    TFNew_Project* m_newProject = nullptr;
    TFOpenConf* m_openConf = nullptr;
    TFAbout* m_about = nullptr;
    TFSoftOptions* m_softOptions = nullptr;
    TFParGen* m_parGen = nullptr;
    TFHARTVariables* m_hartVariables = nullptr;
    TFBoot* m_boot = nullptr;
    TFProfinetFileName* m_profinetFileName = nullptr;

    // The configuration image buffers, kept for the whole run and rebuilt by every update.
    std::unique_ptr<ConfigurationImage> m_image;
};
