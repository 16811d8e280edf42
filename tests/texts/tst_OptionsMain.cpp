/*
 * Drives the main window's Options and About dialogs through real clicks and checks what they
 * leave behind: the shown messages, the settings file, the window texts, the update timer and the
 * addresses opened. Program builds a temporary program folder with an empty English file and a
 * two-text Italian file, saves the settings once and only then creates the main window; each test
 * builds its own. whileModal opens a dialog with its button and runs the test's steps from a
 * polling timer, because the click does not return until the dialog closes. The timer tests
 * replace checkVersion so that they control which thread the check runs on and when it answers,
 * and cleanup clears the URL handler that the About test installs.
 */
#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "app/UQuorvinFirmWare.h"
#include "common/Constants.h"
#include "common/Workspace.h"
#include "texts/UAbout.h"
#include "texts/USoftOptions.h"
#include "ui/Desktop.h"

#include <QAtomicInt>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

const QString DownloadLink = QStringLiteral(
    "<a href=\"http://www.velmar.com/Home/download/download.asp#HD40518\">New Version "
    "Available. Click Here for more Details</a>");

// A program folder with an Italian language file, settings written once, and the main
// window with its Options and About windows.
struct Program {
    // Declared first because members are built in declaration order: ws needs the folder's path,
    // and the folder must outlive everything below it.
    QTemporaryDir dir;
    Workspace ws{dir.path()};
    ScriptedMessages messages;
    // Created in the constructor body, after the settings file exists; being the last member, it
    // is destroyed before the messages and workspace it was given.
    std::unique_ptr<TFQuorvinFirmWare> main;

    // The two flags are saved with the settings; with both set, the update timer is already
    // running once the windows exist, as the timer tests assert.
    explicit Program(bool internet = false, bool update = false) {
        QDir(dir.path()).mkdir(QStringLiteral("LANGUAGE"));
        TestFiles::write(dir.path() + "/LANGUAGE/English.lng", "");
        // Only STR0 and STR302 are set, which the tests see as "Inizio" on the main window's
        // L_Begin label and "Lingua" on the first Options tab.
        TestFiles::write(dir.path() + "/LANGUAGE/Italiano.lng",
                         "STR0 = Inizio\r\nSTR302 = Lingua\r\n");
        // Stored as English so that the language question reads "from English to Italiano".
        ws.Language_Name = QStringLiteral("English");
        ws.Enable_Internet = internet;
        ws.Enable_Update = update;
        ws.Save_Setting();
        main = std::make_unique<TFQuorvinFirmWare>(ws, messages);
        main->createWindows();
    }
    // Raw bytes, so that a test can prove the file is byte-for-byte unchanged.
    QByteArray settings() const { return TestFiles::read(ws.settingsFile()); }
    // qFatal ends the whole run with the control's name rather than returning null, so a renamed
    // control is reported at once instead of crashing later on a null pointer.
    template <typename T> T* find(QWidget* in, const char* name) const {
        T* widget = in->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QPushButton* mainButton(const char* name) { return find<QPushButton>(main.get(), name); }
    QLabel* mainLabel(const char* name) { return find<QLabel>(main.get(), name); }
    TFSoftOptions* options() const { return main->softOptionsWindow(); }
};

// Presses opener and, once dialog is up, runs act in it; a guard closes a window that act
// left open so that the test cannot hang.
bool whileModal(QDialog* dialog, QPushButton* opener, const std::function<void()>& act) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    // opener->click() blocks inside the dialog's own event loop, so these timers fire within it;
    // acted makes act run only once even though the dialog stays visible afterwards.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (dialog->isVisible() && !acted) {
            acted = true;
            act();
        }
    });
    QTimer guard;
    guard.setSingleShot(true);
    // After 20 s the guard rejects the dialog, which ends the blocking click.
    QObject::connect(&guard, &QTimer::timeout, [dialog] { dialog->reject(); });
    poll.start();
    guard.start(20000);
    opener->click();
    // A single-shot timer that has fired is no longer active, so a dialog closed by the guard
    // makes this false even if act ran.
    return acted && guard.isActive();
}

} // namespace

class TestOptionsMain : public QObject {
    Q_OBJECT

private slots:
    // Drops the handler that aboutWindow installs, whose lambda refers to a list local to that
    // test.
    void cleanup() { Desktop::setUrlHandler(nullptr); }

