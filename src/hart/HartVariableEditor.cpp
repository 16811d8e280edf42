/*
 * Runs the HART variables editor's work on a HartVariableTable without widgets, with every
 * question and message going through UserMessages in the workspace's language texts. load() fills
 * the table from the workspace's file and keeps a copy in m_loaded, against which isModified()
 * compares. save() passes the rules, then the gap question, then writes through EditedFile. Row
 * operations, scan import and CSV export and import work on the table through HartVariableTable,
 * HartCsv and HartVariableRules; pasteRow is refused until copyRow has run.
 */
#include "hart/HartVariableEditor.h"

#include "common/FileMessages.h"
#include "common/SafeSave.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"

#include "texts/TextFill.h"

#include <QDir>
#include <QFileInfo>

HartVariableEditor::HartVariableEditor(Workspace& ws, UserMessages& messages)
    : m_ws(ws), m_messages(messages) {}

bool HartVariableEditor::load() {
    // Both are reset at each opening, so a limit or a row copy from an earlier opening does not
    // carry over.
    Num_Byte_Max = HartVariableRules::DefaultNumByteMax;
    Do_Copy = false;
    int ignoredRows = 0;
    const QString path = m_ws.File_HART_Variables;
    const FileOutcome read = m_file.load(path, m_messages, m_ws.Lang_Texts, [&] {
        return HartVariableFile::load(path, m_table, &ignoredRows);
    });
    // When the user stops waiting for a busy folder, the table is emptied and the empty table
    // becomes the loaded one, so nothing counts as modified.
    if (read.what() == FileOutcome::Busy) {
        m_table.clear();
        m_loaded = m_table;
        return false;
    }
    // A missing file shows no message. The warning about dropped rows appears only when no error
    // box was shown.
    if (!read && read.what() != FileOutcome::Missing)
        FileMessages::showError(m_messages, m_ws.Lang_Texts, read);
    else if (ignoredRows > 0)
        m_messages.warning(m_ws.Lang_Texts[1254]);
    // Taken after every outcome that keeps the window open, so isModified() measures changes from
    // what the grid now shows.
    m_loaded = m_table;
    return true;
}

bool HartVariableEditor::isModified() const {
    for (int r = 1; r <= HartVariableTable::RowCount; ++r) {
        if (m_table.row(r) != m_loaded.row(r))
            return true;
    }
    return false;
}

std::optional<HartVariableRules::RowFault> HartVariableEditor::firstFault() const {
    return HartVariableRules::firstFault(m_table, m_ws.Lang_Texts, Num_Byte_Max);
}

QString HartVariableEditor::listed(const QStringList& lines) const {
    // With 13 lines and MaxListed 10, the first 10 are shown, followed by one line filled with 3.
    QStringList shown = lines.mid(0, MaxListed);
    if (lines.size() > MaxListed)
        shown << TextFill::text(m_ws.Lang_Texts, 1292, {QString::number(lines.size() - MaxListed)});
    return shown.join(QLatin1Char('\n'));
}

void HartVariableEditor::checkTable() {
    const LangTexts& t = m_ws.Lang_Texts;
    const HartVariableRules::FileReport found = HartVariableRules::report(m_table, 0, t);
    // Faults come first and then each warning in its own wording, so an error box still lists the
    // warnings below the faults.
    QStringList lines = found.faults;
    for (const QString& warning : found.warnings)
        lines << TextFill::text(t, 1293, {warning});
    if (lines.isEmpty())
        m_messages.warning(t[1291]);
    else if (!found.faults.isEmpty())
        m_messages.error(listed(lines));
    else
        m_messages.warning(listed(lines));
}

bool HartVariableEditor::Controllo_dati() {
    const QString failure =
        HartVariableRules::Controllo_dati(m_table, m_ws.Lang_Texts, Num_Byte_Max);
    // An empty text from the rules means every rule passed.
    if (failure.isEmpty())
        return true;
    m_messages.error(failure);
    return false;
}

bool HartVariableEditor::save() {
    // The rules run before the gap question, so a table that fails them is neither asked about nor
    // written.
    if (!Controllo_dati())
        return false;
    if (!confirmGap())
        return false;
    const LangTexts& t = m_ws.Lang_Texts;
    const QString path = m_ws.File_HART_Variables;
    return m_file.save(path, m_messages, t, t[1281], t[1282], [&] {
        return HartVariableFile::save(path, m_table);
    }) == EditedFile::Written;
}

bool HartVariableEditor::confirmGap() {
    const HartVariableRules::Gap gap = HartVariableRules::gap(m_table);
    // A firstEmptyRow of 0 means no row with a Device Address follows an empty one, and nothing is
    // asked.
    return gap.firstEmptyRow == 0 ||
           m_messages.confirm(
               m_ws.Lang_Texts[1260].arg(gap.firstEmptyRow).arg(gap.droppedRows.size()));
}

namespace {

// Whether the file type chosen in a dialog is filter: the dialog may give it back with or
// without its pattern ("CSV, comma (*.csv)" or "CSV, comma").
bool isFilter(const QString& chosen, const QString& filter) {
    // A filter without a parenthesis gives lastIndexOf -1, and left(-1) returns the whole filter,
    // so it then matches only itself.
    return chosen == filter ||
           chosen == filter.left(filter.lastIndexOf(QLatin1Char('('))).trimmed();
}

} // namespace

