/*
 * Exercises the main configurator window through QtTest. Each test builds a Workspace on a fresh
 * temporary folder, a ScriptedMessages that records every message the window would show, and the
 * window itself, then drives the window through its named child widgets. Some tests write the
 * settings file Quorvin.xml before construction to steer what the window restores: last project,
 * language or update flags. Others read it back after close() to check what was saved. Some tests
 * call start() for the first-start setup, while the rest rely on the constructor alone. The update
 * check and the link handler are replaced through checkVersion and Desktop::setUrlHandler, so
 * their results are fixed by the test.
 */
#include "app/UQuorvinFirmWare.h"
#include "common/Workspace.h"
#include "gsdml/UProfinetFileName.h"
#include "hart/UHARTVariables.h"
#include "hart/UHART_Scan.h"
#include "texts/USoftOptions.h"
#include "ui/Desktop.h"

#include "ScriptedMessages.h"
#include "SmallDisk.h"
#include "TestFiles.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstStart();
    void layout();
    void restoresConfiguration();
    void languageFile();
    void timer_data();
    void timer();
    void failedSettingsWriteKeepsWindowOpen();
    void fullDiskAtCloseKeepsSettings();
    void velmarLink();
    void iconButtonsMarkTheFocus_data();
    void iconButtonsMarkTheFocus();
    void languageChangeRightAfterStart_data();
    void languageChangeRightAfterStart();

private:
    // Replaced in init() before every test function and every data row, so each one starts on an
    // empty folder. The previous temporary folder is removed when the pointer releases it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMainWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
}

// On an empty folder, start() creates the MASTER, PROJECTS and LANGUAGE folders. The window shows
// the no-configuration texts and the workspace gets the default device address. The update timer
// stays off because no flags enable it.
void TestMainWindow::firstStart() {
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare w(ws, messages);
    w.start();
    for (const char* name : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(m_dir->filePath(QLatin1String(name))).isDir());
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("L_Name_Conf"))->text(),
             QStringLiteral("None Configuration Opened "));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("L_Name_Conf_L2"))->text(),
             QStringLiteral("Use Step1 to open or create new configuration"));
    QCOMPARE(ws.IP_Address_Device, QStringLiteral("192.168.2.205"));
    QVERIFY(!w.Timer_Update->isActive());

    // Each of steps 2 to 5 refuses to run without an open project and shows the same error. shown
    // is cleared before each button, so the comparison proves exactly one message per click.
    for (const char* step :
         {"Btn_Prm_Gen", "Btn_HART_Variables", "Btn_PROFINET_XML", "Btn_CreateBin"}) {
        messages.shown.clear();
        w.findChild<QPushButton*>(QLatin1String(step))->click();
        QCOMPARE(messages.shown, QStringList{QStringLiteral("error: Error! Project not Valid")});
    }

    // close() returns true here because saving succeeded. The file then holds every section with
    // its default: empty project name, default address, English, and all four flags at 0.
    QVERIFY(w.close());
    QCOMPARE(TestFiles::read(m_dir->filePath(QStringLiteral("Quorvin.xml"))),
             QByteArray("<Conf_Settings><lastproj><projectname></projectname></lastproj>"
                        "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                        "<lastlang><language>English</language></lastlang><lastinternet>"
                        "<enable_internet>0</enable_internet><enable_update>0</enable_update>"
                        "<enable_jump_field_tables>0</enable_jump_field_tables>"
                        "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet>"
                        "</Conf_Settings>"));
}

