/*
 * Qt Test suite for the HART scan dialog TFHART_Scan, driven through its named child widgets, its
 * result grid "ASG", the clipboard and the keyboard focus. init gives each test its own temporary
 * workspace with default texts and a fresh dialog, and cleanup destroys them and fails the test if
 * ScriptedMessages recorded any message. Tests build device records with DeviceRecord::build and
 * pass them to Show_Vars, as the worker would at the end of a scan. They switch panels with
 * Show_Form and read rows back through resultRowCount, resultCell and isResultTicked. Data-driven
 * tests pair each slot with a _data slot that supplies its rows.
 */
#include "app/UQuorvinFirmWare.h"
#include "common/Workspace.h"
#include "hart/DeviceRecord.h"
#include "hart/UHART_Scan.h"
#include "hart/UHART_Thread.h"

#include "ScriptedMessages.h"
#include "Typing.h"

#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds one device record in which only the first address byte and the entry list vary, with
// preamble count 5 and name "DEV". resultRows expects first byte 0x10 to show as "0x1000000000"
// and the name padded to 32 characters.
QByteArray record(quint8 firstAddressByte, const QVector<DeviceRecord::Entry>& entries) {
    DeviceRecord::Fields f;
    f.address[0] = firstAddressByte;
    f.preambles = 5;
    f.name = "DEV";
    f.entries = entries;
    return DeviceRecord::build(f);
}

// Two devices with listed variables around one without: rows 1, 2 (device 0), 3 (device 2).
QVector<QByteArray> threeDevices() {
    // Only three of the five entries become rows: the first and last of device 0 and the single
    // entry of device 2. Neither {3, 0, 0} nor device 1's only entry produces a row, so
    // resultRows, emptyGrid and okHandsTheResultsToTheEditor all count three rows.
    return {record(0x10, {{246, 65, 7}, {3, 0, 0}, {247, 64, 32}}), record(0x11, {{20, 0, 0}}),
            record(0x12, {{245, 84, 39}})};
}

} // namespace

// Qt runs init before and cleanup after every private slot, so no test sees the dialog, workspace
// or temporary folder of another.
class TestScanWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAndTexts();
    void dotKeyMovesToTheNextPart_data();
    void dotKeyMovesToTheNextPart();
    void typedAddressReplacesTheShownOne_data();
    void typedAddressReplacesTheShownOne();
    void opensCentredOnTheScreen();
    void views_data();
    void views();
    void resultRows();
    void emptyGrid_data();
    void emptyGrid();
    void selectionBoxes();
    void copiesTheSelectedBlock();
    void columnsShareTheGridWidth_data();
    void columnsShareTheGridWidth();
    void pastedAddressFillsTheParts_data();
    void pastedAddressFillsTheParts();
    void okHandsTheResultsToTheEditor();
    void reopeningShowsTheStartView();
    void mainWindowCreatesItFirstAndRetextsIt();

private:
    // Looks a child up by object name and stops the whole run with qFatal rather than failing one
    // test, so a renamed control halts the suite at the first lookup.
    template <class T> T* find(const char* name) {
        T* w = m_window->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Looked up again on every call, so the checks always read the grid the dialog holds at that
    // moment.
    QTableWidget* grid() { return find<QTableWidget>("ASG"); }

    // Created in init and deleted in cleanup; the workspace keeps its files in this folder, so the
    // folder must outlive it.
    QTemporaryDir* m_dir = nullptr;
    Workspace* m_ws = nullptr;
    // Records every message the dialogs would show; cleanup requires it to stay empty, so each
    // test must run without any message box.
    ScriptedMessages m_messages;
    TFHART_Scan* m_window = nullptr;
};

// The workspace needs its folders and default texts before the dialog is built, because
// layoutAndTexts reads the captions right after construction without calling Set_Lang.
void TestScanWindow::init() {
    m_dir = new QTemporaryDir;
    m_ws = new Workspace(m_dir->path());
    m_ws->setupFolders();
    m_ws->Lang_Texts.Set_Default_Texts();
    m_window = new TFHART_Scan(*m_ws, m_messages);
    // Nothing of these tests reaches the network: the worker only listens.
    m_window->setConverterPort(9);
}

