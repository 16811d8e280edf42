#pragma once

#include <QList>
#include <QStringList>

// The cells of the last table row copied by a table editor, kept for the whole run.
// A check box column is held as "Y" or "N", and flagged in isCheckBox.
struct RowClipboard {
    QStringList entries;
    QList<bool> isCheckBox;

    void clear() {
        entries.clear();
        isCheckBox.clear();
    }
};
