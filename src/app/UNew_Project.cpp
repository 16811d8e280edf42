/*
 * Dialog that creates a new configuration under PROJECTS. The constructor builds a fixed-size form
 * with FormKit and calls Set_Lang, which can be called again when the language changes. Each
 * program-triggered showing centres the window and empties the name box. Btn_OKClick checks the
 * name in a set order (empty, unsafe or NUL, folder exists, Windows rules), creates the folder and
 * its bin sub-folder, activates the configuration and closes with Accepted.
 */
#include "app/UNew_Project.h"

#include "common/ConfigurationName.h"
#include "common/Constants.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "ui/FormKit.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {
constexpr int FormWidth = 331;
constexpr int FormHeight = 162;
} // namespace

TFNew_Project::TFNew_Project(Workspace& workspace, UserMessages& messages, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_messages(messages) {
    setObjectName(QStringLiteral("FNew_Project"));
    // Together with setFixedSize, this keeps the window from being resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormKit::applyFormStyle(this);

    const FormKit::TitlePanel title = FormKit::makeTitlePanel(this, FormWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_SW_Code->setText(Quorvin::Software_Code);
    L_SW_Code->adjustSize();

    Label1 = FormKit::makeLabel(this, QStringLiteral("Label1"), 16, 70);
    E_New_Proj = FormKit::makeEdit(this, QStringLiteral("E_New_Proj"), 16, 94, 297);

    // The button band takes the bottom 40 pixels, starting at 162 - 40 = 122.
    QFrame* buttons = FormKit::makeButtonPanel(this, FormHeight - 40, FormWidth);
    Btn_OK = FormKit::makeButton(buttons, QStringLiteral("Btn_OK"), 85, 6);
    Btn_Cancel = FormKit::makeButton(buttons, QStringLiteral("Btn_Cancel"), 203, 6);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter, in the name box too, confirms like the OK button.
    FormKit::setEnterButton(this, Btn_OK);

    setFixedSize(FormWidth, FormHeight);
    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    const LangTexts& t = m_ws.Lang_Texts;
    setWindowTitle(t[100]);
    L_SW_Desc->setText(t[101]);
    L_SW_Desc->adjustSize();
    Label1->setText(t[102]);
    Label1->adjustSize();
    E_New_Proj->setToolTip(t[108]);
    Btn_OK->setText(t[103]);
    Btn_OK->setToolTip(t[109]);
    Btn_Cancel->setText(t[104]);
    Btn_Cancel->setToolTip(t[110]);
}

void TFNew_Project::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore from minimized;
    // skipping them keeps a name the user has already typed.
    if (event->spontaneous())
        return;
    FormKit::centerOnScreen(this);
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick() {
    const QString name = E_New_Proj->text();
    if (name.isEmpty()) {
        m_messages.error(m_ws.Lang_Texts[107]);
        return;
    }
    // A name that would lead out of PROJECTS (separators, "." or "..") or that no file system
    // stores (a NUL character) is refused like one the file system refuses.
    if (!Workspace::isSafeConfigurationName(name) || name.contains(QChar(0))) {
        m_messages.error(m_ws.Lang_Texts[105]);
        return;
    }
    const QString folder = m_ws.Path_Projects + QLatin1Char('/') + name;
    // An existing folder is refused before the Windows check, so a name already in use gets its
    // own message.
    if (QFileInfo(folder).isDir()) {
        m_messages.error(m_ws.Lang_Texts[106]);
        return;
    }
    // Refused on every platform, so that a configuration made here opens on Windows.
    if (!ConfigurationName::fitsWindows(name)) {
        m_messages.error(m_ws.Lang_Texts[111]);
        return;
    }
    // Any mkdir failure, including a folder made at the same moment by something else, gets the
    // same message as an unsafe name.
    if (!QDir().mkdir(folder)) {
        m_messages.error(m_ws.Lang_Texts[105]);
        return;
    }
    QDir().mkpath(folder + QStringLiteral("/bin"));
    // Set_Files runs after activateConfiguration, so it works on the new configuration.
    m_ws.activateConfiguration(name);
    m_ws.Set_Files();
    // Closing with Accepted is what tells the caller's exec that a configuration was created.
    done(QDialog::Accepted);
}
