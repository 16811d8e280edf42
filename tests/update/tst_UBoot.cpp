/*
 * Drives the update dialog TFBoot against a fresh temporary workspace for each test. A scripted
 * message sink stands in for real dialogs, and a recording starter stands in for real processes.
 * init builds the workspace and dialog and routes startProgram into m_started, and cleanup
 * destroys them in reverse order. Each test shows the window and sets the stored address or the
 * boxes, then clicks Update or Cancel. It then checks the boxes, the stored settings, the job
 * file, the shown messages and the started programs. Reachability is answered by EchoScript or
 * LateEchoClient, except in rows marked "real".
 */
#include "JobGolden.h"
#include "ScriptedEcho.h"
#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "Typing.h"
#include "common/Workspace.h"
#include "update/ProgramRun.h"
#include "update/UBoot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The update window: its layout and texts, the address boxes filled from the stored address,
// the remembered choices, the dot keys, and the update button with a scripted converter.
class TestUBoot : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fillsAddressBoxes_data();
    void fillsAddressBoxes();
    void layoutAndTexts();
    void textsAreSetAtEveryShowing();
    void remembersChoices();
    void dotKeys_data();
    void dotKeys();
    void typedAddressReplacesTheRemembered_data();
    void typedAddressReplacesTheRemembered();
    void windowWorksWhileTheTestWaits();
    void busyWhileTheTestRuns_data();
    void busyWhileTheTestRuns();
    void pastedAddressFillsTheBoxes_data();
    void pastedAddressFillsTheBoxes();
    void updateWritesJobAndStartsUpdater();
    void failedTestChangesNothing_data();
    void failedTestChangesNothing();
    void unwritableJobIsReported();

private:
    // Index runs from 1 to 4, matching the control names E_IP1 to E_IP4; the first box is E_IP1.
    QLineEdit* box(int i) const {
        return m_boot->findChild<QLineEdit*>(QStringLiteral("E_IP%1").arg(i));
    }
    // Address parts left to right, in the shape the QStringList rows compare against.
    QStringList boxes() const {
        return {box(1)->text(), box(2)->text(), box(3)->text(), box(4)->text()};
    }
    // Writes the text directly, so no key handling (dot keys, paste splitting) runs; parts needs
    // at least four entries, and entry 0 goes to E_IP1.
    void setBoxes(const QStringList& parts) {
        for (int i = 0; i < 4; ++i)
            box(i + 1)->setText(parts.at(i));
    }
    // Stops the run with a message naming the control instead of returning null, so a renamed
    // control fails by name rather than crashing later.
    template <typename T> T* child(const char* name) const {
        T* widget = m_boot->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    // The dialog writes its job into the workspace program folder; tests check whether this file
    // exists and what it contains.
    QString jobFile() const { return m_ws->Path_Program + QStringLiteral("/Ethernet_Update.xml"); }

    // Owns the temporary folder; resetting it removes everything a test wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
    // Records each shown message as "kind: text", as the expected rows spell them; being a member,
    // it lives across tests.
    ScriptedMessages m_messages;
    std::unique_ptr<TFBoot> m_boot;
    // One "program|parameters|hidden" entry per start request; hidden goes through arg as a
    // number, so false appears as 0.
    QStringList m_started;
};

void TestUBoot::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = std::make_unique<Workspace>(m_dir->path());
    m_ws->setupFolders();
    // Default texts are loaded before the dialog is built, so the English strings checked in
    // layoutAndTexts are in place.
    m_ws->Lang_Texts.Set_Default_Texts();
    m_ws->activateConfiguration(QStringLiteral("Plant A"));
    // Both recorders are members that outlive a single test, so they are cleared here rather than
    // recreated.
    m_messages.shown.clear();
    m_started.clear();
    m_boot = std::make_unique<TFBoot>(*m_ws, m_messages);
    // No updater ever runs; each start request only adds a line to m_started, which tests compare
    // with the expected program and parameters.
    m_boot->startProgram = [this](const QString& program, const QString& parameters, bool hidden) {
        m_started << QStringLiteral("%1|%2|%3").arg(program, parameters).arg(hidden);
    };
}

