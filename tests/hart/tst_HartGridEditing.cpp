/*
 * Drives the HART variables window the way a person would, with real key clicks, mouse clicks,
 * clipboard pastes and button presses, and then checks the table behind the grid, the Undo and
 * Redo menu texts, the error messages shown and the file that OK saves. Each test starts from the
 * two-row file written by init into a fresh temporary workspace, and the window is deleted again
 * in cleanup. The helpers turn 1-based table rows into model indexes and send keys to whatever
 * widget has focus, so every test first activates the window and focuses the grid. Message boxes
 * and file dialogs answer from the scripted answers queued on m_messages.
 */
#include "common/Workspace.h"
#include "hart/DeviceRecord.h"
#include "hart/HartCsv.h"
#include "hart/HartGridEditing.h"
#include "hart/HartTableEdits.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableModel.h"
#include "hart/HartVariableView.h"
#include "hart/UHARTVariables.h"
#include "hart/UHART_Scan.h"

#include "HartTwoRows.h"
#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "Typing.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using Table = HartVariableTable;
using Block = HartTableEdits::Block;

namespace {

// Five whole rows as a spreadsheet copies them from the exported CSV (CR LF, one after the
// last row).
QString fiveRows() {
    // For i = 1 this gives "y", address 0x0000000011, Position 0, Conv Int N and mnemonic "Tank
    // 11". For i = 5 it gives Position 16, Conv Int Y and "Tank 15". Only row 3 is disabled with
    // "N", and the ten-plus-i value fills both the address and the mnemonic.
    QString text;
    for (int i = 1; i <= 5; ++i)
        text += QStringLiteral("%1\t0x00000000%2\t5\tVar\t%3\t\t%4\tN\t%5\tx 10\t1000\tTank %2\r\n")
                    .arg(i == 3 ? "N" : "y")
                    .arg(10 + i)
                    .arg(i)
                    .arg(4 * (i - 1))
                    .arg(i == 5 ? "Y" : "N");
    return text;
}

} // namespace

// The grid's spreadsheet habits as a person uses them: keys to the focused grid, the clipboard,
// the context menu, and the file OK writes.
class TestHartGridEditing : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and cleanup after it, so no test sees another
    // test's edits, messages or files.
    void init();
    void cleanup();

    void blockPasteUndoRedoAndSave();
    // QtTest runs refusedPasteChangesNothing once for each newRow added here. The same pairing
    // applies to fillDown_data and fillDown.
    void refusedPasteChangesNothing_data();
    void refusedPasteChangesNothing();
    void blockPasteInCellEditorGoesToTheGrid();
    void copyGivesTheBlockAsShown();
    void deleteClearsTheBlock();
    void fillDown_data();
    void fillDown();
    void rowOperationsAndCellEditsUndo();
    void importsUndo();

private:
    HartVariableView* grid() const { return m_window->grid(); }
    Table& table() const { return m_window->editor().table(); }
    // Rows are counted from 1 as the table counts them, while the model counts from 0. Columns are
    // passed on unchanged.
    QModelIndex cell(int r, int c) const { return m_window->model()->index(r - 1, c); }
    void openActive() {
        m_window->show();
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        grid()->setFocus();
    }
    void click(int r, int c, Qt::KeyboardModifiers modifiers = {}) {
        // visualRect is only inside the viewport for a cell that has been scrolled into view.
        // Tests that reach far rows therefore call scrollTo first.
        const QRect rect = grid()->visualRect(cell(r, c));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    // Selects the block as a person does without ticking a check box on the way: a click on
    // the Device Address of its first row, the arrow keys to its first column, then Shift and
    // the arrow keys to its last cell.
    void select(const Block& b) {
        // This assumes left <= right and top <= bottom. The Shift loops only ever extend the
        // selection to the right and downwards.
        click(b.top, Table::ColDeviceAddress);
        for (int c = Table::ColDeviceAddress; c != b.left; c += b.left > c ? 1 : -1)
            keys(b.left > c ? Qt::Key_Right : Qt::Key_Left, {});
        for (int c = b.left; c < b.right; ++c)
            keys(Qt::Key_Right, Qt::ShiftModifier);
        for (int r = b.top; r < b.bottom; ++r)
            keys(Qt::Key_Down, Qt::ShiftModifier);
    }
    // The default modifier is Control, so keys(Qt::Key_Z) is Ctrl+Z. Plain keys such as Delete or
    // Return need an explicit empty modifier set. processEvents lets any queued handling finish
    // before the next check.
    static void keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    }
    // The text of an entry of the grid's context menu, as a right click shows it.
    QString menuEntry(const char* name) const {
        const auto* action = grid()->findChild<QAction*>(QLatin1String(name));
        // An action that is missing or disabled gives an empty string, so comparing with QString()
        // checks that the entry is not offered.
        return action && action->isEnabled() ? action->text() : QString();
    }
    QVector<HartVariableRow> rows() const {
        QVector<HartVariableRow> out;
        // Every one of the table's RowCount rows is taken, so a comparison also catches stray
        // changes far below the rows in use.
        for (int r = 1; r <= Table::RowCount; ++r)
            out << table().row(r);
        return out;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
    ScriptedMessages m_messages;
    TFHARTVariables* m_window = nullptr;
};

