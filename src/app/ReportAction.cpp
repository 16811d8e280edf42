/*
 * Writes the commissioning report of the active configuration. Commissioning_Report first refuses
 * when no configuration is active. When the configuration folder has no ReportFields file yet, it
 * asks for the head fields through askFields and saves them; a cancel or a failed save ends the
 * action there. It then proposes a file name, appends .pdf where needed, asks before replacing an
 * existing file and runs CommissioningReport::write through FileMessages::run, which shows any
 * failure.
 */
#include "app/ReportAction.h"

#include "common/FileMessages.h"
#include "common/ReportFields.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "report/CommissioningReport.h"
#include "report/ReportDocument.h"
#include "texts/ULanguage.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum Text {
    Ok = 66,
    Cancel = 67,
    // The label of key k is text FirstField + k, so the order of ReportFields::Key and the order
    // of these texts go together.
    FirstField = 1141, // plant, customer, order, document number, engineer
    DialogTitle = 1160,
    DialogNote = 1161,
};

// The text of index, or english where the language file leaves it blank (the shipped English
// file leaves the message boxes' words to the program).
QString textOr(const LangTexts& t, int index, const char* english) {
    // A text of only spaces counts as blank too: with t[Ok] equal to "  " the button reads "OK".
    // Otherwise the text is returned untrimmed.
    return t[index].trimmed().isEmpty() ? QString::fromLatin1(english) : t[index];
}

// The record's head fields, asked once per configuration: false when the user cancels.
bool askFields(const LangTexts& t, ReportFields& fields) {
    // The dialog lives on the stack and every widget below is its child, so all of them, and the
    // pointers in edits, end with this function.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TFReportFields"));
    dialog.setWindowTitle(t[DialogTitle]);
    dialog.setAccessibleName(t[DialogTitle]);
    auto* form = new QFormLayout(&dialog);
    auto* note = new QLabel(t[DialogNote], &dialog);
    note->setWordWrap(true);
    form->addRow(note);
    QLineEdit* edits[ReportFields::KeyCount];
    for (int k = 0; k < ReportFields::KeyCount; ++k) {
        const auto key = ReportFields::Key(k);
        QLineEdit*& edit = edits[k];
        // Each box starts with what fields already holds for its key.
        edit = new QLineEdit(fields.value(key), &dialog);
        edit->setObjectName(QStringLiteral("E_Report_") + ReportFields::keyName(key));
        edit->setAccessibleName(t[FirstField + k]);
        edit->setMaxLength(200);
        form->addRow(t[FirstField + k], edit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(textOr(t, Ok, "OK"));
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setAccessibleName(ok->text());
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(textOr(t, Cancel, "Cancel"));
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    cancel->setAccessibleName(cancel->text());
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    edits[0]->setFocus();
    // On Cancel or close, fields is left exactly as it came in.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Values are stored as typed, without trimming.
    for (int k = 0; k < ReportFields::KeyCount; ++k)
        fields.set(ReportFields::Key(k), edits[k]->text());
    return true;
}

} // namespace

void Commissioning_Report(Workspace& workspace, UserMessages& messages) {
    const LangTexts& t = workspace.Lang_Texts;
    if (workspace.Path_Project.isEmpty()) {
        messages.error(t[18]);
        return;
    }
    // The fields are asked for once; from then on Report.xml holds them.
    const QString fieldsFile =
        workspace.Path_Project + QLatin1Char('/') + QLatin1String(ReportFields::FileName);
    // Any existing fields file, however it got there, skips the dialog, so the fields are never
    // asked for again here.
    if (!QFileInfo::exists(fieldsFile)) {
        ReportFields fields;
        if (!askFields(t, fields))
            return;
        // A failed save stops the action before any report is written.
        const FileOutcome saved = fields.save(workspace.Path_Project);
        if (!saved) {
            FileMessages::showError(messages, t, saved, t[42].trimmed());
            return;
        }
    }
    // The proposed name is template t[1159] filled with the configuration name, plus ".pdf", in
    // the configuration folder; an empty answer means the user cancelled.
    QString chosen = messages.saveFileName(
        workspace.Path_Project, ReportDocument::fill(t[1159], {workspace.Name_Project}) + ".pdf",
        t[41]);
    if (chosen.isEmpty())
        return;
    // A name that isReportFile rejects gets ".pdf" appended, so "Plant" becomes "Plant.pdf".
    if (!CommissioningReport::isReportFile(chosen))
        chosen += QStringLiteral(".pdf");
    // Asked after the extension is added, so the replace question concerns the file that will
    // really be written.
    if (!FileMessages::mayReplace(messages, t, chosen))
        return;
    // The window never prints the password: its sheet is the one handed over.
    CommissioningReport::Options options;
    options.languageName = workspace.Language_Name;
    FileMessages::run(
        messages, t,
        [&] { return CommissioningReport::write(workspace.Path_Project, chosen, t, options); },
        t[42].trimmed());
}