// The dialog is deleted before the workspace it references, and the workspace before its folder.
// The message check comes after the deletes, so a message shown while the dialog is destroyed also
// fails the test.
void TestScanWindow::cleanup() {
    delete m_window;
    delete m_ws;
    delete m_dir;
    QVERIFY(m_messages.shown.isEmpty());
}

void TestScanWindow::layoutAndTexts() {
    QCOMPARE(m_window->size(), QSize(1000, 337));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("HART Scan"));
    QCOMPARE(find<QLabel>("L_SW_Code")->text(), QStringLiteral("HART Scan"));
    QCOMPARE(find<QLabel>("L_SW_Desc")->text(), QStringLiteral("Scan & Decode HART Network"));
    const char* initial[4] = {"192", "168", "2", "107"};
    for (int i = 0; i < 4; ++i) {
        auto* edit = m_window->findChild<QLineEdit*>(QStringLiteral("E_Discovery_IP%1").arg(i + 1));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QLatin1String(initial[i]));
        // Each address part's tooltip is a consecutive text entry, 1603 for the first part up to
        // 1606 for the fourth.
        QCOMPARE(edit->toolTip(), m_ws->Lang_Texts[1603 + i]);
    }
    auto* count = find<QComboBox>("CB_Discovery_NumDevs");
    // The count box offers 1 to 64 as two-digit texts, so index 8 is "09". It is not editable and
    // starts at the largest count.
    QCOMPARE(count->count(), 64);
    QCOMPARE(count->itemText(0), QStringLiteral("01"));
    QCOMPARE(count->itemText(8), QStringLiteral("09"));
    QCOMPARE(count->itemText(63), QStringLiteral("64"));
    QCOMPARE(count->currentText(), QStringLiteral("64"));
    QVERIFY(!count->isEditable());
    QCOMPARE(find<QLabel>("L_Wait")->text(), QStringLiteral("Waiting..."));
    QCOMPARE(find<QPushButton>("Btn_SelectAll")->text(), QStringLiteral("Select All"));

    // The same first widths serve as lower bounds in columnsShareTheGridWidth.
    const int widths[8] = {40, 50, 120, 120, 160, 120, 120, 120};
    const char* titles[8] = {"N",           "Enable",   "Device Address",     "Preamble Count",
                             "Device Name", "Var Code", "Var Classification", "Var Unit Code"};
    for (int c = 0; c < 8; ++c) {
        QCOMPARE(grid()->columnWidth(c), widths[c]);
        QCOMPARE(grid()->horizontalHeaderItem(c)->text(), QLatin1String(titles[c]));
    }

    // A change of language re-texts the window; the fixed captions stay.
    m_ws->Lang_Texts.applyLanguageText(QStringLiteral(
        "STR1601 = Scansione && decodifica\nSTR1615 = Avvia\nSTR1630 = Indirizzo\n"));
    // STR1601, STR1615 and STR1630 go to the description label, the start button and the header of
    // column 2. The "&&" in the language text shows as a single "&". Captions with no entry in the
    // applied text keep their defaults.
    m_window->Set_Lang();
    QCOMPARE(find<QLabel>("L_SW_Desc")->text(), QStringLiteral("Scansione & decodifica"));
    QCOMPARE(find<QPushButton>("Btn_StartScan")->text(), QStringLiteral("Avvia"));
    QCOMPARE(grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Indirizzo"));
    QCOMPARE(find<QLabel>("L_SW_Code")->text(), QStringLiteral("HART Scan"));
    QCOMPARE(find<QPushButton>("Btn_UnSelectAll")->text(), QStringLiteral("Unselect All"));
}

// from and to are the suffixes of E_Discovery_IP1 to E_Discovery_IP4. The last row shows that a
// period in the fourth part does not wrap round to the first.
void TestScanWindow::dotKeyMovesToTheNextPart_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("keypad");
    QTest::newRow("first") << 1 << 2 << false;
    QTest::newRow("second, keypad") << 2 << 3 << true;
    QTest::newRow("third") << 3 << 4 << false;
    QTest::newRow("fourth does nothing") << 4 << 4 << false;
}