void TestHartGridEditing::init() {
    // Each test gets its own workspace under a new temporary directory. The project folder must
    // exist before Set_Files derives the file paths from it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ws = std::make_unique<Workspace>(m_dir->path());
    m_ws->setupFolders();
    m_ws->Lang_Texts.Set_Default_Texts();
    m_ws->Path_Project = m_dir->filePath(QStringLiteral("PROJECTS/P1"));
    QDir().mkpath(m_ws->Path_Project);
    m_ws->Set_Files();
    QVERIFY(TestFiles::write(m_ws->File_HART_Variables, TwoRowsFile));
    // Resetting m_messages drops any shown messages and unused answers left over from the previous
    // test.
    m_messages = ScriptedMessages();
    m_window = new TFHARTVariables(*m_ws, m_messages, nullptr);
}

void TestHartGridEditing::cleanup() {
    // The window was built on *m_ws, so it is deleted before the workspace. The directory is
    // removed last, after everything that used it.
    delete m_window;
    m_window = nullptr;
    m_ws.reset();
    m_dir.reset();
}

void TestHartGridEditing::blockPasteUndoRedoAndSave() {
    openActive();
    const QVector<HartVariableRow> opened = rows();
    // Although the click lands on Position, the data checks below find the address in the Device
    // Address column, because whole rows are placed from the first column.
    click(1, Table::ColPosition); // whole rows go to column 1 wherever they are pasted
    Typing::pasteIntoFocus(fiveRows());
    QCOMPARE(m_messages.shown, QStringList());
    QCOMPARE(table().text(1, Table::ColDeviceAddress), QStringLiteral("0x0000000011"));
    QCOMPARE(table().text(3, Table::ColEnable), QStringLiteral("N"));
    QCOMPARE(table().text(5, Table::ColConvInt), QStringLiteral("Y"));
    QCOMPARE(table().text(5, Table::ColMnemonic), QStringLiteral("Tank 15"));
    const QVector<HartVariableRow> pasted = rows();
    // The paste raised no message, and one Undo entry names it, so the five rows form a single
    // step.
    QCOMPARE(menuEntry("Act_Undo"), QStringLiteral("Undo Paste"));

    keys(Qt::Key_Z);
    QCOMPARE(rows(), opened);
    // Undoing back to the opened rows also clears the changed state.
    QVERIFY(!m_window->edits()->isChanged());
    QCOMPARE(menuEntry("Act_Undo"), QString());
    QCOMPARE(menuEntry("Act_Redo"), QStringLiteral("Redo Paste"));
    keys(Qt::Key_Y);
    QCOMPARE(rows(), pasted);
    keys(Qt::Key_Z);
    // Ctrl+Shift+Z redoes just as Ctrl+Y does: after an undo it brings back the pasted rows.
    keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(rows(), pasted);
    QVERIFY(m_window->edits()->isChanged());

    m_window->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    Table saved;
    QVERIFY(HartVariableFile::load(m_ws->File_HART_Variables, saved));
    // The five pasted rows overwrite the two rows that were opened, so the saved file holds five
    // rows.
    QCOMPARE(saved.savedRowCount(), 5);
    for (int r = 1; r <= Table::RowCount; ++r)
        QCOMPARE(saved.row(r), pasted.at(r - 1));
}

