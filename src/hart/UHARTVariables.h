#pragma once

#include "hart/HartVariableEditor.h"

#include <QDialog>
#include <QStringList>

class HartGridEditing;
class HartVariableModel;
class HartVariableView;
class QAction;
class QFrame;
class QLabel;
class QPushButton;
class TFHART_Scan;
class UserMessages;
class Workspace;

// Step 3 of the main window: the grid of up to 100 HART polling rules of the active
// configuration, with row delete, insert, copy and paste, the import of scanned variables and
// the save to HART_Variables.xml on OK (a file changed on disk since the opening is overwritten
// only when the user agrees); two buttons right of Scan, and the grid's context menu, export and
// import the table as CSV; the context menu and F7 check the whole table. Texted once, when
// created.
class TFHARTVariables : public QDialog {
    Q_OBJECT

public:
    TFHARTVariables(Workspace& ws, UserMessages& messages, TFHART_Scan* scan,
                    QWidget* parent = nullptr);
    ~TFHARTVariables() override;

    void Set_Lang();

    HartVariableEditor& editor() { return m_editor; }
    HartVariableModel* model() const { return m_model; }
    HartVariableView* grid() const { return ASG; }
    HartGridEditing* edits() const { return m_edits; }

    // The result rows of the scan window whose selection box is ticked.
    int HART_Scan_Count_Var() const;

public slots:
    void Btn_OKClick();
    void Btn_CancelClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void Btn_ScanClick();
    // The CSV buttons and the grid's context menu (right click or the menu key).
    void exportCsvClick();
    void importCsvClick();
    // Every fault and warning of the table in one box (context menu and F7).
    void checkTableClick();
    // Cancel, the close box: asks first when the table was changed (No keeps editing).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Init_Table();
    void FormShow();
    // The grid's current row, 1 to 100, or 0 without a current cell.
    int currentRow();
    // After a refused OK: the cell of the first failing rule selected, with the focus.
    void showFirstFault();

    Workspace& m_ws;
    UserMessages& m_messages;
    TFHART_Scan* m_scan;
    HartVariableEditor m_editor;
    QStringList Hint;

    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    HartVariableView* ASG = nullptr;
    HartVariableModel* m_model = nullptr;
    HartGridEditing* m_edits = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_DelRow = nullptr;
    QPushButton* Btn_InsRow = nullptr;
    QPushButton* Btn_CopyRow = nullptr;
    QPushButton* Btn_PasteRow = nullptr;
    QPushButton* Btn_Scan = nullptr;
    QPushButton* Btn_ExportCsv = nullptr;
    QPushButton* Btn_ImportCsv = nullptr;
    QAction* m_exportCsv = nullptr;
    QAction* m_importCsv = nullptr;
    QAction* m_checkTable = nullptr;
};
