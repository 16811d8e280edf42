/*
 * Drives the HART variables window end to end with Qt Test, covering its grid model, row buttons,
 * keyboard moves, OK and Cancel checks and file writes. Before every test, init builds a fresh
 * temporary workspace whose variables file holds TwoRowsFile, then builds the window on it. After
 * every test, cleanup deletes both again, so a test only has to call open or openActive before it
 * acts. Message boxes go through ScriptedMessages: a test fills its answers list before the action
 * that asks, then compares the shown list, whose entries begin with the box kind, such as
 * "confirm: " or "error: ". Rows count from 1 in the table and in these helpers, but from 0 in
 * model indexes, and cell bridges the two.
 */
#include "app/UQuorvinFirmWare.h"
#include "common/Workspace.h"
#include "hart/DeviceRecord.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableModel.h"
#include "hart/HartVariableRules.h"
#include "hart/HartVariableView.h"
#include "hart/UHARTVariables.h"
#include "hart/UHART_Scan.h"

#include "HartTwoRows.h"
#include "ScriptedMessages.h"
#include "SmallDisk.h"
#include "TestFiles.h"
#include "Typing.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using Table = HartVariableTable;

namespace {

// A rule that passes every check, at its own Position.
HartVariableRow validRow(int r) {
    HartVariableRow row;
    // The address is written in hex, padded to ten digits: row 1 gives "0x0000000001" and row 100
    // gives "0x0000000064".
    row.deviceAddress = QStringLiteral("0x%1").arg(r, 10, 16, QLatin1Char('0'));
    row.preambleCount = QStringLiteral("5");
    row.type = QStringLiteral("Var");
    row.number = QStringLiteral("0");
    // Each row gets its own Position, four apart: row 1 gives 0, row 2 gives 4 and row 100 gives
    // 396. No two rows built here share one unless a test makes them.
    row.position = QString::number(4 * (r - 1));
    row.operation = QStringLiteral("None");
    row.timeOut = QStringLiteral("100");
    // The mnemonic carries the row number it was built for, so after an insert the tests can tell
    // which rule moved to which row.
    row.mnemonic = QStringLiteral("rule %1").arg(r);
    return row;
}

} // namespace

// Each private slot is one test, and a slot with a _data twin runs once for each data row added
// there. init runs before every test and cleanup after it, even when the test fails.
class TestHartVariablesWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void modelPassesTester();
    void layoutAndTexts();
    void headerHintsOnTitlesOnly();
    void typeSwitchesEditability();
    void dropDownsAcceptOnlyTheirItems();
    void checkBoxesToggleWhereEditable();
    void rowButtons();
    // The data rows give the number of filled rows. With all 100 used the insert is refused, and
    // with 99 it goes through.
    void insertRowNeverPushesRow100Out_data();
    void insertRowNeverPushesRow100Out();
    void keysAfterClickEditTheClickedCell();
    void cancelAsksOnlyWhenChanged_data();
    void cancelAsksOnlyWhenChanged();
    void okFocusesTheFaultyCell_data();
    void okFocusesTheFaultyCell();
    void checkTableListsEverything_data();
    void checkTableListsEverything();
    void pasteAcrossRowTypes();
    void pasteNeedsCopyInThisOpening();
    void enterJump_data();
    void enterJump();
    void enterInEditorCommitsAndJumps();
    void enterJumpsOneColumn_data();
    void enterJumpsOneColumn();
    void typedValuesLandInSuccessiveColumns();
    void escapeOnlyCancelsTheCellEdit();
    void enterInOpenListTakesItemAndMovesOn_data();
    void enterInOpenListTakesItemAndMovesOn();
    void tabLeavesTheGrid_data();
    void tabLeavesTheGrid();
    void clickInColumnZeroSelectsRow();
    void doubleClickAutoSize();
    void okSavesOrStaysOpen();
    void loadFailureShowsReasonAndEmptyTable();
    void fullDiskKeepsWindowAndFile();
    void changedOnDiskAsksBeforeOverwriting_data();
    void changedOnDiskAsksBeforeOverwriting();
    void folderInPlaceOfTheFile();
    void destroyedWithOpenEditor();
    void mainWindowStep3();
    void importFromScan_data();
    void importFromScan();

private:
    // Both forward to the window under test, so they may only be called while m_window is set,
    // that is between init and cleanup.
    HartVariableView* grid() const { return m_window->grid(); }
    HartVariableModel* model() const { return m_window->model(); }
    // Finds the button by its object name and returns nullptr when no such child exists;
    // layoutAndTexts checks for that with QVERIFY2.
    QPushButton* button(const char* name) const {
        return m_window->findChild<QPushButton*>(QLatin1String(name));
    }
    // Turns the 1-based row used throughout the tests into a model row: cell(1, c) is model row 0
    // and cell(100, 0) is model row 99.
    QModelIndex cell(int r, int c) const { return model()->index(r - 1, c); }
    // Only waits until the window is exposed, not until it is active. Tests that press real keys
    // through the focus widget use openActive instead.
    void open() {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    // Makes the window active and puts the focus on the grid. Key presses sent to
    // QApplication::focusWidget need a focus widget to land on, and these steps give them one.
    void openActive() {
        m_window->show();
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        grid()->setFocus();
    }
    // Presses Enter where the focus is and lets every queued consequence happen.
    void pressEnter() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // If Enter left an editor open, this fails once the QTRY timeout runs out, rather than
        // letting the next keys reach the wrong widget.
        QTRY_COMPARE(QApplication::focusWidget(), grid()); // no editor is open any more
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Presses each key of a list such as "F2 Alt+Down Return" where the focus is at that
    // moment. Shift+Tab arrives as Backtab, as a keyboard sends it.
    static void press(const QString& keys) {
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // QKeySequence parses a token such as "Alt+Down" or "Ctrl+Shift+Tab"; only its first
            // key combination is used.
            const QKeyCombination combination = QKeySequence(k)[0];
            Qt::Key key = combination.key();
            // Parsed with Shift, "Shift+Tab" would otherwise reach the widget as Tab plus a
            // modifier, so it is turned into the Backtab key the widgets expect.
            if (key == Qt::Key_Tab && combination.keyboardModifiers() & Qt::ShiftModifier)
                key = Qt::Key_Backtab;
            QWidget* focused = QApplication::focusWidget();
            // The failure message carries the key name, so a run shows which key found no focused
            // widget.
            QVERIFY2(focused, qPrintable(k));
            QTest::keyClick(focused, key, combination.keyboardModifiers());
        }
    }
    // Three rounds of processEvents let chains of posted events finish, such as a popup closing,
    // an editor committing and the focus moving afterwards.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The grid's pixels as the screen holds them (not drawn afresh).
    static QImage gridOnScreen(TFHARTVariables& window) {
        // The viewport's origin is mapped into window coordinates, and the matching rectangle of
        // the native window is grabbed from the screen. Unlike QWidget::grab, this repaints
        // nothing, so it shows what was really on screen at that moment.
        QWidget* viewport = window.grid()->viewport();
        const QPoint at = viewport->mapTo(&window, QPoint(0, 0));
        return window.screen()
            ->grabWindow(window.winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage();
    }

    std::unique_ptr<QTemporaryDir>
        m_dir; // fresh for each test: what one leaves behind never reaches the next
    // The test owns this workspace: init creates it and cleanup deletes it, after the window that
    // was given it.
    Workspace* m_ws = nullptr;
    // Kept as a value and reset in init, so answers and shown entries left by one test never reach
    // the next one.
    ScriptedMessages m_messages;
    // Built in init with no scan window. importFromScan builds its own window, one that has a scan
    // dialog.
    TFHARTVariables* m_window = nullptr;
};

void TestHartVariablesWindow::init() {
    // Each test gets its own temporary folder, which must be valid before any file is written into
    // it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ws = new Workspace(m_dir->path());
    m_ws->setupFolders();
    m_ws->Lang_Texts.Set_Default_Texts();
    // The project folder is made by hand because the workspace is pointed at PROJECTS/P1 directly,
    // without activating a configuration.
    m_ws->Path_Project = m_dir->filePath(QStringLiteral("PROJECTS/P1"));
    QDir().mkpath(m_ws->Path_Project);
    m_ws->Set_Files();
    // The file is written before the window is built. The load tests that rewrite it after init
    // and still see their contents show that the file is read when the window opens, not when it
    // is built.
    QVERIFY(TestFiles::write(m_ws->File_HART_Variables, TwoRowsFile));
    m_messages = ScriptedMessages();
    m_window = new TFHARTVariables(*m_ws, m_messages, nullptr);
}