void TestScanWindow::dotKeyMovesToTheNextPart() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, keypad);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Sized 5 so that an index equals the object-name suffix; slot 0 stays null.
    QLineEdit* edits[5] = {};
    for (int i = 1; i <= 4; ++i)
        edits[i] = m_window->findChild<QLineEdit*>(QStringLiteral("E_Discovery_IP%1").arg(i));
    edits[from]->setFocus();
    // The keypad row checks that the keypad period moves the focus just as the main-keyboard
    // period does.
    QTest::keyClick(edits[from], Qt::Key_Period, keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), edits[to]);
    // Every part keeps its first text, which shows the period was swallowed and not inserted into
    // any part.
    const char* initial[5] = {"", "192", "168", "2", "107"};
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(edits[i]->text(), QLatin1String(initial[i]));
    // Other keys are typed as usual.
    QTest::keyClick(edits[to], Qt::Key_5);
    // Only the last character is checked, so the test holds whether the part's old text was kept
    // or replaced.
    QVERIFY(edits[to]->text().endsWith(QLatin1Char('5')));
}

// Typing over the focused first part spreads a dotted address over the parts. "10.1" sets two
// parts and keeps the other two, a trailing dot is dropped, and dots alone change nothing.
void TestScanWindow::typedAddressReplacesTheShownOne_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("whole address") << "127.0.0.1" << QStringList{"127", "0", "0", "1"};
    QTest::newRow("two parts, the rest kept") << "10.1" << QStringList{"10", "1", "2", "107"};
    QTest::newRow("dot at the end dropped") << "1.2.3.4." << QStringList{"1", "2", "3", "4"};
    QTest::newRow("dots alone") << "..." << QStringList{"192", "168", "2", "107"};
}

void TestScanWindow::typedAddressReplacesTheShownOne() {
    QFETCH(QString, typed);
    m_window->show();
    // Key events reach the focus widget only in the active window, so the test waits for
    // activation and not just exposure.
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // The window opens with the focus in the first part; the user types over the address.
    QCOMPARE(QApplication::focusWidget(), find<QLineEdit>("E_Discovery_IP1"));
    Typing::intoFocus(typed);
    // Flushes the events queued by typing before the parts are read.
    QCoreApplication::processEvents();
    QStringList boxes;
    for (int i = 1; i <= 4; ++i)
        boxes << m_window->findChild<QLineEdit*>(QStringLiteral("E_Discovery_IP%1").arg(i))->text();
    QTEST(boxes, "boxes");
}

