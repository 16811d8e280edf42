#pragma once

#include "common/EditedFile.h"
#include "hart/HartVariableRules.h"
#include "hart/HartVariableTable.h"

#include <functional>
#include <optional>

class UserMessages;
class Workspace;

// What the HART variables editor does between opening and closing, without widgets: the
// reload from HART_Variables.xml, the check and save on OK, the row operations with their
// questions and messages, the import of scanned variables, and the CSV export and import.
class HartVariableEditor {
public:
    HartVariableEditor(Workspace& ws, UserMessages& messages);

    HartVariableTable& table() { return m_table; }
    const HartVariableTable& table() const { return m_table; }

    // Upper bound (exclusive) of Position, set at every opening.
    int Num_Byte_Max = HartVariableRules::DefaultNumByteMax;
    // Whether a row was copied since the window opened.
    bool Do_Copy = false;

    // Opening: the table from File_HART_Variables, or empty. A file that cannot fill the table
    // shows its reason and leaves the table empty; rows beyond the 100th are dropped with a
    // warning. False when the user gave up waiting for a folder that another program holds
    // (the table is then empty).
    bool load();

    // Shows the first failing rule's message and returns false, or returns true.
    bool Controllo_dati();
    // The first failing rule, with its row and column, or none.
    std::optional<HartVariableRules::RowFault> firstFault() const;

    // Whether the table differs from what load() read.
    bool isModified() const;

    // Shows every fault and warning of the table in one box, in the words of check --all
    // (at most MaxListed lines, then "… and 3 more"): an error box when a rule fails, else a
    // warning box, which may say that there is nothing to report.
    void checkTable();
    static constexpr int MaxListed = 10;

    // OK: checks, asks whether to save anyway when rows with a Device Address follow a row
    // without one (they are not written), then writes the file; when the file has changed on
    // disk since load(), only after asking (No keeps it). False when a rule fails, the user
    // answers No, or the file cannot be written (the message has been shown and the old file
    // is whole).
    bool save();

    // Asks for a file and writes the rows a save would write to it as CSV, asking first, as OK
    // does, when rows with a Device Address follow a row without one. The dialog offers comma
    // and semicolon separated files, the semicolon first for Deutsch and Italiano.
    void exportCsv();
    // Asks for a CSV file and reads it into read, asking first when the table holds rows. The
    // title line may hold the grid's titles of any language in Path_Language. A file that is
    // not a valid table shows where and why in the user's language; a table whose rows fail
    // the rules lists each fault with its line, as import-csv does. Returns whether read holds
    // the rows to take; the table itself is not changed here (the window replaces it through
    // its model).
    bool readCsvForImport(HartVariableTable& read);

    // Row operations on row r (1 to 100). Each returns whether the table changed.
    bool deleteRow(int r);
    // Refused with a message when row 100 holds anything: it would be pushed out.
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
    // The question before row r is deleted: "Are you sure to delete the Row number 7"
    QString deleteQuestion(int r) const;
    // The lines, at most MaxListed of them and then "… and N more", as one text.
    QString listed(const QStringList& lines) const;
    // True when no row with a Device Address follows a row without one, or the user agrees that
    // such rows are left out.
    bool confirmGap();

    Workspace& m_ws;
    UserMessages& m_messages;
    HartVariableTable m_table;
    HartVariableTable m_loaded; // as load() read it
    EditedFile m_file;
};
