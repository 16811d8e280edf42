/*
 * Drives the Software Options window (TFSoftOptions) as a user would, through a Fixture that
 * builds a fresh workspace, scripted message boxes and the window for each test. The tests cover
 * the paged language list taken from the workspace's language folder, the flag shown for each
 * slot, confirming a new language, the internet and update boxes, OK and Cancel, the Enter key,
 * and the version check run away from the interface thread. The window's re-texting callback calls
 * Set_Lang and is counted, so a test can tell whether a language change re-texted the window.
 * Every test prepares files and flags before it calls show().
 */
#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "common/Constants.h"
#include "common/Workspace.h"
#include "texts/USoftOptions.h"
#include "ui/Desktop.h"

#include <QApplication>
#include <QAtomicInt>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// A workspace over a temporary program folder with the English defaults, and an Options
// window whose re-texting callback is counted.
struct Fixture {
    // Declared first, so it exists when ws is built from its path and is destroyed after the
    // window and the workspace.
    QTemporaryDir dir;
    Workspace ws{dir.path()};
    ScriptedMessages messages;
    int retexts = 0;
    // Created in the constructor body, after ws and messages exist, because the window is given
    // both.
    std::unique_ptr<TFSoftOptions> window;

    Fixture() {
        // Creates the program folders, among them Path_Language, which the tests fill with files.
        ws.setupFolders();
        ws.Lang_Texts.Set_Default_Texts();
        ws.Language_Name = QStringLiteral("English");
        // The callback re-texts the window itself, so tab and label texts change as soon as a
        // language is confirmed.
        window = std::make_unique<TFSoftOptions>(ws, messages, [this] {
            ++retexts;
            window->Set_Lang();
        });
    }
    QString languagePath(const QString& file) const { return ws.Path_Language + '/' + file; }
    void addLanguage(const QString& name, const QByteArray& content = QByteArray()) {
        // The content is empty by default: listing looks only at names, while confirming a
        // language reads the texts.
        QVERIFY(TestFiles::write(languagePath(name + ".lng"), content));
    }
    void addFlag(const QString& file, const QColor& colour) {
        QImage flag(8, 8, QImage::Format_RGB32);
        flag.fill(colour);
        // Always saved as BMP, so the window must read the picture's content to show it.
        QVERIFY(flag.save(languagePath(file), "BMP"));
    }
    template <typename T> T* find(const char* name) const {
        T* widget = window->findChild<T*>(QLatin1String(name));
        // qFatal instead of a failed check, since callers use the result straight away in
        // expressions.
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QLabel* label(const char* name) const { return find<QLabel>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    QCheckBox* box(const char* name) const { return find<QCheckBox>(name); }
    QLabel* slotImage(int k) const { return label(qPrintable(QStringLiteral("I_L%1").arg(k))); }
    QLabel* slotLabel(int k) const { return label(qPrintable(QStringLiteral("L_L%1").arg(k))); }
};

// Shown within its tab page, whichever tab is current.
bool shown(QWidget* w) {
    // isVisibleTo the parent ignores whether the tab page itself is current, so controls on other
    // tabs still count as shown.
    return w->isVisibleTo(w->parentWidget());
}

int shownSlots(const Fixture& f) {
    int n = 0;
    // Slot labels run from L_L1 to L_L<SlotCount>; a slot counts as used when its label is shown.
    for (int k = 1; k <= TFSoftOptions::SlotCount; ++k)
        n += shown(f.slotLabel(k)) ? 1 : 0;
    return n;
}

} // namespace

class TestOptions : public QObject {
    Q_OBJECT

private slots:
    // Clearing the handler keeps a later test from calling one that captured a finished test's
    // locals.
    void cleanup() { Desktop::setUrlHandler(nullptr); }

    void firstShowing() {
        Fixture f;
        f.ws.Language_Name = QStringLiteral("Italiano");
        f.window->show();
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Software Options"));
        QCOMPARE(f.label("L_SW_Code")->text(), QStringLiteral("SW40518"));
        QCOMPARE(f.label("L_Sel_Lang")->text(), QStringLiteral("Selected Language : Italiano"));
        QCOMPARE(f.window->size(), QSize(509, 373));
        auto* tabs = f.find<QTabWidget>("PC_Options");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Language"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Connection Options"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Software Settings"));
        // The window opens on the Language tab.
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TS_Language"));
    }

