#include "common/Workspace.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableModel.h"
#include "hart/HartVariableView.h"
#include "hart/UHARTVariables.h"

#include "ScriptedMessages.h"
#include "TestFiles.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using Table = HartVariableTable;

namespace {

const QByteArray TwoRowsFile =
    "<HART><HART_Variables>"
    "<row Enable=\"Y\" Device_Address=\"0x0000000001\" Preamble_Count=\"5\" Var_Cmd_Type=\"Var\" "
    "Var_Cmd_Number=\"246\" Cmd_Params=\"\" Position=\"0\" Swap=\"N\" ConvInt=\"N\" "
    "Var_Operation=\"None\" TimeOut=\"100\" Mnemonic=\"var row\"/>"
    "<row Enable=\"Y\" Device_Address=\"0x0000000002\" Preamble_Count=\"5\" "
    "Var_Cmd_Type=\"Command\" Var_Cmd_Number=\"3\" Cmd_Params=\"0a\" Position=\"4\" Swap=\"N\" "
    "ConvInt=\"N\" Var_Operation=\"\" TimeOut=\"100\" Mnemonic=\"command row\"/>"
    "</HART_Variables></HART><!--SW_VERSION = 1.001-->";

const QByteArray Titles = "Enable,Device Address,Preamble Count,Type,Var/Cmd Number,Params,"
                          "Position,Swap,Conv Int,Operations,TimeOut,Mnemonic\r\n";

} // namespace

// The HART editor's context menu (CSV export and import) and the question before OK drops
// rows below an empty Device Address.
class TestHartCsvWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rightClickExports();
    void menuKeyImportsAfterAsking();
    void importIntoEmptyGridDoesNotAsk();
    void importFormatFaultLeavesGrid();
    void gapQuestionOnOk();

private:
    HartVariableView* grid() const { return m_window->grid(); }
    HartVariableModel* model() const { return m_window->model(); }
    QModelIndex cell(int r, int c) const { return model()->index(r - 1, c); }
    QString cellText(int r, int c) const { return model()->data(cell(r, c)).toString(); }
    QPushButton* button(const char* name) const {
        return m_window->findChild<QPushButton*>(QLatin1String(name));
    }
    void open() {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    // Opens the grid's context menu with open(), checks its items and picks item (0 or 1)
    // with the arrow keys and Enter, as a person does.
    void pickFromContextMenu(int item, const std::function<void()>& openMenu);
    void rightClickCell(int r, int c);
    void pressMenuKey();

    QTemporaryDir m_dir;
    Workspace* m_ws = nullptr;
    ScriptedMessages m_messages;
    TFHARTVariables* m_window = nullptr;
    QStringList m_menuItems;
};

void TestHartCsvWindow::init() {
    m_ws = new Workspace(m_dir.path());
    m_ws->setupFolders();
    m_ws->Lang_Texts.Set_Default_Texts();
    m_ws->Path_Project = m_dir.filePath(QStringLiteral("PROJECTS/P1"));
    QDir().mkpath(m_ws->Path_Project);
    m_ws->Set_Files();
    QVERIFY(TestFiles::write(m_ws->File_HART_Variables, TwoRowsFile));
    m_messages = ScriptedMessages();
    m_window = new TFHARTVariables(*m_ws, m_messages, nullptr);
    m_menuItems.clear();
}

