/*
 * Drives the New and Open configuration dialogs, both standalone and as modal windows opened by
 * the main window's buttons, plus the step-2 editor, over a workspace on a fresh temporary folder.
 * onModal() queues an action that runs inside the dialog's exec() loop once the opening click is
 * under way, and a 10 s guard closes any modal window left open. Results are checked on three
 * things: the Workspace fields (Name_Project, Path_Project, the derived file paths), the
 * ScriptedMessages list of shown errors, and everything(). everything() is a sorted listing of the
 * folder, used to prove that a refused name created nothing.
 */
#include "app/UNew_Project.h"
#include "app/UOpenConf.h"
#include "app/UQuorvinFirmWare.h"
#include "common/Workspace.h"
#include "pargen/UParGen.h"

#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "Typing.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

// The New and Open configuration windows, alone and behind the main window's step 1, and the
// main window's step 2 opening the communication parameters editor.
class TestNewOpen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newRefusesName_data();
    void newRefusesName();
    void newRefusesWhatWindowsCannotHold_data();
    void newRefusesWhatWindowsCannotHold();
    void newCreatesFolderWithBin();
    void newStartsEachShowingEmpty();
    void openListsFoldersAndPreselects_data();
    void openListsFoldersAndPreselects();
    void searchIgnoresCaseOfAsciiLetters_data();
    void searchIgnoresCaseOfAsciiLetters();
    void mainWindowNewAndOpen();
    void nameComesBackAsItIs_data();
    void nameComesBackAsItIs();
    void ctrlClickKeepsOneItemSelected();
    void windowsOpenCentredOnTheScreen_data();
    void windowsOpenCentredOnTheScreen();
    void openWithEmptyListKeepsActiveConfiguration();
    void enterPressesOk_data();
    void enterPressesOk();
    void stepTwoOpensTheEditor();
    void changeOfLanguageRetextsTheWindows();

private:
    // Builds the path by plain concatenation under Path_Projects, so a name is used as it stands,
    // separators and dots included.
    QString projectFolder(const QString& name) const {
        return m_ws->Path_Projects + QLatin1Char('/') + name;
    }
    // Every path below the program folder, to show that nothing was created.
    QStringList everything() const;
    // Runs action on the modal window the next exec() opens; a guard closes it if the action
    // leaves it open, so a test never hangs.
    void onModal(std::function<void(QDialog*)> action);
    std::unique_ptr<TFQuorvinFirmWare> makeMainWindow();
    // Looks up a child by objectName. A missing control aborts the whole run with qFatal rather
    // than letting a null pointer be dereferenced later.
    template <typename T> static T* child(QWidget* window, const char* name) {
        T* widget = window->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    // Clicks through QTest, so the button's clicked() signal fires as it would for a person.
    static void clickIn(QWidget* window, const char* button) {
        QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    }
    // Keys to whichever widget holds the focus: characters as typed, and <Tab>, <Down>,
    // <Return> and <Enter> (the keypad's) as those keys.
    static void press(const QString& keys);

    // All four are created in init() and destroyed in cleanup() for each test. Windows under test
    // receive m_ws and m_messages by reference.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<QTimer> m_guard;
};

void TestNewOpen::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = std::make_unique<Workspace>(m_dir->path());
    // Each test starts with the program folders set up and the built-in texts loaded, so
    // Lang_Texts[n] in the expected messages holds the default strings.
    m_ws->setupFolders();
    m_ws->Lang_Texts.Set_Default_Texts();
    m_messages = std::make_unique<ScriptedMessages>();
    m_guard = std::make_unique<QTimer>();
    m_guard->setSingleShot(true);
    m_guard->setInterval(10000);
    // On time-out, every modal window still open is closed in turn, with a warning naming it. The
    // blocked exec() then returns and the test fails instead of hanging.
    connect(m_guard.get(), &QTimer::timeout, [] {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            qWarning("closing a modal window left open: %s", qPrintable(modal->objectName()));
            modal->close();
        }
    });
}

