/*
 * Builds the GSDML file-name window and the two steps around it, the station-name check and the
 * write. The window lays out a fixed first part, the user's edit and a date-based fixed last part,
 * with texts from the workspace's text table. On OK it checks the user part with
 * ProfinetXml::userPartFault, then composes Name_File_XML from the three parts. Write_GSDML takes
 * only the folder from the save dialog, asks before replacing, and runs ProfinetXml::Build_GSDML
 * on File_ParGen through FileMessages.
 */
#include "gsdml/UProfinetFileName.h"

#include "common/Constants.h"
#include "common/FileMessages.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "gsdml/UProfinetXML.h"
#include "ui/FormKit.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Client area in pixels; PartsTop is the row of the three name parts, with their captions 20
// pixels above it.
constexpr int ClientWidth = 540;
constexpr int ClientHeight = 205;
constexpr int PartsTop = 128;

} // namespace

TFProfinetFileName::TFProfinetFileName(Workspace& workspace, UserMessages& messages,
                                       QWidget* parent, const QDate& startDate)
    : QDialog(parent), m_ws(workspace), m_messages(messages) {
    setObjectName(QStringLiteral("FProfinetFileName"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormKit::applyFormStyle(this);
    setFixedSize(ClientWidth, ClientHeight);

    const FormKit::TitlePanel title = FormKit::makeTitlePanel(this, ClientWidth);
    P_Title = title.P_Title;
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_SW_Code->setText(Quorvin::Software_Code);
    L_SW_Code->adjustSize();

    L_Select_Name = FormKit::makeLabel(this, QStringLiteral("L_Select_Name"), 8, 80);
    L_Select_Name->setFont(FormKit::formFont(8, true));

    L_FixPart_1 = FormKit::makeLabel(this, QStringLiteral("L_FixPart_1"), 4, PartsTop - 20);
    // The fixed parts live in labels, and OK reads them back from there. L_XML_Fix2 holds the date
    // given at construction, which is the current date unless the caller passes another.
    L_XML_Fix1 = FormKit::makeLabel(this, QStringLiteral("L_XML_Fix1"), 4, PartsTop + 3,
                                    ProfinetXml::FixedPart1);
    L_UsedPart = FormKit::makeLabel(this, QStringLiteral("L_UsedPart"), 179, PartsTop - 20);
    E_XML_User = FormKit::makeEdit(this, QStringLiteral("E_XML_User"), 179, PartsTop, 262);
    L_FixPart_2 = FormKit::makeLabel(this, QStringLiteral("L_FixPart_2"), 447, PartsTop - 20);
    L_XML_Fix2 = FormKit::makeLabel(this, QStringLiteral("L_XML_Fix2"), 447, PartsTop + 3,
                                    ProfinetXml::fixedPart2(startDate));

    P_Button = FormKit::makeButtonPanel(this, ClientHeight - 42, ClientWidth, 42);
    Btn_OK = FormKit::makeButton(P_Button, QStringLiteral("Btn_OK"), 298, 7);
    Btn_Cancel = FormKit::makeButton(P_Button, QStringLiteral("Btn_Cancel"), 418, 7);
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFProfinetFileName::Btn_OK_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Called last, once every widget it sets exists.
    Set_Lang();
}

void TFProfinetFileName::Set_Lang() {
    const LangTexts& t = m_ws.Lang_Texts;
    setWindowTitle(t[1700]);
    L_SW_Desc->setText(t[1701]);
    L_Select_Name->setText(t[1702]);
    L_FixPart_1->setText(t[1703]);
    L_UsedPart->setText(t[1704]);
    L_FixPart_2->setText(t[1705]);
    for (QLabel* label : {L_SW_Desc, L_Select_Name, L_FixPart_1, L_UsedPart, L_FixPart_2})
        label->adjustSize();
    E_XML_User->setAccessibleName(t[1704]);
    E_XML_User->setAccessibleDescription(t[1711]);
    E_XML_User->setToolTip(t[1711]);
    Btn_OK->setText(t[1706]);
    Btn_Cancel->setText(t[1707]);
}

void TFProfinetFileName::showEvent(QShowEvent* event) {
    FormKit::centerOnScreen(this);
    // The user part is kept from the last opening; typing replaces it, as after Tab.
    FormKit::focusAndSelectAll(E_XML_User);
    QDialog::showEvent(event);
}

void TFProfinetFileName::Btn_OK_Click() {
    // A non-empty fault is shown and the window stays open with focus on the edit. Only an empty
    // fault lets the name be built and the dialog accepted.
    const QString fault = ProfinetXml::userPartFault(E_XML_User->text(), m_ws.Lang_Texts);
    if (!fault.isEmpty()) {
        m_messages.error(fault);
        E_XML_User->setFocus();
        return;
    }
    Name_File_XML =
        ProfinetXml::fileName(L_XML_Fix1->text(), E_XML_User->text(), L_XML_Fix2->text());
    accept();
}

bool Write_GSDML(Workspace& workspace, UserMessages& messages, const QString& name) {
    // The filter's pattern is the proposed name itself (the last parenthesised group).
    const QString filter = QStringLiteral("PROFINET XML (*.xml) (%1)").arg(name);
    const QString chosen = messages.saveFileName(workspace.Path_Project, name, filter);
    if (chosen.isEmpty())
        return false;
    // Only the chosen folder is kept and the file always goes under name: choosing "D:/out/x.xml"
    // with name N writes "D:/out/N".
    const QString target = QFileInfo(chosen).absolutePath() + QLatin1Char('/') + name;
    // Asks before replacing an existing target; a refusal ends here with nothing written.
    if (!FileMessages::mayReplace(messages, workspace.Lang_Texts, target))
        return false;
    // The lambda runs inside FileMessages::run, which turns Build_GSDML's outcome into the
    // messages shown and the returned result.
    return FileMessages::run(messages, workspace.Lang_Texts, [&] {
        return ProfinetXml::Build_GSDML(workspace.File_ParGen, target);
    });
}

bool GSDML_Station_Name_Ok(Workspace& workspace, UserMessages& messages) {
    ProfinetXml::GsdmlParameters parameters;
    if (!ProfinetXml::Read_GSDML_Parameters(workspace.File_ParGen, parameters))
        return true;
    // An empty refusal means the station name fits. A non-empty one is shown as a malformed-file
    // error on File_ParGen together with text 1709.
    const QString refusal = ProfinetXml::stationNameRefusal(parameters);
    if (refusal.isEmpty())
        return true;
    FileMessages::showError(messages, workspace.Lang_Texts,
                            FileOutcome::malformed(workspace.File_ParGen, refusal),
                            workspace.Lang_Texts[1709]);
    return false;
}
