#include "app/UQuorvinFirmWare.h"

#include "app/ReportAction.h"
#include "app/UNew_Project.h"
#include "app/UOpenConf.h"
#include "common/ConfigurationFolder.h"
#include "common/Constants.h"
#include "common/FileMessages.h"
#include "common/SafeSave.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "gsdml/UProfinetFileName.h"
#include "hart/UHARTVariables.h"
#include "hart/UHART_Scan.h"
#include "image/USaveBincc.h"
#include "pargen/UParGen.h"
#include "texts/UAbout.h"
#include "texts/USoftOptions.h"
#include "texts/VersionCheck.h"
#include "texts/VersionCheckRunner.h"
#include "ui/Desktop.h"
#include "ui/FormKit.h"
#include "update/ProgramRun.h"
#include "update/UBoot.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace {

constexpr int FirstInterval = 60000;
constexpr int NextInterval = 7200000;

enum class Glyph { Information, Options, Close };

// The three icons are drawn here: the style's standard icons would look up the desktop's icon
// theme, which costs more than the rest of the window before its first paint.
QIcon drawIcon(Glyph glyph) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case Glyph::Information:
        p.setPen(QPen(QColor(30, 30, 30), 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 60, 200));
        p.drawEllipse(QRectF(14, 7.5, 4, 4));
        p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1, 1);
        break;
    case Glyph::Options:
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.setBrush(QColor(215, 230, 250));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
        for (int y : {10, 14, 18, 22})
            p.drawLine(QPointF(9, y), QPointF(23, y));
        break;
    case Glyph::Close:
        p.setPen(QPen(QColor(30, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    }
    return QIcon(pixmap);
}

// A flat button with an image and no caption. The style draws no focus mark on a flat button,
// so it draws its own: a frame inside its border while it holds the focus.
class IconButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
};

QPushButton* makeIconButton(QWidget* parent, const QString& name, int x, Glyph glyph) {
    QPushButton* button = new IconButton(parent);
    button->setObjectName(name);
    button->setGeometry(x, 8, 50, 50);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setIcon(drawIcon(glyph));
    button->setIconSize(QSize(32, 32));
    button->setFlat(true);
    return button;
}

// Input that a person gives; none of it is handled before the other windows exist.
bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

TFQuorvinFirmWare::TFQuorvinFirmWare(Workspace& workspace, UserMessages& messages, QWidget* parent)
    : QWidget(parent), m_ws(workspace), m_messages(messages) {
    setObjectName(QStringLiteral("FQuorvinFirmWare"));
    // FormCreate, in the program's order.
    m_ws.Lang_Texts.clear();
    layoutControls();
    m_ws.setupFolders();
    m_ws.Name_Project.clear();
    m_ws.Last_Read_Back = true;
    m_ws.readSettings();
    checkVersion = [] { return VersionCheck().Check_Version(); };
    m_versionRunner = new VersionCheckRunner(this);
    connect(m_versionRunner, &VersionCheckRunner::finished, this,
            &TFQuorvinFirmWare::versionChecked);
    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    Timer_Update->setInterval(FirstInterval);
    connect(Timer_Update, &QTimer::timeout, this, &TFQuorvinFirmWare::Timer_UpdateTimer);
    updateTimerState();
    setWindowTitle(Quorvin::MainCaption);
    L_SW_Code->setText(Quorvin::Software_Code);
    L_SW_Code->adjustSize();
    L_SW_Desc->setText(Quorvin::Converter_Description);
    L_SW_Desc->adjustSize();
    m_ws.loadLanguage();
    m_ws.restoreActiveConfiguration();
    Set_Lang();
    Set_Files();
    m_ws.Row_Clipboard.clear();
    // A warning that does not stop the work (a recovery journal that is not run) may come from
    // deep inside a load, or from another thread: it is shown from the event loop, once the
    // work that found it has finished. SafeSave passes each warning once.
    SafeSave::setWarningHandler([this](const QString& message) {
        QMetaObject::invokeMethod(
            this, [this, message] { m_messages.warning(message); }, Qt::QueuedConnection);
    });
}

