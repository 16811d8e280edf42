/*
 * The communication parameters dialog: three collapsible panels of controls in a scrolling group,
 * placed between a title band and a button band. The constructor builds the controls, their
 * keyboard order, captions, panel heights and texts, then shows the defaults. Each showing made by
 * the program reloads the workspace's ParGen file through m_file. OK checks the control values
 * with ParGenRules and saves them through m_file, closing only when the file was written.
 * setControls and valuesFromControls are the only bridge between the controls and a ParGenFile.
 * Cancel asks for confirmation only while Is_Change is set, and the flag is cleared after each
 * load.
 */
#include "pargen/UParGen.h"

#include "common/Constants.h"
#include "common/FileMessages.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "pargen/CategoryPanelGroup.h"
#include "pargen/ParGenRules.h"
#include "ui/FormKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QValidator>

namespace {

// The layout is fixed in pixels: the title and button bands keep these heights, the panel group
// takes the rest of the window, and controls in a panel body sit at the x of their column.
constexpr int TitleHeight = 69;
constexpr int ButtonBandHeight = 40;
constexpr int LabelX = 14;
constexpr int EditorX = 191;
constexpr int EditorWidth = 238;
// The four octet fields of an address row stand 61 pixels apart and are each 55 wide. A "." label
// sits in each 6-pixel gap: 191 + 55 = 246, so the first dot is at 247.
constexpr int OctetX[4] = {191, 252, 313, 374};
constexpr int OctetWidth = 55;
constexpr int DotX[3] = {247, 308, 369};

// Limits what the user can type or paste into a field to maxLength characters, optionally
// turning every letter into lower case. A paste that does not fit keeps its first characters
// up to the limit, as typing them would. Text put in by the program is never cut: a longer
// value read from a file is shown whole and may only get shorter by editing.
class TypingLimit : public QValidator {
public:
    // The textChanged hook keeps m_allowed at the larger of the limit and the current length. With
    // limit 8, a loaded 10-character text allows 10; deleting one character lowers it to 9; once
    // the text is at or below the limit, the limit rules again. A long text can therefore only
    // shrink.
    TypingLimit(int maxLength, bool lowerCase, QLineEdit* edit)
        : QValidator(edit), m_max(maxLength), m_allowed(maxLength), m_lowerCase(lowerCase) {
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_allowed = qMax(m_max, int(text.size())); });
    }

    // Puts text into edit, whatever its length.
    static void setText(QLineEdit* edit, const QString& text) {
        // m_allowed is raised before the text goes in, so a value longer than the limit already
        // fits when the edit takes it.
        if (auto* limit = dynamic_cast<const TypingLimit*>(edit->validator()))
            limit->m_allowed = qMax(limit->m_max, int(text.size()));
        edit->setText(text);
    }

    State validate(QString& input, int& pos) const override {
        // toLower may return a text of a different length, so pos is clamped into the new text.
        if (m_lowerCase) {
            input = input.toLower();
            pos = qMin(pos, int(input.size()));
        }
        // What was just typed or pasted ends at the cursor; its characters beyond the limit
        // are the ones right before it.
        const int excess = int(input.size()) - m_allowed;
        if (excess > 0) {
            // If the cursor stands nearer the start than the excess, the extra characters cannot
            // all lie before it, and the whole edit is refused.
            if (pos < excess)
                return Invalid;
            // With limit 8, pasting "xyz" at the end of "abcdefg" gives "abcdefgxyz" with pos 10
            // and excess 2. Characters 8 and 9 are removed, leaving "abcdefgx" with the cursor at
            // 8.
            input.remove(pos - excess, excess);
            pos -= excess;
        }
        return Acceptable;
    }

private:
    int m_max;
    // The length the text may reach: the limit, or the length of a longer text put in.
    mutable int m_allowed;
    bool m_lowerCase;
};

} // namespace

