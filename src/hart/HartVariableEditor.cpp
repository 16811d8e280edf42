#include "hart/HartVariableEditor.h"

#include "common/FileMessages.h"
#include "common/SafeSave.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"

#include <QFileInfo>

HartVariableEditor::HartVariableEditor(Workspace& ws, UserMessages& messages)
    : m_ws(ws), m_messages(messages) {}

void HartVariableEditor::load() {
    Num_Byte_Max = HartVariableRules::DefaultNumByteMax;
    Do_Copy = false;
    int ignoredRows = 0;
    const FileOutcome read =
        HartVariableFile::load(m_ws.File_HART_Variables, m_table, &ignoredRows);
    if (!read && read.what() != FileOutcome::Missing)
        FileMessages::showError(m_messages, m_ws.Lang_Texts, read);
    else if (ignoredRows > 0)
        m_messages.warning(m_ws.Lang_Texts[1254]);
}

bool HartVariableEditor::Controllo_dati() {
    const QString failure =
        HartVariableRules::Controllo_dati(m_table, m_ws.Lang_Texts, Num_Byte_Max);
    if (failure.isEmpty())
        return true;
    m_messages.error(failure);
    return false;
}

bool HartVariableEditor::save() {
    if (!Controllo_dati())
        return false;
    if (!confirmGap())
        return false;
    const FileOutcome saved = HartVariableFile::save(m_ws.File_HART_Variables, m_table);
    if (!saved)
        FileMessages::showError(m_messages, m_ws.Lang_Texts, saved);
    return saved.ok();
}

bool HartVariableEditor::confirmGap() {
    const HartVariableRules::Gap gap = HartVariableRules::gap(m_table);
    return gap.firstEmptyRow == 0 ||
           m_messages.confirm(
               m_ws.Lang_Texts[1260].arg(gap.firstEmptyRow).arg(gap.droppedRows.size()));
}

void HartVariableEditor::exportCsv() {
    const QString proposed =
        QFileInfo(m_ws.File_HART_Variables).completeBaseName() + QStringLiteral(".csv");
    const QString path =
        m_messages.saveFileName(m_ws.Path_Project, proposed, m_ws.Lang_Texts[1257]);
    if (path.isEmpty() || !FileMessages::mayReplace(m_messages, m_ws.Lang_Texts, path) ||
        !confirmGap())
        return;
    const FileOutcome saved = SafeSave::write(path, HartCsv::write(m_table));
    if (!saved)
        FileMessages::showError(m_messages, m_ws.Lang_Texts, saved);
}

bool HartVariableEditor::importCsv() {
    const QString path = m_messages.openFileName(m_ws.Path_Project, m_ws.Lang_Texts[1257]);
    if (path.isEmpty())
        return false;
    HartVariableTable read;
    const FileOutcome outcome = HartCsv::readFile(path, read);
    if (!outcome) {
        FileMessages::showError(m_messages, m_ws.Lang_Texts, outcome, m_ws.Lang_Texts[1259]);
        return false;
    }
    if (m_table.hasContent() && !m_messages.confirm(m_ws.Lang_Texts[1258]))
        return false;
    m_table = read;
    return true;
}

bool HartVariableEditor::deleteRow(int r) {
    if (!m_messages.confirm(m_ws.Lang_Texts[1248] + QString::number(r)))
        return false;
    m_table.deleteRow(r);
    return true;
}

bool HartVariableEditor::insertRow(int r) {
    m_table.insertRow(r);
    return true;
}

void HartVariableEditor::copyRow(int r) {
    m_table.copyRow(r, m_ws.Row_Clipboard);
    Do_Copy = true;
}

bool HartVariableEditor::pasteRow(int r) {
    if (!Do_Copy) {
        m_messages.error(m_ws.Lang_Texts[1102]);
        return false;
    }
    if (m_ws.Row_Clipboard.entries.size() != HartVariableTable::DataColumns) {
        m_messages.error(m_ws.Lang_Texts[1101]);
        return false;
    }
    if (m_table.rowHasText(r) && !m_messages.confirm(m_ws.Lang_Texts[1100]))
        return false;
    return m_table.pasteRow(r, m_ws.Row_Clipboard);
}

void HartVariableEditor::importScan(const QVector<HartScanVariable>& ticked,
                                    const std::function<void()>& imported) {
    const bool overwrite = m_messages.confirm(m_ws.Lang_Texts[1249]);
    const int leftOut = m_table.importScan(ticked, overwrite);
    if (imported)
        imported();
    if (leftOut > 0)
        m_messages.warning(m_ws.Lang_Texts[1253] + QString::number(leftOut));
}