void TestHartGridEditing::refusedPasteChangesNothing_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("message");
    // The row and column in both messages count from 1 over the grid's twelve columns. In this
    // numbering Type is 4, Params 6, Swap 8, Conv Int 9 and Mnemonic 12.
    const QString outside = "Nothing was pasted: row %1, column %2 lies outside the table.";
    const QString refused = "Nothing was pasted: row %1, column %2 (%3) does not take \"%4\".";
    QTest::newRow("type not an item")
        << 3 << 2 << "0x01\t5\tVar\n0x02\t5\tvar" << refused.arg("4", "4", "Type", "var");
    QTest::newRow("flag") << 3 << 8 << "N\tN\nY\tyes" << refused.arg("4", "9", "Conv Int", "yes");
    // Row 2 of the opened file is a command row. Its Swap cell refuses "Y", although row 1 took
    // "N".
    QTest::newRow("swap of a command row")
        << 1 << 8 << "N\tN\nY\tN" << refused.arg("2", "8", "Swap", "Y");
    QTest::newRow("params of a var row")
        << 1 << 5 << "7\t0a" << refused.arg("1", "6", "Params", "0a");
    // The Params check already sees the "Var" just pasted two cells to its left, so the empty row
    // 4 is judged as a Var row.
    QTest::newRow("type pasted first unlocks params")
        << 4 << 4 << "Var\t1\t0a" << refused.arg("4", "6", "Params", "0a");
    QTest::newRow("control character")
        << 1 << 12 << QStringLiteral("a\u0001b") << refused.arg("1", "12", "Mnemonic", "a\u0001b");
    // Four rows pasted from row 98 reach rows 98 to 101, and row 101 lies outside the table.
    QTest::newRow("below row 100") << 98 << 2 << "a\nb\nc\nd" << outside.arg(101).arg(2);
    // Three cells pasted from column 11 reach columns 11, 12 and 13, and column 13 is outside.
    QTest::newRow("beyond the last column") << 1 << 11 << "1\t2\t3" << outside.arg(1).arg(13);
    QTest::newRow("whole rows below row 100")
        << 100 << 3 << fiveRows().section(QLatin1Char('\n'), 0, 1) << outside.arg(101).arg(1);
}

void TestHartGridEditing::refusedPasteChangesNothing() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, block);
    QFETCH(QString, message);
    openActive();
    const QVector<HartVariableRow> opened = rows();
    // The cell has to be scrolled into view first, because select clicks at the centre of its
    // visual rectangle.
    grid()->scrollTo(cell(row, column));
    select({row, column, row, column});
    Typing::pasteIntoFocus(block);
    // The whole block is refused with a single error. Cells that passed before the refused one do
    // not stay behind, as the comparison with the opened rows shows.
    QCOMPARE(m_messages.shown, QStringList{"error: " + message});
    QCOMPARE(rows(), opened);
    QVERIFY(!m_window->edits()->isChanged());
}

void TestHartGridEditing::blockPasteInCellEditorGoesToTheGrid() {
    openActive();
    click(3, Table::ColDeviceAddress);
    // Typing into the cell opens its line editor, which the next check confirms. The paste
    // therefore arrives while the editor has focus.
    Typing::intoFocus(QStringLiteral("0x"));
    QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    Typing::pasteIntoFocus(QStringLiteral("0x0000000009\t7\n0x000000000A\t8\n"));
    QCoreApplication::processEvents();
    QCOMPARE(table().text(3, Table::ColDeviceAddress), QStringLiteral("0x0000000009"));
    QCOMPARE(table().text(3, Table::ColPreambleCount), QStringLiteral("7"));
    QCOMPARE(table().text(4, Table::ColDeviceAddress), QStringLiteral("0x000000000A"));
    QCOMPARE(table().text(4, Table::ColPreambleCount), QStringLiteral("8"));
    // One step: the typed "0x" never reached the table.
    keys(Qt::Key_Z);
    // Row 3 was empty when the file was opened, so one Undo brings back that empty address and no
    // unsaved change remains.
    QCOMPARE(table().text(3, Table::ColDeviceAddress), QString());
    QVERIFY(!m_window->edits()->isChanged());

    // The cell editor's own Paste entry cannot put a block into the cell either.
    click(1, Table::ColMnemonic);
    Typing::intoFocus(QStringLiteral("a"));
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line);
    QApplication::clipboard()->setText(QStringLiteral("x\ty"));
    line->paste();
    keys(Qt::Key_Return, {});
    // After Return the cell still holds the text it was opened with. Neither the typed "a" nor the
    // block text was committed.
    QCOMPARE(table().text(1, Table::ColMnemonic), QStringLiteral("var row"));
}