void TestUBoot::cleanup() {
    // The dialog goes first, then the workspace it was built on, then the folder that holds the
    // workspace files.
    m_boot.reset();
    m_ws.reset();
    m_dir.reset();
}

void TestUBoot::fillsAddressBoxes_data() {
    QTest::addColumn<QString>("firstStored");
    QTest::addColumn<QString>("secondStored");
    QTest::addColumn<QStringList>("expected");
    const QStringList initial{"0", "0", "0", "0"};
    const QStringList stored{"192", "168", "2", "205"};
    QTest::newRow("stored address") << "192.168.2.205"
                                    << "192.168.2.205" << stored;
    QTest::newRow("three parts keep the boxes") << "192.168.2.205"
                                                << "10.1.2" << stored;
    QTest::newRow("part above 255 keeps the boxes") << "192.168.2.205"
                                                    << "10.1.2.256" << stored;
    QTest::newRow("empty keeps the boxes") << "192.168.2.205"
                                           << "" << stored;
    QTest::newRow("boxes start at 0") << "10.1.2"
                                      << "" << initial;
    // The program's one IPv4 rule: blanks make no address.
    QTest::newRow("blanks are no address") << ""
                                           << " 10. 1 .2 .3 " << initial;
    // Parts are kept as text, so "002" stays "002" and is not turned into "2".
    QTest::newRow("leading zeros stay")
        << ""
        << "192.168.002.010" << QStringList{"192", "168", "002", "010"};
}

void TestUBoot::fillsAddressBoxes() {
    QFETCH(QString, firstStored);
    QFETCH(QString, secondStored);
    m_ws->IP_Address_Device = firstStored;
    m_boot->show();
    m_boot->hide();
    m_ws->IP_Address_Device = secondStored;
    // The second showing must read IP_Address_Device again, or every row would just see the first
    // value.
    m_boot->show();
    QTEST(boxes(), "expected");
}

