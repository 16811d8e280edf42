/*
 * Builds the fixed-size update dialog from stacked panels and fills it from the workspace each
 * time it is shown. On Update it tests that the typed address answers, then saves the choices,
 * writes the job file and starts the updater through startProgram. Texts come from the workspace's
 * language table by number and are set again on every show.
 */
#include "update/UBoot.h"

#include "common/Constants.h"
#include "common/FileMessages.h"
#include "common/UComon.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "ui/FormKit.h"
#include "update/ProgramRun.h"
#include "update/UpdateJob.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Panels are stacked in this order, each starting where the heights above it end: options at 69 +
// 49 = 118, buttons at 118 + 72 = 190, for a client height of 230.
constexpr int ClientWidth = 449;
constexpr int TitleHeight = 69;
constexpr int IpPanelHeight = 49;
constexpr int OptionsPanelHeight = 72;
constexpr int ButtonPanelHeight = 40;

QFrame* makePanel(QWidget* parent, const char* name, int y, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(0, y, ClientWidth, height);
    return panel;
}

// While the reachability test runs (up to about 5 s): a busy cursor and the Update button
// greyed; both come back when it ends, whichever way. The focus that greying took from the
// button comes back to it unless the user has moved it meanwhile.
class BusyWhileTesting {
public:
    // Disabling a focused button moves focus away; the widget it moved to is recorded so the
    // destructor can tell whether the user has moved focus since.
    explicit BusyWhileTesting(QPushButton* button) : m_button(button) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        const bool hadFocus = button->hasFocus();
        button->setEnabled(false);
        if (hadFocus)
            m_focusMovedTo = QApplication::focusWidget();
    }
    ~BusyWhileTesting() {
        m_button->setEnabled(true);
        // If the recorded widget is gone or no longer focused, focus stays where the user put it.
        if (m_focusMovedTo && QApplication::focusWidget() == m_focusMovedTo)
            m_button->setFocus(Qt::OtherFocusReason);
        QApplication::restoreOverrideCursor();
    }
    BusyWhileTesting(const BusyWhileTesting&) = delete;
    BusyWhileTesting& operator=(const BusyWhileTesting&) = delete;

private:
    QPushButton* m_button;
    // QPointer turns null if that widget is destroyed during the test.
    QPointer<QWidget> m_focusMovedTo;
};

} // namespace

