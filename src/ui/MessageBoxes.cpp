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

} // namespace

void MessageBoxes::error(const QString& text) {
    QMessageBox::critical(dialogParent(), QStringLiteral("Error"), text, QMessageBox::Ok);
}

void MessageBoxes::warning(const QString& text) {
    QMessageBox::warning(dialogParent(), QStringLiteral("Warning"), text, QMessageBox::Ok);
}

bool MessageBoxes::question(const QString& text) {
    return QMessageBox::question(dialogParent(), QStringLiteral("Confirm"), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

QString MessageBoxes::saveFileName(const QString& startFolder, const QString& proposedName,
                                   const QString& filter) {
    // The filter's pattern may be a whole file name; only its title is shown.
    return QFileDialog::getSaveFileName(dialogParent(), QString(),
                                        startFolder + QLatin1Char('/') + proposedName, filter,
                                        nullptr, QFileDialog::HideNameFilterDetails);
}

QString MessageBoxes::openFileName(const QString& startFolder, const QString& filter) {
    return QFileDialog::getOpenFileName(dialogParent(), QString(), startFolder, filter);
}