void TestMainWindow::layout() {
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare w(ws, messages);
    // The window is fixed at 694x440. The step buttons share x 80 and size 170x36 and step down 44
    // pixels from y 112. The three icon buttons are 50x50 and 8 pixels apart at the top right
    // (516, 574, 632).
    QCOMPARE(w.size(), QSize(694, 440));
    QCOMPARE(w.windowTitle(),
             QStringLiteral("Velmar - Configurator SW40518 - PROFINET / HART Master "));
    QCOMPARE(w.findChild<QFrame*>(QStringLiteral("Shape1"))->geometry(), QRect(10, 339, 674, 1));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("L_SW_Code"))->text(), QStringLiteral("SW40518"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("L_SW_Desc"))->text(),
             QStringLiteral("PROFINET / HART Master - Converter"));
    struct Expect {
        const char* name;
        QRect geometry;
        const char* caption;
    };
    const Expect buttons[] = {
        {"Btn_New", QRect(80, 112, 170, 36), "New Configuration"},
        {"Btn_Open", QRect(258, 112, 170, 36), "Open Configuration"},
        {"Btn_Prm_Gen", QRect(80, 156, 170, 36), "Set Communication"},
        {"Btn_HART_Variables", QRect(80, 200, 170, 36), "HART Variables"},
        {"Btn_PROFINET_XML", QRect(80, 244, 170, 36), "PROFINET XML"},
        {"Btn_CreateBin", QRect(80, 288, 170, 36), "Update Device UDP"},
        {"Btn_Info", QRect(516, 8, 50, 50), ""},
        {"Btn_Opz", QRect(574, 8, 50, 50), ""},
        {"Btn_Close", QRect(632, 8, 50, 50), ""},
    };
    for (const Expect& e : buttons) {
        auto* b = w.findChild<QPushButton*>(QLatin1String(e.name));
        QVERIFY2(b, e.name);
        QCOMPARE(b->geometry(), e.geometry);
        QCOMPARE(b->text(), QLatin1String(e.caption));
    }
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("Btn_Close"))->toolTip(),
             QStringLiteral("Close Configurator"));
    // Step label k sits at x 16, y 128 + 44*(k-1), so it follows the button rows 44 pixels apart:
    // k = 1 gives 128 and k = 8 gives 436. Only labels 1 to 5 are visible.
    for (int k = 1; k <= 8; ++k) {
        auto* label = w.findChild<QLabel*>(QStringLiteral("L_Step_%1").arg(k));
        QCOMPARE(label->pos(), QPoint(16, 128 + 44 * (k - 1)));
        QCOMPARE(label->isHidden(), k > 5);
        QCOMPARE(label->text(), QStringLiteral("Step %1").arg(k));
    }
    // The update link stays hidden until a version check reports a newer version.
    QVERIFY(w.findChild<QLabel*>(QStringLiteral("LL_Update"))->isHidden());
}

void TestMainWindow::restoresConfiguration() {
    // The stored name is XML-escaped, so &amp; must come back as a literal ampersand in
    // Path_Project, in the derived ParGen path and in the second label. The folder is made first
    // so the name points at an existing project.
    QDir(m_dir->path()).mkpath(QStringLiteral("PROJECTS/Plant & Co"));
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("Quorvin.xml")),
                             "<Conf_Settings><lastproj><projectname>Plant &amp; Co</projectname>"
                             "</lastproj></Conf_Settings>"));
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare w(ws, messages);
    QCOMPARE(ws.Path_Project, m_dir->path() + QStringLiteral("/PROJECTS/Plant & Co"));
    QCOMPARE(ws.File_ParGen, ws.Path_Project + QStringLiteral("/ParGen.xml"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("L_Name_Conf"))->text(),
             QStringLiteral("Opened Configuration of the Converter : "));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("L_Name_Conf_L2"))->text(),
             QStringLiteral("Plant & Co"));
}

// A language file's STRn lines replace default text n in the widgets that use it. STR15 becomes
// Btn_New's caption and STR9 the first label. Btn_Open has no entry in the file, so it keeps its
// English caption. The file uses CRLF line ends.
void TestMainWindow::languageFile() {
    QDir(m_dir->path()).mkpath(QStringLiteral("LANGUAGE"));
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("LANGUAGE/Italiano.lng")),
                             "STR15 = Nuova Configurazione\r\nSTR9 = \xB6Nessuna \xB6\r\n"));
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("Quorvin.xml")),
                             "<Conf_Settings><lastlang><language>Italiano</language></lastlang>"
                             "</Conf_Settings>"));
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare w(ws, messages);
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("Btn_New"))->text(),
             QStringLiteral("Nuova Configurazione"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("L_Name_Conf"))->text(),
             QStringLiteral("Nessuna "));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("Btn_Open"))->text(),
             QStringLiteral("Open Configuration"));
}

// Only the row with both flags set expects a running timer. Either flag alone leaves it off.
void TestMainWindow::timer_data() {
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("active");
    QTest::newRow("both") << QByteArray("<enable_internet>1</enable_internet>"
                                        "<enable_update>1</enable_update>")
                          << true;
    QTest::newRow("internet only") << QByteArray("<enable_internet>1</enable_internet>") << false;
    QTest::newRow("update only") << QByteArray("<enable_update>1</enable_update>") << false;
}