void TestHartVariablesWindow::cleanup() {
    // The window goes first so that it never outlives the workspace it was given. The temporary
    // folder goes last, which removes every file the test wrote.
    delete m_window;
    m_window = nullptr;
    delete m_ws;
    m_ws = nullptr;
    m_dir.reset();
}

void TestHartVariablesWindow::modelPassesTester() {
    // The tester checks every signal and index the model reports while the changes below happen,
    // and any inconsistency fails the test through QtTest.
    QAbstractItemModelTester tester(model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    open();
    // Row 3 starts empty and becomes a Command row. A Command row's Swap box is not checkable, so
    // the setData after this must return false.
    QVERIFY(model()->setData(cell(3, Table::ColType), QStringLiteral("Command")));
    QVERIFY(model()->setData(cell(3, Table::ColSwap), Qt::Checked, Qt::CheckStateRole) == false);
    // Row 4 is still an empty variable row, whose Swap box takes the check.
    QVERIFY(model()->setData(cell(4, Table::ColSwap), Qt::Checked, Qt::CheckStateRole));
    button("Btn_InsRow")->click();
    // The delete asks for confirmation, and the scripted true lets the row removal go through
    // while the tester watches.
    m_messages.answers = {true};
    button("Btn_DelRow")->click();
}

void TestHartVariablesWindow::layoutAndTexts() {
    // Size, title, column count and row count are checked before the window is ever shown.
    QCOMPARE(m_window->size(), QSize(1150, 337));
    QCOMPARE(m_window->windowTitle(), m_ws->Lang_Texts[1200]);
    QCOMPARE(model()->columnCount(), 13);
    QCOMPARE(model()->rowCount(), 100);
    // Column 0, the row-number column, is 40 wide. Mnemonic, the last column, is the widest at
    // 160.
    const int widths[] = {40, 50, 110, 100, 80, 110, 110, 110, 40, 60, 80, 80, 160};
    for (int c = 0; c < 13; ++c)
        QCOMPARE(grid()->columnWidth(c), widths[c]);
    const struct {
        const char* name;
        int x;
        int caption;
    } buttons[] = {{"Btn_OK", 18, 1202},       {"Btn_Cancel", 134, 1203},
                   {"Btn_DelRow", 252, 1204},  {"Btn_InsRow", 370, 1205},
                   {"Btn_CopyRow", 488, 1206}, {"Btn_PasteRow", 606, 1207},
                   {"Btn_Scan", 724, 0}};
    for (const auto& b : buttons) {
        QPushButton* pb = button(b.name);
        QVERIFY2(pb, b.name);
        QCOMPARE(pb->geometry().size(), QSize(110, 28));
        QCOMPARE(pb->x(), b.x);
        QCOMPARE(pb->text(), b.caption ? m_ws->Lang_Texts[b.caption] : QStringLiteral("Scan"));
        // A button's tooltip is the text six entries after its caption: Btn_OK uses 1202 as its
        // caption and 1208 as its tooltip.
        QCOMPARE(pb->toolTip(), b.caption ? m_ws->Lang_Texts[b.caption + 6] : QString());
    }
    QCOMPARE(model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("TimeOut"));
    QCOMPARE(model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Mnemonic"));
    // Fixed background colours are checked for the Enable cell of row 1 and the TimeOut cell of
    // row 9.
    QCOMPARE(model()->data(cell(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(0xFFD8B0));
    QCOMPARE(model()->data(cell(9, 11), Qt::BackgroundRole).value<QColor>(), QColor(0xFCD6F4));
    // Column 0 shows the 1-based row number, so the last model row reads "100".
    QCOMPARE(model()->data(cell(100, 0)).toString(), QStringLiteral("100"));

    // Texted once, at creation: a later change of the table does not reach the window.
    m_ws->Lang_Texts.applyLanguageText(QStringLiteral("STR1204 = Zap\r\nSTR1215 = On\r\n"));
    open();
    QCOMPARE(button("Btn_DelRow")->text(), QStringLiteral("Delete Row"));
    QCOMPARE(model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Enable"));
}

void TestHartVariablesWindow::headerHintsOnTitlesOnly() {
    // Column 0 has no hint (0). The others mostly use consecutive entries, except column 11,
    // TimeOut, which takes 1251.
    const int hints[] = {0, 1226, 1227, 1228, 1229, 1230, 1231, 1232, 1233, 1234, 1235, 1251, 1236};
    for (int c = 0; c < 13; ++c) {
        const QVariant hint = model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole);
        QCOMPARE(hint.toString(), hints[c] ? m_ws->Lang_Texts[hints[c]] : QString());
        // Hints sit on the column titles only; a body cell, here one in row 5, returns no tooltip
        // at all.
        QVERIFY(!model()->data(cell(5, c), Qt::ToolTipRole).isValid());
    }
}

void TestHartVariablesWindow::typeSwitchesEditability() {
    open();
    // A checkbox column counts as editable when the user can check it; any other column counts as
    // editable when it has ItemIsEditable.
    const auto editable = [this](int r, int c) {
        return bool(model()->flags(cell(r, c)) &
                    (Table::isCheckBoxColumn(c) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable));
    };
    // Loaded rows: row 1 a variable, row 2 a command, row 3 empty (a variable row).
    for (int r : {1, 2, 3}) {
        // Only a Command row can edit Params. Only a variable row can edit Swap, ConvInt and
        // Operations. Every row can edit the columns that follow, and no row can edit column 0.
        const bool command = r == 2;
        QCOMPARE(editable(r, Table::ColParams), command);
        for (int c : {Table::ColSwap, Table::ColConvInt, Table::ColOperations})
            QCOMPARE(editable(r, c), !command);
        for (int c : {1, 2, 3, 4, 5, 7, 11, 12})
            QVERIFY(editable(r, c));
        QVERIFY(!editable(r, 0));
    }
    // A change of type changes the flags of several columns at once. The model reports it as one
    // dataChanged covering the whole row, from column 0 to column 12, so the view redraws each
    // cell's editability.
    QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
    QVERIFY(model()->setData(cell(1, Table::ColType), QStringLiteral("Command")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), cell(1, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), cell(1, 12));
    QVERIFY(editable(1, Table::ColParams));
    QVERIFY(!editable(1, Table::ColSwap) && !editable(1, Table::ColOperations));
    // Params text is only accepted while the row is a Command row.
    QVERIFY(model()->setData(cell(1, Table::ColParams), QStringLiteral("zz")));

    QVERIFY(model()->setData(cell(1, Table::ColType), QStringLiteral("Var Burst")));
    QVERIFY(!editable(1, Table::ColParams));
    QVERIFY(editable(1, Table::ColSwap) && editable(1, Table::ColOperations));
    // The Params text of a row that became a variable row stays, unchecked.
    QCOMPARE(m_window->editor().table().row(1).params, QStringLiteral("zz"));
    // The rule check returns an empty list here, so the leftover Params text of a variable row is
    // not reported as a fault.
    QVERIFY(
        HartVariableRules::Controllo_dati(m_window->editor().table(), m_ws->Lang_Texts).isEmpty());
}

void TestHartVariablesWindow::dropDownsAcceptOnlyTheirItems() {
    open();
    // The types and operations are checked case by case: "command" and "X 10" are refused, while
    // "x 10" is one of the listed items.
    QVERIFY(!model()->setData(cell(1, Table::ColType), QStringLiteral("command")));
    QVERIFY(!model()->setData(cell(1, Table::ColOperations), QStringLiteral("X 10")));
    QVERIFY(model()->setData(cell(1, Table::ColOperations), QStringLiteral("x 10")));

    // The editor of column 4 lists the three types; picking one applies it at once.
    const QModelIndex type = cell(3, Table::ColType);
    grid()->setCurrentIndex(type);
    grid()->edit(type);
    // The grid names its drop-down editor ASG_ComboBox, and the test finds it by that name among
    // the grid's children.
    auto* combo = grid()->findChild<QComboBox*>(QStringLiteral("ASG_ComboBox"));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("Command"));
    // Row 3 has no type yet, so no item is selected.
    QCOMPARE(combo->currentIndex(), -1);
    combo->setCurrentIndex(2);
    // Setting the index alone is not a pick, so the activated signal is emitted just as a user's
    // choice would emit it. The table already holds the new type and Params became editable, all
    // without closing the editor.
    emit combo->activated(2);
    QCOMPARE(m_window->editor().table().row(3).type, QStringLiteral("Command"));
    QVERIFY(model()->flags(cell(3, Table::ColParams)) & Qt::ItemIsEditable);
}

void TestHartVariablesWindow::checkBoxesToggleWhereEditable() {
    open();
    const auto clickCell = [this](int r, int c) {
        // The clicks land in the middle of each cell's rectangle on the viewport, as a mouse
        // would.
        const QRect rect = grid()->visualRect(cell(r, c));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
    };
    clickCell(1, Table::ColSwap);
    QVERIFY(m_window->editor().table().row(1).swap);
    clickCell(2, Table::ColSwap); // command row: read-only
    QVERIFY(!m_window->editor().table().row(2).swap);
    // Enable can be changed on every row type. After the click, both the table row and the model's
    // check state read as off.
    clickCell(2, Table::ColEnable);
    QVERIFY(!m_window->editor().table().row(2).enable);
    QCOMPARE(model()->data(cell(2, Table::ColEnable), Qt::CheckStateRole).toInt(),
             int(Qt::Unchecked));
}

void TestHartVariablesWindow::rowButtons() {
    open();
    HartVariableTable& table = m_window->editor().table();
    // Copies of the first two rows, taken before anything changes, to compare against after the
    // deletes and the insert.
    const HartVariableRow first = table.row(1);
    const HartVariableRow second = table.row(2);

    grid()->setCurrentIndex(cell(1, 5));
    // The first delete is answered No and leaves row 1 as it was. The second is answered Yes, and
    // row 2 moves up into row 1.
    m_messages.answers = {false, true};
    button("Btn_DelRow")->click();
    QCOMPARE(table.row(1), first);
    button("Btn_DelRow")->click();
    QCOMPARE(table.row(1), second);
    // Both questions name row 1, because the current cell stays on row 1 after each click.
    QCOMPARE(m_messages.shown, QStringList({"confirm: Are you sure to delete the Row number 1",
                                            "confirm: Are you sure to delete the Row number 1"}));
    QCOMPARE(model()->data(cell(1, Table::ColMnemonic)).toString(), QStringLiteral("command row"));

    // The insert puts an empty row at the current row 1 and pushes the old row down to row 2,
    // together with its Command type and therefore its editable Params.
    button("Btn_InsRow")->click();
    QCOMPARE(table.row(1), HartVariableRow());
    QCOMPARE(table.row(2), second);
    QVERIFY(model()->flags(cell(2, Table::ColParams)) & Qt::ItemIsEditable); // moved with its type

    // Inserting at row 100 while it is empty only clears it, without a word.
    grid()->setCurrentIndex(cell(100, 3));
    button("Btn_InsRow")->click();
    QCOMPARE(table.row(100), HartVariableRow());
    // Still two: inserting at an empty row 100 asked nothing and showed nothing.
    QCOMPARE(m_messages.shown.size(), 2);
}

void TestHartVariablesWindow::insertRowNeverPushesRow100Out_data() {
    // Rows 1 up to this number are filled with validRow, and the rest stay empty.
    QTest::addColumn<int>("rows"); // valid rules in rows 1 to rows
    QTest::addColumn<bool>("refused");
    QTest::newRow("full table") << 100 << true;
    QTest::newRow("room for one") << 99 << false;
}

// The click in column 0 of row 5 makes row 5 current. When rows are free, the insert shifts rows
// 5–99 down to 6–100, so row 100 then holds validRow(99), which keeps its Position of 392.
void TestHartVariablesWindow::insertRowNeverPushesRow100Out() {
    QFETCH(int, rows);
    QFETCH(bool, refused);
    HartVariableTable full;
    for (int r = 1; r <= rows; ++r)
        full.row(r) = validRow(r);
    QVERIFY(HartVariableFile::save(m_ws->File_HART_Variables, full).ok());
    openActive();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(cell(5, 0)).center());
    QTest::mouseClick(button("Btn_InsRow"), Qt::LeftButton);
    QCOMPARE(m_messages.shown,
             refused ? QStringList{"error: " + m_ws->Lang_Texts[1289].arg(100)} : QStringList());
    if (!refused) { // the empty row needs a rule of its own before OK
        // The new empty row would fail the check on OK, so it gets the rule built for row 100,
        // whose Position of 396 is free. This change goes straight into the table without setData,
        // so tableChanged is called next.
        m_window->editor().table().row(5) = validRow(100);
        model()->tableChanged();
    }
    // OK must pass the check and save, which closes the window. The reload then shows where each
    // rule ended up.
    QTest::mouseClick(button("Btn_OK"), Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
    HartVariableTable saved;
    QVERIFY(HartVariableFile::load(m_ws->File_HART_Variables, saved).ok());
    QCOMPARE(saved.row(100), refused ? validRow(100) : validRow(99));
    QCOMPARE(saved.row(5).mnemonic,
             refused ? QStringLiteral("rule 5") : QStringLiteral("rule 100"));
    QCOMPARE(saved.row(6).mnemonic, refused ? QStringLiteral("rule 6") : QStringLiteral("rule 5"));
}

// Rows 1–3 are valid rules, and row 3's Position is changed to "20".
void TestHartVariablesWindow::keysAfterClickEditTheClickedCell() {
    HartVariableTable three;
    for (int r = 1; r <= 3; ++r)
        three.row(r) = validRow(r);
    // Typed digits that went to the view's keyboard search instead of an editor would jump to row
    // 3, whose Position begins with the same "2".
    three.row(3).position = QStringLiteral("20"); // a Position that starts with "2"
    QVERIFY(HartVariableFile::save(m_ws->File_HART_Variables, three).ok());
    openActive();
    const QPoint position = grid()->visualRect(cell(1, Table::ColPosition)).center();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, position);
    // The first click only makes the cell current.
    QCOMPARE(grid()->currentIndex(), cell(1, Table::ColPosition));
    // A second click on the current cell and the keys at once.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, position);
    Typing::intoFocus(QStringLiteral("200"));
    pressEnter();
    QCOMPARE(model()->data(cell(1, Table::ColPosition)).toString(), QStringLiteral("200"));
    // Row 3 is still "20", so none of the typed keys searched their way to it.
    QCOMPARE(model()->data(cell(3, Table::ColPosition)).toString(), QStringLiteral("20"));
    // Letters on a cell that cannot take them do not search either.
    grid()->setCurrentIndex(cell(2, 0));
    Typing::intoFocus(QStringLiteral("r"));
    QCOMPARE(grid()->currentIndex(), cell(2, 0));

    // A slow second click still opens the clicked cell's editor.
    const QPoint mnemonic = grid()->visualRect(cell(2, Table::ColMnemonic)).center();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, mnemonic);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, mnemonic);
    // Either the clicked cell has a persistent editor, or an editor has taken the focus from the
    // grid. Either one means the typing that follows goes into an editor.
    QTRY_VERIFY(grid()->isPersistentEditorOpen(cell(2, Table::ColMnemonic)) ||
                QApplication::focusWidget() != grid());
    Typing::intoFocus(QStringLiteral("x"));
    pressEnter();
    QCOMPARE(model()->data(cell(2, Table::ColMnemonic)).toString(), QStringLiteral("x"));

    // OK saves only after the check passes, and reloading the file confirms that both edits
    // reached the disk.
    QTest::mouseClick(button("Btn_OK"), Qt::LeftButton);
    HartVariableTable saved;
    QVERIFY(HartVariableFile::load(m_ws->File_HART_Variables, saved).ok());
    QCOMPARE(saved.row(1).position, QStringLiteral("200"));
    QCOMPARE(saved.row(3).position, QStringLiteral("20"));
}