    // The language pages: six slots a page, the page buttons and the page label, on the
    // page reached by pressing Next (page - 1) times.
    void languagePages_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("pageLabel");
        // Seven files split into pages of six and one.
        QTest::newRow("seven files, page 1") << 7 << 1 << 6 << false << true << "Page 1 / 2";
        QTest::newRow("seven files, page 2") << 7 << 2 << 1 << true << false << "Page 2 / 2";
        // Pressing Next on the last page stays there.
        QTest::newRow("seven files, Next on the last page")
            << 7 << 3 << 1 << true << false << "Page 2 / 2";
        QTest::newRow("exactly six files") << 6 << 1 << 6 << false << false << "Page 1 / 1";
        QTest::newRow("thirteen files, page 3") << 13 << 3 << 1 << true << false << "Page 3 / 3";
        // With no file the label reads page 1 of 0 and Next stays shown, yet pressing it does not
        // move.
        QTest::newRow("no file") << 0 << 1 << 0 << false << true << "Page 1 / 0";
        QTest::newRow("no file, Next does nothing") << 0 << 2 << 0 << false << true << "Page 1 / 0";
    }
    void languagePages() {
        QFETCH(int, files);
        QFETCH(int, page);
        QFETCH(int, slotCount);
        QFETCH(bool, prev);
        QFETCH(bool, next);
        QFETCH(QString, pageLabel);
        Fixture f;
        for (int i = 0; i < files; ++i)
            f.addLanguage(QStringLiteral("Lang%1").arg(i, 2, 10, QLatin1Char('0')));
        f.window->show();
        for (int i = 1; i < page; ++i)
            f.button("Btn_Next")->click();
        QCOMPARE(shownSlots(f), slotCount);
        QCOMPARE(shown(f.button("Btn_Prev")), prev);
        QCOMPARE(shown(f.button("Btn_Next")), next);
        QCOMPARE(f.label("L_Page_Lang")->text(), pageLabel);
        for (int k = 1; k <= slotCount; ++k) {
            // For example, on page 2 slot 1 shows index 6 * (2 - 1) + 1 - 1 = 6, that is Lang06.
            const int index = 6 * (f.window->Show_Page - 1) + k - 1;
            QCOMPARE(f.slotLabel(k)->text(),
                     QStringLiteral("Lang%1").arg(index, 2, 10, QChar('0')));
        }
        if (prev) {
            const int before = f.window->Show_Page;
            f.button("Btn_Prev")->click();
            QCOMPARE(f.window->Show_Page, before - 1);
            // Every page before the last is full, so going back always shows six slots.
            QCOMPARE(shownSlots(f), 6);
        }
    }

