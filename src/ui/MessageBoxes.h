#pragma once

#include "common/UserMessages.h"

// Real modal boxes: an error icon with OK, a warning icon with OK, a confirmation with Yes and
// No, and the platform's save-file and open-file dialogs.
class MessageBoxes : public UserMessages {
public:
    void error(const QString& text) override;
    void warning(const QString& text) override;
    bool question(const QString& text) override;
    QString saveFileName(const QString& startFolder, const QString& proposedName,
                         const QString& filter) override;
    QString openFileName(const QString& startFolder, const QString& filter) override;
};
