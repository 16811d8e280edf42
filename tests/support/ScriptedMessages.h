#pragma once

#include "common/UserMessages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Answers the user-message seam from a script and records everything shown, in order.
// shown holds "error: TEXT", "warning: TEXT", "question: TEXT", "confirm: TEXT" (a question with
// No as its default), "save: FOLDER|NAME|FILTER" (then "|SELECTED" when a file type was
// offered first) and "open: FOLDER|FILTER".
class ScriptedMessages : public UserMessages {
public:
    QStringList shown;
    QList<bool> answers;     // answers to questions, taken in order; Yes when none is left
    QStringList saveAnswers; // paths for save dialogs, taken in order; cancel when none is left
    QStringList saveFilterAnswers; // file types chosen in save dialogs, taken in order
    QStringList openAnswers;       // paths for open dialogs, the same way
    // Called with each entry as it is shown, while the box would be open.
    std::function<void(const QString&)> onShown;

    void error(const QString& text) override { show(QStringLiteral("error: ") + text); }
    void warning(const QString& text) override { show(QStringLiteral("warning: ") + text); }
    bool question(const QString& text) override {
        show(QStringLiteral("question: ") + text);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    bool confirm(const QString& text) override {
        show(QStringLiteral("confirm: ") + text);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    QString saveFileName(const QString& startFolder, const QString& proposedName,
                         const QString& filter, QString* selectedFilter = nullptr) override {
        QString entry = QStringLiteral("save: %1|%2|%3").arg(startFolder, proposedName, filter);
        if (selectedFilter && !selectedFilter->isEmpty())
            entry += QLatin1Char('|') + *selectedFilter;
        shown << entry;
        if (selectedFilter && !saveFilterAnswers.isEmpty())
            *selectedFilter = saveFilterAnswers.takeFirst();
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    QString openFileName(const QString& startFolder, const QString& filter) override {
        shown << QStringLiteral("open: %1|%2").arg(startFolder, filter);
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }

    QString last() const { return shown.isEmpty() ? QString() : shown.last(); }

private:
    void show(const QString& entry) {
        shown << entry;
        if (onShown)
            onShown(entry);
    }
};
