#pragma once

#include "common/RowClipboard.h"
#include "hart/HartVariablesFormat.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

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

    // Whether the Device Address holds more than blanks: the rules check only such rows, and a
    // save stops at the first row without one.
    bool hasDeviceAddress() const;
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

// The 100 rule slots of HART_Variables.xml and the row operations on them (the file is
// HartVariableFile, the checks HartVariableRules). Rows are numbered 1 to 100 and columns as in
// the editor's grid: 0 is the row number, 1 to 12 the twelve fields.
class HartVariableTable {
public:
    static constexpr int RowCount = 100;
    static constexpr int ColumnCount = 13;
    static constexpr int DataColumns = 12;
    static constexpr const char* FileName = HartVariablesFormat::FileName;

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

    // How many rows a save writes: rows 1, 2, ... up to the first without a Device Address.
    int savedRowCount() const;

    // Whether any row holds text in a cell that is not a check box.
    bool hasContent() const;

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