    // A confirmed language re-texts the windows at once; Cancel keeps the old language in
    // the settings and leaves the timer alone.
    void confirmedLanguageThenCancel() {
        Program p;
        const QByteArray before = p.settings();
        QCOMPARE(p.mainLabel("L_Begin")->text(), QStringLiteral("Begin"));
        QVERIFY(whileModal(p.options(), p.mainButton("Btn_Opz"), [&] {
            // Clicking L_L2 raises the language question; the scripted answer confirms it, as the
            // Italian texts checked after the dialog show.
            QTest::mouseClick(p.find<QLabel>(p.options(), "L_L2"), Qt::LeftButton);
            p.find<QPushButton>(p.options(), "Btn_Cancel")->click();
        }));
        QCOMPARE(p.messages.shown,
                 QStringList("question: Do you want to change the Language from English to "
                             "Italiano?"));
        QCOMPARE(p.mainLabel("L_Begin")->text(), QStringLiteral("Inizio"));
        QCOMPARE(p.find<QTabWidget>(p.options(), "PC_Options")->tabText(0),
                 QStringLiteral("Lingua"));
        // Cancel keeps the old name in memory and on disk, although the windows already show the
        // Italian texts.
        QCOMPARE(p.ws.Language_Name, QStringLiteral("English"));
        QCOMPARE(p.settings(), before);
        // Internet and update are off by default in Program, so the timer was never started.
        QVERIFY(!p.main->Timer_Update->isActive());
    }

    // OK writes the settings file and sets the timer from the two internet flags.
    void okSavesSettingsAndSetsTimer_data() {
        // Each row starts from both flags on and sets the two boxes to its values; the timer must
        // end up running only when both are true.
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        QTest::newRow("both on") << true << true;
        QTest::newRow("internet cleared, update kept") << false << true;
        QTest::newRow("internet only") << true << false;
    }
    void okSavesSettingsAndSetsTimer() {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        Program p(true, true);
        QVERIFY(p.main->Timer_Update->isActive());
        QVERIFY(whileModal(p.options(), p.mainButton("Btn_Opz"), [&] {
            QTest::mouseClick(p.find<QLabel>(p.options(), "L_L2"), Qt::LeftButton);
            p.find<QCheckBox>(p.options(), "CB_En_Con")->setChecked(internet);
            p.find<QCheckBox>(p.options(), "CB_Update")->setChecked(update);
            p.find<QCheckBox>(p.options(), "CB_Soft_Set_Jump_Table")->setChecked(true);
            p.find<QPushButton>(p.options(), "Btn_OK")->click();
        }));
        QCOMPARE(p.main->Timer_Update->isActive(), internet && update);
        // A fresh Workspace read from the same folder, so that the values come from the written
        // file and not from the one in memory.
        Workspace stored(p.dir.path());
        stored.readSettings();
        QCOMPARE(stored.Language_Name, QStringLiteral("Italiano"));
        QCOMPARE(stored.Enable_Internet, internet);
        QCOMPARE(stored.Enable_Update, update);
        QVERIFY(stored.Enable_Jump_Field_Tables);
        QVERIFY(!stored.Double_Click_Auto_Size);
        // Only the language question: a successful save shows no message.
        QVERIFY(p.messages.shown.size() == 1); // the language question only
    }

    // OK with the check still on leaves the running timer's count alone: the first check
    // stays a minute after the start, not after OK.
    void okKeepsARunningTimer() {
        Program p(true, true);
        QVERIFY(p.main->Timer_Update->isActive());
        // A precise count, so that its remaining time says when it was last started.
        p.main->Timer_Update->setTimerType(Qt::PreciseTimer);
        p.main->Timer_Update->start();
        QTest::qWait(300);
        QVERIFY(whileModal(p.options(), p.mainButton("Btn_Opz"),
                           [&] { p.find<QPushButton>(p.options(), "Btn_OK")->click(); }));
        QVERIFY(p.main->Timer_Update->isActive());
        QVERIFY2(p.main->Timer_Update->remainingTime() <= 60000 - 250,
                 qPrintable(QString::number(p.main->Timer_Update->remainingTime())));
    }

    void settingsThatCannotBeWrittenAreReported() {
        Program p;
        // A read-only settings file makes the save fail; since the language is not changed, the
        // error is the only message shown.
        QVERIFY(QFile::setPermissions(p.ws.settingsFile(), QFileDevice::ReadOwner));
        QVERIFY(whileModal(p.options(), p.mainButton("Btn_Opz"), [&] {
            p.find<QCheckBox>(p.options(), "CB_En_Con")->setChecked(true);
            p.find<QCheckBox>(p.options(), "CB_Update")->setChecked(true);
            p.find<QPushButton>(p.options(), "Btn_OK")->click();
        }));
        QCOMPARE(p.messages.shown.size(), 1);
        QVERIFY(p.messages.last().startsWith(QStringLiteral("error: ")));
        // The timer follows the new flags even though they could not be written.
        QVERIFY(p.main->Timer_Update->isActive());
    }

