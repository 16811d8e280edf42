/*
 * Builds and runs the Options dialog: a tabbed window where the user picks a language from the
 * files in the language folder, sets the internet and update switches, and sets two table
 * behaviours. Each showing by the program reloads the language list and copies the workspace
 * settings into the boxes, and only OK writes them back to the workspace. Choosing a language
 * loads its texts into the shared table at once and calls the change-language callback. The hand
 * check runs checkVersion through a VersionCheckRunner, whose answer reaches versionChecked, and a
 * show generation counter drops answers to checks started in an earlier showing.
 */
#include "texts/USoftOptions.h"

#include "common/Constants.h"
#include "common/ProjectXml.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "texts/LanguageFiles.h"
#include "texts/VersionCheck.h"
#include "texts/VersionCheckRunner.h"
#include "ui/Desktop.h"
#include "ui/FormKit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

namespace {

constexpr int ClientWidth = 509;
constexpr int ClientHeight = 373;
constexpr int TitleHeight = 69;
constexpr int ButtonPanelHeight = 44;

// A flag picture, or a null pixmap when the file is missing or is no readable image. Read
// with the language files' bound (a flag is a few kilobytes).
QPixmap loadFlag(const QString& path) {
    QByteArray bytes;
    if (!ProjectXml::readBytes(path, LangTexts::MaxLanguageFileSize, bytes))
        return QPixmap();
    // QImage::fromData gives a null image for bytes no image reader accepts, and a null image
    // becomes a null pixmap, which is what callers test for.
    return QPixmap::fromImage(QImage::fromData(bytes));
}

} // namespace