TFQuorvinFirmWare::~TFQuorvinFirmWare() {
    SafeSave::setWarningHandler({});
}

void TFQuorvinFirmWare::layoutControls() {
    FormKit::applyFormStyle(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    L_SW_Code = FormKit::makeLabel(this, QStringLiteral("L_SW_Code"), 16, 8);
    L_SW_Code->setFont(FormKit::formFont(24));
    FormKit::setTextColor(L_SW_Code, FormKit::Grey);
    L_SW_Desc = FormKit::makeLabel(this, QStringLiteral("L_SW_Desc"), 16, 42);
    L_SW_Desc->setFont(FormKit::formFont(8, true));
    FormKit::setTextColor(L_SW_Desc, FormKit::Grey);

    LL_Update = FormKit::makeLabel(this, QStringLiteral("LL_Update"), 208, 19);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Update->hide();
    connect(LL_Update, &QLabel::linkActivated, this,
            [](const QString& link) { Desktop::openUrl(QUrl(link)); });

    Btn_Info = makeIconButton(this, QStringLiteral("Btn_Info"), 516, Glyph::Information);
    Btn_Opz = makeIconButton(this, QStringLiteral("Btn_Opz"), 574, Glyph::Options);
    Btn_Close = makeIconButton(this, QStringLiteral("Btn_Close"), 632, Glyph::Close);

    // Both shapes are plain frames with a palette: a style sheet here would cost its own
    // style before the first paint.
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(80, 70, 348, 36);
    Shape2->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Ctrl+P writes the report, as the frame's context menu does.
    auto* reportKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    reportKey->setObjectName(QStringLiteral("SC_Commissioning_Report"));
    connect(reportKey, &QShortcut::activated, this, &TFQuorvinFirmWare::Commissioning_Report);
    Shape2->setLineWidth(1);
    FormKit::setTextColor(Shape2, QColor(192, 192, 192));

    L_Name_Conf = FormKit::makeLabel(this, QStringLiteral("L_Name_Conf"), 87, 75);
    FormKit::setTextColor(L_Name_Conf, FormKit::Grey);
    L_Name_Conf_L2 = FormKit::makeLabel(this, QStringLiteral("L_Name_Conf_L2"), 87, 88);
    FormKit::setTextColor(L_Name_Conf_L2, FormKit::Grey);

    L_Begin = FormKit::makeLabel(this, QStringLiteral("L_Begin"), 16, 84);
    L_Begin->setFont(FormKit::formFont(8, true));
    FormKit::setTextColor(L_Begin, FormKit::Grey);

    for (int k = 1; k <= 8; ++k) {
        L_Step[k] =
            FormKit::makeLabel(this, QStringLiteral("L_Step_%1").arg(k), 16, 128 + 44 * (k - 1));
        L_Step[k]->setVisible(k <= 5);
    }
    L_Step[1]->setFont(FormKit::formFont(8, true));
    FormKit::setTextColor(L_Step[1], FormKit::Grey);

    auto stepButton = [this](const char* name, int x, int row) {
        QPushButton* b =
            FormKit::makeButton(this, QLatin1String(name), x, 112 + 44 * (row - 1), 170, 36);
        connect(b, &QPushButton::clicked, this, &TFQuorvinFirmWare::Btn_Click);
        return b;
    };
    Btn_New = stepButton("Btn_New", 80, 1);
    Btn_Open = stepButton("Btn_Open", 258, 1);
    Btn_Prm_Gen = stepButton("Btn_Prm_Gen", 80, 2);
    Btn_HART_Variables = stepButton("Btn_HART_Variables", 80, 3);
    Btn_PROFINET_XML = stepButton("Btn_PROFINET_XML", 80, 4);
    Btn_CreateBin = stepButton("Btn_CreateBin", 80, 5);
    for (QPushButton* b : {Btn_Info, Btn_Opz, Btn_Close})
        connect(b, &QPushButton::clicked, this, &TFQuorvinFirmWare::Btn_Click);

    L_Velmar =
        FormKit::makeLabel(this, QStringLiteral("L_Velmar"), 565, 304, Quorvin::MakerWebAddress);
    L_Velmar->setFont(FormKit::formFont(8, true));
    L_Velmar->adjustSize();
    FormKit::setTextColor(L_Velmar, FormKit::Grey);
    // Its hand cursor is set once the window has painted (loading the cursor theme is not
    // needed before).
    L_Velmar->installEventFilter(this);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(10, Btn_CreateBin->y() + 51, 674, 1);
    QPalette line = Shape1->palette();
    line.setColor(QPalette::Window, Qt::black);
    Shape1->setPalette(line);
    Shape1->setAutoFillBackground(true);

    setFixedSize(694, Btn_CreateBin->y() + 152);
    FormKit::centerOnScreen(this);
}

bool TFQuorvinFirmWare::eventFilter(QObject* watched, QEvent* event) {
    if (m_startPending) {
        if (watched == this && event->type() == QEvent::Paint) {
            // The first paint is on its way to the screen; the windows follow in the next
            // turn of the event loop.
            m_startPending = false;
            QMetaObject::invokeMethod(this, &TFQuorvinFirmWare::createWindows,
                                      Qt::QueuedConnection);
        }
    }
    if (!windowsCreated() && isInput(event->type()))
        createWindows();
    if (watched == L_Velmar && event->type() == QEvent::MouseButtonRelease) {
        Desktop::openUrl(QUrl(Quorvin::MakerSite + Quorvin::HomePagePath));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFQuorvinFirmWare::contextMenuEvent(QContextMenuEvent* event) {
    // Clicks on the labels inside the frame arrive here too, since labels pass them on.
    const bool onFrame = Shape2->geometry().contains(event->pos());
    if (event->reason() == QContextMenuEvent::Mouse && !onFrame) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PM_Configuration"));
    QAction* report = menu.addAction(m_ws.Lang_Texts[40]);
    report->setObjectName(QStringLiteral("MI_Commissioning_Report"));
    connect(report, &QAction::triggered, this, &TFQuorvinFirmWare::Commissioning_Report);
    menu.exec(onFrame ? event->globalPos() : Shape2->mapToGlobal(Shape2->rect().center()));
}

void TFQuorvinFirmWare::Commissioning_Report() {
    ::Commissioning_Report(m_ws, m_messages);
}

void TFQuorvinFirmWare::updateConfigurationLabels() {
    const LangTexts& t = m_ws.Lang_Texts;
    if (!m_ws.Name_Project.isEmpty()) {
        L_Name_Conf->setText(t[11]);
        L_Name_Conf_L2->setText(m_ws.Name_Project);
    } else {
        L_Name_Conf->setText(t[9]);
        L_Name_Conf_L2->setText(t[10]);
    }
    L_Name_Conf->adjustSize();
    L_Name_Conf_L2->adjustSize();
}

void TFQuorvinFirmWare::Set_Lang() {
    const LangTexts& t = m_ws.Lang_Texts;
    L_Begin->setText(t[0]);
    L_Begin->adjustSize();
    for (int k = 1; k <= 8; ++k) {
        L_Step[k]->setText(t[k]);
        L_Step[k]->adjustSize();
    }
    Btn_Info->setToolTip(t[12]);
    Btn_Opz->setToolTip(t[13]);
    Btn_Close->setToolTip(t[14]);
    Btn_New->setText(t[15]);
    Btn_New->setToolTip(t[22]);
    Btn_Open->setText(t[16]);
    Btn_Open->setToolTip(t[23]);
    Btn_Prm_Gen->setText(t[20]);
    Btn_Prm_Gen->setToolTip(t[24]);
    Btn_HART_Variables->setText(t[27]);
    Btn_HART_Variables->setToolTip(t[28]);
    Btn_PROFINET_XML->setText(t[33]);
    Btn_PROFINET_XML->setToolTip(t[34]);
    Btn_CreateBin->setText(t[17]);
    Btn_CreateBin->setToolTip(t[26]);
    Shape2->setToolTip(t[1162]);
    updateConfigurationLabels();
}

void TFQuorvinFirmWare::Change_Language() {
    Set_Lang();
    // The other re-texted windows follow here as they are built: New, Open, Options, update,
    // communication parameters and HART scan.
    if (m_newProject)
        m_newProject->Set_Lang();
    if (m_openConf)
        m_openConf->Set_Lang();
    if (m_softOptions)
        m_softOptions->Set_Lang();
    if (m_boot)
        m_boot->Set_Lang();
    if (m_parGen)
        m_parGen->Set_Lang();
    if (m_hartScan)
        m_hartScan->Set_Lang();
}

void TFQuorvinFirmWare::Set_Files() {
    m_ws.Set_Files();
}

void TFQuorvinFirmWare::createWindows() {
    if (windowsCreated())
        return;
    qApp->removeEventFilter(this);
    L_Velmar->setCursor(Qt::PointingHandCursor);
    // In this order: HART scan, New, Open, About, Options, communication parameters,
    // HART variables, update, PROFINET file name.
    m_hartScan = new TFHART_Scan(m_ws, m_messages, this);
    m_newProject = new TFNew_Project(m_ws, m_messages, this);
    m_openConf = new TFOpenConf(m_ws, m_messages, this);
    m_about = new TFAbout(m_ws, m_messages, this);
    m_softOptions = new TFSoftOptions(
        m_ws, m_messages, [this] { Change_Language(); }, this);
    m_parGen = new TFParGen(m_ws, m_messages, this);
    m_hartVariables = new TFHARTVariables(m_ws, m_messages, m_hartScan, this);
    m_boot = new TFBoot(m_ws, m_messages, this);
    m_boot->startProgram = [this](const QString& program, const QString& parameters, bool hidden) {
        Start_Program(program, parameters, hidden);
    };
    m_profinetFileName = new TFProfinetFileName(m_ws, m_messages, this);
}

void TFQuorvinFirmWare::start() {
    // Until the other windows exist, every event of the program passes here first, so that
    // input waits for them.
    qApp->installEventFilter(this);
    m_startPending = true;
    show();
}

void TFQuorvinFirmWare::Start_Program(const QString& NomeSW, const QString& Parameter, bool tipo) {
    ProgramRun::Start_Program(NomeSW, Parameter, tipo, updaterWaitLimitMs);
}

void TFQuorvinFirmWare::updateTimerState() {
    // Enabling a timer that already runs leaves its count as it is: the next check stays a
    // full interval after the last start, not after this call.
    if (m_ws.Enable_Internet && m_ws.Enable_Update) {
        if (!Timer_Update->isActive())
            Timer_Update->start();
    } else
        Timer_Update->stop();
}

void TFQuorvinFirmWare::Timer_UpdateTimer() {
    Timer_Update->stop();
    // The request runs on a worker thread; versionChecked takes its answer back here. While
    // one is still waiting, its end re-arms the timer.
    m_versionRunner->start(checkVersion);
}

void TFQuorvinFirmWare::versionChecked(bool newer) {
    if (newer) {
        LL_Update->setText(QStringLiteral("<a href=\"%1%2\">%3</a>")
                               .arg(Quorvin::MakerSite, Quorvin::DownloadPagePath,
                                    m_ws.Lang_Texts[19].toHtmlEscaped()));
        LL_Update->adjustSize();
        LL_Update->show();
    } else {
        LL_Update->hide();
    }
    Timer_Update->setInterval(NextInterval);
    // The Options window may have switched the check off while the request was waiting.
    updateTimerState();
}

void TFQuorvinFirmWare::closeEvent(QCloseEvent* event) {
    QString error;
    if (!m_ws.Save_Setting(&error)) {
        m_messages.error(error);
        event->ignore();
        return;
    }
    event->accept();
}

void TFQuorvinFirmWare::Btn_Click() {
    createWindows(); // a click given by a program rather than by a person
    QObject* sender = QObject::sender();
    if (sender == Btn_New) {
        Create_New_Project();
    } else if (sender == Btn_Open) {
        Open_Project();
    } else if (sender == Btn_Close) {
        close();
    } else if (sender == Btn_Info) {
        showAbout();
    } else if (sender == Btn_Opz) {
        showOptions();
    } else if (m_ws.Path_Project.isEmpty()) {
        m_messages.error(m_ws.Lang_Texts[18]);
    } else if (sender == Btn_Prm_Gen) {
        showParGen();
    } else if (sender == Btn_HART_Variables) {
        showHartVariables();
    } else if (sender == Btn_PROFINET_XML) {
        PROFINET_XML();
    } else if (sender == Btn_CreateBin) {
        Update_Device();
    }
}

void TFQuorvinFirmWare::Create_New_Project() {
    // The window itself sets the active configuration and its file paths.
    if (m_newProject->exec() == QDialog::Accepted)
        updateConfigurationLabels();
}

void TFQuorvinFirmWare::Open_Project() {
    if (m_openConf->exec() != QDialog::Accepted)
        return;
    // The configuration is settled before it becomes active: what a killed save left is
    // finished or cleaned up, and a recovery journal that is not run is named now. A folder
    // that another program holds and the user gives up on leaves the active one as it was.
    const ConfigurationFolder chosen(m_ws.Path_Projects + QLatin1Char('/') + m_openConf->Name_Conf);
    for (const QString& folder : {chosen.path(), chosen.bin()}) {
        const FileOutcome settled =
            FileMessages::retryWhileBusy(m_messages, m_ws.Lang_Texts, [&folder] {
                const SafeSave::Settled scope(folder);
                return scope.outcome();
            });
        if (settled.what() == FileOutcome::Busy)
            return;
        if (!settled)
            FileMessages::showError(m_messages, m_ws.Lang_Texts, settled);
    }
    m_ws.activateConfiguration(m_openConf->Name_Conf);
    updateConfigurationLabels();
    Set_Files();
}

void TFQuorvinFirmWare::showAbout() {
    m_about->exec();
}

void TFQuorvinFirmWare::showOptions() {
    // The hand check asks the same site as the timer.
    m_softOptions->checkVersion = checkVersion;
    if (m_softOptions->exec() != QDialog::Accepted)
        return;
    QString error;
    if (!m_ws.Save_Setting(&error))
        m_messages.error(error);
    updateTimerState();
}

void TFQuorvinFirmWare::showParGen() {
    // The result is not looked at: the editor has saved on OK.
    m_parGen->exec();
}

void TFQuorvinFirmWare::showHartVariables() {
    m_hartVariables->exec();
}

void TFQuorvinFirmWare::PROFINET_XML() {
    // A name of station the file cannot hold is refused before any name or folder is asked.
    if (!GSDML_Station_Name_Ok(m_ws, m_messages))
        return;
    if (m_profinetFileName->exec() == QDialog::Accepted)
        Write_GSDML(m_ws, m_messages, m_profinetFileName->Name_File_XML);
}

void TFQuorvinFirmWare::Update_Device() {
    // The banks are on disk before the update window opens, also when the user then cancels
    // it. A build or write that fails keeps the window closed, so the converter never gets
    // stale or partial banks.
    if (!m_image)
        m_image = std::make_unique<ConfigurationImage>();
    const LangTexts& t = m_ws.Lang_Texts;
    if (!FileMessages::run(m_messages, t, [this] {
            return m_image->Compile_Banks(m_ws.File_ParGen, m_ws.File_HART_Variables);
        }))
        return;
    if (!FileMessages::run(
            m_messages, t, [this] { return m_image->writeBanks(m_ws.binFolder()); }, t[60]))
        return;
    m_boot->Form_Type = 1;
    m_boot->exec();
}
