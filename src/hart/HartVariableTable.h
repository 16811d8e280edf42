#pragma once

#include "common/RowClipboard.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

class LangTexts;

// One HART polling rule: which device, which variable or command, where its value goes in the
// PROFINET data and how it is treated. Every field holds the text of its cell exactly as typed.
struct HartVariableRow {
    bool enable = true;
    QString deviceAddress;
    QString preambleCount;
    QString type;
    QString number;
    QString params;
    QString position;
    bool swap = false;
    bool convInt = false;
    QString operation;
    QString timeOut;
    QString mnemonic;

    // A command row edits Params; a variable row (any other type, empty included) edits Swap,
    // Conv Int and Operations.
    bool isCommandRow() const;
    // The cell of a grid column (1 to 12, HartVariableTable::Column); flags as "Y" or "N".
    QString text(int column) const;

    bool operator==(const HartVariableRow& other) const;
    bool operator!=(const HartVariableRow& other) const { return !(*this == other); }
};

// One variable ticked in the scan results, as the scan window shows it.
struct HartScanVariable {
    QString deviceAddress; // "0x" and ten hex digits
    QString preambleCount;
    QString deviceName; // 32 characters, padding included
    QString varCode;    // name from the device-variable table, e.g. "Primary Variable"
};

// The 100 rule slots of HART_Variables.xml with the file's load and save, the rule set and the
// row operations. Rows are numbered 1 to 100 and columns as in the editor's grid: 0 is the row
// number, 1 to 12 the twelve fields.
class HartVariableTable {
public:
    static constexpr int RowCount = 100;
    static constexpr int ColumnCount = 13;
    static constexpr int DataColumns = 12;
    static constexpr int DefaultNumByteMax = 1440;
    static constexpr const char* FileName = "HART_Variables.xml";

    enum Column {
        ColNumber = 0,
        ColEnable,
        ColDeviceAddress,
        ColPreambleCount,
        ColType,
        ColVarCmdNumber,
        ColParams,
        ColPosition,
        ColSwap,
        ColConvInt,
        ColOperations,
        ColTimeOut,
        ColMnemonic,
    };

    static const QStringList& Type_SL();       // "Var", "Var Burst", "Command"
    static const QStringList& Operations_SL(); // "None", "x 10", ... "x 1000000"
    static QString commandType() { return QStringLiteral("Command"); }

    // The text unchanged when it is one of the items exactly (letter case included), else "".
    static QString Get_Type(const QString& Var_Type);
    static QString Get_Operation(const QString& Operation);

    static bool isCheckBoxColumn(int column);
    // The file's attribute of a data column (1 to 12): "Enable", "Device_Address", ...
    static QString attributeName(int column);

    HartVariableTable();

    // Every row back to the empty state: Enable ticked, Swap and Conv Int clear, texts empty.
    void clear();

    HartVariableRow& row(int r) { return m_rows[size_t(r - 1)]; }
    const HartVariableRow& row(int r) const { return m_rows[size_t(r - 1)]; }

    // Cell access by grid column (1 to 12): a check box column reads "Y" or "N".
    QString text(int r, int column) const;
    void setText(int r, int column, const QString& text);
    bool isChecked(int r, int column) const;
    void setChecked(int r, int column, bool checked);

    // Whether the user may change the cell, from the row's current type.
    bool isEditable(int r, int column) const;

    // Reading HART_Variables.xml (bounded as every project file, see ProjectXml). Failed leaves
    // the table empty and gives the reason.
    struct LoadResult {
        enum Status { Loaded, NoFile, Failed };
        Status status = NoFile;
        QString error;
        int ignoredRows = 0; // rows of the file beyond the 100th
    };
    LoadResult load(const QString& path);
    // The same from bytes already read.
    LoadResult loadXml(const QByteArray& xml);

    // The file's bytes: rows 1, 2, ... up to the first row without a Device Address.
    QByteArray toXml() const;
    // Writes toXml() through SafeSave; the old file stays whole on failure and error holds
    // "PATH: REASON".
    bool save(const QString& path, QString* error) const;

    // The rule set over the enabled rows that have a Device Address: the message of the first
    // failing rule ("Error row 3!! Preamble Count Must be Between 5 and 20"), or "" when every
    // row passes.
    QString Controllo_dati(const LangTexts& texts, int Num_Byte_Max = DefaultNumByteMax) const;

    // The same rules, every failure reported: in row order, and for each row every rule that
    // fails in rule order (the three Params checks each on its own).
    struct RowFault {
        int row;
        QString message;
    };
    QVector<RowFault> allFaults(const LangTexts& texts, int Num_Byte_Max = DefaultNumByteMax) const;

    // The messages of the rules that row r fails, in rule order: only the first with
    // firstOnly. None for a row that is not checked (disabled or without Device Address).
    QStringList rowFaults(int r, const LangTexts& texts, int Num_Byte_Max, bool firstOnly) const;

    // Rows with a Device Address below the first row without one: the save stops at that row,
    // so they are not written. firstEmptyRow is 0 when no row is dropped.
    struct Gap {
        int firstEmptyRow = 0;
        QVector<int> droppedRows;
    };
    Gap gap() const;

    // How many rows a save writes: rows 1, 2, ... up to the first without a Device Address.
    int savedRowCount() const;

    // Whether any row holds text in a cell that is not a check box.
    bool hasContent() const;

    // The file as the editor loads and checks it on OK: "" when it passes (a missing file
    // passes), else the reason it cannot be loaded or the first failing rule's message.
    static QString checkFile(const QString& path, const LangTexts& texts);

    // The full report on a file: the reason it cannot be loaded, or every rule failure as
    // allFaults() gives it; then warnings about what the next save drops or the converter
    // would find odd: rows below an empty Device Address, rows beyond the 100th, a Position
    // used by more than one enabled row.
    struct FileReport {
        QStringList faults;
        QStringList warnings;
    };
    static FileReport checkFileAll(const QString& path, const LangTexts& texts);
    // The warning about rows beyond the 100th: "the file holds 2 rows beyond the 100th; they
    // are dropped at the next save".
    static QString ignoredRowsWarning(int ignoredRows);

    // Row operations on row r (1 to 100). Delete moves the rows below up and clears row 100;
    // insert moves rows r to 99 down (row 100 is lost) and clears row r.
    void deleteRow(int r);
    void insertRow(int r);
    void copyRow(int r, RowClipboard& clipboard) const;
    // Whether a cell of row r that is not a check box holds any text (blanks included).
    bool rowHasText(int r) const;
    // Writes the clipboard's twelve entries into row r; false when it does not hold exactly one
    // entry per data column.
    bool pasteRow(int r, const RowClipboard& clipboard);

    // Fills rows with scanned variables: with overwrite every row is cleared first; filling
    // starts at the first row whose Device Address is empty and goes on row by row. Only what
    // fits in the 100 rows is written; returns how many variables were left out.
    int importScan(const QVector<HartScanVariable>& variables, bool overwrite);

private:
    std::array<HartVariableRow, RowCount> m_rows;
};