TFSoftOptions::TFSoftOptions(Workspace& workspace, UserMessages& messages,
                             std::function<void()> changeLanguage, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_messages(messages),
      m_changeLanguage(std::move(changeLanguage)) {
    setObjectName(QStringLiteral("FSoftOptions"));
    FormKit::applyFormStyle(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    // The default asks the maker's site with VersionCheck's default base and time-out; being a
    // public member, it can be replaced before a hand check starts.
    checkVersion = [] { return VersionCheck().Check_Version(); };
    m_versionRunner = new VersionCheckRunner(this);
    // The runner is a child of this dialog, and its finished signal carries the check's result to
    // versionChecked.
    connect(m_versionRunner, &VersionCheckRunner::finished, this, &TFSoftOptions::versionChecked);

    const FormKit::TitlePanel title = FormKit::makeTitlePanel(this, ClientWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_SW_Code->setText(Quorvin::Software_Code);
    L_SW_Code->adjustSize();

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    // The tab control fills the space between the title panel and the button panel: 373 - 69 - 44
    // = 260 pixels high.
    PC_Options->setGeometry(0, TitleHeight, ClientWidth,
                            ClientHeight - TitleHeight - ButtonPanelHeight);

    // Language tab: six slots of flag and name, three in each column.
    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    PC_Options->addTab(TS_Language, QString());
    L_Sel_Lang = FormKit::makeLabel(TS_Language, QStringLiteral("L_Sel_Lang"), 12, 11);
    for (int k = 1; k <= SlotCount; ++k) {
        const bool left = k <= 3;
        const int row = (k - 1) % 3;
        // Slots 1 to 3 fill the left column and 4 to 6 the right, rows 54 pixels apart: slot 5 is
        // the right column's second row, with its image at 254, 94. Slot 2's image sits two pixels
        // further right than the other left images.
        const int imageLeft = left ? (k == 2 ? 26 : 24) : 254;
        I_L[k] = FormKit::makeLabel(TS_Language, QStringLiteral("I_L%1").arg(k), imageLeft,
                                    40 + 54 * row);
        I_L[k]->setFixedSize(48, 48);
        I_L[k]->setScaledContents(true);
        L_L[k] = FormKit::makeLabel(TS_Language, QStringLiteral("L_L%1").arg(k), left ? 80 : 310,
                                    56 + 54 * row);
        // Labels emit no click signal, so the image and the name both pass through this dialog's
        // eventFilter, which turns a left-button release on either into LangClick for this slot.
        for (QLabel* clickable : {I_L[k], L_L[k]}) {
            clickable->setCursor(Qt::PointingHandCursor);
            clickable->installEventFilter(this);
        }
    }
    Btn_Prev = FormKit::makeButton(TS_Language, QStringLiteral("Btn_Prev"), 12, 204);
    Btn_Next = FormKit::makeButton(TS_Language, QStringLiteral("Btn_Next"), 379, 205);
    // Both buttons share one slot, which tells them apart by sender().
    connect(Btn_Prev, &QPushButton::clicked, this, &TFSoftOptions::Btn_NextClick);
    connect(Btn_Next, &QPushButton::clicked, this, &TFSoftOptions::Btn_NextClick);
    L_Page_Lang = FormKit::makeLabel(TS_Language, QStringLiteral("L_Page_Lang"), 220, 212);

    // Connection tab.
    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    PC_Options->addTab(TS_Con_Options, QString());
    CB_En_Con = FormKit::makeCheckBox(TS_Con_Options, QStringLiteral("CB_En_Con"), 12, 16, 470);
    CB_Update = FormKit::makeCheckBox(TS_Con_Options, QStringLiteral("CB_Update"), 36, 47, 446);
    Btn_Check_Update =
        FormKit::makeButton(TS_Con_Options, QStringLiteral("Btn_Check_Update"), 36, 78, 204, 28);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    LL_Check_Update =
        FormKit::makeLabel(TS_Con_Options, QStringLiteral("LL_Check_Update"), 40, 120);
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Check_Update->hide();
    // The label holds a link only after a check finds a newer version; activating it opens the
    // link's address on the desktop.
    connect(LL_Check_Update, &QLabel::linkActivated, this,
            [](const QString& link) { Desktop::openUrl(QUrl(link)); });

    // Table settings tab.
    TS_Soft_Settings = new QWidget;
    TS_Soft_Settings->setObjectName(QStringLiteral("TS_Soft_Settings"));
    PC_Options->addTab(TS_Soft_Settings, QString());
    CB_Soft_Set_Jump_Table = FormKit::makeCheckBox(
        TS_Soft_Settings, QStringLiteral("CB_Soft_Set_Jump_Table"), 12, 16, 480);
    CB_DoubleClick_Auto_Size = FormKit::makeCheckBox(
        TS_Soft_Settings, QStringLiteral("CB_DoubleClick_Auto_Size"), 12, 39, 480);

    // Any toggle recomputes the dependent states: unticking CB_En_Con greys CB_Update and the
    // hand-check button.
    for (QCheckBox* box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);

    QFrame* buttons = FormKit::makeButtonPanel(this, ClientHeight - ButtonPanelHeight, ClientWidth,
                                               ButtonPanelHeight);
    Btn_OK = FormKit::makeButton(buttons, QStringLiteral("Btn_OK"), 16, 8);
    Btn_Cancel = FormKit::makeButton(buttons, QStringLiteral("Btn_Cancel"), 134, 8);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    FormKit::setEnterButton(this, Btn_OK);

    // Texts come from the workspace's table, so the window starts in the language loaded at that
    // moment.
    Set_Lang();
}

TFSoftOptions::~TFSoftOptions() = default;

void TFSoftOptions::Set_Lang() {
    const LangTexts& t = m_ws.Lang_Texts;
    setWindowTitle(t[300]);
    L_SW_Desc->setText(t[301]);
    L_SW_Desc->adjustSize();
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), t[302]);
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), t[303]);
    PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), t[319]);
    L_Sel_Lang->setText(t[304]);
    L_Sel_Lang->adjustSize();
    // A placeholder of page 1 of 1 until Update_Lang_Page sets the real page and count; L_Sel_Lang
    // likewise gets the bare caption here, without the language name.
    L_Page_Lang->setText(pageText(1, 1));
    L_Page_Lang->adjustSize();
    Btn_Prev->setText(t[307]);
    Btn_Next->setText(t[308]);
    CB_En_Con->setText(t[309]);
    CB_Update->setText(t[310]);
    Btn_Check_Update->setText(t[311]);
    Btn_OK->setText(t[312]);
    Btn_Cancel->setText(t[313]);
    CB_Soft_Set_Jump_Table->setText(t[320]);
    CB_DoubleClick_Auto_Size->setText(t[321]);
}

void TFSoftOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only a show by the program recentres the window and re-reads the settings.
    if (event->spontaneous())
        return;
    FormKit::centerOnScreen(this);
    FormShow();
}

void TFSoftOptions::FormShow() {
    // A new generation per showing lets versionChecked drop the answer of a hand check started
    // before the window was closed and shown again.
    ++m_showGeneration;
    // The caption starts from the saved language, so a choice made in an earlier showing that
    // ended without OK is not shown.
    Language_In_Use = m_ws.Language_Name;
    Create_Lang_List();
    Update_CheckBox();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(m_ws.Enable_Internet);
    CB_Update->setChecked(m_ws.Enable_Update);
    CB_Soft_Set_Jump_Table->setChecked(m_ws.Enable_Jump_Field_Tables);
    CB_DoubleClick_Auto_Size->setChecked(m_ws.Double_Click_Auto_Size);
    // setChecked emits toggled only when the state changes, so this call brings the enabled states
    // in line when the saved values matched what the boxes already held.
    Update_CheckBox();
}

void TFSoftOptions::Create_Lang_List() {
    SL_Languages = LanguageFiles::list(m_ws.Path_Language);
    Show_Page = 1;
    Update_Lang_Page(1);
}

int TFSoftOptions::pageCount() const {
    // Rounds up: 7 files give (7 + 5) / 6 = 2 pages, 6 files give 1, and no files give 0.
    return (int(SL_Languages.size()) + SlotCount - 1) / SlotCount;
}

QString TFSoftOptions::pageText(int page, int pages) const {
    const LangTexts& t = m_ws.Lang_Texts;
    return t[305] + QString::number(page) + t[306] + QString::number(pages);
}

QString TFSoftOptions::slotLanguage(int slot) const {
    // Maps the page and slot to a list position: page 2, slot 1 gives 6 * 1 + 0 = 6, the seventh
    // file. chopped(4) drops ".lng", so "English.lng" gives "English".
    const int index = SlotCount * (Show_Page - 1) + slot - 1;
    if (slot < 1 || slot > SlotCount || index < 0 || index >= SL_Languages.size())
        return QString();
    return SL_Languages.at(index).chopped(4);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page) {
    const LangTexts& t = m_ws.Lang_Texts;
    const int pages = pageCount();
    L_Sel_Lang->setText(t[304] + Language_In_Use);
    L_Sel_Lang->adjustSize();
    L_Page_Lang->setText(pageText(Num_Page, pages));
    L_Page_Lang->adjustSize();
    // Prev is hidden on the first page and Next on the last.
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page != pages);

    // How many slots this page fills: 8 files on page 2 give min(6, 8 - 6) = 2, so slots 3 to 6
    // are hidden.
    const int shown = std::min(SlotCount, int(SL_Languages.size()) - SlotCount * (Num_Page - 1));
    for (int k = 1; k <= SlotCount; ++k) {
        if (k > shown) {
            I_L[k]->hide();
            L_L[k]->hide();
            continue;
        }
        const QString name = SL_Languages.at(SlotCount * (Num_Page - 1) + k - 1).chopped(4);
        L_L[k]->setText(name);
        L_L[k]->adjustSize();
        L_L[k]->show();
        // The language's own flag, else the default flag, else the name alone. A file that is
        // no readable picture counts as missing.
        QPixmap flag = loadFlag(m_ws.Path_Language + QLatin1Char('/') + name + ".bmp");
        if (flag.isNull())
            flag = loadFlag(m_ws.Path_Language + QStringLiteral("/DefaultFlag.bmp"));
        I_L[k]->setPixmap(flag);
        I_L[k]->setVisible(!flag.isNull());
    }
}