void TestHartGridEditing::copyGivesTheBlockAsShown() {
    openActive();
    select({1, Table::ColEnable, 2, Table::ColType});
    keys(Qt::Key_C);
    // The copied text is tab-separated, with a newline between rows and none after the last. Flags
    // show as Y or N, just as the grid displays them.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Y\t0x0000000001\t5\tVar\nY\t0x0000000002\t5\tCommand"));
    select({1, Table::ColPosition, 2, Table::ColOperations});
    keys(Qt::Key_C);
    // Row 2 is a command row, and its Operations cell is copied as an empty field at the end of
    // the line.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0\tN\tN\tNone\n4\tN\tN\t"));
    // What was copied pastes back unchanged: a round trip through the clipboard.
    click(5, Table::ColPosition);
    // Pasting the two copied rows at row 5 fills rows 5 and 6 from the Position column onwards.
    keys(Qt::Key_V);
    QCOMPARE(table().text(6, Table::ColPosition), QStringLiteral("4"));
    QCOMPARE(table().text(5, Table::ColOperations), QStringLiteral("None"));
    QCOMPARE(m_messages.shown, QStringList());
}

void TestHartGridEditing::deleteClearsTheBlock() {
    openActive();
    const QVector<HartVariableRow> opened = rows();
    // These changes go straight into the table, and reset then takes them as the starting point.
    // The later Undo therefore returns Enable to "N", not to the file's "Y".
    table().row(1).swap = true;
    table().row(1).enable = false;
    m_window->edits()->reset();
    select({1, Table::ColEnable, 2, Table::ColParams});
    keys(Qt::Key_Delete, {});
    // A cleared Enable cell reads "Y", while the other cleared cells read empty.
    QCOMPARE(table().text(1, Table::ColEnable), QStringLiteral("Y"));
    for (int c = Table::ColDeviceAddress; c <= Table::ColParams; ++c)
        QCOMPARE(table().text(2, c), QString());
    QCOMPARE(table().text(1, Table::ColSwap), QStringLiteral("Y")); // outside the block
    QCOMPARE(table().text(2, Table::ColMnemonic), QStringLiteral("command row"));
    QCOMPARE(menuEntry("Act_Undo"), QStringLiteral("Undo Clear cells"));
    keys(Qt::Key_Z);
    QCOMPARE(table().text(1, Table::ColEnable), QStringLiteral("N"));
    // The undo restores row 2 field by field, exactly as it was opened.
    QCOMPARE(table().row(2), opened.at(1));
}

void TestHartGridEditing::fillDown_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("start"); // rows 1 to 6 before
    QTest::addColumn<QStringList>("filled");
    const QStringList six = {"", "", "", "", "", ""};
    // Position continues the step found between the first two numbers. From 0 and 4 the step is
    // +4, giving 8, 12, 16 and 20, and the 9 already in row 4 is overwritten.
    QTest::newRow("position series")
        << int(Table::ColPosition) << QStringList{"0", "4", "", "9", "", ""}
        << QStringList{"0", "4", "8", "12", "16", "20"};
    // From 40 and 36 the step is -4, down to 20 in row 6. The 1 in row 3 is replaced.
    QTest::newRow("position series down")
        << int(Table::ColPosition) << QStringList{"40", "36", "1", "", "", ""}
        << QStringList{"40", "36", "32", "28", "24", "20"};
    // The second cell is empty, so there is no step to find and the 8 is copied into every row.
    QTest::newRow("position without a second number")
        << int(Table::ColPosition) << QStringList{"8", "", "x", "", "", ""}
        << QStringList{"8", "8", "8", "8", "8", "8"};
    // Time Out copies the top value even when a second number is present. Only Position builds a
    // series here.
    QTest::newRow("timeout copied")
        << int(Table::ColTimeOut) << QStringList{"1000", "100", "", "", "", ""}
        << QStringList(6, "1000");
    // Row 2 is a command row: its Operations cell stays as it is.
    QTest::newRow("operations skip the command row")
        << int(Table::ColOperations) << QStringList{"x 10", "", "", "", "", ""}
        << QStringList{"x 10", "", "x 10", "x 10", "x 10", "x 10"};
    QTest::newRow("enable flag") << int(Table::ColEnable)
                                 << QStringList{"N", "Y", "Y", "Y", "Y", "Y"}
                                 << QStringList(6, "N");
}