void TestScanWindow::opensCentredOnTheScreen() {
    QWidget owner;
    // The owner sits in the top left corner, far from the screen centre, so a dialog centred on
    // its owner would fail the check below.
    owner.setGeometry(0, 0, 200, 100);
    owner.show();
    // Built on the stack with its own owner and the same converter port as in init; reject closes
    // it before the owner is destroyed.
    TFHART_Scan window(*m_ws, m_messages, &owner);
    window.setConverterPort(9);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window with its frame stands in the middle of the screen (within a few pixels: the
    // test screen is narrower than the scan window), not on its owner in the corner.
    const QPoint centre = window.screen()->availableGeometry().center();
    const QRect frame = window.frameGeometry();
    // Allows 8 pixels of Manhattan distance and, on failure, prints the frame's position and size.
    QVERIFY2((frame.center() - centre).manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
    window.reject();
}

// status is the value passed to Show_Form. The result view's buttons stand 151 pixels apart (145
// wide plus 6), from 16 to 620. The failure view reuses the waiting panel but shows Scan Again at
// 16.
void TestScanWindow::views_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QStringList>("buttons"); // "name@left"
    QTest::newRow("start") << 1 << "P_HART_Init_Scan" << QStringList{"Btn_StartScan@16"};
    QTest::newRow("scanning") << 2 << "P_HART_Scan_Wait" << QStringList{};
    QTest::newRow("result") << 3 << "P_HART_View_Vars"
                            << QStringList{"Btn_OK@16", "Btn_Cancel@167", "Btn_SelectAll@318",
                                           "Btn_UnSelectAll@469", "Btn_ScanAgain@620"};
    QTest::newRow("failure") << 4 << "P_HART_Scan_Wait" << QStringList{"Btn_ScanAgain@16"};
}

void TestScanWindow::views() {
    QFETCH(int, status);
    QFETCH(QString, panel);
    QFETCH(QStringList, buttons);
    m_window->show();
    m_window->Show_Form(status);
    // All three panels share one rectangle below the header, 1000 by 228 at y 69, and only the one
    // named in the row may be visible.
    for (const char* name : {"P_HART_Init_Scan", "P_HART_Scan_Wait", "P_HART_View_Vars"}) {
        auto* p = find<QFrame>(name);
        QCOMPARE(p->isVisible(), panel == QLatin1String(name));
        QCOMPARE(p->geometry(), QRect(0, 69, 1000, 228));
    }
    QStringList shown;
    // Only visible buttons are collected, each 145 by 28; both lists are sorted, so the order of
    // findChildren does not matter.
    for (auto* b : m_window->findChildren<QPushButton*>()) {
        if (b->isVisible()) {
            shown << QStringLiteral("%1@%2").arg(b->objectName()).arg(b->x());
            QCOMPARE(b->size(), QSize(145, 28));
        }
    }
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
}

void TestScanWindow::resultRows() {
    m_window->Show_Vars(3, threeDevices());
    QCOMPARE(m_window->resultRowCount(), 3);
    const QStringList expected[3] = {
        {"1", "", "0x1000000000", "5", "Primary Variable", "Pressure", "bar (bars)"},
        {"2", "", "0x1000000000", "5", "Secondary Variable", "Temperature", "°C (degrees Celsius)"},
        {"3", "", "0x1200000000", "5", "Loop Current", "Current", "mA (milliamperes)"}};
    const QColor even(0xE0, 0xFA, 0xFE); // devices 0 and 2
    // resultCell and isResultTicked count rows from 1, while grid items count from 0, hence r - 1
    // below.
    for (int r = 1; r <= 3; ++r) {
        const QStringList& row = expected[r - 1];
        QCOMPARE(m_window->resultCell(r, 0), row[0]);
        QVERIFY(m_window->isResultTicked(r));
        for (int c = 2; c <= 3; ++c)
            QCOMPARE(m_window->resultCell(r, c), row[c]);
        // The device name is padded to 32 characters: "DEV" plus 29 spaces.
        QCOMPARE(m_window->resultCell(r, 4), QStringLiteral("DEV") + QString(29, QLatin1Char(' ')));
        // Column 4 (the name) is checked above, so columns 5 to 7 read entries 4 to 6 of the
        // expected list.
        for (int c = 5; c <= 7; ++c)
            QCOMPARE(m_window->resultCell(r, c), row[c - 1]);
        QTableWidgetItem* box = grid()->item(r - 1, 1);
        // The box column keeps one colour whatever the device, and every listed row starts ticked.
        QCOMPARE(box->background().color(), QColor(0xFF, 0xD8, 0xB0));
        QVERIFY(box->flags() & Qt::ItemIsUserCheckable);
        for (int c = 0; c < 8; ++c)
            QVERIFY(!(grid()->item(r - 1, c)->flags() & Qt::ItemIsEditable));
        for (int c = 2; c < 8; ++c)
            QCOMPARE(grid()->item(r - 1, c)->background().color(), even);
    }
    // Devices 0 and 2 are both even; an odd device takes the other colour.
    m_window->Show_Vars(2, {record(1, {{246, 0, 0}}), record(2, {{246, 0, 0}})});
    // Grid row 1 comes from device index 1, the odd one.
    QCOMPARE(grid()->item(1, 2)->background().color(), QColor(0xA8, 0xFF, 0xA8));
}

void TestScanWindow::emptyGrid_data() {
    QTest::addColumn<int>("numDevices");
    QTest::addColumn<QVector<QByteArray>>("devices");
    // -1 skips Show_Vars altogether. A count of 0 with three records shows nothing, so the count
    // and not the record list decides the rows.
    QTest::newRow("before any scan") << -1 << QVector<QByteArray>();
    QTest::newRow("no device") << 0 << threeDevices();
    QTest::newRow("no listed variable")
        << 2 << QVector<QByteArray>{record(1, {{0, 0, 0}}), record(2, {})};
}

void TestScanWindow::emptyGrid() {
    QFETCH(int, numDevices);
    QFETCH(QVector<QByteArray>, devices);
    if (numDevices >= 0) {
        // The grid is filled first, so the test proves it is cleared and not merely left in its
        // initial state.
        m_window->Show_Vars(3, threeDevices());
        m_window->Show_Vars(numDevices, devices);
    }
    QCOMPARE(m_window->resultRowCount(), 1);
    QCOMPARE(m_window->resultCell(1, 0), QStringLiteral("1"));
    QTableWidgetItem* box = grid()->item(0, 1);
    QCOMPARE(box->checkState(), Qt::Unchecked);
    QCOMPARE(box->background().color(), QColor(0xFF, 0xD8, 0xB0));
    for (int c = 2; c < 8; ++c) {
        QCOMPARE(m_window->resultCell(1, c), QString());
        QCOMPARE(grid()->item(0, c)->background().color(), QColor(Qt::white));
        QVERIFY(!(grid()->item(0, c)->flags() & Qt::ItemIsEditable));
    }
    // The placeholder is not a result: Select All leaves it unticked.
    m_window->Show_Form(3);
    find<QPushButton>("Btn_SelectAll")->click();
    QVERIFY(!m_window->isResultTicked(1));
}

void TestScanWindow::selectionBoxes() {
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->Show_Vars(3, threeDevices());
    m_window->Show_Form(3);
    find<QPushButton>("Btn_UnSelectAll")->click();
    for (int r = 1; r <= 3; ++r)
        QVERIFY(!m_window->isResultTicked(r));
    // A click in the middle of the box cell ticks it; a second clears it.
    const QRect cell = grid()->visualItemRect(grid()->item(1, 1));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(m_window->isResultTicked(2));
    QVERIFY(!m_window->isResultTicked(1));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!m_window->isResultTicked(2));
    find<QPushButton>("Btn_SelectAll")->click();
    for (int r = 1; r <= 3; ++r)
        QVERIFY(m_window->isResultTicked(r));
}