// Teardown runs in reverse order of creation. The guard goes first, so it cannot fire during
// teardown. The temporary folder goes last, after the workspace that points into it.
void TestNewOpen::cleanup() {
    m_guard.reset();
    m_messages.reset();
    m_ws.reset();
    m_dir.reset();
}

QStringList TestNewOpen::everything() const {
    QStringList paths;
    // Hidden entries and subfolders are included, so even a stray dot-file or an empty folder
    // shows up. The sort makes two listings comparable regardless of iteration order.
    QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

// The guard starts before the click. The zero-time single shot runs at the first event-loop pass,
// which happens inside the dialog's exec(), so activeModalWidget() is the dialog that the click
// opened. If nothing modal is open, the action is skipped with a warning and the test's own checks
// fail.
void TestNewOpen::onModal(std::function<void(QDialog*)> action) {
    m_guard->start();
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog)
            action(dialog);
        else
            qWarning("no modal window is open");
    });
}

std::unique_ptr<TFQuorvinFirmWare> TestNewOpen::makeMainWindow() {
    auto window = std::make_unique<TFQuorvinFirmWare>(*m_ws, *m_messages);
    // The child windows are built before show(), so accessors such as newProjectWindow() and
    // parGenWindow() have windows to return.
    window->createWindows();
    window->show();
    return window;
}

void TestNewOpen::newRefusesName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("text");
    // Each row gives a name and the Lang_Texts index of the error it must cause. Relative,
    // absolute and separator-bearing names, NUL, a plain file's name and a 300-character name all
    // share one index.
    QTest::newRow("empty") << QString() << 107;
    QTest::newRow("existing folder") << "Plant" << 106;
    QTest::newRow("dot") << "." << 105;
    QTest::newRow("dot dot") << ".." << 105;
    QTest::newRow("climbs out") << "../Outside" << 105;
    QTest::newRow("absolute") << QDir::tempPath() + QStringLiteral("/Elsewhere") << 105;
    QTest::newRow("slash inside") << "a/b" << 105;
    QTest::newRow("backslash inside") << "a\\b" << 105;
    QTest::newRow("NUL inside") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << 105;
    QTest::newRow("a plain file of that name") << "notes.txt" << 105;
    QTest::newRow("too long for the file system") << QString(300, QLatin1Char('n')) << 105;
    // The earlier checks come first.
    QTest::newRow("slash and colon") << "a:b/c" << 105;
    // Plant. exists on disk, so it is refused as existing (106) rather than as a name Windows
    // cannot hold, which uses index 111 in the next test.
    QTest::newRow("existing folder Windows cannot hold") << "Plant." << 106;
}

void TestNewOpen::newRefusesName() {
    QFETCH(QString, name);
    QFETCH(int, text);
    QVERIFY(QDir().mkpath(projectFolder(QStringLiteral("Plant"))));
    // Made before such names were refused (Windows takes it for "Plant").
    QVERIFY(QDir().mkpath(projectFolder(QStringLiteral("Plant."))));
    // A plain file named notes.txt is refused with the path error (105), not as an existing
    // folder.
    QVERIFY(TestFiles::write(projectFolder(QStringLiteral("notes.txt")), "x"));
    // Plant is active before the attempt, so the checks below prove a refused name leaves the
    // active configuration and its paths untouched.
    m_ws->activateConfiguration(QStringLiteral("Plant"));
    m_ws->Set_Files();
    const QStringList before = everything();

    TFNew_Project window(*m_ws, *m_messages);
    window.show();
    child<QLineEdit>(&window, "E_New_Proj")->setText(name);
    clickIn(&window, "Btn_OK");

    QCOMPARE(m_messages->shown, QStringList{QStringLiteral("error: ") + m_ws->Lang_Texts[text]});
    QVERIFY(window.isVisible());
    QCOMPARE(m_ws->Name_Project, QStringLiteral("Plant"));
    QCOMPARE(m_ws->Path_Project, projectFolder(QStringLiteral("Plant")));
    // Nothing on disk was created or removed.
    QCOMPARE(everything(), before);
}

