/*
 * Builds the modal editor of the HART variable table: a HartVariableView grid that shows a
 * HartVariableModel over the editor's table, with a button band and three grid actions. Every
 * action first commits an open cell editor, so the table holds what was typed before it is saved,
 * exported, checked or changed. Row changes (delete, insert, paste, scan import and CSV import)
 * run inside m_edits->change with a language text, and the model is told of the change afterwards.
 * An opening, unlike a restore, centres the window and loads the table. OK saves or points at the
 * first fault; Cancel or the close box asks only when the table was changed.
 */
#include "hart/UHARTVariables.h"

#include "common/Constants.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "hart/HartGridEditing.h"
#include "hart/HartVariableDelegate.h"
#include "hart/HartVariableModel.h"
#include "hart/HartVariableView.h"
#include "hart/UHART_Scan.h"
#include "ui/FormKit.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// The grid fills the band between the title and the buttons: 337 - 69 - 40 = 228 pixels high,
// across the full width.
constexpr int ClientWidth = 1150;
constexpr int ClientHeight = 337;
constexpr int TitleHeight = 69;
constexpr int ButtonBandHeight = 40;

// One width per grid column, in column order; the thirteen listed add up to 1130 pixels, 20 less
// than the client width.
const int ColumnWidths[HartVariableTable::ColumnCount] = {40,  50, 110, 100, 80, 110, 110,
                                                          110, 40, 60,  80,  80, 160};

} // namespace