void TestScanWindow::copiesTheSelectedBlock() {
    m_window->show();
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_window->Show_Vars(3, threeDevices());
    m_window->Show_Form(3);
    // Unticks row 2 directly so that the copied block shows N for it.
    grid()->item(1, 1)->setCheckState(Qt::Unchecked);
    // From row 1's number to row 2's Preamble Count, the selection boxes as Y or N.
    const auto click = [this](int r, int c, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers,
                          grid()->visualItemRect(grid()->item(r - 1, c)).center());
    };
    click(1, 0, {});
    // A click and then a shift-click select the rectangle from row 1, column 0 to row 2, column 3.
    click(2, 3, Qt::ShiftModifier);
    // Cleared so that stale clipboard text cannot satisfy the comparison.
    QApplication::clipboard()->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("1\tY\t0x1000000000\t5\n2\tN\t0x1000000000\t5"));
    // The second block lies within row 3, columns 5 to 7, and its text differs from the first, so
    // no clear is needed.
    click(3, 5, {});
    click(3, 7, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Loop Current\tCurrent\tmA (milliamperes)"));
}

// The result grid uses its whole width: no empty band at its right and no horizontal scroll
// bar; where there is room every column shows its title and its widest cell whole, and no
// column is ever narrower than its first width.
void TestScanWindow::columnsShareTheGridWidth_data() {
    QTest::addColumn<int>("numDevices"); // -1: no scan yet
    QTest::addColumn<QVector<QByteArray>>("devices");
    QTest::addColumn<bool>("room"); // the grid can show every cell whole
    auto device = [](const QByteArray& name, const QVector<DeviceRecord::Entry>& entries) {
        DeviceRecord::Fields f;
        // Only the name and entries vary between these devices; the first address byte and
        // preamble count stay fixed.
        f.address[0] = 0x26;
        f.preambles = 5;
        f.name = name;
        f.entries = entries;
        return DeviceRecord::build(f);
    };
    QTest::newRow("empty grid") << -1 << QVector<QByteArray>() << true;
    QTest::newRow("short texts") << 3 << threeDevices() << true;
    QTest::newRow("texts wider than the first widths")
        << 2
        << QVector<QByteArray>{device("Flow transmitter FT-204", {{246, 66, 17}, {245, 84, 39}}),
                               device("Level LT-7", {{249, 69, 45}})}
        << true;
    // A 32-character name of wide letters cannot fit, so only the first four columns are held to
    // their size hints.
    QTest::newRow("more than the grid holds")
        << 1 << QVector<QByteArray>{device(QByteArray(32, 'W'), {{249, 83, 59}, {246, 99, 145}})}
        << false;
    QVector<DeviceRecord::Entry> many;
    const quint8 units[] = {7, 8, 11, 12, 32, 33, 39, 57, 58};
    // Thirty entries cycle through nine variants, giving more rows than the grid shows at once.
    for (int k = 0; k < 30; ++k)
        many.append({quint8(242 + k % 9), quint8(64 + k % 9), units[k % 9]});
    QTest::newRow("rows below the fold") << 1 << QVector<QByteArray>{device("Multi", many)} << true;
}

