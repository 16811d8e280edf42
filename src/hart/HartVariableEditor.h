#pragma once

#include "hart/HartVariableTable.h"

#include <functional>

class UserMessages;
class Workspace;

// What the HART variables editor does between opening and closing, without widgets: the
// reload from HART_Variables.xml, the check and save on OK, the row operations with their
// questions and messages, and the import of scanned variables.
class HartVariableEditor {
public:
    HartVariableEditor(Workspace& ws, UserMessages& messages);

    HartVariableTable& table() { return m_table; }
    const HartVariableTable& table() const { return m_table; }

    // Upper bound (exclusive) of Position, set at every opening.
    int Num_Byte_Max = HartVariableTable::DefaultNumByteMax;
    // Whether a row was copied since the window opened.
    bool Do_Copy = false;

    // Opening: the table from File_HART_Variables, or empty. A file that cannot fill the table
    // shows its reason and leaves the table empty; rows beyond the 100th are dropped with a
    // warning.
    void load();

    // Shows the first failing rule's message and returns false, or returns true.
    bool Controllo_dati();

    // OK: checks, then writes the file. False when a rule fails or the file cannot be written
    // (the message has been shown and the old file is whole).
    bool save();

    // Row operations on row r (1 to 100). Each returns whether the table changed.
    bool deleteRow(int r);
    bool insertRow(int r);
    void copyRow(int r);
    bool pasteRow(int r);

    // Takes the ticked scan variables after asking whether the existing rows are to be
    // overwritten. Variables that do not fit below the start row are counted and reported;
    // imported, called once the rows are in the table, lets a window show them before that
    // report appears.
    void importScan(const QVector<HartScanVariable>& ticked,
                    const std::function<void()>& imported = {});

private:
    Workspace& m_ws;
    UserMessages& m_messages;
    HartVariableTable m_table;
};