void TestHartGridEditing::fillDown() {
    QFETCH(int, column);
    QFETCH(QStringList, start);
    QFETCH(QStringList, filled);
    openActive();
    for (int r = 1; r <= 6; ++r)
        table().setText(r, column, start.at(r - 1));
    // Because the start values were written straight into the table, reset makes them the baseline
    // and tableChanged makes the grid show them. The final Undo therefore returns exactly to them.
    m_window->edits()->reset();
    m_window->model()->tableChanged();
    const QVector<HartVariableRow> before = rows();
    select({1, column, 6, column});
    keys(Qt::Key_D);
    QStringList now;
    for (int r = 1; r <= 6; ++r)
        now << table().text(r, column);
    QCOMPARE(now, filled);
    // Row 7 keeps its cleared value, which shows that the fill stops at the last selected row.
    QCOMPARE(table().text(7, column), HartTableEdits::clearedText(column)); // below the block
    keys(Qt::Key_Z);
    QCOMPARE(rows(), before);
}

void TestHartGridEditing::rowOperationsAndCellEditsUndo() {
    openActive();
    const QVector<HartVariableRow> opened = rows();
    click(1, Table::ColMnemonic);
    Typing::intoFocus(QStringLiteral("new"));
    keys(Qt::Key_Return, {});
    QCOMPARE(table().text(1, Table::ColMnemonic), QStringLiteral("new"));
    QCOMPARE(menuEntry("Act_Undo"), QStringLiteral("Undo Cell edit"));
    const QVector<HartVariableRow> edited = rows();

    click(1, Table::ColTimeOut);
    // A row inserted at row 1 pushes the edited row down to row 2 and the command row to row 3.
    m_window->findChild<QPushButton*>(QStringLiteral("Btn_InsRow"))->click();
    QCOMPARE(menuEntry("Act_Undo"), QStringLiteral("Undo Insert Row"));
    // The scripted true confirms the deletion question. Deleting row 3 removes the command row,
    // which is why row 3 reads empty afterwards.
    m_messages.answers = {true};
    click(3, Table::ColTimeOut);
    m_window->findChild<QPushButton*>(QStringLiteral("Btn_DelRow"))->click();
    QCOMPARE(table().text(2, Table::ColMnemonic), QStringLiteral("new"));
    QCOMPARE(table().text(3, Table::ColMnemonic), QString());
    QCOMPARE(menuEntry("Act_Undo"), QStringLiteral("Undo Delete Row"));
    // Copy Row and Paste Row work as before; the paste is one step.
    click(2, Table::ColTimeOut);
    m_window->findChild<QPushButton*>(QStringLiteral("Btn_CopyRow"))->click();
    click(4, Table::ColTimeOut);
    m_window->findChild<QPushButton*>(QStringLiteral("Btn_PasteRow"))->click();
    QCOMPARE(table().row(4), table().row(2));
    QCOMPARE(menuEntry("Act_Undo"), QStringLiteral("Undo Paste Row"));
    keys(Qt::Key_Z);
    // Undoing Paste Row puts row 4 back to an empty row.
    QCOMPARE(table().row(4), HartVariableRow());
    // A question answered No changes nothing and keeps no step.
    m_messages.answers = {false};
    m_window->findChild<QPushButton*>(QStringLiteral("Btn_DelRow"))->click();
    // The refused deletion left the last step in place, so Undo still names Delete Row.
    QCOMPARE(menuEntry("Act_Undo"), QStringLiteral("Undo Delete Row"));

    // Keys go to the widget that has focus, so the grid is focused again before the undos.
    grid()->setFocus();
    keys(Qt::Key_Z);
    // The three undos run in reverse order. First the deleted command row comes back at row 3,
    // then the inserted row is removed, and then the cell edit is undone.
    QCOMPARE(table().text(3, Table::ColMnemonic), QStringLiteral("command row"));
    keys(Qt::Key_Z);
    QCOMPARE(rows(), edited);
    keys(Qt::Key_Z);
    QCOMPARE(rows(), opened);
    QVERIFY(!m_window->edits()->isChanged());
    keys(Qt::Key_Z); // nothing left: the table stays as it was opened
    QCOMPARE(rows(), opened);
    QCOMPARE(menuEntry("Act_Undo"), QString());
}