void TestHartVariablesWindow::cancelAsksOnlyWhenChanged_data() {
    // An empty string means nothing is typed. "var row" is the cell's current text, so typing it
    // back changes nothing.
    QTest::addColumn<QString>("typed"); // into the Mnemonic of row 1 ("var row"), then Enter
    QTest::addColumn<bool>("closeBox"); // else the Cancel button
    QTest::addColumn<bool>("yes");      // the answer, when asked
    QTest::addColumn<bool>("asked");
    QTest::newRow("nothing changed") << "" << false << false << false;
    QTest::newRow("nothing changed, close box") << "" << true << false << false;
    // The check compares values, not keystrokes: retyping the same text does not count as a
    // change, so no question is asked.
    QTest::newRow("typed back as it was") << "var row" << false << false << false;
    QTest::newRow("changed, No keeps editing") << "new" << false << false << true;
    QTest::newRow("changed, close box, No") << "new" << true << false << true;
    QTest::newRow("changed, Yes discards") << "new" << false << true << true;
    QTest::newRow("changed, close box, Yes") << "new" << true << true << true;
}

void TestHartVariablesWindow::cancelAsksOnlyWhenChanged() {
    QFETCH(QString, typed);
    QFETCH(bool, closeBox);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    openActive();
    QSignalSpy closed(m_window, &QDialog::finished);
    if (!typed.isEmpty()) {
        grid()->setCurrentIndex(cell(1, Table::ColMnemonic));
        press(QStringLiteral("F2"));
        // Ctrl+A selects the editor's text, so what is typed next replaces it instead of being
        // added to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        Typing::intoFocus(typed);
        pressEnter();
    }
    // There is only one answer, used for the one question that may come, whether it follows Cancel
    // or the close box.
    m_messages.answers = {yes};
    if (closeBox)
        m_window->close();
    else
        QTest::mouseClick(button("Btn_Cancel"), Qt::LeftButton);
    settle();
    QCOMPARE(m_messages.shown,
             asked ? QStringList{"confirm: " + m_ws->Lang_Texts[911]} : QStringList());
    // The window stays open only when it asked and was answered No. Every other case closes it,
    // and finished is emitted once.
    const bool stays = asked && !yes;
    QCOMPARE(m_window->isVisible(), stays);
    QCOMPARE(closed.count(), stays ? 0 : 1);
    if (stays)
        QCOMPARE(model()->data(cell(1, Table::ColMnemonic)).toString(), typed);
    // Cancel never writes, so the file on disk is still TwoRowsFile byte for byte.
    QCOMPARE(TestFiles::read(m_ws->File_HART_Variables), TwoRowsFile);
}