void TFSoftOptions::Btn_NextClick() {
    const int pages = pageCount();
    if (sender() == Btn_Next) {
        // Next stops at the last page and Prev at the first, so Show_Page stays between 1 and the
        // page count.
        if (Show_Page + 1 <= pages)
            ++Show_Page;
    } else if (sender() == Btn_Prev) {
        if (Show_Page - 1 > 0)
            --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

bool TFSoftOptions::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release counts as a click; every other event goes on to QDialog's
    // handling.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int k = 1; k <= SlotCount; ++k) {
            if (watched == I_L[k] || watched == L_L[k]) {
                LangClick(k);
                // Returning true consumes the release once the slot has been handled.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSoftOptions::LangClick(int slot) {
    const QString name = slotLanguage(slot);
    if (name.isEmpty())
        return;
    const LangTexts& t = m_ws.Lang_Texts;
    // Nothing changes when the user declines the switch.
    if (!m_messages.question(t[316] + Language_In_Use + t[317] + name + t[318]))
        return;
    Language_In_Use = name;
    // Load the chosen language into the text table without touching Language_Name, which
    // changes only on OK.
    QString loading = name;
    // Load_Language may set its name argument to "English" when the chosen file is missing, so it
    // gets a copy and Language_In_Use keeps the name that was clicked.
    Load_Language(m_ws.Lang_Texts, m_ws.Path_Language, loading);
    if (m_changeLanguage)
        m_changeLanguage();
    // The change-language callback re-texts this window through Set_Lang, which leaves the bare
    // caption and page 1 of 1; these lines put back the chosen name and the real page and count.
    L_Sel_Lang->setText(t[304] + Language_In_Use);
    L_Sel_Lang->adjustSize();
    L_Page_Lang->setText(pageText(Show_Page, pageCount()));
    L_Page_Lang->adjustSize();
}

void TFSoftOptions::Update_CheckBox() {
    // The update mark stays while its box is greyed; the hand check needs both switches on
    // and no check already waiting for its answer.
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_En_Con->isChecked() && CB_Update->isChecked() &&
                                 !m_versionRunner->isRunning());
}

void TFSoftOptions::Btn_Check_UpdateClick() {
    // Ties this check to the current showing; versionChecked compares the two generations when the
    // answer arrives.
    m_checkGeneration = m_showGeneration;
    // The button greys and the cursor turns busy only when the runner actually starts the check.
    if (m_versionRunner->start(checkVersion)) {
        Update_CheckBox();
        setCursor(Qt::BusyCursor);
    }
}

void TFSoftOptions::versionChecked(bool newer) {
    // The cursor and the button state are restored even when the answer is then dropped.
    unsetCursor();
    Update_CheckBox();
    // An answer is shown only when the window is visible and has not been reshown since the check
    // began.
    if (m_checkGeneration != m_showGeneration || !isVisible())
        return;
    if (newer) {
        LL_Check_Update->setTextFormat(Qt::RichText);
        // Rich text is needed for the link; the translated text is HTML-escaped so that its
        // characters are shown as written.
        LL_Check_Update->setText(QStringLiteral("<a href=\"%1%2\">%3</a>")
                                     .arg(Quorvin::MakerSite, Quorvin::DownloadPagePath,
                                          m_ws.Lang_Texts[314].toHtmlEscaped()));
    } else {
        // Plain text, so a translated text is never read as HTML left over from an earlier link.
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(m_ws.Lang_Texts[315]);
    }
    LL_Check_Update->adjustSize();
    LL_Check_Update->show();
}

void TFSoftOptions::Btn_OKClick() {
    // Only OK writes back to the workspace; Cancel rejects and leaves these settings as they were.
    m_ws.Language_Name = Language_In_Use;
    m_ws.Enable_Internet = CB_En_Con->isChecked();
    m_ws.Enable_Update = CB_Update->isChecked();
    m_ws.Enable_Jump_Field_Tables = CB_Soft_Set_Jump_Table->isChecked();
    m_ws.Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
    accept();
}