// Rows from a CSV file and from a scan come and go as one step each.
void TestHartGridEditing::importsUndo() {
    Table csvRows;
    csvRows.row(1).deviceAddress = QStringLiteral("0x00000000AA");
    csvRows.row(1).preambleCount = QStringLiteral("5");
    csvRows.row(1).type = QStringLiteral("Var");
    csvRows.row(1).number = QStringLiteral("0");
    csvRows.row(1).position = QStringLiteral("0");
    csvRows.row(1).operation = QStringLiteral("None");
    csvRows.row(1).timeOut = QStringLiteral("1000");
    csvRows.row(1).mnemonic = QStringLiteral("from csv");
    const QString csvPath = m_dir->filePath(QStringLiteral("rows.csv"));
    QVERIFY(TestFiles::write(csvPath, HartCsv::write(csvRows)));

    DeviceRecord::Fields device;
    // The address byte set at index 4 shows as "0x0000000007" once the device lands in the table.
    device.address[4] = 0x07;
    device.preambles = 5;
    device.name = "PT-7";
    device.entries = {{246, 65, 7}};
    TFHART_Scan scan(*m_ws, m_messages);
    scan.setConverterPort(9); // nothing is sent: no scan is started
    // This window is a second one, built with the scan window attached, and it is separate from
    // m_window.
    TFHARTVariables window(*m_ws, m_messages, &scan);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The reference stays valid for the whole test, because the window lives on this function's
    // stack.
    Table& table = window.editor().table();
    const auto undoEntry = [&] {
        return window.grid()->findChild<QAction*>(QStringLiteral("Act_Undo"))->text();
    };

    // The queued path answers the file dialog that Import CSV opens.
    m_messages.openAnswers = {csvPath};
    m_messages.answers = {true}; // replace the rows the table holds
    window.grid()->findChild<QAction*>(QStringLiteral("Act_ImportCsv"))->trigger();
    QCOMPARE(table.row(1), csvRows.row(1));
    QCOMPARE(undoEntry(), QStringLiteral("Undo CSV import"));

    // Pressing Btn_Scan below blocks while the modal scan window runs. This zero-delay timer fires
    // inside that modal loop, fills the scan window with the one device and presses its OK.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<TFHART_Scan*>(QApplication::activeModalWidget());
        QVERIFY(shown);
        shown->Show_Vars(1, {DeviceRecord::build(device)});
        shown->Show_Form(3);
        shown->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    });
    m_messages.answers = {false}; // keep the rows, fill below them
    window.findChild<QPushButton*>(QStringLiteral("Btn_Scan"))->click();
    // Because the rows were kept, the scanned device fills the first empty row below the imported
    // CSV row, which is row 2.
    QCOMPARE(table.text(2, Table::ColDeviceAddress), QStringLiteral("0x0000000007"));
    QCOMPARE(undoEntry(), QStringLiteral("Undo Import from scan"));

    // The grid must be active and focused again so that Ctrl+Z reaches it after the scan window
    // closes.
    QApplication::setActiveWindow(&window); // back from the scan window
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.grid()->setFocus();
    keys(Qt::Key_Z);
    QCOMPARE(table.text(2, Table::ColDeviceAddress), QString());
    QCOMPARE(table.row(1), csvRows.row(1));
    keys(Qt::Key_Z);
    // Undoing the CSV import brings back the two rows of the opened file, and no unsaved change is
    // left.
    QCOMPARE(table.text(1, Table::ColMnemonic), QStringLiteral("var row"));
    QCOMPARE(table.text(2, Table::ColMnemonic), QStringLiteral("command row"));
    QVERIFY(!window.edits()->isChanged());
}

// QTEST_MAIN creates the application and runs every private slot as a test. The class is declared
// in this .cpp file, so its moc output is included here.
QTEST_MAIN(TestHartGridEditing)
#include "tst_HartGridEditing.moc"