void TestHartVariablesWindow::okFocusesTheFaultyCell_data() {
    // Each row makes one attribute of row 2 in the file fail the check, and gives a fix typed
    // afterwards that passes it. Type has no fix, because it is a drop-down cell.
    QTest::addColumn<QString>("attribute"); // of row 2 in the file
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("fix"); // typed into the focused cell; "" when not a text cell
    QTest::newRow("Preamble Count") << "Preamble_Count"
                                    << "3" << int(Table::ColPreambleCount) << "6";
    QTest::newRow("Var/Cmd Number") << "Var_Cmd_Number"
                                    << "70000" << int(Table::ColVarCmdNumber) << "3";
    QTest::newRow("Params") << "Cmd_Params"
                            << "abc" << int(Table::ColParams) << "ab";
    QTest::newRow("Position") << "Position"
                              << "" << int(Table::ColPosition) << "8";
    QTest::newRow("TimeOut") << "TimeOut"
                             << "-1" << int(Table::ColTimeOut) << "250";
    QTest::newRow("Type") << "Var_Cmd_Type"
                          << "" << int(Table::ColType) << "";
}

void TestHartVariablesWindow::okFocusesTheFaultyCell() {
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QFETCH(int, column);
    QFETCH(QString, fix);
    QByteArray file = TwoRowsFile;
    // The last "<row" marks where row 2's element begins, so only that row is changed.
    const QByteArray secondRow = file.mid(file.lastIndexOf("<row"));
    QByteArray changed = secondRow;
    // The match must exist and cannot be at the very start of the row text. QVERIFY stops the test
    // when the attribute is not found.
    const int at = changed.indexOf(attribute.toUtf8() + "=\"");
    QVERIFY(at > 0);
    // Skips the name, the "=" and the opening quote: for "Position" (8 characters) the value
    // begins 10 characters after the match and runs to the next quote.
    const int from = at + attribute.size() + 2;
    changed.replace(from, changed.indexOf('"', from) - from, value.toUtf8());
    // The changed row text replaces the original row text inside the file, and the rest of the
    // file stays as it was.
    file.replace(secondRow, changed);
    QVERIFY(TestFiles::write(m_ws->File_HART_Variables, file));
    openActive();
    grid()->setCurrentIndex(cell(1, Table::ColMnemonic));
    QTest::mouseClick(button("Btn_OK"), Qt::LeftButton);
    settle();
    QCOMPARE(m_messages.shown.size(), 1); // the one message of the first failing rule
    // The check stops at the first failing rule and reports its row. The grid then moves its
    // current cell to the failing column of row 2, selects it and takes the focus back, so the
    // user can retype it at once.
    QVERIFY2(m_messages.last().startsWith("error: Error row 2"), qPrintable(m_messages.last()));
    QCOMPARE(grid()->currentIndex(), cell(2, column));
    QVERIFY(grid()->selectionModel()->isSelected(cell(2, column)));
    QCOMPARE(QApplication::focusWidget(), grid());
    if (fix.isEmpty())
        return;
    press(QStringLiteral("F2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    Typing::intoFocus(fix);
    pressEnter();
    QTest::mouseClick(button("Btn_OK"), Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
    HartVariableTable saved;
    QVERIFY(HartVariableFile::load(m_ws->File_HART_Variables, saved).ok());
    // After the fix, OK saves and closes. The saved row 2 holds exactly the typed text in that
    // column.
    QCOMPARE(saved.text(2, column), fix);
}

void TestHartVariablesWindow::checkTableListsEverything_data() {
    // Rows 1 and 2 always pass. Each further row gets an empty Position, which adds one error
    // line.
    QTest::addColumn<int>("faultyRows"); // rows 3, 4, ... with an empty Position (one fault each)
    QTest::addColumn<bool>("shared");    // rows 1 and 2 on one Position
    QTest::newRow("clean") << 0 << false;
    QTest::newRow("two rows on one Position") << 0 << true;
    QTest::newRow("a fault and the shared Position") << 1 << true;
    QTest::newRow("ten lines") << 10 << false;
    // Twelve errors plus one warning make thirteen lines. The first ten are shown, followed by "…
    // and 3 more".
    QTest::newRow("thirteen lines") << 12 << true;
}

void TestHartVariablesWindow::checkTableListsEverything() {
    QFETCH(int, faultyRows);
    QFETCH(bool, shared);
    HartVariableTable table;
    // validRow gives rows 1 and 2 the Positions 0 and 4. The shared case puts row 2 on row 1's
    // Position 0 as well.
    for (int r = 1; r <= 2 + faultyRows; ++r)
        table.row(r) = validRow(r);
    if (shared)
        table.row(2).position = table.row(1).position;
    for (int r = 3; r <= 2 + faultyRows; ++r)
        table.row(r).position.clear();
    QVERIFY(HartVariableFile::save(m_ws->File_HART_Variables, table).ok());
    openActive();
    const LangTexts& t = m_ws->Lang_Texts;
    QStringList lines;
    // The expected lines are built in the order the check lists them: the errors, row by row, come
    // before the shared-Position warning.
    for (int r = 3; r <= 2 + faultyRows; ++r)
        lines << "Error row " + QString::number(r) + t[1246] + "1440";
    if (shared)
        lines << "warning: Position 0 is used by the enabled rows 1, 2";
    QString expected = lines.mid(0, 10).join('\n');
    if (lines.size() > 10)
        expected += "\n… and " + QString::number(lines.size() - 10) + " more";
    // The box is an error box as soon as one row fails, and a warning box when there is only the
    // shared Position. A clean table shows text 1291 in a warning box.
    const QString box = faultyRows > 0 ? "error: " : "warning: ";

    // F7 runs the whole check without saving or closing. Unlike OK, it lists every fault rather
    // than the first one.
    press(QStringLiteral("F7"));
    QCOMPARE(m_messages.shown, QStringList{box + (lines.isEmpty() ? t[1291] : expected)});
    QVERIFY(m_window->isVisible());
}

void TestHartVariablesWindow::pasteAcrossRowTypes() {
    open();
    HartVariableTable& table = m_window->editor().table();
    grid()->setCurrentIndex(cell(2, 1));
    button("Btn_CopyRow")->click();
    // The clipboard holds one entry per column except column 0, the row number: 13 minus 1 gives
    // 12.
    QCOMPARE(m_ws->Row_Clipboard.entries.size(), 12);

    grid()->setCurrentIndex(cell(1, 1)); // a variable row with content
    // Row 1 has content, so pasting over it asks first, and true confirms it.
    m_messages.answers = {true};
    button("Btn_PasteRow")->click();
    QCOMPARE(m_messages.shown, QStringList{"confirm: " + m_ws->Lang_Texts[1100]});
    // The pasted row equals row 2 as a whole, and the flags follow its Command type: Params is
    // editable, while Swap and Operations are not.
    QCOMPARE(table.row(1), table.row(2));
    QVERIFY(model()->flags(cell(1, Table::ColParams)) & Qt::ItemIsEditable);
    QVERIFY(!(model()->flags(cell(1, Table::ColSwap)) & Qt::ItemIsUserCheckable));
    QVERIFY(!(model()->flags(cell(1, Table::ColOperations)) & Qt::ItemIsEditable));

    // A row holding only a ticked Swap box is not "used": no question.
    table.row(5).swap = true;
    grid()->setCurrentIndex(cell(5, 1));
    m_messages.shown.clear();
    button("Btn_PasteRow")->click();
    QVERIFY(m_messages.shown.isEmpty());
    QCOMPARE(table.row(5), table.row(2));
}

void TestHartVariablesWindow::pasteNeedsCopyInThisOpening() {
    open();
    grid()->setCurrentIndex(cell(1, 1));
    button("Btn_CopyRow")->click();
    button("Btn_Cancel")->click();
    // Cancel without any change closes the window at once as rejected.
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
    // The clipboard lives in the workspace, so it survives the closing.
    QCOMPARE(m_ws->Row_Clipboard.entries.size(), 12); // survives the closing

    open();
    grid()->setCurrentIndex(cell(5, 1));
    // The copy was made in an earlier opening. Paste refuses it with text 1102 and leaves row 5
    // empty.
    button("Btn_PasteRow")->click();
    QCOMPARE(m_messages.shown, QStringList{"error: " + m_ws->Lang_Texts[1102]});
    QCOMPARE(m_window->editor().table().row(5), HartVariableRow());
}

void TestHartVariablesWindow::enterJump_data() {
    QTest::addColumn<bool>("jump");
    // QPoint holds (column, row), with rows counted from 1 as in cell.
    QTest::addColumn<QPoint>("from"); // (column, row)
    QTest::addColumn<QPoint>("to");
    QTest::newRow("next column") << true << QPoint(3, 7) << QPoint(4, 7);
    // The last column moves on to column 1 of the next row, skipping the row-number column. The
    // last cell of row 100 wraps round to row 1.
    QTest::newRow("end of row") << true << QPoint(12, 7) << QPoint(1, 8);
    QTest::newRow("last cell wraps") << true << QPoint(12, 100) << QPoint(1, 1);
    // Column 0 cannot be edited, and Enter leaves the current cell there.
    QTest::newRow("column 0 stays") << true << QPoint(0, 4) << QPoint(0, 4);
    QTest::newRow("setting off") << false << QPoint(12, 100) << QPoint(12, 100);
}

void TestHartVariablesWindow::enterJump() {
    QFETCH(bool, jump);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    m_ws->Enable_Jump_Field_Tables = jump;
    open();
    grid()->setCurrentIndex(cell(from.y(), from.x()));
    // The event is sent straight to the grid, so it needs neither an active window nor the focus.
    // The spy catches the view's ordinary Enter handling, which emits activated.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QSignalSpy ordinary(grid(), &QAbstractItemView::activated);
    QApplication::sendEvent(grid(), &enter);
    QCOMPARE(ordinary.count(), jump ? 0 : 1); // with the setting the grid consumes the key
    QCOMPARE(grid()->currentIndex(), cell(to.y(), to.x()));
    // Enter on the grid never reaches the dialog's default button, so the window stays open.
    QVERIFY(m_window->isVisible());
}

void TestHartVariablesWindow::enterInEditorCommitsAndJumps() {
    m_ws->Enable_Jump_Field_Tables = true;
    openActive();
    grid()->setCurrentIndex(cell(4, Table::ColPosition));
    // Row 4 is an empty variable row, so its Position opens a line editor, the only QLineEdit
    // below the grid.
    grid()->edit(cell(4, Table::ColPosition));
    auto* edit = grid()->findChild<QLineEdit*>();
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("12"));
    pressEnter();
    // Enter committed "12" and moved one column on, from Position to Swap.
    QCOMPARE(grid()->currentIndex(), cell(4, Table::ColSwap));
    QCOMPARE(m_window->editor().table().row(4).position, QStringLiteral("12"));
}

void TestHartVariablesWindow::enterJumpsOneColumn_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // Keys before Enter: text typed into the cell (opening its editor), "F2 Down" to open a
    // drop-down and pick the next item, empty for Enter alone with no editor open.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value"); // the cell's text afterwards
    QTest::addColumn<QPoint>("next");   // (column, row)

    // Row 1 is a Var row, row 2 a Command row (the only kind whose parameters can be edited).
    struct Column {
        int column;
        int row;
        const char* keys;
        const char* value;
        // The cell's text in TwoRowsFile, which the no-editor variant expects unchanged.
        const char* before;
    };
    const Column columns[] = {
        {Table::ColEnable, 1, "", "", ""},
        {Table::ColDeviceAddress, 1, "0x10", "0x10", "0x0000000001"},
        {Table::ColPreambleCount, 1, "7", "7", "5"},
        {Table::ColType, 1, "F2 Down", "Var Burst", "Var"},
        {Table::ColVarCmdNumber, 1, "3", "3", "246"},
        {Table::ColParams, 2, "1A2B", "1A2B", "0a"},
        {Table::ColPosition, 1, "12", "12", "0"},
        {Table::ColSwap, 1, "", "", ""},
        {Table::ColConvInt, 1, "", "", ""},
        {Table::ColOperations, 1, "F2 Down", "x 10", "None"},
        {Table::ColTimeOut, 1, "250", "250", "100"},
        {Table::ColMnemonic, 1, "flow", "flow", "var row"},
    };
    for (const Column& c : columns) {
        const QPoint next =
            c.column < Table::ColMnemonic ? QPoint(c.column + 1, c.row) : QPoint(1, c.row + 1);
        // Checkbox columns have no keys, so only the no-editor variant is added for them.
        if (*c.keys)
            QTest::addRow("column %d, editor", c.column)
                << c.row << c.column << c.keys << c.value << next;
        QTest::addRow("column %d, no editor", c.column)
            << c.row << c.column << "" << c.before << next;
    }
    // Row 100's last column wraps round to column 1 of row 1, both with and without an editor.
    QTest::newRow("row 100 wraps, editor") << 100 << int(Table::ColMnemonic) << "last"
                                           << "last" << QPoint(1, 1);
    QTest::newRow("row 100 wraps, no editor") << 100 << int(Table::ColMnemonic) << ""
                                              << "" << QPoint(1, 1);
}

void TestHartVariablesWindow::enterJumpsOneColumn() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(QPoint, next);
    m_ws->Enable_Jump_Field_Tables = true;
    openActive();
    grid()->setCurrentIndex(cell(row, column));
    // F2 opens the drop-down editor, and Down, with the list still closed, moves to the next item;
    // for Type that turns "Var" into "Var Burst".
    if (keys == QLatin1String("F2 Down")) {
        QTest::keyClick(grid(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    } else {
        Typing::intoFocus(keys);
    }
    // An open editor holds the focus.
    QCOMPARE(QApplication::focusWidget() != grid(), !keys.isEmpty());
    pressEnter();
    QCOMPARE(grid()->currentIndex(), cell(next.y(), next.x()));
    // Checkbox columns have an empty value, so their text is not compared.
    if (!Table::isCheckBoxColumn(column))
        QTEST(cell(row, column).data(Qt::EditRole).toString(), "value");
}

void TestHartVariablesWindow::typedValuesLandInSuccessiveColumns() {
    m_ws->Enable_Jump_Field_Tables = true;
    openActive();
    // Typing into a cell opens its editor. Enter commits it and jumps on, so each value typed next
    // lands one column further.
    grid()->setCurrentIndex(cell(1, Table::ColDeviceAddress));
    Typing::intoFocus(QStringLiteral("0x10"));
    pressEnter();
    Typing::intoFocus(QStringLiteral("9"));
    pressEnter();
    // The address went into DeviceAddress and "9" into PreambleCount, which leaves the current
    // cell on Type.
    QCOMPARE(grid()->currentIndex(), cell(1, Table::ColType));
    grid()->setCurrentIndex(cell(2, Table::ColVarCmdNumber));
    // Row 2 is a Command row, so Params after Number takes "1A2B". Its Position stays "4"
    // afterwards, so nothing spilled over.
    Typing::intoFocus(QStringLiteral("3"));
    pressEnter();
    Typing::intoFocus(QStringLiteral("1A2B"));
    pressEnter();
    QCOMPARE(grid()->currentIndex(), cell(2, Table::ColPosition));
    const Table& table = m_window->editor().table();
    QCOMPARE(table.row(1).deviceAddress, QStringLiteral("0x10"));
    QCOMPARE(table.row(1).preambleCount, QStringLiteral("9"));
    QCOMPARE(table.row(2).number, QStringLiteral("3"));
    QCOMPARE(table.row(2).params, QStringLiteral("1A2B"));
    QCOMPARE(table.row(2).position, QStringLiteral("4"));
}

void TestHartVariablesWindow::escapeOnlyCancelsTheCellEdit() {
    openActive();
    QSignalSpy closed(m_window, &QDialog::finished);
    grid()->setCurrentIndex(cell(1, Table::ColDeviceAddress));
    // Typing opened an editor, which now holds the focus.
    Typing::intoFocus(QStringLiteral("0x77"));
    QVERIFY(QApplication::focusWidget() != grid());
    press(QStringLiteral("Escape"));
    settle();
    QCOMPARE(QApplication::focusWidget(), grid());
    // Escape dropped "0x77", and the address is still the one loaded from the file.
    QCOMPARE(m_window->editor().table().row(1).deviceAddress, QStringLiteral("0x0000000001"));

    // Neither on the grid nor on a button does Escape close the window.
    press(QStringLiteral("Escape Escape Ctrl+Shift+Tab"));
    QCOMPARE(QApplication::focusWidget(), button("Btn_ImportCsv"));
    press(QStringLiteral("Escape"));
    settle();
    QVERIFY(m_window->isVisible());
    QCOMPARE(closed.count(), 0);

    // The close box is still a way out: finished is emitted once and the result is Rejected.
    m_window->close(); // the close box still cancels
    QCOMPARE(closed.count(), 1);
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
}

void TestHartVariablesWindow::enterInOpenListTakesItemAndMovesOn_data() {
    QTest::addColumn<bool>("jump");
    QTest::addColumn<QPoint>("from");  // (column, row)
    // The keys open the editor with F2, open its list with Alt+Down, move with Down or Up, and
    // take the item with Return.
    QTest::addColumn<QString>("keys"); // pressed on the cell, ending with Enter in the list
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("typed"); // typed next, then Enter
    QTest::addColumn<QPoint>("end");

    // On row 1, Down from "None" picks "x 10". The five digits then go into TimeOut, and the
    // current cell ends on Mnemonic.
    QTest::newRow("operations, then timeout")
        << true << QPoint(Table::ColOperations, 1) << "F2 Alt+Down Down Return"
        << "x 10"
        << "5555" << QPoint(Table::ColMnemonic, 1);
    // On row 2, a Command row, Up picks "Var Burst" from the list, whose last item is "Command".
    // The 7 goes into Number, and the current cell ends on Params.
    QTest::newRow("type, then number")
        << true << QPoint(Table::ColType, 2) << "F2 Alt+Down Up Return"
        << "Var Burst"
        << "7" << QPoint(Table::ColParams, 2);
    QTest::newRow("setting off: the cell stays")
        << false << QPoint(Table::ColOperations, 1) << "F2 Alt+Down Down Return"
        << "x 10"
        << "" << QPoint(Table::ColOperations, 1);
}

void TestHartVariablesWindow::enterInOpenListTakesItemAndMovesOn() {
    QFETCH(bool, jump);
    QFETCH(QPoint, from);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QPoint, end);
    m_ws->Enable_Jump_Field_Tables = jump;
    openActive();
    grid()->setCurrentIndex(cell(from.y(), from.x()));
    // The first two tokens, "F2 Alt+Down", are pressed alone, so the test can check the list is
    // open before the rest is pressed.
    press(keys.section(QLatin1Char(' '), 0, 1));
    settle();
    const QWidget* list = QApplication::activePopupWidget();
    // The open popup's parent is the drop-down editor, which shows the list belongs to the cell
    // editor and not to some other popup.
    QVERIFY(list && qobject_cast<QComboBox*>(list->parentWidget())); // the drop-down list is open
    // The rest of the keys, from the third token on, move in the list and press Return.
    press(keys.section(QLatin1Char(' '), 2));
    settle();
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), grid()); // the cell editor is closed
    QTEST(cell(from.y(), from.x()).data().toString(), "picked");
    if (!typed.isEmpty()) {
        // Return took the item, closed the editor and moved one column on. The next typed text
        // goes there and jumps again with Enter.
        QCOMPARE(grid()->currentIndex(), cell(from.y(), from.x() + 1));
        Typing::intoFocus(typed);
        pressEnter();
        QCOMPARE(cell(from.y(), from.x() + 1).data().toString(), typed);
    }
    QCOMPARE(grid()->currentIndex(), cell(end.y(), end.x()));
}