void HartVariableEditor::exportCsv() {
    // Spreadsheets set to a decimal comma, as usual in German and Italian, take ";" between
    // fields and open a comma-separated file as one column.
    const QString comma = m_ws.Lang_Texts[1262];
    const QString semicolon = m_ws.Lang_Texts[1263];
    const bool decimalComma = m_ws.Language_Name == QLatin1String("Deutsch") ||
                              m_ws.Language_Name == QLatin1String("Italiano");
    // The preselected file type; the dialog writes back the one the user picks.
    QString chosen = decimalComma ? semicolon : comma;
    const QString proposed =
        QFileInfo(m_ws.File_HART_Variables).completeBaseName() + QStringLiteral(".csv");
    QString path = m_messages.saveFileName(m_ws.Path_Project, proposed,
                                           comma + QStringLiteral(";;") + semicolon, &chosen);
    // A name typed without a suffix would give a file no spreadsheet opens by a double click.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    if (path.isEmpty() || !FileMessages::mayReplace(m_messages, m_ws.Lang_Texts, path) ||
        !confirmGap())
        return;
    // Any choice other than the semicolon type, the comma type included, writes commas.
    const QChar separator = isFilter(chosen, semicolon) ? QLatin1Char(';') : QLatin1Char(',');
    const QByteArray csv = HartCsv::write(m_table, separator);
    FileMessages::run(m_messages, m_ws.Lang_Texts, [&] { return SafeSave::write(path, csv); });
}

bool HartVariableEditor::readCsvForImport(HartVariableTable& read) {
    const QString path = m_messages.openFileName(m_ws.Path_Project, m_ws.Lang_Texts[1257]);
    if (path.isEmpty())
        return false;
    // A table exported by a user of another language may come back with the grid's titles of
    // that language.
    HartCsv::Reader reader(HartCsv::languageTitles({m_ws.Path_Language}) +
                           QList<QStringList>{HartCsv::titlesOf(m_ws.Lang_Texts)});
    const LangTexts& t = m_ws.Lang_Texts;
    const FileOutcome outcome = reader.readFile(path, read);
    if (!outcome) {
        FileMessages::showError(m_messages, t, HartCsv::inLanguage(outcome, reader.fault(), t),
                                t[1259]);
        return false;
    }
    // The rules import-csv applies, before anything is replaced: each fault on its line.
    const QVector<HartVariableRules::RowFault> faults =
        HartVariableRules::allFaults(read, t, Num_Byte_Max);
    if (!faults.isEmpty()) {
        QStringList lines;
        for (const HartVariableRules::RowFault& fault : faults) {
            // fault.row counts rows of the read table from 1, and rowLines gives the file line
            // each row came from, so every message names its line in the file.
            lines << TextFill::text(
                t, 94, {QString::number(reader.rowLines().at(fault.row - 1)), fault.message});
        }
        // As a file that is no table: the lead line, the file once, then the faults.
        m_messages.error(t[1259] + QLatin1Char('\n') + QDir::toNativeSeparators(path) +
                         QLatin1Char('\n') + listed(lines) + QLatin1Char('\n') + t[1294]);
        return false;
    }
    // Replacing an empty table needs no question.
    return !m_table.hasContent() || m_messages.confirm(t[1258]);
}

QString HartVariableEditor::deleteQuestion(int r) const {
    // Text 1248 goes before the number, which leaves no place for a question mark after it;
    // 1261 holds the whole question. A language file made before 1261 existed keeps its
    // translation of 1248 rather than showing 1261 in English.
    const LangTexts& t = m_ws.Lang_Texts;
    LangTexts english;
    english.Set_Default_Texts();
    if (t[1261] == english[1261] && t[1248] != english[1248])
        return t[1248] + QString::number(r);
    return QString(t[1261]).replace(QStringLiteral("%1"), QString::number(r));
}

bool HartVariableEditor::deleteRow(int r) {
    if (!m_messages.confirm(deleteQuestion(r)))
        return false;
    m_table.deleteRow(r);
    return true;
}

bool HartVariableEditor::insertRow(int r) {
    const int last = HartVariableTable::RowCount;
    // Inserting shifts rows down, so the last row must equal an empty row or its content would be
    // pushed out.
    if (m_table.row(last) != HartVariableRow()) {
        m_messages.error(TextFill::text(m_ws.Lang_Texts, 1289, {QString::number(last)}));
        return false;
    }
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
    // A clipboard row must hold one entry per data column.
    if (m_ws.Row_Clipboard.entries.size() != HartVariableTable::DataColumns) {
        m_messages.error(m_ws.Lang_Texts[1101]);
        return false;
    }
    // Pasting over a row that holds text asks first; an empty row is written without a question.
    if (m_table.rowHasText(r) && !m_messages.confirm(m_ws.Lang_Texts[1100]))
        return false;
    return m_table.pasteRow(r, m_ws.Row_Clipboard);
}

void HartVariableEditor::importScan(const QVector<HartScanVariable>& ticked,
                                    const std::function<void()>& imported) {
    // The overwrite question comes before anything is imported, and its answer goes to importScan.
    const bool overwrite = m_messages.confirm(m_ws.Lang_Texts[1249]);
    const int leftOut = m_table.importScan(ticked, overwrite);
    // The callback runs before the warning about left-out variables.
    if (imported)
        imported();
    if (leftOut > 0)
        m_messages.warning(m_ws.Lang_Texts[1253] + QString::number(leftOut));
}