    // The timer's check runs off the user-interface thread; its answer sets the link and the
    // timer goes on every two hours.
    void timerCheckRunsOffTheUiThread() {
        Program p(true, true);
        // The first check comes one minute after start.
        QCOMPARE(p.main->Timer_Update->interval(), 60000);
        QVERIFY(p.main->Timer_Update->isActive());
        QThread* checkThread = nullptr;
        p.main->checkVersion = [&] {
            checkThread = QThread::currentThread();
            return true;
        };
        // Calling the slot directly stands in for the timeout; the timer is stopped while the
        // check runs, and QTRY spins the event loop until the answer restarts it.
        p.main->Timer_UpdateTimer();
        QVERIFY(!p.main->Timer_Update->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(p.main->Timer_Update->isActive(), 30000);
        QVERIFY(checkThread && checkThread != QThread::currentThread());
        // 7200000 ms is two hours, the interval after the first check.
        QCOMPARE(p.main->Timer_Update->interval(), 7200000);
        // A true answer from checkVersion puts the download link into LL_Update.
        QCOMPARE(p.mainLabel("LL_Update")->text(), DownloadLink);
    }

    // Switched off in the Options window while a check waits: the answer does not restart
    // the timer.
    void timerSwitchedOffDuringCheck() {
        Program p(true, true);
        // The check blocks until release, so the switch-off below happens while its answer is
        // still pending.
        QAtomicInt release = 0;
        p.main->checkVersion = [&] {
            while (!release.loadAcquire())
                QThread::msleep(1);
            return true;
        };
        p.main->Timer_UpdateTimer();
        p.ws.Enable_Update = false;
        p.main->updateTimerState();
        release.storeRelease(1);
        // The label shows once the answer has been handled; only then is it certain the answer did
        // not restart the timer.
        QTRY_VERIFY_WITH_TIMEOUT(p.mainLabel("LL_Update")->isVisibleTo(p.main.get()), 30000);
        QVERIFY(!p.main->Timer_Update->isActive());
    }

    void aboutWindow() {
        Program p;
        QList<QUrl> opened;
        // Collects the addresses instead of opening them on the desktop.
        Desktop::setUrlHandler([&opened](const QUrl& url) { opened << url; });
        QDialog* about = p.main->aboutWindow();
        QVERIFY(about);
        QVERIFY(whileModal(about, p.mainButton("Btn_Info"), [&] {
            auto text = [&](const char* name) { return p.find<QLabel>(about, name)->text(); };
            QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
            QCOMPARE(about->size(), QSize(425, 148));
            QCOMPARE(text("Label1"), QStringLiteral("Software Quorvin "));
            QCOMPARE(text("Label2"), QStringLiteral("PROFINET / HART Master - Converter"));
            // Each of these lines is split over two labels, so the pairs are compared joined.
            QCOMPARE(text("Label6") + text("Label9"), QStringLiteral("Software Code : SW40518"));
            QCOMPARE(text("Label3") + text("Label10"), QStringLiteral("Version :1.001"));
            QCOMPARE(text("Label8") + text("Label12"), QStringLiteral("Document Code :MN40518"));
            QCOMPARE(text("Label4"), Quorvin::MakerWebAddress);
            QVERIFY(!p.find<QLabel>(about, "Image2")->pixmap().isNull());
            // Label4 and Image2 each open the home address, giving the two entries expected below;
            // LbButton1 closes the dialog.
            QTest::mouseClick(p.find<QLabel>(about, "Label4"), Qt::LeftButton);
            QTest::mouseClick(p.find<QLabel>(about, "Image2"), Qt::LeftButton);
            QTest::mouseClick(p.find<QPushButton>(about, "LbButton1"), Qt::LeftButton);
        }));
        QVERIFY(!about->isVisible());
        const QUrl home(QStringLiteral("http://www.velmar.com/HOME/default.asp?frompg=SW40518"));
        QCOMPARE(opened, (QList<QUrl>{home, home}));
    }
};

// QTEST_MAIN creates a full application object, which widgets need.
QTEST_MAIN(TestOptionsMain)
#include "tst_OptionsMain.moc"