void TestHartVariablesWindow::tabLeavesTheGrid_data() {
    QTest::addColumn<QPoint>("from");   // (column, row)
    QTest::addColumn<QString>("typed"); // opens the cell's editor first
    QTest::addColumn<QString>("keys");
    // Matched by object name. "ASG" is the grid itself.
    QTest::addColumn<QString>("focus"); // the widget holding the focus afterwards
    QTest::addColumn<QPoint>("current");

    const QPoint inside(Table::ColPreambleCount, 5);
    const QPoint last(Table::ColMnemonic, 100);
    const QPoint next(Table::ColType, 5);
    const QPoint before(Table::ColDeviceAddress, 5);
    // Ctrl+Tab and Ctrl+Shift+Tab leave the grid from any cell, forwards to Btn_OK or backwards to
    // Btn_ImportCsv, and the current cell stays where it was.
    QTest::newRow("ctrl+tab") << inside << ""
                              << "Ctrl+Tab"
                              << "Btn_OK" << inside;
    QTest::newRow("ctrl+tab in an editor") << inside << "9"
                                           << "Ctrl+Tab"
                                           << "Btn_OK" << inside;
    QTest::newRow("ctrl+shift+tab") << inside << ""
                                    << "Ctrl+Shift+Tab"
                                    << "Btn_ImportCsv" << inside;
    QTest::newRow("ctrl+shift+tab in an editor") << inside << "9"
                                                 << "Ctrl+Shift+Tab"
                                                 << "Btn_ImportCsv" << inside;
    // Plain Tab leaves the grid only from the last cell, and Shift+Tab only from the first one.
    // Elsewhere they move within the grid, as the last two rows show.
    QTest::newRow("tab from the last cell") << last << ""
                                            << "Tab"
                                            << "Btn_OK" << last;
    QTest::newRow("tab in the last cell's editor") << last << "end"
                                                   << "Tab"
                                                   << "Btn_OK" << last;
    QTest::newRow("shift+tab from the first cell") << QPoint(0, 1) << ""
                                                   << "Shift+Tab"
                                                   << "Btn_ImportCsv" << QPoint(0, 1);
    // Shift+Tab from Btn_OK comes back into the grid on the cell it left.
    QTest::newRow("back from OK") << inside << ""
                                  << "Ctrl+Tab Shift+Tab"
                                  << "ASG" << inside;
    QTest::newRow("on to the next button") << last << ""
                                           << "Tab Tab"
                                           << "Btn_Cancel" << last;
    QTest::newRow("tab inside") << inside << ""
                                << "Tab"
                                << "ASG" << next;
    QTest::newRow("shift+tab inside") << inside << ""
                                      << "Shift+Tab"
                                      << "ASG" << before;
}