TFBoot::TFBoot(Workspace& workspace, UserMessages& messages, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_messages(messages) {
    setObjectName(QStringLiteral("FBoot"));
    FormKit::applyFormStyle(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    const FormKit::TitlePanel title = FormKit::makeTitlePanel(this, ClientWidth);
    P_Title = title.P_Title;
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    P_IP_Address = makePanel(this, "P_IP_Address", TitleHeight, IpPanelHeight);
    L_IP_Address = FormKit::makeLabel(P_IP_Address, QStringLiteral("L_IP_Address"), 16, 6);
    // Boxes sit 52 px apart at x = 16, 68, 120, 172, each 40 wide, with a dot 44 px right of each
    // of the first three: 60, 112, 164.
    for (int i = 0; i < 4; ++i) {
        const int x = 16 + 52 * i;
        E_IP[i] = FormKit::makeEdit(P_IP_Address, QStringLiteral("E_IP%1").arg(i + 1), x, 22, 40);
        E_IP[i]->setText(QStringLiteral("0"));
        // The dialog's eventFilter handles the dot key for these boxes.
        E_IP[i]->installEventFilter(this);
        if (i < 3)
            FormKit::makeLabel(P_IP_Address, QStringLiteral("L_Dot%1").arg(i + 1), x + 44, 26,
                               QStringLiteral("."));
    }
    FormKit::spreadAddressPaste(E_IP);

    P_Options = makePanel(this, "P_Options", TitleHeight + IpPanelHeight, OptionsPanelHeight);
    L_Update_Option = FormKit::makeLabel(P_Options, QStringLiteral("L_Update_Option"), 16, 6);
    CB_Update_Options =
        FormKit::makeComboBox(P_Options, QStringLiteral("CB_Update_Options"), 16, 22, 240);
    CB_Update_Option_Read_Back =
        FormKit::makeCheckBox(P_Options, QStringLiteral("CB_Update_Option_Read_Back"), 16, 50, 300);

    P_Button = FormKit::makeButtonPanel(this, TitleHeight + IpPanelHeight + OptionsPanelHeight,
                                        ClientWidth, ButtonPanelHeight);
    Btn_Cancel = FormKit::makeButton(P_Button, QStringLiteral("Btn_Cancel"), 16, 6, 110);
    Btn_Update = FormKit::makeButton(P_Button, QStringLiteral("Btn_Update"), 263, 6, 170);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

    setFixedSize(ClientWidth, TitleHeight + IpPanelHeight + OptionsPanelHeight + ButtonPanelHeight);

    // The default drops the Outcome that Start_Program returns.
    startProgram = [](const QString& program, const QString& parameters, bool hidden) {
        ProgramRun::Start_Program(program, parameters, hidden);
    };

    Set_Lang();
}

void TFBoot::Set_Lang() {
    const LangTexts& t = m_ws.Lang_Texts;
    setWindowTitle(t[1502]);
    L_SW_Desc->setText(t[1503]);
    L_SW_Desc->adjustSize();
    L_IP_Address->setText(t[1506]);
    L_IP_Address->adjustSize();
    for (int i = 0; i < 4; ++i)
        E_IP[i]->setToolTip(t[1521 + i]);
    L_Update_Option->setText(t[1514]);
    L_Update_Option->adjustSize();
    // clear() leaves no item selected, so the index is read first and put back; on the first fill
    // it is -1 and qMax makes it 0.
    const int selected = CB_Update_Options->currentIndex();
    CB_Update_Options->clear();
    CB_Update_Options->addItems({t[1515], t[1516], t[1517]});
    CB_Update_Options->setCurrentIndex(qMax(selected, 0));
    CB_Update_Options->setToolTip(t[1532]);
    CB_Update_Option_Read_Back->setText(t[1518]);
    CB_Update_Option_Read_Back->setToolTip(t[1533]);
    Btn_Cancel->setText(t[1519]);
    Btn_Cancel->setToolTip(t[1534]);
    Btn_Update->setText(t[1520]);
    Btn_Update->setToolTip(t[1535]);
}

void TFBoot::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TFBoot::FormShow() {
    Set_Lang();
    L_SW_Code->setText(Quorvin::Software_Code);
    L_SW_Code->adjustSize();

    // The Ethernet layout: address and options shown; the serial-port and device-search
    // panels of other layouts do not exist in this product.
    P_IP_Address->show();
    P_Options->show();
    setFixedSize(ClientWidth, TitleHeight + IpPanelHeight + OptionsPanelHeight + ButtonPanelHeight);
    FormKit::centerOnScreen(this);

    QStringList parts;
    // An empty or invalid stored address leaves the boxes with what they held, on first show the
    // four zeros.
    if (!m_ws.IP_Address_Device.isEmpty() &&
        UComon::Check_IP_Address(m_ws.IP_Address_Device, &parts)) {
        for (int i = 0; i < 4; ++i)
            E_IP[i]->setText(parts.at(i));
    }

    const int option = m_ws.Last_Update_Option;
    // A stored option outside 0 to OptionCount - 1 falls back to the first.
    CB_Update_Options->setCurrentIndex(option >= 0 && option < UpdateJob::OptionCount ? option : 0);
    CB_Update_Option_Read_Back->setChecked(m_ws.Last_Read_Back);
    FormKit::focusAndSelectAll(E_IP[0]);
}

bool TFBoot::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < 4; ++i) {
            if (watched != E_IP[i])
                continue;
            // "." is never typed into a box; in the first three it moves on to the next.
            if (static_cast<QKeyEvent*>(event)->text() == QLatin1String(".")) {
                if (i < 3)
                    FormKit::focusAndSelectAll(E_IP[i + 1]);
                // Returning true swallows the dot in every box, including the last, where focus
                // stays.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The boxes are joined as typed, with no check: 192, 168, 0, 10 gives 192.168.0.10.
QString TFBoot::boxAddress() const {
    return E_IP[0]->text() + QLatin1Char('.') + E_IP[1]->text() + QLatin1Char('.') +
           E_IP[2]->text() + QLatin1Char('.') + E_IP[3]->text();
}

bool TFBoot::Send_Ping() {
    return m_reachability.Send_Ping(boxAddress());
}

UpdateJob::Settings TFBoot::jobSettings() const {
    UpdateJob::Settings job;
    job.ipAddress = boxAddress();
    job.option = CB_Update_Options->currentIndex();
    job.readBack = CB_Update_Option_Read_Back->isChecked();
    job.pathMaster = m_ws.Path_Master;
    job.pathProject = m_ws.Path_Project;
    return job;
}

// Writes from the boxes as they are now, unlike Btn_UpdateClick, which writes its own snapshot.
FileOutcome TFBoot::Compile_XML_Parameter_New_Boot() {
    return writeJob(jobSettings());
}

// The job file always goes beside the program in Path_Program.
FileOutcome TFBoot::writeJob(const UpdateJob::Settings& job) {
    return UpdateJob::write(m_ws.Path_Program + QLatin1Char('/') + UpdateJob::FileName, job);
}

void TFBoot::Btn_UpdateClick() {
    // The reachability test lets messages through; a second press meanwhile is ignored.
    if (m_updating)
        return;
    // The address and options as they were when the button was pressed are the ones tested
    // and written, whatever is typed while the test runs.
    const UpdateJob::Settings job = jobSettings();
    bool reachable = false;
    {
        // The scope ends before any message box or updater start, so the cursor and button are
        // restored first.
        const BusyWhileTesting busy(Btn_Update);
        m_updating = true;
        reachable = m_reachability.Send_Ping(job.ipAddress);
        m_updating = false;
    }
    // Closed while the test ran: the user no longer wants the update.
    if (!isVisible())
        return;
    // The choices are stored in the workspace only after a successful test and before the job is
    // written, so they stay even if the write fails.
    if (reachable) {
        m_ws.IP_Address_Device = job.ipAddress;
        m_ws.Last_Update_Option = job.option;
        m_ws.Last_Read_Back = job.readBack;
        if (FileMessages::run(m_messages, m_ws.Lang_Texts, [&] { return writeJob(job); })) {
            const ProgramRun::UpdaterCommand updater =
                ProgramRun::updaterCommand(m_ws.Path_Program, m_ws.shippedUpdater);
            // The updater reads the job just written, either from beside itself or, for a shipped
            // updater, from the quoted path in parameters.
            startProgram(updater.program, updater.parameters, false);
        }
    } else if (ping_res() == 2) {
        m_messages.warning(m_ws.Lang_Texts[1536]);
    } else {
        // Any other failed test, such as no report at all or a request that could not be made,
        // gets the error text.
        m_messages.error(m_ws.Lang_Texts[1537]);
    }
}
