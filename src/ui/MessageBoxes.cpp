#include "ui/MessageBoxes.h"
#include "texts/ULanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>

namespace {

// Indices of the shared texts of the boxes and file dialogs.
enum Text {
    TitleError = 61,
    TitleWarning = 62,
    TitleConfirm = 63,
    ButtonYes = 64,
    ButtonNo = 65,
    ButtonOk = 66,
    ButtonCancel = 67,
    ButtonSave = 68,
    ButtonOpen = 69,
    LabelLookIn = 70,
    LabelFileName = 71,
    LabelFileType = 72,
};

QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

QString MessageBoxes::text(int index, const char* english) const {
    if (m_texts && index < m_texts->size() && !m_texts->at(index).trimmed().isEmpty())
        return m_texts->at(index);
    return QString::fromUtf8(english);
}

namespace {

// Messages carry names and paths the user chose: shown as they are, never read as markup.
QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton,
                                const QList<QPair<QMessageBox::StandardButton, QString>>& labels) {
    QMessageBox box(icon, title, text, buttons, dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    for (const auto& [button, label] : labels) {
        if (QAbstractButton* b = box.button(button))
            b->setText(label);
    }
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void MessageBoxes::error(const QString& message) {
    ask(QMessageBox::Critical, text(TitleError, "Error"), message, QMessageBox::Ok, QMessageBox::Ok,
        {{QMessageBox::Ok, text(ButtonOk, "OK")}});
}

void MessageBoxes::warning(const QString& message) {
    ask(QMessageBox::Warning, text(TitleWarning, "Warning"), message, QMessageBox::Ok,
        QMessageBox::Ok, {{QMessageBox::Ok, text(ButtonOk, "OK")}});
}

bool MessageBoxes::question(const QString& message) {
    return askYesNo(message, QMessageBox::Yes);
}

bool MessageBoxes::confirm(const QString& message) {
    return askYesNo(message, QMessageBox::No);
}

bool MessageBoxes::askYesNo(const QString& message, int defaultButton) const {
    return ask(QMessageBox::Question, text(TitleConfirm, "Confirm"), message,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::StandardButton(defaultButton),
               {{QMessageBox::Yes, text(ButtonYes, "Yes")},
                {QMessageBox::No, text(ButtonNo, "No")}}) == QMessageBox::Yes;
}

namespace {

// The folder of the last file chosen for each kind of file (its filter), for this run.
QHash<QString, QString>& lastFolders() {
    static QHash<QString, QString> folders;
    return folders;
}

QString startIn(const QString& filter, const QString& startFolder) {
    const QString last = lastFolders().value(filter);
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : startFolder;
}

void remember(const QString& filter, const QString& chosen) {
    if (!chosen.isEmpty())
        lastFolders().insert(filter, QFileInfo(chosen).absolutePath());
}

// One file dialog of the toolkit's own kind, so that its labels can be given.
QString runFileDialog(QFileDialog& dialog, const QString& accept, const QString& cancel,
                      const QString& lookIn, const QString& fileName, const QString& fileType) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(accept);
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setLabelText(QFileDialog::Reject, cancel);
    dialog.setLabelText(QFileDialog::LookIn, lookIn);
    dialog.setLabelText(QFileDialog::FileName, fileName);
    dialog.setLabelText(QFileDialog::FileType, fileType);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString MessageBoxes::saveFileName(const QString& startFolder, const QString& proposedName,
                                   const QString& filter, QString* selectedFilter) {
    // The filter's pattern may be a whole file name; only its title is shown. Replacing an
    // existing file is asked by the caller, in the user's language, not by the dialog.
    const QString folder = startIn(filter, startFolder);
    QFileDialog dialog(dialogParent(), QString(), folder + QLatin1Char('/') + proposedName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontConfirmOverwrite);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    dialog.selectFile(proposedName);
    const QString chosen =
        runFileDialog(dialog, text(ButtonSave, "Save"), text(ButtonCancel, "Cancel"),
                      text(LabelLookIn, "Look in:"), text(LabelFileName, "File name:"),
                      text(LabelFileType, "Files of type:"));
    if (selectedFilter && !chosen.isEmpty()) {
        // The dialog hides the patterns, and gives the chosen type without them.
        const QString shown = dialog.selectedNameFilter();
        for (const QString& type : filter.split(QStringLiteral(";;"))) {
            if (type == shown || type.startsWith(shown + QStringLiteral(" (")))
                *selectedFilter = type;
        }
    }
    remember(filter, chosen);
    return chosen;
}

QString MessageBoxes::openFileName(const QString& startFolder, const QString& filter) {
    // Kept apart from the save dialogs' folders: a file is often read from elsewhere.
    const QString kind = QStringLiteral("open:") + filter;
    QFileDialog dialog(dialogParent(), QString(), startIn(kind, startFolder), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString chosen =
        runFileDialog(dialog, text(ButtonOpen, "Open"), text(ButtonCancel, "Cancel"),
                      text(LabelLookIn, "Look in:"), text(LabelFileName, "File name:"),
                      text(LabelFileType, "Files of type:"));
    remember(kind, chosen);
    return chosen;
}