void TestHartVariablesWindow::tabLeavesTheGrid() {
    QFETCH(QPoint, from);
    QFETCH(QString, typed);
    QFETCH(QString, keys);
    QFETCH(QString, focus);
    QFETCH(QPoint, current);
    openActive();
    grid()->setCurrentIndex(cell(from.y(), from.x()));
    Typing::intoFocus(typed);
    press(keys);
    settle();
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(grid()->currentIndex(), cell(current.y(), current.x()));
    QVERIFY(m_window->isVisible());
    // An editor that was open when the focus left the grid was committed, not dropped.
    if (!typed.isEmpty()) // what was typed is kept
        QCOMPARE(cell(from.y(), from.x()).data().toString(), typed);
}

void TestHartVariablesWindow::clickInColumnZeroSelectsRow() {
    open();
    const QRect rect = grid()->visualRect(cell(6, 0));
    // Clicking column 0 selects the whole row: 13 indexes, all in model row 5, which is table row
    // 6.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
    const QModelIndexList selected = grid()->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 13);
    for (const QModelIndex& i : selected)
        QCOMPARE(i.row(), 5);
}

void TestHartVariablesWindow::doubleClickAutoSize() {
    for (bool autoSize : {false, true}) {
        // The loop runs twice on the same window, first with the setting off and then with it on.
        m_ws->Double_Click_Auto_Size = autoSize;
        open();
        QHeaderView* header = grid()->horizontalHeader();
        // Eighty wide letters need more than the column's default width of 160.
        model()->setData(cell(1, Table::ColMnemonic), QString(80, QLatin1Char('W')));
        const int x = header->sectionViewportPosition(Table::ColMnemonic) + 20;
        // The double-click falls 20 pixels into the Mnemonic section, away from its edges, so it
        // lands on the title and not on a resize handle.
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCOMPARE(grid()->columnWidth(Table::ColMnemonic) > 160, autoSize);
        // The width is put back to 160, so the second round starts from the same width.
        grid()->setColumnWidth(Table::ColMnemonic, 160);
    }
}