void TestHartCsvWindow::cleanup() {
    delete m_window;
    m_window = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

void TestHartCsvWindow::pickFromContextMenu(int item, const std::function<void()>& openMenu) {
    m_menuItems.clear();
    bool picked = false;
    QTimer guard;
    guard.setInterval(20);
    connect(&guard, &QTimer::timeout, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || picked)
            return;
        picked = true;
        for (QAction* a : menu->actions())
            m_menuItems << a->text();
        for (int i = 0; i <= item; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    guard.start();
    QTimer::singleShot(5000, this, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    openMenu();
    QTRY_VERIFY(picked);
    QTest::qWait(0);
    QCOMPARE(m_menuItems, (QStringList{m_ws->Lang_Texts[1255], m_ws->Lang_Texts[1256]}));
}

void TestHartCsvWindow::rightClickCell(int r, int c) {
    // Through the window, as the platform delivers a right click: press and release.
    const QPoint at = grid()->viewport()->mapTo(m_window, grid()->visualRect(cell(r, c)).center());
    QTest::mousePress(m_window->windowHandle(), Qt::RightButton, {}, at);
    QTest::mouseRelease(m_window->windowHandle(), Qt::RightButton, {}, at);
}

void TestHartCsvWindow::pressMenuKey() {
    // The X11 platform turns the menu key into a keyboard context menu event for the focus
    // widget, at its centre; the offscreen platform does not, so the test sends that event.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid()));
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Menu);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, grid()->rect().center(),
                            grid()->mapToGlobal(grid()->rect().center()));
    QApplication::sendEvent(grid(), &event);
}

void TestHartCsvWindow::rightClickExports() {
    open();
    const QString target = m_dir.filePath(QStringLiteral("out.csv"));
    m_messages.saveAnswers << target;
    pickFromContextMenu(0, [&] { rightClickCell(2, Table::ColMnemonic); });
    QCOMPARE(m_messages.shown, (QStringList{"save: " + m_ws->Path_Project + "|HART_Variables.csv|" +
                                            m_ws->Lang_Texts[1257]}));
    QCOMPARE(TestFiles::read(target),
             "\xEF\xBB\xBF" + Titles +
                 "Y,0x0000000001,5,Var,246,,0,N,N,None,100,var row\r\n"
                 "Y,0x0000000002,5,Command,3,0a,4,N,N,,100,command row\r\n");
    QCOMPARE(TestFiles::read(m_ws->File_HART_Variables), TwoRowsFile);

    // Cancelled: nothing written.
    QVERIFY(QFile::remove(target));
    pickFromContextMenu(0, [&] { rightClickCell(1, 1); });
    QVERIFY(!QFile::exists(target));
}

void TestHartCsvWindow::menuKeyImportsAfterAsking() {
    const QString csv = m_dir.filePath(QStringLiteral("in.csv"));
    QVERIFY(TestFiles::write(csv, Titles + "y,0x7,6,Var Burst,1,,8,y,n,x 10,50,\"new, one\"\n"
                                           "N,0x8,5,Command,,,,N,N,,,\n"));
    open();
    m_messages.openAnswers << csv << csv;
    m_messages.answers << false << true;

    // No: the grid keeps its rows.
    pickFromContextMenu(1, [&] { pressMenuKey(); });
    QCOMPARE(m_messages.shown,
             (QStringList{"open: " + m_ws->Path_Project + "|" + m_ws->Lang_Texts[1257],
                          "confirm: " + m_ws->Lang_Texts[1258]}));
    QCOMPARE(cellText(1, Table::ColMnemonic), QStringLiteral("var row"));

    // Yes: the file's rows replace every row, editability follows the new types.
    pickFromContextMenu(1, [&] { pressMenuKey(); });
    QCOMPARE(m_messages.shown.size(), 4);
    QCOMPARE(cellText(1, Table::ColMnemonic), QStringLiteral("new, one"));
    QCOMPARE(cellText(1, Table::ColType), QStringLiteral("Var Burst"));
    QCOMPARE(model()->data(cell(1, Table::ColSwap), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model()->data(cell(2, Table::ColEnable), Qt::CheckStateRole).toInt(),
             int(Qt::Unchecked));
    QVERIFY(model()->flags(cell(2, Table::ColParams)) & Qt::ItemIsEditable);
    QVERIFY(!(model()->flags(cell(1, Table::ColParams)) & Qt::ItemIsEditable));
    QCOMPARE(cellText(3, Table::ColDeviceAddress), QString());
    QCOMPARE(TestFiles::read(m_ws->File_HART_Variables), TwoRowsFile); // written only on OK

    // OK saves the imported table.
    button("Btn_OK")->click();
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    Table expected;
    QVERIFY(HartCsv::readFile(csv, expected).ok());
    QCOMPARE(TestFiles::read(m_ws->File_HART_Variables), HartVariableFile::toXml(expected));
}

void TestHartCsvWindow::importIntoEmptyGridDoesNotAsk() {
    QVERIFY(QFile::remove(m_ws->File_HART_Variables));
    const QString csv = m_dir.filePath(QStringLiteral("in.csv"));
    QVERIFY(TestFiles::write(csv, Titles + "Y,0x7,6,Var,1,,8,N,N,None,50,ok\n"
                                           "Y,0x7,6,Var,1,,2000,N,N,None,50,too far\n"));
    open();
    m_messages.openAnswers << csv;
    pickFromContextMenu(1, [&] { rightClickCell(5, 3); });
    QCOMPARE(m_messages.shown.size(), 1); // the open dialog only
    QCOMPARE(cellText(2, Table::ColMnemonic), QStringLiteral("too far"));

    // Rule faults wait for OK, as for typed rows.
    button("Btn_OK")->click();
    QCOMPARE(m_messages.last(), "error: Error row 2" + m_ws->Lang_Texts[1246] + "1440");
    QVERIFY(m_window->isVisible());
    QVERIFY(!QFile::exists(m_ws->File_HART_Variables));
}

void TestHartCsvWindow::importFormatFaultLeavesGrid() {
    const QString csv = m_dir.filePath(QStringLiteral("bad.csv"));
    QVERIFY(TestFiles::write(csv, Titles + "Y,0x7,6,Var,1,,8,N,N,None,50,a\n"
                                           "Y,0x7,6,var,1,,8,N,N,None,50,b\n"));
    open();
    m_messages.openAnswers << csv;
    pickFromContextMenu(1, [&] { pressMenuKey(); });
    QCOMPARE(m_messages.shown.size(), 2);
    QCOMPARE(m_messages.last(), "error: " + m_ws->Lang_Texts[1259] + "\n" +
                                    QDir::toNativeSeparators(csv) +
                                    "\nline 3: column 4 (Type): \"var\" is not empty or one of "
                                    "Var, Var Burst, Command");
    QCOMPARE(cellText(1, Table::ColMnemonic), QStringLiteral("var row"));
    QCOMPARE(cellText(2, Table::ColMnemonic), QStringLiteral("command row"));

    // A file that cannot be read at all: the same lead line, the file once, the reason.
    m_messages.openAnswers << m_dir.path();
    pickFromContextMenu(1, [&] { pressMenuKey(); });
    QCOMPARE(m_messages.last(), "error: " + m_ws->Lang_Texts[1259] + "\n" +
                                    QDir::toNativeSeparators(m_dir.path()) + "\nIs a directory");
    QCOMPARE(cellText(1, Table::ColMnemonic), QStringLiteral("var row"));
}

void TestHartCsvWindow::gapQuestionOnOk() {
    open();
    // Insert Row on row 2 leaves row 2 empty between the two rules.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(cell(2, Table::ColDeviceAddress)).center());
    button("Btn_InsRow")->click();
    m_messages.answers << false << true;
    button("Btn_OK")->click();
    const QString question = "confirm: " + m_ws->Lang_Texts[1260].arg(2).arg(1);
    QCOMPARE(m_messages.shown, QStringList{question});
    QVERIFY(question.contains("Row 2 has no Device Address, so the rows below it will not be "
                              "saved (1 of them"));
    QVERIFY(m_window->isVisible());
    QCOMPARE(cellText(3, Table::ColMnemonic), QStringLiteral("command row"));
    QCOMPARE(TestFiles::read(m_ws->File_HART_Variables), TwoRowsFile);

    // The export asks the same, and No writes nothing.
    const QString csv = m_dir.filePath(QStringLiteral("gap.csv"));
    m_messages.saveAnswers << csv;
    m_messages.answers.prepend(false);
    pickFromContextMenu(0, [&] { rightClickCell(3, Table::ColMnemonic); });
    QCOMPARE(m_messages.shown.mid(2), QStringList{question});
    QVERIFY(!QFile::exists(csv));
    m_messages.shown.clear();

    // Yes saves as before: up to the first row without Device Address.
    button("Btn_OK")->click();
    QCOMPARE(m_messages.shown, QStringList{question});
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    Table expected;
    QVERIFY(HartVariableFile::loadXml(TwoRowsFile, expected).ok());
    expected.row(2) = HartVariableRow();
    QCOMPARE(TestFiles::read(m_ws->File_HART_Variables), HartVariableFile::toXml(expected));
}

QTEST_MAIN(TestHartCsvWindow)
#include "tst_HartCsvWindow.moc"
