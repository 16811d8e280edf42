#pragma once

#include <QString>

// The one way windows talk to the user in modal boxes: errors and warnings with an OK
// button, questions with Yes and No (only Yes goes ahead), and the save-file and open-file
// dialogs. A question whose Yes destroys work (deletes a row, replaces a table or a file,
// discards changes) is asked with confirm(): there No is the default, so Enter keeps the work.
// The application shows real message boxes; tests answer from a script and read what was
// shown.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void error(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual bool question(const QString& text) = 0;
    virtual bool confirm(const QString& text) = 0;
    // Returns the chosen path, or an empty text when the user cancels. With several file types
    // in filter (";;" between them), selectedFilter names the type shown first and receives the
    // one the user chose.
    virtual QString saveFileName(const QString& startFolder, const QString& proposedName,
                                 const QString& filter, QString* selectedFilter = nullptr) = 0;
    // Returns the chosen existing file, or an empty text when the user cancels.
    virtual QString openFileName(const QString& startFolder, const QString& filter) = 0;
};
