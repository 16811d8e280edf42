#include "common/Workspace.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableModel.h"
#include "hart/HartVariableView.h"
#include "hart/UHARTVariables.h"

#include "HartTwoRows.h"
#include "ScriptedMessages.h"
#include "TestFiles.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using Table = HartVariableTable;

namespace {

const QByteArray Titles = "Enable,Device Address,Preamble Count,Type,Var/Cmd Number,Params,"
                          "Position,Swap,Conv Int,Operations,TimeOut,Mnemonic\r\n";

} // namespace

// The HART editor's context menu (CSV export and import), the question before OK drops
// rows below an empty Device Address, and the editor's messages in the shipped languages.
class TestHartCsvWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rightClickExports();
    void exportOffersBothSeparators_data();
    void exportOffersBothSeparators();
    void menuKeyImportsAfterAsking();
    void importChecksRulesBeforeReplacing();
    void csvButtons_data();
    void csvButtons();
    void importFormatFaultLeavesGrid();
    void importFaultsInTheUsersLanguage_data();
    void importFaultsInTheUsersLanguage();
    void importTakesTheGridsTitles_data();
    void importTakesTheGridsTitles();
    void gapQuestionOnOk();
    void deleteQuestionIsASentence_data();
    void deleteQuestionIsASentence();
    void germanPasteIsNotInsert();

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
    // Makes the window anew for a user of language, with the shipped language files in the
    // workspace's LANGUAGE folder, as at a start with that language.
    void reopenIn(const QString& language);
    QString exportFilters() const { return m_ws->Lang_Texts[1262] + ";;" + m_ws->Lang_Texts[1263]; }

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
    QTimer::singleShot(15000, this, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    // After a menu or message closes, the window system gives the window back its activation;
    // under Wine that can come late, so the test waits for it as a person would.
    QApplication::setActiveWindow(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == m_window, 10000);
    openMenu();
    QTRY_VERIFY_WITH_TIMEOUT(picked, 15000);
    QTest::qWait(0);
    // The grid's editing entries (undo, copy, ...) follow the CSV ones and Check table.
    QCOMPARE(m_menuItems.mid(0, 3),
             (QStringList{m_ws->Lang_Texts[1255], m_ws->Lang_Texts[1256], m_ws->Lang_Texts[1290]}));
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
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(grid()), 10000);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Menu);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, grid()->rect().center(),
                            grid()->mapToGlobal(grid()->rect().center()));
    QApplication::sendEvent(grid(), &event);
}

void TestHartCsvWindow::reopenIn(const QString& language) {
    delete m_window;
    for (const char* shipped : {"English.lng", "Deutsch.lng", "Italiano.lng"}) {
        const QString name = QLatin1String(shipped);
        QVERIFY(TestFiles::write(m_ws->Path_Language + '/' + name,
                                 TestFiles::read(QStringLiteral(QUORVIN_LANGUAGE_DIR "/") + name)));
    }
    m_ws->Language_Name = language;
    m_ws->loadLanguage();
    QCOMPARE(m_ws->Language_Name, language);
    m_window = new TFHARTVariables(*m_ws, m_messages, nullptr);
}

void TestHartCsvWindow::rightClickExports() {
    open();
    const QString target = m_dir.filePath(QStringLiteral("out.csv"));
    m_messages.saveAnswers << target;
    pickFromContextMenu(0, [&] { rightClickCell(2, Table::ColMnemonic); });
    QCOMPARE(m_messages.shown, (QStringList{"save: " + m_ws->Path_Project + "|HART_Variables.csv|" +
                                            exportFilters() + "|" + m_ws->Lang_Texts[1262]}));
    QCOMPARE(TestFiles::read(target),
             "\xEF\xBB\xBF" + Titles +
                 "Y,0x0000000001,5,Var,246,,0,N,N,None,100,var row\r\n"
                 "Y,0x0000000002,5,Command,3,0a,4,N,N,,100,command row\r\n");
    QCOMPARE(TestFiles::read(m_ws->File_HART_Variables), TwoRowsFile);

    // Cancelled: nothing written.
    QVERIFY(QFile::remove(target));
    pickFromContextMenu(0, [&] { rightClickCell(1, 1); });
    QVERIFY(!QFile::exists(target));

    // Over an existing file it asks first: No keeps the file, Yes replaces it.
    QVERIFY(TestFiles::write(target, "kept"));
    for (bool yes : {false, true}) {
        m_messages.shown.clear();
        m_messages.saveAnswers << target;
        m_messages.answers << yes;
        pickFromContextMenu(0, [&] { rightClickCell(1, 1); });
        QCOMPARE(
            m_messages.shown.value(1),
            QStringLiteral("confirm: File already exists! Do you want to overwrite the file?"));
        QCOMPARE(TestFiles::read(target) == "kept", !yes);
    }
}