void TestHartVariablesWindow::okSavesOrStaysOpen() {
    open();
    HartVariableTable& table = m_window->editor().table();
    // Row 3 becomes a copy of row 1, given a Position of "1440", which the check rejects as shown.
    // Row 5 is another copy, placed after the empty row 4.
    table.row(3) = table.row(1);
    table.row(3).position = QStringLiteral("1440");
    table.row(5) = table.row(1); // after the gap of row 4: checked, not written
    button("Btn_OK")->click();
    // The check stops at row 3 and leaves the file unchanged. The window stays open for a fix.
    QCOMPARE(m_messages.shown, QStringList{"error: Error row 3" + m_ws->Lang_Texts[1246] + "1440"});
    QVERIFY(m_window->isVisible());
    QCOMPARE(TestFiles::read(m_ws->File_HART_Variables), TwoRowsFile);

    // With "1439", row 3 passes. The open editor's text "typed" is then meant to win over the
    // "third" set in the table.
    table.row(3).position = QStringLiteral("1439");
    table.row(3).mnemonic = QStringLiteral("third");
    grid()->setCurrentIndex(cell(3, Table::ColMnemonic));
    grid()->edit(cell(3, Table::ColMnemonic));
    auto* edit = grid()->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setText(QStringLiteral("typed"));
    // OK first takes in the open editor's text, then checks and saves.
    button("Btn_OK")->click(); // an open editor is taken in first
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    QVERIFY(!m_window->isVisible());
    HartVariableTable saved;
    QVERIFY(HartVariableFile::load(m_ws->File_HART_Variables, saved).ok());
    QCOMPARE(saved.row(3).mnemonic, QStringLiteral("typed"));
    // Rows 4 and 5 are empty in the saved file: row 5's copy was checked but not written after the
    // gap of row 4.
    QCOMPARE(saved.row(4), HartVariableRow());
    QCOMPARE(saved.row(5), HartVariableRow());
}

void TestHartVariablesWindow::loadFailureShowsReasonAndEmptyTable() {
    // Unclosed XML: the load fails when the window opens.
    QVERIFY(TestFiles::write(m_ws->File_HART_Variables, "<HART><HART_Variables>"));
    open();
    QCOMPARE(m_messages.shown.size(), 1);
    QVERIFY(m_messages.last().startsWith("error: "));
    // The reason names the line where reading stopped.
    QVERIFY(m_messages.last().contains("line 1"));
    QCOMPARE(model()->data(cell(1, Table::ColDeviceAddress)).toString(), QString());
    // The table is left empty instead of half loaded. An empty row shows its Enable box checked.
    QCOMPARE(model()->data(cell(1, Table::ColEnable), Qt::CheckStateRole).toInt(),
             int(Qt::Checked));
}

void TestHartVariablesWindow::fullDiskKeepsWindowAndFile() {
    SmallDisk disk;
    QUORVIN_REQUIRE_DISK(disk);
    // The variables file is moved onto the small disk before the window opens, so the save on OK
    // goes there.
    m_ws->File_HART_Variables = disk.filePath(QStringLiteral("HART_Variables.xml"));
    QVERIFY(TestFiles::write(m_ws->File_HART_Variables, TwoRowsFile));
    QVERIFY(disk.fill());
    open();
    QTest::mouseClick(button("Btn_OK"), Qt::LeftButton);
    // The error names the file in the platform's path form, followed by the system's reason.
    QCOMPARE(m_messages.shown,
             QStringList{"error: " + QDir::toNativeSeparators(m_ws->File_HART_Variables) +
                         "\nNo space left on device"});
    QVERIFY(m_window->isVisible());
    // The failed save left the window open and the old file intact.
    QCOMPARE(TestFiles::read(m_ws->File_HART_Variables), TwoRowsFile);
}

void TestHartVariablesWindow::changedOnDiskAsksBeforeOverwriting_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("kept (the default)") << false;
    QTest::newRow("overwritten") << true;
}

// A plant or restore run rewrote the table while the window was open: OK says so, and only Yes
// writes over it. Kept, the window stays open with the user's rows.
void TestHartVariablesWindow::changedOnDiskAsksBeforeOverwriting() {
    QFETCH(bool, overwrite);
    openActive();
    grid()->setCurrentIndex(cell(1, Table::ColMnemonic));
    Typing::intoFocus(QStringLiteral("mine"));
    pressEnter();
    QCOMPARE(m_window->editor().table().row(1).mnemonic, QStringLiteral("mine"));

    HartVariableTable theirs;
    // Here load and save are tested for success directly, not through ok().
    QVERIFY(HartVariableFile::load(m_ws->File_HART_Variables, theirs));
    theirs.row(2).mnemonic = QStringLiteral("theirs");
    // Another writer has now changed row 2 on disk while the window still holds its own rows.
    QVERIFY(HartVariableFile::save(m_ws->File_HART_Variables, theirs));
    const QByteArray onDisk = TestFiles::read(m_ws->File_HART_Variables);

    m_messages.answers = {overwrite};
    QTest::mouseClick(button("Btn_OK"), Qt::LeftButton);
    // The question joins text 1281, the file's native path and text 1282, on three lines.
    QCOMPARE(m_messages.shown, QStringList{"confirm: " + m_ws->Lang_Texts[1281] + '\n' +
                                           QDir::toNativeSeparators(m_ws->File_HART_Variables) +
                                           '\n' + m_ws->Lang_Texts[1282]});
    HartVariableTable saved;
    QVERIFY(HartVariableFile::load(m_ws->File_HART_Variables, saved));
    if (overwrite) {
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        QVERIFY(!m_window->isVisible());
        // Yes writes the window's table over the other change: row 2 goes back to "command row",
        // the text the window loaded.
        QCOMPARE(saved.row(1).mnemonic, QStringLiteral("mine"));
        QCOMPARE(saved.row(2).mnemonic, QStringLiteral("command row"));
    } else {
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->editor().table().row(1).mnemonic, QStringLiteral("mine"));
        // No leaves the other writer's file untouched, byte for byte, and keeps the user's rows in
        // the window.
        QCOMPARE(TestFiles::read(m_ws->File_HART_Variables), onDisk);
    }
}

void TestHartVariablesWindow::folderInPlaceOfTheFile() {
    // A folder with the file's name takes the file's place.
    QVERIFY(QFile::remove(m_ws->File_HART_Variables));
    QVERIFY(QDir().mkpath(m_ws->File_HART_Variables));
    open();
    // Opening reports the path with the system's reason, and nothing else.
    QCOMPARE(m_messages.shown,
             QStringList{"error: " + QDir::toNativeSeparators(m_ws->File_HART_Variables) +
                         "\nIs a directory"});
}

void TestHartVariablesWindow::destroyedWithOpenEditor() {
    // At program end the window goes while a cell editor may still be open.
    open();
    grid()->setCurrentIndex(cell(2, Table::ColType));
    grid()->edit(cell(2, Table::ColType));
    // The drop-down editor is really open before the window is deleted.
    QVERIFY(grid()->findChild<QComboBox*>());
    delete m_window;
    // Cleared, so cleanup's delete does nothing for this test.
    m_window = nullptr;
}

void TestHartVariablesWindow::mainWindowStep3() {
    QTemporaryDir dir;
    // Uses its own workspace and messages, separate from the fixture, because the main window
    // builds its own variables window.
    Workspace ws(dir.path());
    ScriptedMessages messages;
    TFQuorvinFirmWare main(ws, messages);
    main.createWindows();
    TFHARTVariables* editor = main.hartVariablesWindow();
    QVERIFY(editor);
    // The file path is known only after the configuration is activated and Set_Files has run, so
    // the file is written last.
    ws.activateConfiguration(QStringLiteral("P1"));
    main.Set_Files();
    QVERIFY(TestFiles::write(ws.File_HART_Variables, TwoRowsFile));

    QString seen;
    // The click below does not return until the variables window closes. This zero-delay timer
    // therefore runs inside that window's modal event loop, reads row 2 and presses Cancel.
    QTimer::singleShot(0, [&] {
        if (auto* shown = qobject_cast<TFHARTVariables*>(QApplication::activeModalWidget())) {
            seen = shown->editor().table().row(2).mnemonic;
            shown->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
        }
    });
    // If the window never shows, or the cancel never lands, the guard closes any modal window
    // after 5 s so the test cannot hang.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(5000);
    main.findChild<QPushButton*>(QStringLiteral("Btn_HART_Variables"))->click();
    // Row 2's "command row" shows the window loaded the active project's file when it opened, and
    // no message was shown.
    QCOMPARE(seen, QStringLiteral("command row"));
    QVERIFY(messages.shown.isEmpty());
}