    // Only plain writable "*.lng" files are offered, sorted without regard to case.
    void languageList() {
        Fixture f;
        // Made out of order and in mixed case, so the test proves the sort ignores case.
        for (const char* name : {"delta", "Alpha", "charlie", "Bravo"})
            f.addLanguage(QLatin1String(name));
        f.addLanguage(QStringLiteral("ReadOnly"));
        // Owner and group may only read this file, and the expected list leaves it out.
        QVERIFY(QFile::setPermissions(f.languagePath("ReadOnly.lng"),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // The expected list leaves out names starting with "~".
        f.addLanguage(QStringLiteral("~Temporary"));
        // A folder named like a language file is not offered.
        QVERIFY(QDir().mkdir(f.languagePath("Folder.lng")));
        QVERIFY(QFile::link(f.languagePath("delta.lng"), f.languagePath("Linked.lng")));
        // Windows gives a normal user no symbolic link: QFile::link makes a shortcut there, a
        // plain file that would be listed.
        if (!QFileInfo(f.languagePath("Linked.lng")).isSymbolicLink())
            QVERIFY(QFile::remove(f.languagePath("Linked.lng")));
        // Only the lower-case extension counts, so Upper.LNG and notes.txt are left out; a name
        // starting with a dot is kept and sorts first.
        QVERIFY(TestFiles::write(f.languagePath("Upper.LNG"), ""));
        QVERIFY(TestFiles::write(f.languagePath("notes.txt"), ""));
        QVERIFY(TestFiles::write(f.languagePath(".hidden.lng"), ""));
        f.window->show();
        QCOMPARE(f.window->SL_Languages, QStringList({".hidden.lng", "Alpha.lng", "Bravo.lng",
                                                      "charlie.lng", "delta.lng"}));
        // Slot 1 holds .hidden, so slot 2 shows Alpha, without its extension; the five entries
        // fill five slots.
        QCOMPARE(f.slotLabel(2)->text(), QStringLiteral("Alpha"));
        QCOMPARE(shownSlots(f), 5);
    }

    void missingLanguageFolder() {
        Fixture f;
        // Without the folder the window lists no slot and counts zero pages.
        QVERIFY(QDir(f.ws.Path_Language).removeRecursively());
        f.window->show();
        QCOMPARE(shownSlots(f), 0);
        QCOMPARE(f.label("L_Page_Lang")->text(), QStringLiteral("Page 1 / 0"));
    }

    // The slot image: the language's flag, else the default flag, else none. A file that is
    // no picture counts as missing.
    void flags_data() {
        QTest::addColumn<QByteArray>("own"); // "red", "broken" or ""
        QTest::addColumn<bool>("defaultFlag");
        QTest::addColumn<QColor>("shows"); // invalid: image hidden
        QTest::newRow("own flag") << QByteArray("red") << true << QColor(Qt::red);
        QTest::newRow("default flag") << QByteArray() << true << QColor(Qt::blue);
        // The broken file starts with "BM" like a bitmap yet holds no picture, so the slot falls
        // through to the default flag.
        QTest::newRow("broken own flag") << QByteArray("broken") << true << QColor(Qt::blue);
        QTest::newRow("no flag at all") << QByteArray() << false << QColor();
        QTest::newRow("broken and no default") << QByteArray("broken") << false << QColor();
    }
    void flags() {
        QFETCH(QByteArray, own);
        QFETCH(bool, defaultFlag);
        QFETCH(QColor, shows);
        Fixture f;
        f.addLanguage(QStringLiteral("Italiano"));
        // A language's flag is looked for as <language>.bmp beside its .lng file, with
        // DefaultFlag.bmp as the fallback.
        if (own == "red")
            f.addFlag(QStringLiteral("Italiano.bmp"), Qt::red);
        else if (own == "broken")
            QVERIFY(TestFiles::write(f.languagePath("Italiano.bmp"), "BM not a picture"));
        if (defaultFlag)
            f.addFlag(QStringLiteral("DefaultFlag.bmp"), Qt::blue);
        f.window->show();
        QVERIFY(shown(f.slotLabel(1)));
        QCOMPARE(shown(f.slotImage(1)), shows.isValid());
        if (shows.isValid())
            QCOMPARE(f.slotImage(1)->pixmap().toImage().pixelColor(2, 2), shows);
    }

    // Confirming a language loads it and re-texts at once; Language_Name waits for OK.
    void confirmLanguage_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("ok");
        QTest::newRow("Yes, then OK") << true << true;
        QTest::newRow("Yes, then Cancel") << true << false;
        QTest::newRow("No") << false << true;
    }
    void confirmLanguage() {
        QFETCH(bool, yes);
        QFETCH(bool, ok);
        Fixture f;
        f.addLanguage(QStringLiteral("English"));
        // Starts with a byte order mark and sets slot 302 (tab title), 304 (selected-language
        // label) and 305 (page label); the last two are quoted with pilcrows to keep their
        // trailing blank.
        f.addLanguage(QStringLiteral("Italiano"),
                      QStringLiteral("\uFEFFSTR302 = Lingua\r\nSTR304 = ¶Lingua scelta : ¶\r\n"
                                     "STR305 = ¶Pagina ¶\r\n")
                          .toUtf8());
        f.window->show();
        // Queued before the click so that the scripted question takes it as its answer.
        f.messages.answers << yes;
        // English sorts before Italiano, so slot 2 is Italiano.
        QTest::mouseClick(f.slotLabel(2), Qt::LeftButton);
        QCOMPARE(f.messages.shown,
                 QStringList("question: Do you want to change the Language from English to "
                             "Italiano?"));
        const auto* tabs = f.find<QTabWidget>("PC_Options");
        if (yes) {
            QCOMPARE(f.retexts, 1);
            QCOMPARE(f.window->Language_In_Use, QStringLiteral("Italiano"));
            QCOMPARE(tabs->tabText(0), QStringLiteral("Lingua"));
            // Text 304 followed by the name; the blank kept by the pilcrow quote separates the
            // two.
            QCOMPARE(f.label("L_Sel_Lang")->text(), QStringLiteral("Lingua scelta : Italiano"));
            QCOMPARE(f.label("L_Page_Lang")->text(), QStringLiteral("Pagina 1 / 1"));
        } else {
            QCOMPARE(f.retexts, 0);
            QCOMPARE(tabs->tabText(0), QStringLiteral("Language"));
            QCOMPARE(f.label("L_Sel_Lang")->text(), QStringLiteral("Selected Language : English"));
        }
        QCOMPARE(f.ws.Language_Name, QStringLiteral("English"));
        QTest::mouseClick(f.button(ok ? "Btn_OK" : "Btn_Cancel"), Qt::LeftButton);
        QCOMPARE(f.window->result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(f.ws.Language_Name,
                 yes && ok ? QStringLiteral("Italiano") : QStringLiteral("English"));
        // The loaded texts stay for the run, also after Cancel.
        QCOMPARE(f.ws.Lang_Texts[302], yes ? QStringLiteral("Lingua") : QStringLiteral("Language"));
    }

    // A language file that disappears before the confirmation: English texts, yet the chosen
    // name is what OK stores.
    void languageFileGoneBeforeConfirming() {
        Fixture f;
        f.addLanguage(QStringLiteral("Deutsch"), "STR302 = Sprache\r\n");
        f.window->show();
        // Removed after show() has listed it, so the slot is still offered but its file can no
        // longer be read.
        QVERIFY(QFile::remove(f.languagePath("Deutsch.lng")));
        QTest::mouseClick(f.slotLabel(1), Qt::LeftButton);
        // Slot 302 keeps its English default, because no file was read.
        QCOMPARE(f.ws.Lang_Texts[302], QStringLiteral("Language"));
        f.button("Btn_OK")->click();
        QCOMPARE(f.ws.Language_Name, QStringLiteral("Deutsch"));
    }

    void checkBoxRules_data() {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("updateEnabled");
        QTest::addColumn<bool>("checkEnabled");
        // The update box needs internet; the check button needs both, and the result link starts
        // hidden.
        QTest::newRow("both on") << true << true << true << true;
        QTest::newRow("internet only") << true << false << true << false;
        QTest::newRow("update only") << false << true << false << false;
        QTest::newRow("both off") << false << false << false << false;
    }
    void checkBoxRules() {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        QFETCH(bool, updateEnabled);
        QFETCH(bool, checkEnabled);
        Fixture f;
        f.ws.Enable_Internet = internet;
        f.ws.Enable_Update = update;
        f.window->show();
        QCOMPARE(f.box("CB_En_Con")->isChecked(), internet);
        QCOMPARE(f.box("CB_Update")->isChecked(), update);
        QCOMPARE(f.box("CB_Update")->isEnabled(), updateEnabled);
        QCOMPARE(f.button("Btn_Check_Update")->isEnabled(), checkEnabled);
        QVERIFY(!shown(f.label("LL_Check_Update")));
    }

    // Clearing the internet box greys the update box, which keeps its mark, and the hand
    // check; OK stores both flags as the boxes show them.
    void internetClearedKeepsUpdateMark() {
        Fixture f;
        f.ws.Enable_Internet = f.ws.Enable_Update = true;
        f.window->show();
        f.find<QTabWidget>("PC_Options")->setCurrentIndex(1);
        // The tab is made current first, so the click at (6, 8) lands on the box's indicator of a
        // shown control.
        QTest::mouseClick(f.box("CB_En_Con"), Qt::LeftButton, {}, QPoint(6, 8));
        QVERIFY(!f.box("CB_En_Con")->isChecked());
        QVERIFY(f.box("CB_Update")->isChecked());
        QVERIFY(!f.box("CB_Update")->isEnabled());
        QVERIFY(!f.button("Btn_Check_Update")->isEnabled());
        f.button("Btn_OK")->click();
        QVERIFY(!f.ws.Enable_Internet);
        QVERIFY(f.ws.Enable_Update);
    }

    void okSavesTheFlags_data() {
        QTest::addColumn<QList<bool>>("boxes"); // internet, update, jump, auto size
        QTest::newRow("all on") << QList<bool>{true, true, true, true};
        QTest::newRow("all off") << QList<bool>{false, false, false, false};
        QTest::newRow("mixed") << QList<bool>{true, false, false, true};
    }
    void okSavesTheFlags() {
        QFETCH(QList<bool>, boxes);
        // Each row runs once with OK and once with Cancel, each time on a fresh fixture.
        for (bool ok : {true, false}) {
            Fixture f;
            // The workspace starts with every flag opposite to the box set below, so a stored
            // value can only come from OK.
            f.ws.Enable_Internet = !boxes[0];
            f.ws.Enable_Update = !boxes[1];
            f.ws.Enable_Jump_Field_Tables = !boxes[2];
            f.ws.Double_Click_Auto_Size = !boxes[3];
            f.window->show();
            const char* names[] = {"CB_En_Con", "CB_Update", "CB_Soft_Set_Jump_Table",
                                   "CB_DoubleClick_Auto_Size"};
            for (int i = 0; i < 4; ++i)
                f.box(names[i])->setChecked(boxes[i]);
            f.button(ok ? "Btn_OK" : "Btn_Cancel")->click();
            const QList<bool> stored{f.ws.Enable_Internet, f.ws.Enable_Update,
                                     f.ws.Enable_Jump_Field_Tables, f.ws.Double_Click_Auto_Size};
            if (ok)
                QCOMPARE(stored, boxes);
            else
                QCOMPARE(stored, (QList<bool>{!boxes[0], !boxes[1], !boxes[2], !boxes[3]}));
        }
    }

    // Enter confirms the window like OK wherever the focus is, except on a button, which
    // Enter presses itself.
    void enterConfirms_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("result");
        QTest::newRow("on the ticked box") << "CB_Soft_Set_Jump_Table" << int(QDialog::Accepted);
        QTest::newRow("on the tabs") << "PC_Options" << int(QDialog::Accepted);
        QTest::newRow("on Cancel") << "Btn_Cancel" << int(QDialog::Rejected);
    }
    void enterConfirms() {
        QFETCH(QString, focus);
        QFETCH(int, result);
        Fixture f;
        f.window->show();
        // Keys reach the window only while it is active, so the test waits until it is.
        QApplication::setActiveWindow(f.window.get());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.find<QTabWidget>("PC_Options")->setCurrentIndex(2);
        QCheckBox* jump = f.box("CB_Soft_Set_Jump_Table");
        // The new tick shows in Enable_Jump_Field_Tables only if the window was accepted.
        QTest::mouseClick(jump, Qt::LeftButton, {}, QPoint(6, 8));
        QVERIFY(jump->isChecked());
        QWidget* focused = f.find<QWidget>(qPrintable(focus));
        // The click already gave the box the focus; the other controls get it here.
        if (focused != jump)
            focused->setFocus(Qt::TabFocusReason);
        QVERIFY(focused->hasFocus());

        // Return goes to whatever holds the focus, as a key from the user would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.window->result(), result);
        // Only an accept stores the tick.
        QCOMPARE(f.ws.Enable_Jump_Field_Tables, result == QDialog::Accepted);
    }

    // The hand check runs off the user-interface thread, greys its button while it waits and
    // shows the download link or text 315; the link opens through the desktop.
    void handCheck_data() {
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QString>("text");
        QTest::newRow("newer") << true
                               << QStringLiteral("<a href=\"http://www.velmar.com/Home/download/"
                                                 "download.asp#HD40518\">New Version Available. "
                                                 "Click Here for more Details</a>");
        QTest::newRow("none") << false << QStringLiteral("No Update Available");
    }
    void handCheck() {
        QFETCH(bool, newer);
        QFETCH(QString, text);
        Fixture f;
        f.ws.Enable_Internet = f.ws.Enable_Update = true;
        // Holds the check back until it is released, so the waiting state can be observed.
        QAtomicInt release = 0;
        QThread* checkThread = nullptr;
        // Replaces the version check: it records its thread, blocks until released, then reports
        // whether a newer version exists.
        f.window->checkVersion = [&] {
            checkThread = QThread::currentThread();
            while (!release.loadAcquire())
                QThread::msleep(1);
            return newer;
        };
        f.window->show();
        f.find<QTabWidget>("PC_Options")->setCurrentIndex(1);
        QPushButton* check = f.button("Btn_Check_Update");
        QLabel* link = f.label("LL_Check_Update");
        // If the check ran on this thread, the click would never return, since release is only set
        // further down.
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!check->isEnabled());
        QVERIFY(!shown(link));
        release.storeRelease(1);
        // Waits up to 30 seconds for the result to reach the label through the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(shown(link), 30000);
        QVERIFY(checkThread != QThread::currentThread());
        QVERIFY(check->isEnabled());
        QCOMPARE(link->text(), text);

        QList<QUrl> opened;
        // Collects opened links in a list instead of the desktop; cleanup clears the handler,
        // which refers to this test's local list.
        Desktop::setUrlHandler([&opened](const QUrl& url) { opened << url; });
        if (newer) {
            emit link->linkActivated(QStringLiteral("http://www.velmar.com/Home/download/"
                                                    "download.asp#HD40518"));
            QCOMPARE(opened, QList<QUrl>{QUrl(Quorvin::MakerSite + Quorvin::DownloadPagePath)});
        }
        // Each showing hides the link again.
        f.window->hide();
        f.window->show();
        QVERIFY(!shown(link));
    }
};

// QTEST_MAIN, unlike the language test, because these tests need a QApplication for widgets.
QTEST_MAIN(TestOptions)
#include "tst_Options.moc"
