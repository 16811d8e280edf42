#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class UserMessages;
class VersionCheckRunner;
class Workspace;

// The Options window: the language chosen from the language files with their flags, the
// internet and update-check switches with a check by hand, and two behaviours of the tables.
class TFSoftOptions : public QDialog {
    Q_OBJECT

public:
    static constexpr int SlotCount = 6;

    // changeLanguage re-texts the program's windows (this one included) after a language has
    // been loaded into the text table.
    TFSoftOptions(Workspace& workspace, UserMessages& messages,
                  std::function<void()> changeLanguage, QWidget* parent = nullptr);
    ~TFSoftOptions() override;

    void Set_Lang();

    // The check run by Btn_Check_Update on a worker thread; true when a newer version exists.
    std::function<bool()> checkVersion;

    // Language file names found (with ".lng"), the page shown (from 1) and the language
    // chosen in this window, which becomes Language_Name on OK.
    QStringList SL_Languages;
    int Show_Page = 1;
    QString Language_In_Use;

    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    // Asks to switch to the language of slot (1 to 6) of the page shown and loads it.
    void LangClick(int slot);
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Btn_NextClick();

private:
    void FormShow();
    int pageCount() const;
    QString pageText(int page, int pages) const;
    QString slotLanguage(int slot) const;
    void versionChecked(bool newer);

    Workspace& m_ws;
    UserMessages& m_messages;
    std::function<void()> m_changeLanguage;
    VersionCheckRunner* m_versionRunner = nullptr;
    // Each showing starts a new generation; a hand check from an earlier one is ignored.
    int m_showGeneration = 0;
    int m_checkGeneration = -1;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QTabWidget* PC_Options = nullptr;
    QWidget* TS_Language = nullptr;
    QWidget* TS_Con_Options = nullptr;
    QWidget* TS_Soft_Settings = nullptr;
    QLabel* L_Sel_Lang = nullptr;
    QLabel* I_L[SlotCount + 1] = {};
    QLabel* L_L[SlotCount + 1] = {};
    QPushButton* Btn_Prev = nullptr;
    QPushButton* Btn_Next = nullptr;
    QLabel* L_Page_Lang = nullptr;
    QCheckBox* CB_En_Con = nullptr;
    QCheckBox* CB_Update = nullptr;
    QPushButton* Btn_Check_Update = nullptr;
    QLabel* LL_Check_Update = nullptr;
    QCheckBox* CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox* CB_DoubleClick_Auto_Size = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};