void TestMainWindow::timer() {
    QFETCH(QByteArray, flags);
    QFETCH(bool, active);
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("Quorvin.xml")),
                             "<Conf_Settings><lastinternet>" + flags +
                                 "</lastinternet></Conf_Settings>"));
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare w(ws, messages);
    QCOMPARE(w.Timer_Update->isActive(), active);
    // The interval is one minute (60000 ms) whether or not the timer runs.
    QCOMPARE(w.Timer_Update->interval(), 60000);
    if (!active)
        return;
    auto* link = w.findChild<QLabel*>(QStringLiteral("LL_Update"));
    // checkVersion is swapped for a stub so the test fixes the answer, and Timer_UpdateTimer() is
    // called directly instead of waiting a minute.
    w.checkVersion = [] { return true; };
    w.Timer_UpdateTimer();
    // The check answers from a worker thread; the timer is re-armed with the answer.
    QTRY_VERIFY_WITH_TIMEOUT(w.Timer_Update->isActive(), 30000);
    QVERIFY(!link->isHidden());
    QCOMPARE(link->text(), QStringLiteral("<a href=\"http://www.velmar.com/Home/download/"
                                          "download.asp#HD40518\">New Version Available. Click "
                                          "Here for more Details</a>"));
    // After a positive answer the next check waits two hours: 7200000 ms = 2 × 3600 × 1000.
    QCOMPARE(w.Timer_Update->interval(), 7200000);
    QVERIFY(w.Timer_Update->isActive());
    // A negative answer hides the link again. QTRY polls because the answer arrives
    // asynchronously.
    w.checkVersion = [] { return false; };
    w.Timer_UpdateTimer();
    QTRY_VERIFY_WITH_TIMEOUT(link->isHidden(), 30000);
}

void TestMainWindow::failedSettingsWriteKeepsWindowOpen() {
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare w(ws, messages);
    w.show();
    const QString settings = m_dir->filePath(QStringLiteral("Quorvin.xml"));
    QVERIFY(TestFiles::write(settings, "old"));
    // The settings file is made read-only while the window is open, so saving at close fails.
    // close() must return false, the window stays visible and exactly one error is shown.
    QFile::setPermissions(settings, QFileDevice::ReadOwner);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown.first().startsWith(QStringLiteral("error: ")));
    // With write permission back, the second close() saves and returns true.
    QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(w.close()); // closing again writes again
    QVERIFY(TestFiles::read(settings).startsWith("<Conf_Settings>"));
}

void TestMainWindow::velmarLink() {
    QUrl opened;
    // The handler records the URL instead of opening it, so the click on the link label can be
    // checked. It is cleared at the end because the lambda refers to the local opened, which goes
    // out of scope.
    Desktop::setUrlHandler([&opened](const QUrl& url) { opened = url; });
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare w(ws, messages);
    w.show();
    auto* label = w.findChild<QLabel*>(QStringLiteral("L_Velmar"));
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(opened, QUrl(QStringLiteral("http://www.velmar.com/HOME/default.asp?frompg=SW40518")));
    Desktop::setUrlHandler(nullptr);
}

void TestMainWindow::iconButtonsMarkTheFocus_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Information") << "Btn_Info";
    QTest::newRow("Options") << "Btn_Opz";
    QTest::newRow("Close") << "Btn_Close";
}

// Tabbed to, an icon button shows a mark around its image; without the focus it has none.
void TestMainWindow::iconButtonsMarkTheFocus() {
    QFETCH(QString, button);
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare w(ws, messages);
    w.createWindows();
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* icon = w.findChild<QPushButton*>(button);
    // Btn_New takes the focus first, so the icon's unfocused image is grabbed as the reference.
    w.findChild<QPushButton*>(QStringLiteral("Btn_New"))->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage plain = icon->grab().toImage();

    // Tab moves the focus along the chain until it reaches the icon. The 20-press bound stops the
    // loop, and the comparison below fails if the icon never gets the focus.
    for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != icon; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), icon);
    QCoreApplication::processEvents();
    const QImage marked = icon->grab().toImage();

    // The band between the border and the 32-pixel image in the middle.
    const QRect image(QPoint(0, 0), icon->iconSize());
    // With the 50x50 buttons from layout() and a 32x32 icon, rect().center() is (24,24) and the
    // icon rectangle's center is (15,15), so inner becomes (9,9)-(40,40). Widened by 2 pixels it
    // covers 36x36 = 1296 pixels. That leaves a band of 2500 - 1296 = 1204 pixels, of which at
    // least 1204/8 = 150 must differ.
    const QRect inner = image.translated(icon->rect().center() - image.center());
    int changed = 0;
    int band = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QPoint p(x, y);
            // The icon and a 2-pixel margin around it are skipped, so only the band between the
            // button's border and its image is counted.
            if (inner.adjusted(-2, -2, 2, 2).contains(p))
                continue;
            ++band;
            changed += plain.pixel(p) != marked.pixel(p) ? 1 : 0;
        }
    }
    // A frame all round: far more than a few stray pixels.
    QVERIFY2(changed >= band / 8, qPrintable(QStringLiteral("%1 of %2").arg(changed).arg(band)));

    // Space on the marked button still presses it; Close closes the window.
    if (button == QLatin1String("Btn_Close")) {
        // Space activates the focused button, and Btn_Close's click closes the window.
        QTest::keyClick(icon, Qt::Key_Space);
        QVERIFY(!w.isVisible());
    }
}

