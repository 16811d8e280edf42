#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Messages carry names and paths the user chose: shown as they are, never read as markup.
QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void MessageBoxes::error(const QString& text) {
    ask(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxes::warning(const QString& text) {
    ask(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxes::question(const QString& text) {
    return ask(QMessageBox::Question, QStringLiteral("Confirm"), text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

QString MessageBoxes::saveFileName(const QString& startFolder, const QString& proposedName,
                                   const QString& filter) {
    // The filter's pattern may be a whole file name; only its title is shown. Replacing an
    // existing file is asked by the caller, in the user's language, not by the dialog.
    return QFileDialog::getSaveFileName(
        dialogParent(), QString(), startFolder + QLatin1Char('/') + proposedName, filter, nullptr,
        QFileDialog::HideNameFilterDetails | QFileDialog::DontConfirmOverwrite);
}

QString MessageBoxes::openFileName(const QString& startFolder, const QString& filter) {
    return QFileDialog::getOpenFileName(dialogParent(), QString(), startFolder, filter);
}