void TestScanWindow::columnsShareTheGridWidth() {
    QFETCH(int, numDevices);
    QFETCH(QVector<QByteArray>, devices);
    QFETCH(bool, room);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // What the worker does at the end of a scan.
    if (numDevices >= 0)
        m_window->Show_Vars(numDevices, devices);
    m_window->Show_Form(3);
    QCoreApplication::processEvents();

    QTableWidget* asg = grid();
    QHeaderView* header = asg->horizontalHeader();
    // The columns fill the viewport exactly: a shorter header would leave a band, a longer one
    // would need scrolling.
    QCOMPARE(header->length(), asg->viewport()->width());
    QVERIFY(!asg->horizontalScrollBar()->isVisible());
    const int firstWidths[8] = {40, 50, 120, 120, 160, 120, 120, 120};
    // The grid's own measure of what a column's cells need.
    const QAbstractItemView* view = asg;
    for (int c = 0; c < 8; ++c) {
        const int width = asg->columnWidth(c);
        QVERIFY2(width >= firstWidths[c], qPrintable(QString::number(c)));
        // Without room, columns from 4 on may be squeezed below their content, but never below
        // their first widths.
        if (room || c < 4) {
            QVERIFY2(width >= header->sectionSizeHint(c), qPrintable(QString::number(c)));
            QVERIFY2(width >= view->sizeHintForColumn(c),
                     qPrintable(QStringLiteral("column %1: %2 < %3")
                                    .arg(c)
                                    .arg(width)
                                    .arg(view->sizeHintForColumn(c))));
        }
    }
}

void TestScanWindow::pastedAddressFillsTheParts_data() {
    QTest::addColumn<bool>("byMenu"); // else Ctrl+V
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("Ctrl+V") << false << "10.20.30.40" << QStringList{"10", "20", "30", "40"};
    QTest::newRow("context menu") << true << "127.0.0.1\n" << QStringList{"127", "0", "0", "1"};
    // Text that is not a whole address is pasted as it is into the first part, replacing its
    // selected "192"; the other parts keep their texts.
    QTest::newRow("no address") << false << "10.20" << QStringList{"10.20", "168", "2", "107"};
}

void TestScanWindow::pastedAddressFillsTheParts() {
    QFETCH(bool, byMenu);
    QFETCH(QString, pasted);
    m_window->show();
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // The window opens with the first part focused and its text selected.
    QLineEdit* first = find<QLineEdit>("E_Discovery_IP1");
    QCOMPARE(QApplication::focusWidget(), first);
    // The menu row pastes through the line edit's context menu; the others use Ctrl+V on the focus
    // widget.
    if (byMenu)
        Typing::pasteByContextMenu(first, pasted);
    else
        Typing::pasteIntoFocus(pasted);
    QCoreApplication::processEvents();
    QStringList parts;
    for (int i = 1; i <= 4; ++i)
        parts << m_window->findChild<QLineEdit*>(QStringLiteral("E_Discovery_IP%1").arg(i))->text();
    QTEST(parts, "after");
}