void TestHartCsvWindow::exportOffersBothSeparators_data() {
    // The language in use, the file type the user picks (none: the one shown first; the real
    // dialog names it without its pattern), the text of the type shown first, and the
    // separator written.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<int>("shownFirst");
    QTest::addColumn<QByteArray>("separator");
    QTest::newRow("English keeps the comma") << "English"
                                             << "" << 1262 << QByteArray(",");
    QTest::newRow("Deutsch starts with the semicolon") << "Deutsch"
                                                       << "" << 1263 << QByteArray(";");
    QTest::newRow("Italiano starts with the semicolon") << "Italiano"
                                                        << "" << 1263 << QByteArray(";");
    QTest::newRow("Italiano picks the comma") << "Italiano"
                                              << "CSV, virgola (*.csv)" << 1263 << QByteArray(",");
    QTest::newRow("English picks the semicolon, named without its pattern")
        << "English"
        << "CSV, semicolon (decimal-comma spreadsheets)" << 1262 << QByteArray(";");
    QTest::newRow("Deutsch picks the comma, named without its pattern")
        << "Deutsch"
        << "CSV, Komma" << 1263 << QByteArray(",");
}

void TestHartCsvWindow::exportOffersBothSeparators() {
    QFETCH(QString, language);
    QFETCH(QString, picked);
    QFETCH(int, shownFirst);
    QFETCH(QByteArray, separator);
    reopenIn(language);
    open();
    const QString target = m_dir.filePath(QStringLiteral("out.csv"));
    QFile::remove(target);
    m_messages.saveAnswers << target;
    if (!picked.isEmpty())
        m_messages.saveFilterAnswers << picked;
    pickFromContextMenu(0, [&] { rightClickCell(1, Table::ColMnemonic); });
    QCOMPARE(m_messages.shown, (QStringList{"save: " + m_ws->Path_Project + "|HART_Variables.csv|" +
                                            exportFilters() + "|" + m_ws->Lang_Texts[shownFirst]}));
    for (int filter : {1262, 1263})
        QVERIFY(m_ws->Lang_Texts[filter].endsWith("(*.csv)"));
    const QList<QByteArray> lines = TestFiles::read(target).split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0) + '\n', "\xEF\xBB\xBF" + QByteArray(Titles).replace(',', separator));
    QCOMPARE(lines.at(2), QByteArray("Y,0x0000000002,5,Command,3,0a,4,N,N,,100,command row\r")
                              .replace(',', separator));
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

void TestHartCsvWindow::importChecksRulesBeforeReplacing() {
    const QString csv = m_dir.filePath(QStringLiteral("in.csv"));
    QVERIFY(TestFiles::write(csv, Titles + "Y,0x7,6,Var,1,,8,N,N,None,50,ok\n"
                                           "Y,0x7,6,Var,1,,2000,N,N,,50,too far\n"));
    open();
    m_messages.openAnswers << csv;
    pickFromContextMenu(1, [&] { rightClickCell(5, 3); });
    // Every fault with its line, as import-csv prints them; nothing replaced, nothing asked.
    const LangTexts& t = m_ws->Lang_Texts;
    QCOMPARE(m_messages.shown.size(), 2);
    QCOMPARE(m_messages.last(), "error: " + t[1259] + "\n" + QDir::toNativeSeparators(csv) +
                                    "\nline 3: Error row 2" + t[1246] +
                                    "1440\nline 3: Error row 2" + t[1247] + "\n" + t[1294]);
    QCOMPARE(cellText(1, Table::ColMnemonic), QStringLiteral("var row"));
    QCOMPARE(cellText(3, Table::ColMnemonic), QString());

    // Corrected, into an empty grid: taken without a question, and OK saves it.
    QVERIFY(TestFiles::write(csv, Titles + "Y,0x7,6,Var,1,,8,N,N,None,50,ok\n"
                                           "Y,0x7,6,Var,1,,20,N,N,None,50,near\n"));
    QVERIFY(QFile::remove(m_ws->File_HART_Variables));
    delete m_window;
    m_window = new TFHARTVariables(*m_ws, m_messages, nullptr);
    open();
    m_messages.shown.clear();
    m_messages.openAnswers << csv;
    pickFromContextMenu(1, [&] { rightClickCell(5, 3); });
    QCOMPARE(m_messages.shown.size(), 1); // the open dialog only
    QCOMPARE(cellText(2, Table::ColMnemonic), QStringLiteral("near"));
    QTest::mouseClick(button("Btn_OK"), Qt::LeftButton);
    HartVariableTable saved;
    QVERIFY(HartVariableFile::load(m_ws->File_HART_Variables, saved).ok());
    QCOMPARE(saved.row(2).position, QStringLiteral("20"));
}