void TestNewOpen::newRefusesWhatWindowsCannotHold_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    // These rows are refused: each character Windows forbids, control characters, a trailing dot
    // or blank, and reserved device names. A device name counts when it is the whole name or the
    // part before the first dot, even with a blank before that dot. COM and LPT names count only
    // with digit 1 to 9 or the superscript ². CONSOLE, COM10, LPT0, bare COM and device names
    // elsewhere in the name pass.
    for (const char* c : {"<", ">", ":", "\"", "|", "?", "*"})
        QTest::newRow(c) << QStringLiteral("Pump%1A").arg(QLatin1String(c)) << true;
    QTest::newRow("tab, pasted") << "Pump\tA" << true;
    QTest::newRow("unit separator, pasted") << "Pump\x1F" << true;
    QTest::newRow("trailing dot") << "Pump." << true;
    QTest::newRow("trailing blank") << "Pump " << true;
    QTest::newRow("con") << "con" << true;
    QTest::newRow("Nul.txt") << "Nul.txt" << true;
    QTest::newRow("com1.cfg") << "com1.cfg" << true;
    QTest::newRow("PRN.tar.gz") << "PRN.tar.gz" << true;
    QTest::newRow("aux, blank before the dot") << "aux .cfg" << true;
    QTest::newRow("LPT9") << "LPT9" << true;
    QTest::newRow("COM superscript 2") << QString::fromUtf8("COM\u00B2") << true;
    QTest::newRow("CONSOLE") << "CONSOLE" << false;
    QTest::newRow("COM10") << "COM10" << false;
    QTest::newRow("LPT0") << "LPT0" << false;
    QTest::newRow("COM") << "COM" << false;
    QTest::newRow("device name inside") << "My CON" << false;
    QTest::newRow("device name after a dot") << "Plant.NUL" << false;
    QTest::newRow("dot inside") << "Plant.v2" << false;
    QTest::newRow("leading blank and dot") << " .Trial" << false;
    QTest::newRow("accented letters") << QString::fromUtf8("Caffè Größe") << false;
    QTest::newRow("other punctuation") << "A&B #1 (v2) [x] {y} ~%$!@'+,;=" << false;
}