TFHARTVariables::TFHARTVariables(Workspace& ws, UserMessages& messages, TFHART_Scan* scan,
                                 QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_scan(scan), m_editor(ws, messages) {
    setObjectName(QStringLiteral("FHARTVariables"));
    FormKit::applyFormStyle(this, FormKit::TableFormBackground);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    const FormKit::TitlePanel title = FormKit::makeTitlePanel(this, ClientWidth);
    P_Title = title.P_Title;
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_SW_Code->setText(Quorvin::Software_Code);
    L_SW_Code->adjustSize();

    ASG = new HartVariableView(m_ws, this);
    ASG->setObjectName(QStringLiteral("ASG"));
    ASG->setGeometry(0, TitleHeight, ClientWidth, ClientHeight - TitleHeight - ButtonBandHeight);
    m_model = new HartVariableModel(m_editor.table(), this);
    ASG->setModel(m_model);
    ASG->setItemDelegate(new HartVariableDelegate(ASG));
    // Init_Table asks the model for an index, so it must come after setModel.
    Init_Table();
    // Right click and the menu key both open the grid's actions as a context menu.
    m_exportCsv = new QAction(ASG);
    m_exportCsv->setObjectName(QStringLiteral("Act_ExportCsv"));
    connect(m_exportCsv, &QAction::triggered, this, &TFHARTVariables::exportCsvClick);
    m_importCsv = new QAction(ASG);
    m_importCsv->setObjectName(QStringLiteral("Act_ImportCsv"));
    connect(m_importCsv, &QAction::triggered, this, &TFHARTVariables::importCsvClick);
    m_checkTable = new QAction(ASG);
    m_checkTable->setObjectName(QStringLiteral("Act_CheckTable"));
    // F7 works through this action, which sits on the grid and appears in its context menu next to
    // Export and Import.
    m_checkTable->setShortcut(QKeySequence(Qt::Key_F7));
    connect(m_checkTable, &QAction::triggered, this, &TFHARTVariables::checkTableClick);
    ASG->addActions({m_exportCsv, m_importCsv, m_checkTable});
    m_edits = new HartGridEditing(ASG, m_model, m_editor.table(), m_messages, this);
    ASG->setContextMenuPolicy(Qt::ActionsContextMenu);

    P_Button = FormKit::makeButtonPanel(this, ClientHeight - ButtonBandHeight, ClientWidth,
                                        ButtonBandHeight);
    // Every button is 110 by 28 and sits six pixels below the band's top; the x positions step by
    // 116 and then by 118 pixels, so Import CSV ends at 1070.
    const auto button = [this](const char* name, int x, void (TFHARTVariables::*slot)()) {
        QPushButton* b = FormKit::makeButton(P_Button, QLatin1String(name), x, 6, 110, 28);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    Btn_OK = button("Btn_OK", 18, &TFHARTVariables::Btn_OKClick);
    Btn_Cancel = button("Btn_Cancel", 134, &TFHARTVariables::Btn_CancelClick);
    Btn_DelRow = button("Btn_DelRow", 252, &TFHARTVariables::Btn_DelRowClick);
    Btn_InsRow = button("Btn_InsRow", 370, &TFHARTVariables::Btn_InsRowClick);
    Btn_CopyRow = button("Btn_CopyRow", 488, &TFHARTVariables::Btn_CopyRowClick);
    Btn_PasteRow = button("Btn_PasteRow", 606, &TFHARTVariables::Btn_PasteRowClick);
    Btn_Scan = button("Btn_Scan", 724, &TFHARTVariables::Btn_ScanClick);
    // Scan keeps this fixed caption, because Set_Lang sets no text for it.
    Btn_Scan->setText(QStringLiteral("Scan"));
    // In the free space right of Scan, at the same pitch: no other control moves.
    Btn_ExportCsv = button("Btn_ExportCsv", 842, &TFHARTVariables::exportCsvClick);
    Btn_ImportCsv = button("Btn_ImportCsv", 960, &TFHARTVariables::importCsvClick);

    setFixedSize(ClientWidth, ClientHeight);
    // Set_Lang comes last because it writes into every button, every action, the model and
    // m_edits, so all of them must exist by now.
    Set_Lang();
}

TFHARTVariables::~TFHARTVariables() {
    // The grid goes before the table it shows: an open cell editor would otherwise commit
    // into the table while the dialog hides.
    delete ASG;
}

// The first row's second column becomes the current cell, the same cell FormShow selects on each
// opening.
void TFHARTVariables::Init_Table() {
    for (int c = 0; c < HartVariableTable::ColumnCount; ++c)
        ASG->setColumnWidth(c, ColumnWidths[c]);
    ASG->setCurrentIndex(m_model->index(0, 1));
}

void TFHARTVariables::Set_Lang() {
    const LangTexts& t = m_ws.Lang_Texts;
    setWindowTitle(t[1200]);
    L_SW_Desc->setText(t[1201]);
    L_SW_Desc->adjustSize();
    // A button's tooltip sits six texts after its caption: OK uses 1202 and 1208, and Paste uses
    // 1207 and 1213.
    const std::pair<QPushButton*, int> buttons[] = {{Btn_OK, 1202},      {Btn_Cancel, 1203},
                                                    {Btn_DelRow, 1204},  {Btn_InsRow, 1205},
                                                    {Btn_CopyRow, 1206}, {Btn_PasteRow, 1207}};
    for (const auto& [b, index] : buttons) {
        b->setText(t[index]);
        b->setToolTip(t[index + 6]);
    }
    // There are thirteen titles: 1214 to 1224, then 1250, then 1225. Text 1250 therefore names the
    // column between those of 1224 and 1225.
    QStringList titles;
    for (int i = 1214; i <= 1224; ++i)
        titles << t[i];
    titles << t[1250] << t[1225];
    m_model->setTitles(titles);
    // The list is cleared first so that a second call replaces the hints instead of adding to
    // them. Twelve hints follow: 1226 to 1235, then 1251 and 1236.
    Hint.clear();
    for (int i = 1226; i <= 1235; ++i)
        Hint << t[i];
    Hint << t[1251] << t[1236];
    m_model->setHints(Hint);
    m_exportCsv->setText(t[1255]);
    m_importCsv->setText(t[1256]);
    m_checkTable->setText(t[1290]);
    // Each CSV button's tooltip is two texts further on (1175 and 1176). Its accessible name adds
    // 82 to its index, giving 1255 and 1256, the texts of the matching context-menu actions.
    const std::pair<QPushButton*, int> csvButtons[] = {{Btn_ExportCsv, 1173},
                                                       {Btn_ImportCsv, 1174}};
    for (const auto& [b, index] : csvButtons) {
        b->setText(t[index]);
        b->setToolTip(t[index + 2]);
        b->setAccessibleName(t[index + 1255 - 1173]); // the context menu's words
    }
    m_edits->setTexts(t);
}

void TFHARTVariables::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show the window system sends (restored from minimised) keeps the rows being edited and
    // the window where the user left it; only an opening centres it and loads the table.
    if (event->spontaneous())
        return;
    // The window is centred in the primary screen's available area; without a primary screen it
    // stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    FormShow();
}

void TFHARTVariables::keyPressEvent(QKeyEvent* event) {
    // Escape never closes the window and throws the edits away (Cancel and the close box do);
    // an open cell editor takes its Escape before it gets here.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFHARTVariables::FormShow() {
    // Nothing was read: the window closes as Cancel would, once it is fully open.
    if (!m_editor.load())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    // The reset and the refresh run on every opening, whether or not the load worked, so the grid
    // and m_edits start from the table as it is now loaded.
    m_edits->reset();
    m_model->tableChanged();
    ASG->clearSelection();
    ASG->setCurrentIndex(m_model->index(0, 1));
    ASG->scrollToTop();
    ASG->setFocus();
}

// The open editor is committed first so the row acted on holds what was typed; the view's 0-based
// row 4 is returned as 5.
int TFHARTVariables::currentRow() {
    ASG->commitOpenEditor();
    const QModelIndex current = ASG->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

// The dialog closes only when the save succeeds; otherwise it stays open at the first fault.
void TFHARTVariables::Btn_OKClick() {
    ASG->commitOpenEditor();
    if (m_editor.save())
        accept();
    else
        showFirstFault();
}

void TFHARTVariables::showFirstFault() {
    const auto fault = m_editor.firstFault();
    if (!fault)
        return;
    // Fault rows count from 1, so row 1 is model row 0; the column is used as it is.
    const QModelIndex cell = m_model->index(fault->row - 1, fault->column);
    ASG->setCurrentIndex(cell);
    ASG->scrollTo(cell);
    ASG->setFocus(Qt::OtherFocusReason);
}

void TFHARTVariables::Btn_CancelClick() {
    reject();
}

// A hidden dialog, or an unchanged table, closes without asking; otherwise only a yes to text 911
// lets it close.
void TFHARTVariables::reject() {
    // As the communication editor: only a changed table asks, and No (the default) keeps it.
    ASG->commitOpenEditor();
    if (isVisible() && m_editor.isModified() && !m_messages.confirm(m_ws.Lang_Texts[911]))
        return;
    QDialog::reject();
}

void TFHARTVariables::checkTableClick() {
    ASG->commitOpenEditor();
    m_editor.checkTable();
}

void TFHARTVariables::Btn_DelRowClick() {
    const int r = currentRow();
    if (r > 0)
        m_edits->change(m_ws.Lang_Texts[1204], [&] {
            // The model is refreshed only when deleteRow reports a change. Insert and paste below
            // follow the same pattern, each under its own button's text.
            if (m_editor.deleteRow(r))
                m_model->tableChanged();
        });
}

void TFHARTVariables::Btn_InsRowClick() {
    const int r = currentRow();
    if (r > 0)
        m_edits->change(m_ws.Lang_Texts[1205], [&] {
            if (m_editor.insertRow(r))
                m_model->tableChanged();
        });
}

// Copying goes straight to the editor, with no m_edits->change and no model refresh.
void TFHARTVariables::Btn_CopyRowClick() {
    const int r = currentRow();
    if (r > 0)
        m_editor.copyRow(r);
}

void TFHARTVariables::Btn_PasteRowClick() {
    const int r = currentRow();
    if (r > 0)
        m_edits->change(m_ws.Lang_Texts[1207], [&] {
            if (m_editor.pasteRow(r))
                m_model->tableChanged();
        });
}

// Rows count from 1, as in the scan window; without a scan window the count is 0.
int TFHARTVariables::HART_Scan_Count_Var() const {
    int count = 0;
    for (int row = 1; m_scan && row <= m_scan->resultRowCount(); ++row) {
        if (m_scan->isResultTicked(row))
            ++count;
    }
    return count;
}

void TFHARTVariables::Btn_ScanClick() {
    if (!m_scan)
        return;
    ASG->commitOpenEditor();
    if (m_scan->exec() != QDialog::Accepted)
        return;
    // Import happens only when the scan window was accepted with at least one device and at least
    // one ticked row.
    if (m_scan->lastDeviceCount() < 1 || HART_Scan_Count_Var() < 1)
        return;
    // Each ticked row contributes its columns 2 to 5, which the scan window fills with the
    // address, preambles, device name and variable. Classification and unit are not carried over.
    QVector<HartScanVariable> ticked;
    for (int row = 1; row <= m_scan->resultRowCount(); ++row) {
        if (m_scan->isResultTicked(row))
            ticked << HartScanVariable{m_scan->resultCell(row, 2), m_scan->resultCell(row, 3),
                                       m_scan->resultCell(row, 4), m_scan->resultCell(row, 5)};
    }
    // The imported rows are shown before a "Table full!" warning opens over them.
    m_edits->change(m_ws.Lang_Texts[1193], [&] {
        m_editor.importScan(ticked, [this] {
            m_model->tableChanged();
            // repaint() draws the grid at once instead of scheduling the drawing.
            ASG->viewport()->repaint();
        });
    });
}

// Committing first puts a value that is still being typed into the exported file.
void TFHARTVariables::exportCsvClick() {
    ASG->commitOpenEditor();
    m_editor.exportCsv();
}

void TFHARTVariables::importCsvClick() {
    ASG->commitOpenEditor();
    // The file is read into a separate table; the grid's table is replaced, under text 1194, only
    // when the reading succeeds.
    HartVariableTable read;
    if (m_editor.readCsvForImport(read))
        m_edits->change(m_ws.Lang_Texts[1194], [&] { m_model->replaceTable(read); });
}