void TestScanWindow::okHandsTheResultsToTheEditor() {
    // Starts at -1 so that a dialog that never returns cannot pass as accepted.
    int result = -1;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, m_window, &QDialog::reject);
    // Rejects the dialog after 20 s so that a hung exec still ends; the guard check after exec
    // shows that OK, not the timeout, closed it.
    guard.start(20000);
    // Queued with zero delay, so it runs inside exec's event loop once the dialog is up, which
    // must be in the start view.
    QTimer::singleShot(0, m_window, [this] {
        QCOMPARE(m_window->currentView(), 1);
        m_window->Show_Vars(3, threeDevices());
        m_window->Show_Form(3);
        find<QPushButton>("Btn_UnSelectAll")->click();
        // Leaves only grid row 2, result row 3, ticked before OK.
        grid()->item(2, 1)->setCheckState(Qt::Checked);
        find<QPushButton>("Btn_OK")->click();
    });
    result = m_window->exec();
    QVERIFY(guard.isActive());
    QCOMPARE(result, int(QDialog::Accepted));
    // Accepting drops the worker but keeps the device count and the rows with their ticks, and the
    // name cell stays padded to 32 characters.
    QVERIFY(!m_window->worker());
    QCOMPARE(m_window->lastDeviceCount(), 3);
    QCOMPARE(m_window->resultRowCount(), 3);
    QVERIFY(!m_window->isResultTicked(1));
    QVERIFY(m_window->isResultTicked(3));
    QCOMPARE(m_window->resultCell(3, 5), QStringLiteral("Loop Current"));
    QCOMPARE(m_window->resultCell(3, 4).size(), 32);
}

void TestScanWindow::reopeningShowsTheStartView() {
    m_window->show();
    // Showing the dialog creates its worker.
    QVERIFY(m_window->worker());
    m_window->Show_Vars(3, threeDevices());
    m_window->Show_Form(3);
    m_window->reject();
    QVERIFY(!m_window->worker());
    // Rejecting also drops the worker and keeps the count of the last scan.
    QCOMPARE(m_window->lastDeviceCount(), 3);

    m_window->show();
    QVERIFY(m_window->worker());
    // Reopening starts a new worker and returns to the start view, so OK is hidden.
    QCOMPARE(m_window->currentView(), 1);
    QVERIFY(!find<QPushButton>("Btn_OK")->isVisible());
    // The rows of the earlier scan are kept, hidden.
    QCOMPARE(m_window->resultRowCount(), 3);
    // Closed from the start view, the count is the new worker's, which has scanned nothing.
    m_window->reject();
    QCOMPARE(m_window->lastDeviceCount(), 0);
}

void TestScanWindow::mainWindowCreatesItFirstAndRetextsIt() {
    QTemporaryDir dir;
    Workspace ws(dir.path());
    ScriptedMessages messages;
    // A main window on its own temporary workspace, with no default texts set, independent of the
    // test's dialog.
    TFQuorvinFirmWare main(ws, messages);
    main.createWindows();
    TFHART_Scan* scan = main.hartScanWindow();
    QVERIFY(scan);
    QDialog* firstWindow = nullptr;
    // QObject keeps children in creation order, so the first QDialog child is the first dialog
    // createWindows made.
    for (QObject* child : main.children()) {
        if ((firstWindow = qobject_cast<QDialog*>(child)))
            break;
    }
    QCOMPARE(firstWindow, scan);
    ws.Lang_Texts.applyLanguageText(QStringLiteral("STR1615 = Avvia\n"));
    // Change_Language on the main window re-texts the scan dialog too.
    main.Change_Language();
    QCOMPARE(scan->findChild<QPushButton*>(QStringLiteral("Btn_StartScan"))->text(),
             QStringLiteral("Avvia"));
}

QTEST_MAIN(TestScanWindow)
#include "tst_ScanWindow.moc"