TFParGen::TFParGen(Workspace& workspace, UserMessages& messages, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_messages(messages) {
    setObjectName(QStringLiteral("FParGen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormKit::applyFormStyle(this, QColor(0xF8, 0xF7, 0xED));

    const FormKit::TitlePanel title = FormKit::makeTitlePanel(this, FormWidth);
    P_Title = title.P_Title;
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_SW_Code->setText(Quorvin::Software_Code);
    L_SW_Code->adjustSize();

    // The scroll area itself takes no keyboard focus.
    CPG = new CategoryPanelGroup(this);
    CPG->setFocusPolicy(Qt::NoFocus);
    // The panels are added before the build functions run, because each function builds into its
    // panel's body.
    CP_HART_Master = CPG->addPanel(QStringLiteral("CP_HART_Master"));
    CP_PROFINET = CPG->addPanel(QStringLiteral("CP_PROFINET"));
    CP_Web_Pages = CPG->addPanel(QStringLiteral("CP_Web_Pages"));
    buildHartMasterPanel();
    buildProfinetPanel();
    buildWebPagesPanel();

    // The buttons must exist before setKeyboardOrder runs, since the Tab chain ends with them.
    P_Button = FormKit::makeButtonPanel(this, FormHeight - ButtonBandHeight, FormWidth);
    Btn_OK = FormKit::makeButton(P_Button, QStringLiteral("Btn_OK"), FormWidth - 236, 6);
    Btn_Cancel = FormKit::makeButton(P_Button, QStringLiteral("Btn_Cancel"), FormWidth - 118, 6);
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    setKeyboardOrder();

    // Only the height follows the user: the width always stays 460.
    setMinimumSize(FormWidth, TitleHeight + ButtonBandHeight + CategoryPanelGroup::HeaderHeight);
    setMaximumWidth(FormWidth);
    resize(FormWidth, FormHeight);
    // The bands are placed at once for the first size; resizeEvent keeps them placed afterwards.
    layoutBands();

    // Captions, stacking and panel heights must follow the build, because the heights are measured
    // from the geometry of the built controls.
    Order_TAB_Panels();
    Move_GroupBoxs();
    Set_Lang();

    // What the controls show until the first successful load.
    setControls(ParGenFile());
    // setControls changes texts, indices and check states, and their signals reach On_Change and
    // On_Click. The flag is cleared afterwards so the defaults do not count as an edit.
    Is_Change = false;
}

QLineEdit* TFParGen::octetEdit(QWidget* body, const char* name, int column, int y) {
    QLineEdit* edit =
        FormKit::makeEdit(body, QLatin1String(name), OctetX[column], y, OctetWidth, 21);
    // The filter lets a typed "." jump to the next octet field. m_octets keeps creation order, IP1
    // to IP4, then SM1 to SM4, then GAT1 to GAT4, and dotKey steps through it in that order.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    m_octets << edit;
    return edit;
}

void TFParGen::buildHartMasterPanel() {
    QWidget* body = CP_HART_Master->body();
    L_HART_Master_Address =
        FormKit::makeLabel(body, QStringLiteral("L_HART_Master_Address"), LabelX, 12);
    CB_HART_Master_Address = FormKit::makeComboBox(body, QStringLiteral("CB_HART_Master_Address"),
                                                   EditorX, 9, EditorWidth);
    // The items come from ParGenFile, so a combo index is the same index that masterAddressIndex
    // and setMasterAddressIndex use.
    CB_HART_Master_Address->addItems(ParGenFile::masterAddressItems());
    L_HART_Master_RetryLimit =
        FormKit::makeLabel(body, QStringLiteral("L_HART_Master_RetryLimit"), LabelX, 40);
    CB_HART_Master_RetryLimit = FormKit::makeComboBox(
        body, QStringLiteral("CB_HART_Master_RetryLimit"), EditorX, 37, EditorWidth);
    CB_HART_Master_RetryLimit->addItems(ParGenFile::retryLimitItems());
    for (QComboBox* box : {CB_HART_Master_Address, CB_HART_Master_RetryLimit})
        connect(box, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
}

void TFParGen::buildProfinetPanel() {
    QWidget* body = CP_PROFINET->body();
    // Places the three unnamed "." labels between the octet fields of a row, 3 pixels lower so
    // they line up with the text.
    auto dots = [body](int y) {
        for (int x : DotX)
            FormKit::makeLabel(body, QString(), x, y + 3, QStringLiteral("."));
    };
    auto edit = [this, body](const char* name, int y) {
        QLineEdit* e = FormKit::makeEdit(body, QLatin1String(name), EditorX, y, EditorWidth, 21);
        connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
        return e;
    };
    auto label = [body](const char* name, int y) {
        return FormKit::makeLabel(body, QLatin1String(name), LabelX, y + 3);
    };
    // Check boxes report through On_Click, while edits and lists report through On_Change.
    auto checkBox = [this, body](const char* name, int y) {
        QCheckBox* box = FormKit::makeCheckBox(body, QLatin1String(name), LabelX, y + 2, 170);
        connect(box, &QCheckBox::toggled, this, &TFParGen::On_Click);
        return box;
    };

    L_PROFINET_IP = label("L_PROFINET_IP", 9);
    const char* ipNames[4] = {"E_PROFINET_IP1", "E_PROFINET_IP2", "E_PROFINET_IP3",
                              "E_PROFINET_IP4"};
    for (int i = 0; i < 4; ++i)
        E_PROFINET_IP[i] = octetEdit(body, ipNames[i], i, 9);
    dots(9);

    L_PROFINET_SM = label("L_PROFINET_SM", 37);
    const char* smNames[4] = {"E_PROFINET_SM1", "E_PROFINET_SM2", "E_PROFINET_SM3",
                              "E_PROFINET_SM4"};
    for (int i = 0; i < 4; ++i)
        E_PROFINET_SM[i] = octetEdit(body, smNames[i], i, 37);
    dots(37);

    CB_PROFINET_GAT = checkBox("CB_PROFINET_GAT", 66);
    const char* gatNames[4] = {"E_PROFINET_GAT1", "E_PROFINET_GAT2", "E_PROFINET_GAT3",
                               "E_PROFINET_GAT4"};
    for (int i = 0; i < 4; ++i)
        E_PROFINET_GAT[i] = octetEdit(body, gatNames[i], i, 66);
    dots(66);
    FormKit::spreadAddressPaste(E_PROFINET_IP);
    FormKit::spreadAddressPaste(E_PROFINET_SM);
    FormKit::spreadAddressPaste(E_PROFINET_GAT);

    L_PROFINET_TunnelPort = label("L_PROFINET_TunnelPort", 93);
    E_PROFINET_TunnelPort = edit("E_PROFINET_TunnelPort", 93);
    L_PROFINET_NameStation = label("L_PROFINET_NameStation", 121);
    E_PROFINET_NameStation = edit("E_PROFINET_NameStation", 121);
    // The station name is lower-cased as it is typed or pasted, and typing stops at 15 characters;
    // a longer name from the file is still kept whole by setControls.
    E_PROFINET_NameStation->setValidator(new TypingLimit(15, true, E_PROFINET_NameStation));
    L_PROFINET_NByte_In = label("L_PROFINET_NByte_In", 149);
    E_PROFINET_NByte_In = edit("E_PROFINET_NByte_In", 149);
    L_PROFINET_NByte_Out = label("L_PROFINET_NByte_Out", 177);
    E_PROFINET_NByte_Out = edit("E_PROFINET_NByte_Out", 177);
    CB_PROFINET_Diagnostic = checkBox("CB_PROFINET_Diagnostic", 206);
    E_PROFINET_Diagnostic = edit("E_PROFINET_Diagnostic", 206);
}

void TFParGen::buildWebPagesPanel() {
    QWidget* body = CP_Web_Pages->body();
    L_WebPages_User = FormKit::makeLabel(body, QStringLiteral("L_WebPages_User"), LabelX, 12);
    E_WebPages_User =
        FormKit::makeEdit(body, QStringLiteral("E_WebPages_User"), EditorX, 9, EditorWidth, 21);
    L_WebPages_Password =
        FormKit::makeLabel(body, QStringLiteral("L_WebPages_Password"), LabelX, 40);
    E_WebPages_Password = FormKit::makeEdit(body, QStringLiteral("E_WebPages_Password"), EditorX,
                                            37, EditorWidth, 21);
    for (QLineEdit* e : {E_WebPages_User, E_WebPages_Password}) {
        // User and password are limited to 8 typed characters, with no case change.
        e->setValidator(new TypingLimit(8, false, e));
        connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    }
}

void TFParGen::setKeyboardOrder() {
    QList<QWidget*> order{CB_HART_Master_Address, CB_HART_Master_RetryLimit};
    for (QLineEdit* e : E_PROFINET_IP)
        order << e;
    for (QLineEdit* e : E_PROFINET_SM)
        order << e;
    order << CB_PROFINET_GAT;
    for (QLineEdit* e : E_PROFINET_GAT)
        order << e;
    order << E_PROFINET_TunnelPort << E_PROFINET_NameStation << E_PROFINET_NByte_In
          << E_PROFINET_NByte_Out << CB_PROFINET_Diagnostic << E_PROFINET_Diagnostic
          << E_WebPages_User << E_WebPages_Password << Btn_OK << Btn_Cancel;
    // Chains each control to the next, so Tab runs down the panels in order and ends on OK and
    // Cancel.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void TFParGen::Order_TAB_Panels() {
    const LangTexts& t = m_ws.Lang_Texts;
    // The headers are composed here only: a later change of language leaves them as they are.
    CP_HART_Master->setCaption(QStringLiteral("1. ") + t[406]);
    CP_PROFINET->setCaption(QStringLiteral("2. ") + t[649]);
    CP_Web_Pages->setCaption(QStringLiteral("3. ") + t[913]);
    // stackPanels places only visible panels, so all three are shown first.
    for (CategoryPanel* panel : {CP_HART_Master, CP_PROFINET, CP_Web_Pages})
        panel->show();
    CPG->stackPanels();
}

void TFParGen::RePosition_Object_HART_Master() {
    const QWidget* last = CB_HART_Master_RetryLimit;
    // The expanded height is the bottom of the panel's last control, measured in the body, plus
    // the header and a 12-pixel margin. For the web page panel this is 37 + 21 + 24 + 12 = 94.
    CP_HART_Master->setPanelHeight(last->y() + last->height() + CPG->headerHeight() + 12);
}

void TFParGen::RePosition_Object_PROFINET() {
    const QWidget* last = E_PROFINET_Diagnostic;
    // The diagnostic address field is the lowest control in this panel: 206 + 21 + 24 + 12 = 263.
    CP_PROFINET->setPanelHeight(last->y() + last->height() + CPG->headerHeight() + 12);
}

void TFParGen::RePosition_Object_Web_Pages() {
    const QWidget* last = E_WebPages_Password;
    CP_Web_Pages->setPanelHeight(last->y() + last->height() + CPG->headerHeight() + 12);
}

void TFParGen::Move_GroupBoxs() {
    RePosition_Object_HART_Master();
    RePosition_Object_PROFINET();
    RePosition_Object_Web_Pages();
}

void TFParGen::Set_Lang() {
    const LangTexts& t = m_ws.Lang_Texts;
    // Every text comes from the workspace's language texts by index. Labels are resized to fit
    // their new text so that longer wording is not clipped.
    setWindowTitle(t[400]);
    L_SW_Desc->setText(t[401]);
    L_SW_Desc->adjustSize();
    Btn_OK->setText(t[402]);
    Btn_OK->setToolTip(t[404]);
    Btn_Cancel->setText(t[403]);
    Btn_Cancel->setToolTip(t[405]);

    auto label = [&t](QLabel* l, int text) {
        l->setText(t[text]);
        l->adjustSize();
    };
    label(L_HART_Master_Address, 407);
    CB_HART_Master_Address->setToolTip(t[408]);
    label(L_HART_Master_RetryLimit, 409);
    CB_HART_Master_RetryLimit->setToolTip(t[410]);

    label(L_PROFINET_IP, 650);
    label(L_PROFINET_SM, 655);
    // The octet fields of each row take tooltips from consecutive indices; the third IP octet (i =
    // 2), for example, takes text 653.
    for (int i = 0; i < 4; ++i) {
        E_PROFINET_IP[i]->setToolTip(t[651 + i]);
        E_PROFINET_SM[i]->setToolTip(t[656 + i]);
        E_PROFINET_GAT[i]->setToolTip(t[662 + i]);
    }
    CB_PROFINET_GAT->setText(t[660]);
    CB_PROFINET_GAT->setToolTip(t[661]);
    label(L_PROFINET_TunnelPort, 666);
    E_PROFINET_TunnelPort->setToolTip(t[667]);
    label(L_PROFINET_NameStation, 668);
    E_PROFINET_NameStation->setToolTip(t[669]);
    label(L_PROFINET_NByte_In, 670);
    E_PROFINET_NByte_In->setToolTip(t[671]);
    label(L_PROFINET_NByte_Out, 672);
    E_PROFINET_NByte_Out->setToolTip(t[673]);
    CB_PROFINET_Diagnostic->setText(t[674]);
    CB_PROFINET_Diagnostic->setToolTip(t[675]);
    E_PROFINET_Diagnostic->setToolTip(t[676]);

    label(L_WebPages_User, 914);
    E_WebPages_User->setToolTip(t[915]);
    label(L_WebPages_Password, 916);
    E_WebPages_Password->setToolTip(t[917]);
}

void TFParGen::setControls(const ParGenFile& v) {
    // The combo boxes are set by index through ParGenFile's conversions, not by the stored text.
    CB_HART_Master_Address->setCurrentIndex(v.masterAddressIndex());
    CB_HART_Master_RetryLimit->setCurrentIndex(v.retryLimitIndex());
    for (int i = 0; i < 4; ++i) {
        E_PROFINET_IP[i]->setText(v.text(ParGenFile::Field(ParGenFile::PROFINET_IP1 + i)));
        E_PROFINET_SM[i]->setText(v.text(ParGenFile::Field(ParGenFile::PROFINET_SM1 + i)));
        E_PROFINET_GAT[i]->setText(v.text(ParGenFile::Field(ParGenFile::PROFINET_GAT1 + i)));
    }
    CB_PROFINET_GAT->setChecked(v.flag(ParGenFile::PROFINET_EN_GAT));
    E_PROFINET_TunnelPort->setText(v.text(ParGenFile::PROFINET_PORT));
    // The name and web page fields go through TypingLimit::setText, so a value longer than their
    // typing limit is shown whole, not cut.
    TypingLimit::setText(E_PROFINET_NameStation, v.text(ParGenFile::PROFINET_NAME_STA));
    E_PROFINET_NByte_In->setText(v.text(ParGenFile::PROFINET_NB_IN));
    E_PROFINET_NByte_Out->setText(v.text(ParGenFile::PROFINET_NB_OUT));
    CB_PROFINET_Diagnostic->setChecked(v.flag(ParGenFile::PROFINET_ENABLE_DIAGNOSTIC));
    E_PROFINET_Diagnostic->setText(v.text(ParGenFile::PROFINET_DIAGNOSTIC_ADDRESS));
    TypingLimit::setText(E_WebPages_User, v.text(ParGenFile::Web_Pages_User));
    TypingLimit::setText(E_WebPages_Password, v.text(ParGenFile::Web_Pages_Password));
}

// Builds a fresh ParGenFile from what the controls hold: combo text as the list value, check boxes
// as "1" or "0", and edits as typed. Both the check and the save use it, so both see the same
// values.
ParGenFile TFParGen::valuesFromControls() const {
    ParGenFile v;
    v.setText(ParGenFile::HART_Master_Address, CB_HART_Master_Address->currentText());
    v.setText(ParGenFile::HART_Master_Retry_Limit, CB_HART_Master_RetryLimit->currentText());
    for (int i = 0; i < 4; ++i) {
        v.setText(ParGenFile::Field(ParGenFile::PROFINET_IP1 + i), E_PROFINET_IP[i]->text());
        v.setText(ParGenFile::Field(ParGenFile::PROFINET_SM1 + i), E_PROFINET_SM[i]->text());
        v.setText(ParGenFile::Field(ParGenFile::PROFINET_GAT1 + i), E_PROFINET_GAT[i]->text());
    }
    v.setFlag(ParGenFile::PROFINET_EN_GAT, CB_PROFINET_GAT->isChecked());
    v.setText(ParGenFile::PROFINET_PORT, E_PROFINET_TunnelPort->text());
    v.setText(ParGenFile::PROFINET_NAME_STA, E_PROFINET_NameStation->text());
    v.setText(ParGenFile::PROFINET_NB_IN, E_PROFINET_NByte_In->text());
    v.setText(ParGenFile::PROFINET_NB_OUT, E_PROFINET_NByte_Out->text());
    v.setFlag(ParGenFile::PROFINET_ENABLE_DIAGNOSTIC, CB_PROFINET_Diagnostic->isChecked());
    v.setText(ParGenFile::PROFINET_DIAGNOSTIC_ADDRESS, E_PROFINET_Diagnostic->text());
    v.setText(ParGenFile::Web_Pages_User, E_WebPages_User->text());
    v.setText(ParGenFile::Web_Pages_Password, E_WebPages_Password->text());
    return v;
}

bool TFParGen::loadFromFile() {
    ParGenFile values;
    const QString path = m_ws.File_ParGen;
    // m_file.load runs the given read; the lambda fills values, which stays all defaults for a
    // missing file.
    const FileOutcome read = m_file.load(path, m_messages, m_ws.Lang_Texts,
                                         [&] { return ParGenFile::load(path, values); });
    // Busy means nothing was read; showEvent then closes the window.
    if (read.what() == FileOutcome::Busy)
        return false;
    if (!read && read.what() != FileOutcome::Missing) {
        // The controls keep the values of the previous showing; the file stays as it is.
        FileMessages::showError(m_messages, m_ws.Lang_Texts, read);
        return true;
    }
    setControls(values);
    return true;
}

void TFParGen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, one that comes from the window system, keeps what the controls hold;
    // only a show made by the program reloads the file.
    if (event->spontaneous())
        return;
    FormKit::centerOnScreen(this);
    const bool loaded = loadFromFile();
    // Cleared after the load, whose control changes reach the change handlers, so each new showing
    // starts unchanged.
    Is_Change = false;
    // The panel heights are measured again from the control geometry after the load.
    Move_GroupBoxs();
    // Nothing was read: the window closes as Cancel would, once it is fully open.
    if (!loaded)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFParGen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutBands();
}

// The title band spans the top, the button band the bottom 40 pixels, and the panel group fills
// the space between: a 500-pixel-high window gives the group 500 - 69 - 40 = 391 pixels.
void TFParGen::layoutBands() {
    P_Title->resize(width(), TitleHeight);
    P_Button->setGeometry(0, height() - ButtonBandHeight, width(), ButtonBandHeight);
    CPG->setGeometry(0, TitleHeight, width(), height() - TitleHeight - ButtonBandHeight);
}

void TFParGen::keyPressEvent(QKeyEvent* event) {
    // Neither button is a default or cancel button: Enter and Escape do nothing here.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Only a "." typed in one of the twelve octet fields is taken, and returning true keeps
        // the dot out of the field. Other keys and other fields go on as usual.
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (field && m_octets.contains(field) &&
            static_cast<QKeyEvent*>(event)->text() == QLatin1String(".")) {
            dotKey(field);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFParGen::dotKey(QLineEdit* field) {
    // indexOf gives -1 for a field not in the list, so next is 0 and nothing happens; after GAT4,
    // next equals the list size.
    const int next = int(m_octets.indexOf(field)) + 1;
    if (next <= 0 || next >= m_octets.size())
        return; // a dot in the last gateway field is dropped
    QLineEdit* target = m_octets.at(next);
    // A hidden or disabled next field ends the move; the dot is still dropped and focus stays
    // where it was.
    if (!target->isVisible() || !target->isEnabled())
        return;
    // The group scrolls first so the target is in view when it takes focus, and its text is
    // selected so typing overwrites it.
    CPG->showControl(target);
    FormKit::focusAndSelectAll(target);
}

bool TFParGen::Controllo_Dati() {
    // Only the first failing check is shown; the user fixes it and presses OK again to see the
    // next one, if any.
    const QString message = ParGenRules::Controllo_Dati(valuesFromControls(), m_ws.Lang_Texts);
    if (message.isEmpty())
        return true;
    m_messages.error(message);
    return false;
}

void TFParGen::Btn_OKClick() {
    if (!Controllo_Dati())
        return;
    const LangTexts& t = m_ws.Lang_Texts;
    const QString path = m_ws.File_ParGen;
    // The values are read after the check passed, and the lambda saves these same values through
    // SafeSave when m_file decides to write.
    const ParGenFile values = valuesFromControls();
    // Not written (a failure, or a change on disk the user keeps): the window stays open with
    // the user's values, and the file on disk is as it was.
    if (m_file.save(path, m_messages, t, t[918], t[919], [&] { return values.save(path); }) ==
        EditedFile::Written)
        done(QDialog::Accepted);
}

void TFParGen::Btn_CancelClick() {
    // Confirmation is asked only while Is_Change is set; declining leaves the window open.
    if (Is_Change && !m_messages.confirm(m_ws.Lang_Texts[911]))
        return;
    done(QDialog::Rejected);
}
