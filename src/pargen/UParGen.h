#pragma once

#include "common/EditedFile.h"
#include "pargen/ParGenFile.h"

#include <QDialog>

class CategoryPanel;
class CategoryPanelGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class UserMessages;
class Workspace;

// The communication parameters editor (step 2): HART master, PROFINET interface and web-page
// access data in three collapsible panels, loaded from ParGen.xml at each showing and written
// back on OK after validation. A file changed on disk since the showing is overwritten only
// when the user agrees; kept, it leaves the window open with the user's values.
class TFParGen : public QDialog {
    Q_OBJECT

public:
    TFParGen(Workspace& workspace, UserMessages& messages, QWidget* parent = nullptr);

    void Set_Lang();

    // Runs the checks; shows the first failing rule's message. True when all pass.
    bool Controllo_Dati();

    // Set by any change of a list, field or check box; cleared at the end of loading.
    bool Is_Change = false;

    // The values the controls hold now.
    ParGenFile valuesFromControls() const;

    static constexpr int FormWidth = 460;
    static constexpr int FormHeight = 700;

public slots:
    void Btn_OKClick();
    void Btn_CancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHartMasterPanel();
    void buildProfinetPanel();
    void buildWebPagesPanel();
    void setKeyboardOrder();
    // The title band on top, the button band at the bottom, the panel group between them.
    void layoutBands();
    void Order_TAB_Panels();
    void Move_GroupBoxs();
    void RePosition_Object_HART_Master();
    void RePosition_Object_PROFINET();
    void RePosition_Object_Web_Pages();

    // FormShow: the file's values (or the defaults) into the controls. False when the user
    // gave up waiting for a folder that another program holds.
    bool loadFromFile();
    void setControls(const ParGenFile& values);

    void On_Change() { Is_Change = true; }
    void On_Click() { Is_Change = true; }

    // The dot rule of the twelve address fields: focus moves to the next field of the chain.
    void dotKey(QLineEdit* field);

    QLineEdit* octetEdit(QWidget* body, const char* name, int column, int y);

    Workspace& m_ws;
    UserMessages& m_messages;
    EditedFile m_file;

    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

    CategoryPanelGroup* CPG = nullptr;
    CategoryPanel* CP_HART_Master = nullptr;
    CategoryPanel* CP_PROFINET = nullptr;
    CategoryPanel* CP_Web_Pages = nullptr;

    QLabel* L_HART_Master_Address = nullptr;
    QComboBox* CB_HART_Master_Address = nullptr;
    QLabel* L_HART_Master_RetryLimit = nullptr;
    QComboBox* CB_HART_Master_RetryLimit = nullptr;

    QLabel* L_PROFINET_IP = nullptr;
    QLineEdit* E_PROFINET_IP[4] = {};
    QLabel* L_PROFINET_SM = nullptr;
    QLineEdit* E_PROFINET_SM[4] = {};
    QCheckBox* CB_PROFINET_GAT = nullptr;
    QLineEdit* E_PROFINET_GAT[4] = {};
    QLabel* L_PROFINET_TunnelPort = nullptr;
    QLineEdit* E_PROFINET_TunnelPort = nullptr;
    QLabel* L_PROFINET_NameStation = nullptr;
    QLineEdit* E_PROFINET_NameStation = nullptr;
    QLabel* L_PROFINET_NByte_In = nullptr;
    QLineEdit* E_PROFINET_NByte_In = nullptr;
    QLabel* L_PROFINET_NByte_Out = nullptr;
    QLineEdit* E_PROFINET_NByte_Out = nullptr;
    QCheckBox* CB_PROFINET_Diagnostic = nullptr;
    QLineEdit* E_PROFINET_Diagnostic = nullptr;

    QLabel* L_WebPages_User = nullptr;
    QLineEdit* E_WebPages_User = nullptr;
    QLabel* L_WebPages_Password = nullptr;
    QLineEdit* E_WebPages_Password = nullptr;

    // E_PROFINET_IP1 .. E_PROFINET_GAT4, in the order of the dot chain.
    QList<QLineEdit*> m_octets;
};