void TestUBoot::layoutAndTexts() {
    m_boot->show();
    // Height 230 is the four panel heights 69 + 49 + 72 + 40; the panels stack at y 0, 69, 118 and
    // 190.
    QCOMPARE(m_boot->size(), QSize(449, 69 + 49 + 72 + 40));
    QCOMPARE(child<QFrame>("P_Title")->geometry(), QRect(0, 0, 449, 69));
    QCOMPARE(child<QFrame>("P_IP_Address")->geometry(), QRect(0, 69, 449, 49));
    QCOMPARE(child<QFrame>("P_Options")->geometry(), QRect(0, 118, 449, 72));
    QCOMPARE(child<QFrame>("P_Button")->geometry(), QRect(0, 190, 449, 40));
    QVERIFY(child<QFrame>("P_IP_Address")->isVisible());
    QVERIFY(child<QFrame>("P_Options")->isVisible());

    QCOMPARE(m_boot->windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
    QCOMPARE(child<QLabel>("L_SW_Code")->text(), QStringLiteral("SW40518"));
    QCOMPARE(child<QLabel>("L_SW_Desc")->text(),
             QStringLiteral("Update Device Using the Ethernet Port"));
    QCOMPARE(child<QLabel>("L_IP_Address")->text(),
             QStringLiteral("Insert the IP Address of Device"));
    const char* ordinals[] = {"first", "second", "third", "fourth"};
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(box(i)->toolTip(),
                 QStringLiteral("Insert %1 byte of IP Address").arg(ordinals[i - 1]));
        // The boxes run left to right, and the last one starts before the 449-pixel window edge.
        QVERIFY(box(i)->x() < (i < 4 ? box(i + 1)->x() : 449));
    }
    QCOMPARE(child<QLabel>("L_Update_Option")->text(), QStringLiteral("Select Update Options"));
    auto* options = child<QComboBox>("CB_Update_Options");
    QCOMPARE(options->count(), 3);
    QCOMPARE(options->itemText(0), QStringLiteral("Firmware + Configuration"));
    QCOMPARE(options->itemText(1), QStringLiteral("Firmware"));
    QCOMPARE(options->itemText(2), QStringLiteral("Configuration"));
    QCOMPARE(options->toolTip(), QStringLiteral("Select the operation to do in update"));
    auto* readBack = child<QCheckBox>("CB_Update_Option_Read_Back");
    QCOMPARE(readBack->text(), QStringLiteral("Read Back"));
    QCOMPARE(readBack->toolTip(),
             QStringLiteral(
                 "Enable or disable the possibility to read back the Firmware/Configuration"));
    QCOMPARE(child<QPushButton>("Btn_Cancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(child<QPushButton>("Btn_Cancel")->toolTip(),
             QStringLiteral("Exit without to do the Update"));
    QCOMPARE(child<QPushButton>("Btn_Update")->text(), QStringLiteral("Execute Update Firmware"));
    QCOMPARE(child<QPushButton>("Btn_Update")->toolTip(),
             QStringLiteral("Start the update of Device"));
    QCOMPARE(m_boot->focusWidget(), box(1));

    // Cancel closes the window.
    QTest::mouseClick(child<QPushButton>("Btn_Cancel"), Qt::LeftButton);
    // Cancel hides the dialog and sets the result Rejected; no update is attempted.
    QVERIFY(!m_boot->isVisible());
    QCOMPARE(m_boot->result(), int(QDialog::Rejected));
}

// Texts and choices are applied at every showing, not only at construction. After the hide,
// language entries are replaced and Last_Update_Option is set to 2. The next showing must carry
// the new title and button text, and the combo must still hold three items, so items are replaced,
// not appended. Index 2 is selected and shows its new text.
void TestUBoot::textsAreSetAtEveryShowing() {
    m_boot->show();
    m_boot->hide();
    m_ws->Lang_Texts.applyLanguageText(
        QStringLiteral("STR1502 = Aggiorna\r\nSTR1515 = Tutto\r\nSTR1517 = Configurazione\r\n"
                       "STR1520 = Esegui\r\n"));
    m_ws->Last_Update_Option = 2;
    m_boot->show();
    QCOMPARE(m_boot->windowTitle(), QStringLiteral("Aggiorna"));
    QCOMPARE(child<QPushButton>("Btn_Update")->text(), QStringLiteral("Esegui"));
    auto* options = child<QComboBox>("CB_Update_Options");
    QCOMPARE(options->count(), 3);
    QCOMPARE(options->itemText(0), QStringLiteral("Tutto"));
    QCOMPARE(options->currentText(), QStringLiteral("Configurazione"));
}

// The combo and check box are loaded from Last_Update_Option and Last_Read_Back at each showing.
void TestUBoot::remembersChoices() {
    m_ws->Last_Update_Option = 2;
    m_ws->Last_Read_Back = false;
    m_boot->show();
    QCOMPARE(child<QComboBox>("CB_Update_Options")->currentIndex(), 2);
    QVERIFY(!child<QCheckBox>("CB_Update_Option_Read_Back")->isChecked());
    m_boot->hide();
    // Choices changed in the window but not used for an update are not kept.
    child<QComboBox>("CB_Update_Options")->setCurrentIndex(0);
    // A change made in the workspace itself shows at the next opening: read back comes up checked.
    m_ws->Last_Read_Back = true;
    m_boot->show();
    QCOMPARE(child<QComboBox>("CB_Update_Options")->currentIndex(), 2);
    QVERIFY(child<QCheckBox>("CB_Update_Option_Read_Back")->isChecked());
}

// A dot moves the focus to the next box; the fourth box has none, so the focus stays there.
void TestUBoot::dotKeys_data() {
    QTest::addColumn<int>("typedIn");
    QTest::addColumn<int>("focusAfter");
    QTest::newRow("E_IP1") << 1 << 2;
    QTest::newRow("E_IP2") << 2 << 3;
    QTest::newRow("E_IP3") << 3 << 4;
    QTest::newRow("E_IP4") << 4 << 4;
}

void TestUBoot::dotKeys() {
    QFETCH(int, typedIn);
    QFETCH(int, focusAfter);
    m_boot->show();
    // Key clicks and focus checks need the window to be active, so each key test waits for that
    // first.
    QApplication::setActiveWindow(m_boot.get());
    QVERIFY(QTest::qWaitForWindowActive(m_boot.get()));
    box(typedIn)->setFocus();
    box(typedIn)->setText(QString());
    // "1" and "a" reach the box as typed, while the dot only moves the focus.
    QTest::keyClicks(box(typedIn), QStringLiteral("1a."));
    // Other keys go in unchanged; "." never does.
    QCOMPARE(box(typedIn)->text(), QStringLiteral("1a"));
    QCOMPARE(QApplication::focusWidget(), box(focusAfter));
}

// Typing goes into whichever box has the focus, so dots carry it from box to box, and a box
// reached this way has its text selected. "10.1" replaces only boxes 1 and 2, so boxes 3 and 4
// keep 2 and 205 from the remembered address. "...." types nothing, so every box keeps its
// remembered part.
void TestUBoot::typedAddressReplacesTheRemembered_data() {
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("over the default address") << "192.168.2.205"
                                              << "127.0.0.2" << QStringList{"127", "0", "0", "2"};
    QTest::newRow("over a loopback address") << "127.0.0.1"
                                             << "127.0.0.2" << QStringList{"127", "0", "0", "2"};
    QTest::newRow("leading zeros as typed") << "192.168.2.205"
                                            << "10.001.02.3" << QStringList{"10", "001", "02", "3"};
    QTest::newRow("first two parts only") << "192.168.2.205"
                                          << "10.1" << QStringList{"10", "1", "2", "205"};
    QTest::newRow("dots alone walk through") << "192.168.2.205"
                                             << "...." << QStringList{"192", "168", "2", "205"};
    QTest::newRow("dot typed in the last box is dropped")
        << "10.0.0.1"
        << "127.0.0.2." << QStringList{"127", "0", "0", "2"};
}

void TestUBoot::typedAddressReplacesTheRemembered() {
    QFETCH(QString, remembered);
    QFETCH(QString, typed);
    QFETCH(QStringList, boxes);
    EchoScript converter;
    // Two scripted steps give a passing reachability test, so the update goes on to store the
    // address and write the job.
    converter.steps = QStringList{QStringLiteral("D"), QStringLiteral("D")};
    converter.install(m_boot->reachability());
    m_ws->IP_Address_Device = remembered;
    m_boot->show();
    QApplication::setActiveWindow(m_boot.get());
    QVERIFY(QTest::qWaitForWindowActive(m_boot.get()));

    // The window opens with the focus in the first box; the user types the address there.
    QCOMPARE(QApplication::focusWidget(), box(1));
    Typing::intoFocus(typed);
    QTest::mouseClick(child<QPushButton>("Btn_Update"), Qt::LeftButton);
    // Lets queued work from the click finish before the checks read the results.
    QCoreApplication::processEvents();

    QCOMPARE(this->boxes(), boxes);
    const QString address = boxes.join(QLatin1Char('.'));
    QCOMPARE(converter.hosts.value(0), address);
    QCOMPARE(m_ws->IP_Address_Device, address);
    QVERIFY(TestFiles::read(jobFile()).contains(
        QStringLiteral("<IP_Address_Dev>%1</IP_Address_Dev>").arg(address).toUtf8()));
}

// An echo client that answers a while after the request, from the event loop, as the real
// one does.
class LateEchoClient : public EchoClient {
public:
    // Records the host and returns true at once, but answers 1024 only after 150 ms through a
    // single-shot timer. The reply therefore arrives only if the event loop keeps running while
    // the dialog waits.
    bool ping(const QString& host, const ReplyHandler& onReply, QString*) override {
        hosts << host;
        QTimer::singleShot(150, [onReply] { onReply(1024); });
        return true;
    }
    QStringList hosts;
};

// The checks follow the click directly, with no further event processing. The click therefore
// returns only after both late replies have arrived, which means the dialog runs the event loop
// while it waits.
void TestUBoot::windowWorksWhileTheTestWaits() {
    auto client = std::make_unique<LateEchoClient>();
    LateEchoClient* echo = client.get();
    m_boot->reachability().echoClient = std::move(client);
    m_ws->IP_Address_Device = QStringLiteral("127.0.0.2");
    m_boot->show();
    QApplication::setActiveWindow(m_boot.get());
    QVERIFY(QTest::qWaitForWindowActive(m_boot.get()));

    // While the test waits, the window repaints and takes keys; what is typed then does not
    // change the address under test.
    int paints = 0;
    // Counts paint events reaching box 4; returning false lets each event go on to the box
    // unchanged.
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    box(4)->installEventFilter(&counter);
    // Fires at 50 ms, during the first 150 ms wait, and types "9" over box 4; the address under
    // test is taken from the boxes before this.
    QTimer::singleShot(50, [this] {
        box(4)->setFocus(Qt::TabFocusReason);
        box(4)->selectAll();
        Typing::intoFocus(QStringLiteral("9"));
    });
    QTest::mouseClick(child<QPushButton>("Btn_Update"), Qt::LeftButton);

    QCOMPARE(box(4)->text(), QStringLiteral("9"));
    QVERIFY(paints > 0);
    // Two requests, both to the address read before the typing, and one updater start.
    QCOMPARE(echo->hosts, QStringList(2, QStringLiteral("127.0.0.2")));
    QCOMPARE(m_ws->IP_Address_Device, QStringLiteral("127.0.0.2"));
    QVERIFY(TestFiles::read(jobFile()).contains("<IP_Address_Dev>127.0.0.2</IP_Address_Dev>"));
    QCOMPARE(m_started.size(), 1);
}

// While the reachability test runs the cursor is busy and Update greyed; both come back
// however the test ends, and the focus returns to Update.
void TestUBoot::busyWhileTheTestRuns_data() {
    // Script words separated by spaces become the scripted steps; an empty script gives no steps
    // and so no answer.
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("closeMeanwhile");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("answer") << "D D" << false << QStringList();
    QTest::newRow("no answer") << "" << false
                               << QStringList{QStringLiteral("warning: Device Not Found!")};
    QTest::newRow("request fails")
        << "E" << false << QStringList{QStringLiteral("error: Error!!! Check the Ip Address")};
    QTest::newRow("window closed meanwhile") << "D D" << true << QStringList();
}

void TestUBoot::busyWhileTheTestRuns() {
    QFETCH(QString, script);
    QFETCH(bool, closeMeanwhile);
    QPushButton* update = child<QPushButton>("Btn_Update");
    EchoScript converter;
    converter.steps = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList during;
    // Runs at each scripted request and samples the cursor and Update button at that moment; with
    // closeMeanwhile it rejects the dialog from inside the request.
    converter.onRequest = [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        during << QStringLiteral("%1 cursor, Update %2")
                      .arg(QLatin1String(!cursor                             ? "normal"
                                         : cursor->shape() == Qt::BusyCursor ? "busy"
                                                                             : "other"),
                           QLatin1String(update->isEnabled() ? "enabled" : "greyed"));
        if (closeMeanwhile)
            m_boot->reject();
    };
    converter.install(m_boot->reachability());
    m_ws->IP_Address_Device = QStringLiteral("127.0.0.2");
    m_boot->show();
    QApplication::setActiveWindow(m_boot.get());
    QVERIFY(QTest::qWaitForWindowActive(m_boot.get()));

    QTest::mouseClick(update, Qt::LeftButton);
    QCoreApplication::processEvents();

    QVERIFY(!during.isEmpty());
    // Every sample must read busy and greyed, and afterwards no override cursor remains and Update
    // is enabled again.
    QCOMPARE(during, QStringList(during.size(), QStringLiteral("busy cursor, Update greyed")));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(update->isEnabled());
    QFETCH(QStringList, shown);
    QCOMPARE(m_messages.shown, shown);
    // A rejected dialog is hidden, so the focus check applies only when the window stayed open.
    if (!closeMeanwhile)
        QCOMPARE(QApplication::focusWidget(), update);
}

void TestUBoot::pastedAddressFillsTheBoxes_data() {
    QTest::addColumn<bool>("byMenu"); // else Ctrl+V
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("Ctrl+V") << false << "192.168.7.9" << QStringList{"192", "168", "7", "9"};
    QTest::newRow("context menu") << true << " 10.0.0.1 " << QStringList{"10", "0", "0", "1"};
    QTest::newRow("no address") << false << "192.168.7"
                                << QStringList{"192.168.7", "168", "2", "205"};
}

void TestUBoot::pastedAddressFillsTheBoxes() {
    QFETCH(bool, byMenu);
    QFETCH(QString, pasted);
    m_ws->IP_Address_Device = QStringLiteral("192.168.2.205");
    m_boot->show();
    QApplication::setActiveWindow(m_boot.get());
    QVERIFY(QTest::qWaitForWindowActive(m_boot.get()));
    // The window opens with the first box focused and its text selected.
    QCOMPARE(QApplication::focusWidget(), box(1));
    if (byMenu)
        Typing::pasteByContextMenu(box(1), pasted);
    else
        Typing::pasteIntoFocus(pasted);
    QCoreApplication::processEvents();
    QTEST(boxes(), "after");
}

void TestUBoot::updateWritesJobAndStartsUpdater() {
    EchoScript converter;
    converter.steps = QStringList{QStringLiteral("D"), QStringLiteral("N"), QStringLiteral("D")};
    converter.install(m_boot->reachability());
    m_ws->IP_Address_Device = QStringLiteral("10.0.0.1");
    m_boot->show();
    setBoxes({"192", "168", "002", "205"});
    child<QComboBox>("CB_Update_Options")->setCurrentIndex(1);
    child<QCheckBox>("CB_Update_Option_Read_Back")->setChecked(false);

    QTest::mouseClick(child<QPushButton>("Btn_Update"), Qt::LeftButton);

    QCOMPARE(converter.hosts.value(0), QStringLiteral("192.168.002.205"));
    QCOMPARE(m_messages.shown, QStringList());
    QCOMPARE(m_ws->IP_Address_Device, QStringLiteral("192.168.002.205"));
    QCOMPARE(m_ws->Last_Update_Option, 1);
    QCOMPARE(m_ws->Last_Read_Back, false);
    QCOMPARE(TestFiles::read(jobFile()), JobGolden::read(1, false, m_dir->path()));
    QCOMPARE(m_started,
             QStringList{ProgramRun::updaterProgram(m_ws->Path_Program) + QStringLiteral("||0")});
    QVERIFY(m_boot->isVisible());

    // The next opening shows the remembered choices.
    m_boot->hide();
    child<QComboBox>("CB_Update_Options")->setCurrentIndex(0);
    child<QCheckBox>("CB_Update_Option_Read_Back")->setChecked(true);
    m_boot->show();
    QCOMPARE(child<QComboBox>("CB_Update_Options")->currentIndex(), 1);
    QVERIFY(!child<QCheckBox>("CB_Update_Option_Read_Back")->isChecked());
    QCOMPARE(boxes(), (QStringList{"192", "168", "002", "205"}));
}

// Rows named "real" keep the dialog's own echo client, so the address itself is judged. In the
// other rows the script decides: a single answer followed by silence still counts as not found.
void TestUBoot::failedTestChangesNothing_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    const QStringList address{"192", "168", "2", "205"};
    QTest::newRow("never answers") << "" << address << "warning: Device Not Found!";
    QTest::newRow("answers once, then silent") << "D" << address << "warning: Device Not Found!";
    QTest::newRow("request fails") << "E" << address << "error: Error!!! Check the Ip Address";
    // The real echo client refuses these before any packet is sent.
    QTest::newRow("part above 255") << "real" << QStringList{"192", "168", "2", "300"}
                                    << "error: Error!!! Check the Ip Address";
    QTest::newRow("letters") << "real" << QStringList{"192", "168", "x", "1"}
                             << "error: Error!!! Check the Ip Address";
    QTest::newRow("empty box") << "real" << QStringList{"192", "", "2", "1"}
                               << "error: Error!!! Check the Ip Address";
}

