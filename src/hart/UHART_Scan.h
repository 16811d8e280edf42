#pragma once

#include "common/Constants.h"

#include <QByteArray>
#include <QDialog>
#include <QVector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;
class QTableWidget;
class THART_Thread;
class UserMessages;
class Workspace;

// The HART scan window: takes the converter's address and the largest number of devices,
// runs the scan worker, follows its status and lists every device variable found with a
// selection box. After OK the HART variables editor reads the ticked rows.
class TFHART_Scan : public QDialog {
    Q_OBJECT

public:
    TFHART_Scan(Workspace& ws, UserMessages& messages, QWidget* parent = nullptr);
    ~TFHART_Scan() override;

    void Set_Lang();

    // Where the worker sends its requests (the converter's scan port unless a test says).
    void setConverterPort(quint16 port) { m_converterPort = port; }

    // What the editor reads after OK.
    // The device count of the last scan, kept when the window closed.
    int lastDeviceCount() const { return m_lastDeviceCount; }
    // Grid rows below the title row (the empty grid has 1).
    int resultRowCount() const;
    // row counts from 1; the empty grid's placeholder row is never ticked.
    bool isResultTicked(int row) const;
    // row from 1, col 0 .. 7, as shown (the device name keeps all 32 characters).
    QString resultCell(int row, int col) const;

    // Builds the result rows from the worker's records.
    void Show_Vars(int numDevices, const QVector<QByteArray>& devices);
    // 1 start, 2 scanning, 3 result, 4 failure.
    void Show_Form(int status);
    int currentView() const { return m_view; }

    // The running worker while the window is shown (for tests).
    THART_Thread* worker() const { return m_worker; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Btn_StartScanClick();
    void Btn_ScanAgainClick();
    void Btn_SelectAllClick();

private:
    void layoutControls();
    void Init_Table(bool Init);
    void FormClose();
    // The width each column needs for its title and its widest cell, at least its own width.
    void measureColumns();
    // Shares the grid's width out among the columns: no empty band at its right, and every
    // column as wide as its content where there is room.
    void fitColumns();

    Workspace& m_ws;
    UserMessages& m_messages;
    quint16 m_converterPort = Quorvin::ScanPort;
    THART_Thread* m_worker = nullptr;
    int m_view = 0;
    int m_lastDeviceCount = 0;
    int m_shownDeviceCount = 0;
    bool m_emptyGrid = true;
    int m_neededWidth[8] = {}; // by grid column
    // The grid has been laid out once: its viewport has its real width.
    bool m_gridLaidOut = false;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QFrame* P_HART_Init_Scan = nullptr;
    QFrame* P_HART_Scan_Wait = nullptr;
    QFrame* P_HART_View_Vars = nullptr;
    QLabel* L_Discovery_IP = nullptr;
    QLineEdit* E_Discovery_IP[4] = {};
    QLabel* L_Discovery_NumDevs = nullptr;
    QComboBox* CB_Discovery_NumDevs = nullptr;
    QLabel* L_Wait = nullptr;
    QLabel* L_Discovery_Result = nullptr;
    QTableWidget* ASG = nullptr;
    QAction* m_copy = nullptr;
    QPushButton* Btn_StartScan = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_ScanAgain = nullptr;
    QPushButton* Btn_SelectAll = nullptr;
    QPushButton* Btn_UnSelectAll = nullptr;
};