void TestHartVariablesWindow::importFromScan_data() {
    // Rows 1–99 leave only row 100 free. Rows 1, 2, 3, 5 and 6 leave row 4 as the first free row.
    QTest::addColumn<QList<int>>("used"); // rows holding a rule before the import
    QTest::addColumn<QString>("scanEnd"); // "ok", "unselect" or "cancel"
    QTest::addColumn<bool>("yes");
    // Index of the first imported row, with row 100 the last. count is how many of the three
    // scanned variables end up in the table.
    QTest::addColumn<int>("firstRow"); // 0: nothing imported
    QTest::addColumn<int>("count");

    QList<int> ten, ninetyNine;
    for (int r = 1; r <= 99; ++r) {
        ninetyNine << r;
        if (r <= 10)
            ten << r;
    }
    QTest::newRow("yes on ten rows") << ten << "ok" << true << 1 << 3;
    // With No, the import starts at the first empty row and goes on from there, so rows 4, 5 and 6
    // take the three variables even though rows 5 and 6 were used.
    QTest::newRow("no fills from the gap") << QList<int>{1, 2, 3, 5, 6} << "ok" << false << 4 << 3;
    // Only row 100 is free: one variable goes in, and a warning reports the other two.
    QTest::newRow("no, one row left") << ninetyNine << "ok" << false << 100 << 1;
    QTest::newRow("unselect all") << ten << "unselect" << true << 0 << 0;
    QTest::newRow("scan cancelled") << ten << "cancel" << true << 0 << 0;
}

void TestHartVariablesWindow::importFromScan() {
    QFETCH(QList<int>, used);
    QFETCH(QString, scanEnd);
    QFETCH(bool, yes);
    QFETCH(int, firstRow);
    QFETCH(int, count);

    HartVariableTable before;
    // Each used row gets a distinct address and a Command type, so any row the import should have
    // left alone can be told apart.
    for (int r : used) {
        before.row(r).deviceAddress = QString::number(r);
        before.row(r).type = QStringLiteral("Command");
        before.row(r).swap = true;
        before.row(r).enable = false; // not checked on OK
        before.row(r).mnemonic = QStringLiteral("old");
    }
    QVERIFY(HartVariableFile::save(m_ws->File_HART_Variables, before).ok());

    // Device 0 lists codes 246 and 247 (code 5 is not listed), device 1 lists 245; the first
    // name is padded with zero bytes.
    DeviceRecord::Fields first;
    const quint8 firstAddress[5] = {0x26, 0x06, 0x12, 0x34, 0xAB};
    std::copy(firstAddress, firstAddress + 5, first.address);
    first.preambles = 5;
    // The 26 zero bytes bring the name to 32 bytes; they later show up as zero characters in the
    // mnemonic.
    first.name = QByteArray("TT-101") + QByteArray(26, '\0');
    first.entries = {{246, 65, 7}, {5, 0, 0}, {247, 64, 32}};
    DeviceRecord::Fields second;
    second.address[4] = 0x02;
    second.preambles = 20;
    second.name = "PT-7";
    second.entries = {{245, 84, 39}};
    // Two device records: the first lists three entries and the second one entry, giving three
    // imported variables in the successful cases.
    const QVector<QByteArray> records{DeviceRecord::build(first), DeviceRecord::build(second)};

    TFHART_Scan scan(*m_ws, m_messages);
    scan.setConverterPort(9); // nothing is sent: no scan is started
    // A window given a scan dialog lets its Scan button open that dialog modally.
    TFHARTVariables window(*m_ws, m_messages, &scan);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The one answer goes to the question asked when the scan returns with something selected.
    m_messages.answers = {yes};

    bool scanShown = false;
    // Runs inside the scan dialog's modal loop: it feeds it the two records, then ends it the way
    // the data row says.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<TFHART_Scan*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        scanShown = true;
        shown->Show_Vars(2, records);
        shown->Show_Form(3);
        if (scanEnd == QLatin1String("unselect"))
            shown->findChild<QPushButton*>(QStringLiteral("Btn_UnSelectAll"))->click();
        const char* close = scanEnd == QLatin1String("cancel") ? "Btn_Cancel" : "Btn_OK";
        shown->findChild<QPushButton*>(QLatin1String(close))->click();
    });
    // Closes any modal window left open after 10 s, so a dialog that never closes cannot hang the
    // test.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(10000);
    // What the screen shows of the grid when the "Table full!" warning opens over it.
    QImage underWarning;
    // Only the "Table full!" warning triggers a grab, taken while the warning is being shown.
    m_messages.onShown = [&](const QString& entry) {
        if (entry.startsWith(QLatin1String("warning: ")))
            underWarning = gridOnScreen(window);
    };
    window.findChild<QPushButton*>(QStringLiteral("Btn_Scan"))->click();
    m_messages.onShown = nullptr;
    // The scan dialog really opened, and the main window is still open after the import.
    QVERIFY(scanShown);
    QVERIFY(window.isVisible());
    if (!underWarning.isNull()) {
        // The imported rows are already drawn behind the warning.
        QCoreApplication::processEvents();
        QVERIFY(underWarning == gridOnScreen(window));
    }

    const HartVariableTable& table = window.editor().table();
    // Unselecting all or cancelling imports nothing, asks nothing, and leaves every row as it was.
    if (firstRow == 0) {
        QVERIFY(m_messages.shown.isEmpty());
        for (int r = 1; r <= 100; ++r)
            QCOMPARE(table.row(r), before.row(r));
        return;
    }
    QStringList expectedMessages{"confirm: " + m_ws->Lang_Texts[1249]};
    // A warning follows only when fewer than three rows fit, and it names how many were left out:
    // 3 minus 1 gives 2.
    if (count < 3)
        expectedMessages
            << QStringLiteral("warning: Table full! Variables not imported: %1").arg(3 - count);
    QCOMPARE(m_messages.shown, expectedMessages);
    // The grab happened exactly when the warning was shown.
    QCOMPARE(underWarning.isNull(), count == 3);

    // Mnemonics keep the names as scanned: the zero bytes stay, and "PT-7" is padded with 28
    // spaces to 32 characters.
    const QString names[3] = {QStringLiteral("TT-101") + QString(26, QChar(0)),
                              QStringLiteral("TT-101") + QString(26, QChar(0)),
                              QStringLiteral("PT-7") + QString(28, QLatin1Char(' '))};
    const struct {
        const char* address;
        const char* preambles;
        const char* number;
        const char* variable;
    } imported[3] = {{"0x26061234AB", "5", "246", "Primary Variable"},
                     {"0x26061234AB", "5", "247", "Secondary Variable"},
                     {"0x0000000002", "20", "245", "Loop Current"}};
    for (int r = 1; r <= 100; ++r) {
        const HartVariableRow& row = table.row(r);
        // k is this row's place in the imported list. Row firstRow takes the first variable, and
        // rows outside the range compare against the expectation in the else branch.
        const int k = r - firstRow;
        if (k >= 0 && k < count) {
            // Imported rows are enabled, with Swap and ConvInt off, the type "Var", and the
            // address and preamble count written as text.
            QVERIFY(row.enable && !row.swap && !row.convInt);
            QCOMPARE(row.deviceAddress, QLatin1String(imported[k].address));
            QCOMPARE(row.preambleCount, QLatin1String(imported[k].preambles));
            QCOMPARE(row.type, QStringLiteral("Var"));
            QCOMPARE(row.number, QLatin1String(imported[k].number));
            QCOMPARE(row.mnemonic, names[k] + " - " + QLatin1String(imported[k].variable));
            QVERIFY(row.params.isEmpty() && row.position.isEmpty() && row.operation.isEmpty() &&
                    row.timeOut.isEmpty());
            // As "Var" rows, the imported rows have a checkable Swap box.
            QVERIFY(window.model()->flags(window.model()->index(r - 1, Table::ColSwap)) &
                    Qt::ItemIsUserCheckable);
        } else {
            // Yes cleared the table first, so every other row is empty; with No, they stay as they
            // were in the file.
            QCOMPARE(row, yes ? HartVariableRow() : before.row(r));
        }
    }

    // The imported rows still need Position, Operations and TimeOut before OK passes.
    m_messages.shown.clear();
    // OK stops at the first imported row, reporting the same error text as an empty Position, and
    // the window stays open.
    window.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QVERIFY(window.isVisible());
    QCOMPARE(m_messages.shown, QStringList{QStringLiteral("error: Error row %1").arg(firstRow) +
                                           m_ws->Lang_Texts[1246] + "1440"});
}

QTEST_MAIN(TestHartVariablesWindow)
#include "tst_HartVariablesWindow.moc"