// Window choices differ from the workspace (option 2, read back off, new address). After the
// failed test the workspace must still hold the values it started with: option 0, read back on and
// 10.0.0.1. No job file is written, nothing is started and the window stays open.
void TestUBoot::failedTestChangesNothing() {
    QFETCH(QString, script);
    QFETCH(QStringList, typed);
    EchoScript converter;
    if (script != QLatin1String("real")) {
        converter.steps = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        converter.install(m_boot->reachability());
    }
    m_ws->IP_Address_Device = QStringLiteral("10.0.0.1");
    m_boot->show();
    setBoxes(typed);
    child<QComboBox>("CB_Update_Options")->setCurrentIndex(2);
    child<QCheckBox>("CB_Update_Option_Read_Back")->setChecked(false);

    QTest::mouseClick(child<QPushButton>("Btn_Update"), Qt::LeftButton);

    QFETCH(QString, message);
    QCOMPARE(m_messages.shown, QStringList{message});
    QCOMPARE(m_ws->IP_Address_Device, QStringLiteral("10.0.0.1"));
    QCOMPARE(m_ws->Last_Update_Option, 0);
    QCOMPARE(m_ws->Last_Read_Back, true);
    QVERIFY(!QFile::exists(jobFile()));
    QVERIFY(m_started.isEmpty());
    QVERIFY(m_boot->isVisible());
}

// Reachability passes, but the old job file is read-only for the owner, so writing fails. Exactly
// one error is shown, naming the job path in native separators. The old contents stay and the
// updater is not started.
void TestUBoot::unwritableJobIsReported() {
    EchoScript converter;
    converter.install(m_boot->reachability());
    converter.steps = QStringList{QStringLiteral("D"), QStringLiteral("D")};
    QVERIFY(TestFiles::write(jobFile(), "old job"));
    QVERIFY(QFile::setPermissions(jobFile(), QFileDevice::ReadOwner));
    m_boot->show();
    setBoxes({"192", "168", "2", "205"});

    QTest::mouseClick(child<QPushButton>("Btn_Update"), Qt::LeftButton);

    QCOMPARE(m_messages.shown.size(), 1);
    QVERIFY2(m_messages.last().startsWith(QLatin1String("error: ")) &&
                 m_messages.last().contains(QDir::toNativeSeparators(jobFile())),
             qPrintable(m_messages.last()));
    QCOMPARE(TestFiles::read(jobFile()), QByteArray("old job"));
    QVERIFY(m_started.isEmpty());
}

// Widget tests need a full QApplication, which this main creates.
QTEST_MAIN(TestUBoot)
#include "tst_UBoot.moc"