void TestHartCsvWindow::csvButtons_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("Deutsch") << "Deutsch";
    QTest::newRow("Italiano") << "Italiano";
}

void TestHartCsvWindow::csvButtons() {
    QFETCH(QString, language);
    reopenIn(language);
    open();
    const LangTexts& t = m_ws->Lang_Texts;
    // Right of Scan, in the room the button band had: no other control moved.
    const struct {
        const char* name;
        int x;
        int caption;
        int accessible;
    } buttons[] = {{"Btn_ExportCsv", 842, 1173, 1255}, {"Btn_ImportCsv", 960, 1174, 1256}};
    for (const auto& b : buttons) {
        QPushButton* pb = button(b.name);
        QVERIFY2(pb, b.name);
        QCOMPARE(pb->geometry(), QRect(b.x, 6, 110, 28));
        QCOMPARE(pb->text(), t[b.caption]);
        QCOMPARE(pb->toolTip(), t[b.caption + 2]);
        QCOMPARE(pb->accessibleName(), t[b.accessible]);
        QVERIFY2(pb->fontMetrics().horizontalAdvance(pb->text()) < pb->width() - 8,
                 qPrintable(pb->text()));
    }
    QCOMPARE(button("Btn_Scan")->geometry(), QRect(724, 6, 110, 28));
    QCOMPARE(m_window->size(), QSize(1150, 337));

    // Export: a name typed without a suffix gets ".csv".
    const QString typed = m_dir.filePath(QStringLiteral("plant"));
    QFile::remove(typed + ".csv");
    m_messages.saveAnswers << typed;
    QTest::mouseClick(button("Btn_ExportCsv"), Qt::LeftButton);
    QVERIFY(!QFile::exists(typed));
    QVERIFY(TestFiles::read(typed + ".csv").contains("command row"));

    // Import: the file just written comes back after the question.
    model()->setData(cell(1, Table::ColMnemonic), QStringLiteral("changed"));
    m_messages.openAnswers << typed + ".csv";
    m_messages.answers << true;
    QTest::mouseClick(button("Btn_ImportCsv"), Qt::LeftButton);
    QCOMPARE(m_messages.last(), "confirm: " + t[1258]);
    QCOMPARE(cellText(1, Table::ColMnemonic), QStringLiteral("var row"));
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

void TestHartCsvWindow::importFaultsInTheUsersLanguage_data() {
    // Every reason comes from the text table: the reader's, the bounded reader's and the
    // system's.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("csv"); // "folder": a folder, "large": over the bound
    QTest::addColumn<QString>("reason");
    const QByteArray row = "Y,0x7,6,Var,1,,8,N,N,None,50,a\n";
    QTest::newRow("Deutsch, Type")
        << "Deutsch" << QByteArray(Titles + row + "Y,0x7,6,var,1,,8,N,N,None,50,b\n")
        << "Zeile 3: Spalte 4 (Typ): \"var\" ist weder leer noch eines von Var, Var Burst, "
           "Command";
    QTest::newRow("Deutsch, quote not closed")
        << "Deutsch" << QByteArray(Titles + row + "Y,0x7,6,Var,1,,8,N,N,None,50,\"b\n")
        << "Zeile 3: Spalte 12 (Kurzname): ein Feld in Anführungszeichen wird nicht geschlossen";
    QTest::newRow("Italiano, field count")
        << "Italiano" << QByteArray(Titles + row + "Y,0x7,6,Var,1,,8,N,N,None,50,b,c\n")
        << "riga 3: la riga ha 13 campi invece di 12";
    QTest::newRow("Italiano, one field") << "Italiano" << QByteArray(Titles + row + "\n" + row)
                                         << "riga 3: la riga ha 1 campo invece di 12";
    QTest::newRow("Deutsch, too large")
        << "Deutsch" << QByteArray("large")
        << "die Datei ist größer als 8 MB; eine Tabelle mit 100 Zeilen ist viel kleiner";
    QTest::newRow("Italiano, a folder") << "Italiano" << QByteArray("folder") << "È una cartella";
    QTest::newRow("English, as quorvin-cli says it")
        << "English" << QByteArray(Titles + row + "Y,0x7,6,Var,1,,8,N,N,None,50,b,c\n")
        << "line 3: the line has 13 fields instead of 12";
}

void TestHartCsvWindow::importFaultsInTheUsersLanguage() {
    QFETCH(QString, language);
    QFETCH(QByteArray, csv);
    QFETCH(QString, reason);
    reopenIn(language);
    QString file = m_dir.filePath(QStringLiteral("in.csv"));
    if (csv == "folder")
        file = m_dir.path();
    else
        QVERIFY(TestFiles::write(file, csv == "large" ? QByteArray(HartCsv::MaxFileBytes + 1, '\n')
                                                      : csv));
    open();
    m_messages.openAnswers << file;
    pickFromContextMenu(1, [&] { pressMenuKey(); });
    QCOMPARE(m_messages.shown.size(), 2);
    QCOMPARE(m_messages.last(), "error: " + m_ws->Lang_Texts[1259] + "\n" +
                                    QDir::toNativeSeparators(file) + "\n" + reason);
    QCOMPARE(cellText(1, Table::ColMnemonic), QStringLiteral("var row"));
}

void TestHartCsvWindow::importTakesTheGridsTitles_data() {
    // A table exported by a user of another language and edited in a spreadsheet whose title
    // line shows the grid's titles: the titles of every language in the LANGUAGE folder.
    QTest::addColumn<QString>("language"); // of the titles; the window's is English
    QTest::addColumn<QByteArray>("separator");
    QTest::newRow("Deutsch") << "Deutsch" << QByteArray(";");
    QTest::newRow("Italiano") << "Italiano" << QByteArray(",");
}

void TestHartCsvWindow::importTakesTheGridsTitles() {
    QFETCH(QString, language);
    QFETCH(QByteArray, separator);
    reopenIn(QStringLiteral("English"));
    LangTexts titles;
    titles.Set_Default_Texts();
    QVERIFY(titles.Read_Language_File(m_ws->Path_Language + '/' + language + ".lng"));
    QStringList line;
    for (int i : {1215, 1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223, 1224, 1250, 1225})
        line << titles[i];
    QVERIFY(!line.contains(QStringLiteral("Device Address")));
    const QString csv = m_dir.filePath(QStringLiteral("in.csv"));
    QVERIFY(TestFiles::write(
        csv, line.join(QString::fromLatin1(separator)).toUtf8() + "\r\n" +
                 QByteArray("Y,0x7,6,Var,1,,8,N,N,None,50,imported\r\n").replace(',', separator)));
    open();
    m_messages.openAnswers << csv;
    pickFromContextMenu(1, [&] { pressMenuKey(); });
    QCOMPARE(m_messages.shown.size(), 2); // the open dialog and the question before replacing
    QCOMPARE(cellText(1, Table::ColMnemonic), QStringLiteral("imported"));
    QCOMPARE(cellText(2, Table::ColMnemonic), QString());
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

void TestHartCsvWindow::deleteQuestionIsASentence_data() {
    // The question holds the row number where each language puts it (English keeps its
    // wording); a language file made before the question had its own text keeps its older one.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("file"); // the language file, or the shipped one when empty
    QTest::addColumn<QString>("question");
    QTest::newRow("English") << "English" << QByteArray()
                             << "Are you sure to delete the Row number 2";
    QTest::newRow("Deutsch") << "Deutsch" << QByteArray() << "Zeile 2 wirklich löschen?";
    QTest::newRow("Italiano") << "Italiano" << QByteArray()
                              << "Sei sicuro di voler eliminare la riga 2?";
    QTest::newRow("an older language file")
        << "Alt"
        << QByteArray("\xEF\xBB\xBFSTR1248 = \xC2\xB6Supprimer la ligne \xC2\xB6 /#/ then the "
                      "number\r\n")
        << "Supprimer la ligne 2";
}

void TestHartCsvWindow::deleteQuestionIsASentence() {
    QFETCH(QString, language);
    QFETCH(QByteArray, file);
    QFETCH(QString, question);
    if (!file.isEmpty())
        QVERIFY(TestFiles::write(m_ws->Path_Language + '/' + language + ".lng", file));
    reopenIn(language);
    open();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(cell(2, Table::ColDeviceAddress)).center());
    m_messages.answers << false;
    button("Btn_DelRow")->click();
    QCOMPARE(m_messages.shown, QStringList{"confirm: " + question});
    QCOMPARE(cellText(2, Table::ColMnemonic), QStringLiteral("command row"));
}

void TestHartCsvWindow::germanPasteIsNotInsert() {
    // In German spreadsheets "Zeile einfügen" inserts a row: Paste Row must not be called so,
    // nor hint at the verb of Insert Row's hint.
    reopenIn(QStringLiteral("Deutsch"));
    QVERIFY(button("Btn_InsRow")->toolTip().contains(QStringLiteral("einfügen")));
    QVERIFY(button("Btn_PasteRow")->text() != QStringLiteral("Zeile einfügen"));
    QVERIFY2(!button("Btn_PasteRow")->toolTip().contains(QStringLiteral("einfügen")),
             qPrintable(button("Btn_PasteRow")->toolTip()));
}

QTEST_MAIN(TestHartCsvWindow)
#include "tst_HartCsvWindow.moc"
