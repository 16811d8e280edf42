#pragma once

#include "common/UserMessages.h"

class LangTexts;

// Real modal boxes: an error icon with OK, a warning icon with OK, a confirmation with Yes and
// No (No the default where Yes destroys work), and the toolkit's save-file and open-file dialogs.
// Given the text table, the boxes' titles and buttons and the dialogs' labels read in the chosen
// language (texts 61 to 72); without it they stay English.
class MessageBoxes : public UserMessages {
public:
    explicit MessageBoxes(const LangTexts* texts = nullptr) : m_texts(texts) {}

    void error(const QString& text) override;
    void warning(const QString& text) override;
    bool question(const QString& text) override;
    bool confirm(const QString& text) override;
    // Each kind of file (told by its filter) opens where the last one of its kind was chosen
    // in this run; the first time, in startFolder.
    QString saveFileName(const QString& startFolder, const QString& proposedName,
                         const QString& filter, QString* selectedFilter = nullptr) override;
    QString openFileName(const QString& startFolder, const QString& filter) override;

private:
    QString text(int index, const char* english) const;
    bool askYesNo(const QString& text, int defaultButton) const;

    const LangTexts* m_texts;
};