void TestMainWindow::fullDiskAtCloseKeepsSettings() {
    // The workspace lives on disk's path, so filling that disk makes saving at close fail with the
    // system's out-of-space error.
    SmallDisk disk;
    QUORVIN_REQUIRE_DISK(disk);
    Workspace ws(disk.path());
    ScriptedMessages messages;
    TFQuorvinFirmWare w(ws, messages);
    w.show();
    const QString settings = disk.filePath(QStringLiteral("Quorvin.xml"));
    const QByteArray old = "<Conf_Settings><lastipadd><ipaddress>10.0.0.1</ipaddress>"
                           "</lastipadd></Conf_Settings>";
    QVERIFY(TestFiles::write(settings, old));
    QVERIFY(disk.fill());
    // Close must refuse and show the settings path with the system error text. The earlier file
    // must stay byte for byte as it was, so a failed save does not lose the previous settings.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(messages.shown, QStringList{QStringLiteral("error: ") + settings +
                                         QStringLiteral(": No space left on device")});
    QCOMPARE(TestFiles::read(settings), old);
    // Removing the filler file frees space, and the next close saves and succeeds.
    QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
    QVERIFY(w.close());
}

void TestMainWindow::languageChangeRightAfterStart_data() {
    QTest::addColumn<bool>("waitForFirstPaint");
    QTest::newRow("click before the first paint") << false;
    QTest::newRow("click once the window has painted") << true;
}

// The windows that are texted only when they are created keep the start-up language, however
// soon after start the person changes the language; the re-texted ones follow the change.
void TestMainWindow::languageChangeRightAfterStart() {
    QFETCH(bool, waitForFirstPaint);
    QDir(m_dir->path()).mkpath(QStringLiteral("LANGUAGE"));
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("LANGUAGE/English.lng")), ""));
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("LANGUAGE/Italiano.lng")),
                             "STR0 = Inizio\r\nSTR1200 = Variabili HART\r\n"
                             "STR1600 = Scansione HART\r\nSTR1700 = Nome del file XML\r\n"));
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare w(ws, messages);
    w.start();
    QVERIFY(!w.windowsCreated()); // they come after the first paint
    // The false row clicks Options before the child windows exist; the true row waits until they
    // are created. Both rows must end in the same state.
    if (waitForFirstPaint)
        QTRY_VERIFY(w.windowsCreated());

    // Options, the second language, Yes (the scripted answer), OK: as a person does it.
    bool acted = false;
    // The click on Btn_Opz does not return until the Options window closes, so this 10 ms poll
    // acts from inside that window's event loop. acted makes it act once.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        TFSoftOptions* options = w.softOptionsWindow();
        if (acted || !options || !options->isVisible())
            return;
        acted = true;
        QTest::mouseClick(options->findChild<QLabel*>(QStringLiteral("L_L2")), Qt::LeftButton);
        QTest::mouseClick(options->findChild<QPushButton*>(QStringLiteral("Btn_OK")),
                          Qt::LeftButton);
    });
    // After 20 s the guard closes any modal window still open, so a stuck dialog fails the test
    // instead of hanging it. guard.isActive() below proves the guard never had to act.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    poll.start(10);
    guard.start(20000);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_Opz")), Qt::LeftButton);
    QVERIFY(acted);
    QVERIFY(guard.isActive());
    QCOMPARE(ws.Language_Name, QStringLiteral("Italiano"));

    // L_Begin and the HART scan window take the new texts (STR0, STR1600). The HART variables and
    // PROFINET file name windows keep their English titles even though STR1200 and STR1700 are in
    // the file.
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("L_Begin"))->text(), QStringLiteral("Inizio"));
    QCOMPARE(w.hartScanWindow()->windowTitle(), QStringLiteral("Scansione HART"));
    QCOMPARE(w.hartVariablesWindow()->windowTitle(),
             QStringLiteral("Definition of HART Variables List"));
    QCOMPARE(w.profinetFileNameWindow()->windowTitle(), QStringLiteral("PROFINET XML File Name"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