// Names typed into the box key by key (characters below 32 cannot be typed, so they are
// pasted) and confirmed with the button.
void TestNewOpen::newRefusesWhatWindowsCannotHold() {
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QVERIFY(QDir().mkpath(projectFolder(QStringLiteral("Plant"))));
    m_ws->activateConfiguration(QStringLiteral("Plant"));
    const QStringList before = everything();

    TFNew_Project window(*m_ws, *m_messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit* edit = child<QLineEdit>(&window, "E_New_Proj");
    QCOMPARE(QApplication::focusWidget(), edit);
    // Characters below 32 have no key to type, so such names are pasted instead.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 32; })) {
        Typing::pasteIntoFocus(name);
    } else {
        for (const QChar c : name) {
            if (c.unicode() < 128)
                QTest::keyClicks(edit, QString(c));
            else // as a keyboard layout sends a letter that has no key code of its own
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }
    // The box must hold exactly the name, so a refusal below comes from the check and not from
    // lost keys.
    QCOMPARE(edit->text(), name);
    clickIn(&window, "Btn_OK");

    if (refused) {
        // Every refused row shares text 111. The window stays open, Plant stays active and nothing
        // changes on disk.
        QCOMPARE(m_messages->shown, QStringList{QStringLiteral("error: ") + m_ws->Lang_Texts[111]});
        QVERIFY(window.isVisible());
        QCOMPARE(m_ws->Name_Project, QStringLiteral("Plant"));
        QCOMPARE(everything(), before);
    } else {
        QVERIFY(m_messages->shown.isEmpty());
        // An accepted name closes the dialog as Accepted, becomes the active configuration and
        // gets its folder with a bin subfolder.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(m_ws->Name_Project, name);
        QVERIFY(QFileInfo(projectFolder(name) + QStringLiteral("/bin")).isDir());
    }
}

void TestNewOpen::newCreatesFolderWithBin() {
    TFNew_Project window(*m_ws, *m_messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit* name = child<QLineEdit>(&window, "E_New_Proj");
    // The name box has the focus as the window opens. The leading blank is kept in the name, the
    // folder and both derived file paths.
    QCOMPARE(QApplication::focusWidget(), name);
    QTest::keyClicks(name, QStringLiteral(" New Plant"));
    QTest::keyClick(name, Qt::Key_Return); // Enter acts like OK

    QVERIFY(m_messages->shown.isEmpty());
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    const QString folder = projectFolder(QStringLiteral(" New Plant"));
    QCOMPARE(m_ws->Name_Project, QStringLiteral(" New Plant"));
    QCOMPARE(m_ws->Path_Project, folder);
    QCOMPARE(m_ws->File_ParGen, folder + QStringLiteral("/ParGen.xml"));
    QCOMPARE(m_ws->File_HART_Variables, folder + QStringLiteral("/HART_Variables.xml"));
    // Only the empty "bin" folder: the files come with the editors' first save.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("bin")});
    QVERIFY(QDir(folder + QStringLiteral("/bin"))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                .isEmpty());
}

void TestNewOpen::newStartsEachShowingEmpty() {
    TFNew_Project window(*m_ws, *m_messages);
    window.show();
    QLineEdit* name = child<QLineEdit>(&window, "E_New_Proj");
    QTest::keyClicks(name, QStringLiteral("Draft"));
    // Cancel rejects without touching the workspace or the disk. Showing the same window again
    // clears the box.
    clickIn(&window, "Btn_Cancel");
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(m_ws->Path_Project.isEmpty());
    QCOMPARE(everything().filter(QStringLiteral("Draft")), QStringList());
    window.show();
    QCOMPARE(name->text(), QString());
}

void TestNewOpen::openListsFoldersAndPreselects_data() {
    QTest::addColumn<QString>("active"); // folder name in Path_Project; none when empty
    QTest::addColumn<QString>("selected");
    // Preselection matches the active folder regardless of letter case and shows the folder's own
    // spelling. With none active, or with an active folder that no longer exists, the first entry
    // is chosen.
    QTest::newRow("active, other letter case") << "BETA"
                                               << "Beta";
    QTest::newRow("active, same name") << "gamma"
                                       << "gamma";
    QTest::newRow("none active: first") << QString() << "alpha";
    QTest::newRow("active folder gone: first") << "deleted"
                                               << "alpha";
}

void TestNewOpen::openListsFoldersAndPreselects() {
    QFETCH(QString, active);
    QFETCH(QString, selected);
    // The folders are made out of order and a plain file sits beside them. The list must therefore
    // be sorted ignoring case (alpha, Beta, gamma) and hold folders only.
    for (const char* name : {"gamma", "alpha", "Beta"})
        QVERIFY(QDir().mkpath(projectFolder(QLatin1String(name))));
    QVERIFY(TestFiles::write(projectFolder(QStringLiteral("zeta.txt")), "plain file"));
    m_ws->Path_Project = active.isEmpty() ? QString() : projectFolder(active);

    TFOpenConf window(*m_ws, *m_messages);
    // Name_Conf stays empty until show() fills the list and preselects an entry.
    QCOMPARE(window.Name_Conf, QString());
    window.show();
    QCOMPARE(window.SL, (QStringList{"alpha", "Beta", "gamma"}));
    auto* list = child<QListWidget>(&window, "ListBox1");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentItem()->text(), selected);
    QCOMPARE(window.Name_Conf, selected);

    // Moving with the keys changes the choice like a click.
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(window.Name_Conf, QStringLiteral("gamma"));
    clickIn(&window, "Btn_OK");
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void TestNewOpen::searchIgnoresCaseOfAsciiLetters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    // Matching compares whole names and folds only ASCII letters. PLANT finds Plant at 0, because
    // the first match wins even though plant is at 3. éclair misses Éclair, and a prefix or empty
    // name gives -1.
    QTest::newRow("same") << "Plant" << 0;
    QTest::newRow("upper") << "PLANT" << 0;
    QTest::newRow("digits") << "plant2" << 1;
    QTest::newRow("accented letter is exact") << "éclair" << -1;
    QTest::newRow("accented letter, same case") << "Éclair" << 2;
    QTest::newRow("prefix only") << "Plan" << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestNewOpen::searchIgnoresCaseOfAsciiLetters() {
    QFETCH(QString, name);
    QFETCH(int, position);
    TFOpenConf window(*m_ws, *m_messages);
    window.SL = QStringList{"Plant", "PLANT2", "Éclair", "plant"};
    QCOMPARE(window.Search_Open_Conf(name), position);
}

void TestNewOpen::mainWindowNewAndOpen() {
    for (const char* name : {"alpha", "Beta"})
        QVERIFY(QDir().mkpath(projectFolder(QLatin1String(name))));
    auto main = makeMainWindow();
    auto* confLabel = child<QLabel>(main.get(), "L_Name_Conf");
    auto* nameLabel = child<QLabel>(main.get(), "L_Name_Conf_L2");
    // The first label shows text 9 while nothing is open and text 11 once Open succeeds.
    QCOMPARE(confLabel->text(), m_ws->Lang_Texts[9]);

    // A cancelled Open changes nothing.
    onModal([](QDialog* d) { clickIn(d, "Btn_Cancel"); });
    clickIn(main.get(), "Btn_Open");
    QVERIFY(m_ws->Path_Project.isEmpty());
    QCOMPARE(confLabel->text(), m_ws->Lang_Texts[9]);

    QString openedWindow;
    onModal([&openedWindow](QDialog* d) {
        openedWindow = d->objectName();
        // Down moves from the preselected alpha to Beta.
        QTest::keyClick(child<QListWidget>(d, "ListBox1"), Qt::Key_Down);
        clickIn(d, "Btn_OK");
    });
    clickIn(main.get(), "Btn_Open");
    QCOMPARE(openedWindow, QStringLiteral("FOpenConf"));
    QCOMPARE(m_ws->Name_Project, QStringLiteral("Beta"));
    QCOMPARE(m_ws->Path_Project, projectFolder(QStringLiteral("Beta")));
    QCOMPARE(m_ws->File_ParGen, projectFolder(QStringLiteral("Beta/ParGen.xml")));
    QCOMPARE(confLabel->text(), m_ws->Lang_Texts[11]);
    QCOMPARE(nameLabel->text(), QStringLiteral("Beta"));

    onModal([](QDialog* d) {
        QTest::keyClicks(child<QLineEdit>(d, "E_New_Proj"), QStringLiteral("Gamma"));
        clickIn(d, "Btn_OK");
    });
    clickIn(main.get(), "Btn_New");
    QCOMPARE(m_ws->Name_Project, QStringLiteral("Gamma"));
    QCOMPARE(m_ws->File_ParGen, projectFolder(QStringLiteral("Gamma/ParGen.xml")));
    QCOMPARE(nameLabel->text(), QStringLiteral("Gamma"));
    QVERIFY(m_messages->shown.isEmpty());
}

void TestNewOpen::nameComesBackAsItIs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("typed"); // else a folder made outside the program
    // One row is a name typed in New that begins with a dot. The other is a folder made outside
    // the program whose name contains markup tags.
    QTest::newRow("typed, begins with a dot") << ".Trial" << true;
    QTest::newRow("found, looks like markup") << "<u>Pump <b>2" << false;
}

void TestNewOpen::nameComesBackAsItIs() {
    QFETCH(QString, name);
    QFETCH(bool, typed);
    for (const char* other : {"alpha", "Beta"})
        QVERIFY(QDir().mkpath(projectFolder(QLatin1String(other))));
    // Some file systems cannot hold < and > in a folder name, so the row is skipped there.
    if (!typed && !QDir().mkpath(projectFolder(name)))
        QSKIP("this file system cannot hold the name");
    auto main = makeMainWindow();
    auto* nameLabel = child<QLabel>(main.get(), "L_Name_Conf_L2");
    if (typed) {
        onModal([name](QDialog* d) {
            // The dialog is made active, so typing reaches its focused name box.
            QApplication::setActiveWindow(d);
            if (!QTest::qWaitForWindowActive(d))
                qWarning("the New window did not become active");
            Typing::intoFocus(name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        clickIn(main.get(), "Btn_New");
        QCOMPARE(m_ws->Name_Project, name);
        QCOMPARE(nameLabel->text(), name);
    }

    // Open offers it, preselects it when it is active; choosing it and OK keeps it.
    QStringList listed;
    QString preselected;
    onModal([&](QDialog* d) {
        auto* list = child<QListWidget>(d, "ListBox1");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // This is the first selected item, or empty when none is selected. Only the typed row has
        // its name active, so only that row is checked for preselection.
        preselected =
            list->selectedItems().value(0) ? list->selectedItems().value(0)->text() : QString();
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        if (!found.isEmpty())
            list->setCurrentItem(found.first());
        clickIn(d, "Btn_OK");
    });
    clickIn(main.get(), "Btn_Open");
    QVERIFY2(listed.contains(name), qPrintable(listed.join(QLatin1Char('|'))));
    if (typed)
        QCOMPARE(preselected, name);
    QCOMPARE(m_ws->Name_Project, name);
    QVERIFY(m_messages->shown.isEmpty());

    // The main window shows the name as it is, not as markup.
    QCOMPARE(nameLabel->text(), name);
    // Rendering as rich text would hide the tags and size the label for the shorter visible text.
    // A width at least that of the raw string shows the label is laid out as plain text.
    QVERIFY(nameLabel->sizeHint().width() >= nameLabel->fontMetrics().horizontalAdvance(name));
}

void TestNewOpen::ctrlClickKeepsOneItemSelected() {
    for (const char* name : {"alpha", "Beta", "gamma"})
        QVERIFY(QDir().mkpath(projectFolder(QLatin1String(name))));
    // Beta is active and therefore preselected. A Ctrl+click on it must not clear it: exactly that
    // one item stays selected.
    m_ws->activateConfiguration(QStringLiteral("Beta"));
    TFOpenConf window(*m_ws, *m_messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* list = child<QListWidget>(&window, "ListBox1");
    const QPoint beta = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, beta);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("Beta"));

    // Ctrl+click on another item moves the selection there.
    const QPoint gamma = list->visualItemRect(list->item(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, gamma);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(window.Name_Conf, QStringLiteral("gamma"));
    clickIn(&window, "Btn_OK");
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void TestNewOpen::windowsOpenCentredOnTheScreen_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("New") << "Btn_New";
    QTest::newRow("Open") << "Btn_Open";
    QTest::newRow("Options") << "Btn_Opz";
    QTest::newRow("About") << "Btn_Info";
}

void TestNewOpen::windowsOpenCentredOnTheScreen() {
    QFETCH(QString, button);
    QVERIFY(QDir().mkpath(projectFolder(QStringLiteral("Plant"))));
    auto main = makeMainWindow();
    // Each modal frame's center must lie within 8 pixels (Manhattan distance) of the screen's
    // available-area center. On failure the message gives the frame's x, y, width and height.
    main->move(0, 0); // the windows must not follow it into the corner
    QRect frame;
    QPoint centre;
    onModal([&](QDialog* d) {
        frame = d->frameGeometry();
        centre = d->screen()->availableGeometry().center();
        d->reject();
    });
    clickIn(main.get(), qPrintable(button));
    QVERIFY(frame.isValid());
    QVERIFY2((frame.center() - centre).manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
}

void TestNewOpen::openWithEmptyListKeepsActiveConfiguration() {
    QVERIFY(QDir().mkpath(projectFolder(QStringLiteral("Plant"))));
    auto main = makeMainWindow();
    // The workspace is activated after the main window exists, then Set_Files() applies it. The
    // folder is removed afterwards, so Open shows an empty list, and OK on it must keep Plant
    // active with no error.
    m_ws->activateConfiguration(QStringLiteral("Plant"));
    main->Set_Files();
    // The folder goes away outside the program: the list is empty.
    QVERIFY(QDir(projectFolder(QStringLiteral("Plant"))).removeRecursively());

    bool empty = false;
    onModal([&empty](QDialog* d) {
        empty = child<QListWidget>(d, "ListBox1")->count() == 0;
        clickIn(d, "Btn_OK");
    });
    clickIn(main.get(), "Btn_Open");
    QVERIFY(empty);
    QCOMPARE(m_ws->Name_Project, QStringLiteral("Plant"));
    QCOMPARE(m_ws->Path_Project, projectFolder(QStringLiteral("Plant")));
    QVERIFY(m_messages->shown.isEmpty());
}

// A plain character is sent as its Latin-1 key, and a <Name> token as the named key, with
// KeypadModifier for Enter. The focus is looked up before each key because Tab moves it. For
// example, "Delta<Tab><Return>" types five letters into the name box, moves to OK and presses it.
void TestNewOpen::press(const QString& keys) {
    const QHash<QString, Qt::Key> named{{QStringLiteral("Tab"), Qt::Key_Tab},
                                        {QStringLiteral("Down"), Qt::Key_Down},
                                        {QStringLiteral("Return"), Qt::Key_Return},
                                        {QStringLiteral("Enter"), Qt::Key_Enter}};
    for (int i = 0; i < keys.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused, "no widget has the focus");
        if (keys.at(i) != QLatin1Char('<')) {
            QTest::keyClick(focused, keys.at(i).toLatin1());
            continue;
        }
        // end is the matching '>'. Setting i to it resumes the loop just after the token.
        const int end = int(keys.indexOf(QLatin1Char('>'), i));
        const QString name = keys.mid(i + 1, end - i - 1);
        QTest::keyClick(focused, named.value(name),
                        name == QLatin1String("Enter") ? Qt::KeypadModifier : Qt::NoModifier);
        i = end;
    }
}

// Step 1 by keyboard: Enter presses OK wherever the focus is in the window, except on a button,
// which Enter presses itself.
void TestNewOpen::enterPressesOk_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("active"); // the active configuration afterwards
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("Open, Enter in the list") << "Btn_Open"
                                             << "<Down><Return>"
                                             << "Beta" << QStringList();
    QTest::newRow("Open, keypad Enter on the preselected") << "Btn_Open"
                                                           << "<Enter>"
                                                           << "alpha" << QStringList();
    QTest::newRow("Open, Enter on OK") << "Btn_Open"
                                       << "<Down><Tab><Return>"
                                       << "Beta" << QStringList();
    // The tab order is the list, then OK, then Cancel. Enter on Cancel leaves nothing active,
    // because nothing was active before.
    QTest::newRow("Open, Enter on Cancel") << "Btn_Open"
                                           << "<Down><Tab><Tab><Return>"
                                           << "" << QStringList();
    QTest::newRow("New, Enter in the name box") << "Btn_New"
                                                << "Delta<Return>"
                                                << "Delta" << QStringList();
    QTest::newRow("New, Enter on OK") << "Btn_New"
                                      << "Delta<Tab><Return>"
                                      << "Delta" << QStringList();
    // In New the order is the name box, then OK, then Cancel.
    QTest::newRow("New, Enter on Cancel") << "Btn_New"
                                          << "Delta<Tab><Tab><Return>"
                                          << "" << QStringList();
    // A single refusal proves Enter in the box triggers the check once. The window stays open and
    // the action rejects it.
    QTest::newRow("New, Enter with no name: one refusal")
        << "Btn_New"
        << "<Return>"
        << "" << QStringList{QStringLiteral("error: Error! Name Project is not valid")};
}

void TestNewOpen::enterPressesOk() {
    QFETCH(QString, button);
    QFETCH(QString, keys);
    for (const char* name : {"alpha", "Beta"})
        QVERIFY(QDir().mkpath(projectFolder(QLatin1String(name))));
    auto main = makeMainWindow();
    bool leftOpen = false;
    onModal([&](QDialog* d) {
        QApplication::setActiveWindow(d);
        if (!QTest::qWaitForWindowActive(d))
            qWarning("the window did not become active");
        press(keys);
        QCoreApplication::processEvents();
        // Only a refusal leaves the window open. Rejecting it lets exec() return.
        leftOpen = d->isVisible();
        if (leftOpen)
            d->reject();
    });
    clickIn(main.get(), qPrintable(button));

    QFETCH(QString, active);
    QFETCH(QStringList, shown);
    QCOMPARE(leftOpen, !shown.isEmpty());
    QCOMPARE(m_ws->Name_Project, active);
    QCOMPARE(child<QLabel>(main.get(), "L_Name_Conf_L2")->text(),
             active.isEmpty() ? m_ws->Lang_Texts[10] : active);
    QCOMPARE(m_messages->shown, shown);
}

// Step 2 refuses without a project. With Plant active it opens FParGen, whose tunnel port box
// shows 2000 for a project that has no ParGen.xml yet.
void TestNewOpen::stepTwoOpensTheEditor() {
    auto main = makeMainWindow();
    clickIn(main.get(), "Btn_Prm_Gen");
    QCOMPARE(m_messages->shown, QStringList{QStringLiteral("error: Error! Project not Valid")});

    QVERIFY(QDir().mkpath(projectFolder(QStringLiteral("Plant"))));
    m_ws->activateConfiguration(QStringLiteral("Plant"));
    main->Set_Files();
    QString opened;
    QString port;
    onModal([&](QDialog* d) {
        opened = d->objectName();
        port = child<QLineEdit>(d, "E_PROFINET_TunnelPort")->text();
        clickIn(d, "Btn_Cancel");
    });
    clickIn(main.get(), "Btn_Prm_Gen");
    QCOMPARE(opened, QStringLiteral("FParGen"));
    QCOMPARE(port, QStringLiteral("2000"));
    // Still one message: opening the editor and cancelling it added none.
    QCOMPARE(m_messages->shown.size(), 1);
}

void TestNewOpen::changeOfLanguageRetextsTheWindows() {
    auto main = makeMainWindow();
    m_ws->Lang_Texts.applyLanguageText(
        QStringLiteral("STR100 = Neue Konfiguration\nSTR202 = Konfigurationen\n"
                       "STR400 = Kommunikation\n"));
    // Texts loaded after the windows exist are applied by Change_Language(). It retitles the New
    // window (STR100) and the editor (STR400) and changes the Open window's Label1 (STR202).
    main->Change_Language();
    QCOMPARE(main->newProjectWindow()->windowTitle(), QStringLiteral("Neue Konfiguration"));
    QCOMPARE(child<QLabel>(main->openConfWindow(), "Label1")->text(),
             QStringLiteral("Konfigurationen"));
    QCOMPARE(main->parGenWindow()->windowTitle(), QStringLiteral("Kommunikation"));
}

QTEST_MAIN(TestNewOpen)
#include "tst_NewOpen.moc"
