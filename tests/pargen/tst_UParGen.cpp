/*
 * Drives the TFParGen communication parameters dialog the way a user would, with keys, mouse
 * clicks, pastes and its buttons. Each test gets a fresh temporary workspace, and the tests check
 * both what the controls show and the ParGen file on disk. init builds the folders, default texts
 * and an active "Plant" configuration before creating the window, and cleanup destroys them in
 * reverse so the window goes before its workspace and message sink. ScriptedMessages records each
 * message as "kind: text" and hands back scripted answers, so a test can assert exactly which
 * errors and questions appeared. Values are compared as ParGenFile objects, and files as the bytes
 * of toXml.
 */
#include "pargen/UParGen.h"

#include "HeldFolder.h"
#include "ScriptedMessages.h"
#include "SmallDisk.h"
#include "TestFiles.h"
#include "Typing.h"
#include "common/SafeSave.h"
#include "common/Workspace.h"
#include "pargen/CategoryPanelGroup.h"
#include "pargen/ParGenFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The communication parameters editor driven through its keyboard, mouse and buttons.
class TestUParGen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void defaultsWhenTheFileIsMissing();
    void typingAnAddressAcrossTheOctets();
    void dotChainRunsIntoTheGateway();
    void opensCentredOnTheScreen();
    void typingAcrossEachDotChain_data();
    void typingAcrossEachDotChain();
    void pasteKeepsWhatFits_data();
    void pasteKeepsWhatFits();
    void pasteAnAddressIntoARow_data();
    void pasteAnAddressIntoARow();
    void okValidatesAndSaves_data();
    void okValidatesAndSaves();
    void cancelAsksOnlyAfterAChange();
    void enterAndEscapeDoNothing();
    void nameOfStationLowerCaseAndLimited();
    void webFieldsTakeEightCharacters();
    void malformedFileKeepsPreviousValues();
    void failedSaveKeepsWindowAndFile();
    void fullDiskKeepsWindowAndFile();
    void changedOnDiskAsksBeforeOverwriting_data();
    void changedOnDiskAsksBeforeOverwriting();
    void busyFolderAsksToTryAgain_data();
    void busyFolderAsksToTryAgain();
    void unreadableFileIsReported_data();
    void unreadableFileIsReported();
    void widthSnapsBack();
    void wheelScrollsTheGroup();
    void panelsCollapseAndExpand();
    void keyboardOrder();
    void languageChangeKeepsPanelHeaders();

private:
    void showEditor();
    void writeFile(const ParGenFile& values);
    // The workspace's ParGen path as set by Set_Files in init; fullDiskKeepsWindowAndFile points
    // it elsewhere.
    QString filePath() const { return m_ws->File_ParGen; }
    // The file as a message names it.
    QString shownPath() const { return QDir::toNativeSeparators(filePath()); }
    // findChild searches every descendant by object name. A missing name ends the run, so a
    // renamed control fails loudly instead of crashing on null.
    template <typename T> T* child(const char* name) {
        T* widget = m_window->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    void click(const char* button) {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    // Keys go where the focus is, as typed by the user.
    static void type(const QString& text) {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    // Gives field the focus from the keyboard's point of view and replaces its text.
    void replaceText(QLineEdit* field, const QString& text) {
        // Tab focus is what the editor reacts to by selecting a field's text; selectAll makes the
        // replacement independent of that.
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        // An empty text sends no keys, so Delete on the selection empties the field instead.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            type(text);
    }

    // Declared from folder to window; cleanup resets them explicitly in the opposite order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TFParGen> m_window;
};

void TestUParGen::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = std::make_unique<Workspace>(m_dir->path());
    m_ws->setupFolders();
    m_ws->Lang_Texts.Set_Default_Texts();
    // The project folder must exist before activateConfiguration, and Set_Files runs afterwards so
    // the file paths, File_ParGen among them, belong to that configuration.
    QDir().mkpath(m_ws->Path_Projects + QStringLiteral("/Plant"));
    m_ws->activateConfiguration(QStringLiteral("Plant"));
    m_ws->Set_Files();
    m_messages = std::make_unique<ScriptedMessages>();
    m_window = std::make_unique<TFParGen>(*m_ws, *m_messages);
}

void TestUParGen::cleanup() {
    // Puts back the lock wait that busyFolderAsksToTryAgain shortens, before the next test builds
    // its window.
    SafeSave::setLockWait(-1);
    m_window.reset();
    m_messages.reset();
    m_ws.reset();
    m_dir.reset();
}

void TestUParGen::showEditor() {
    m_window->show();
    // Waiting for an active window lets focus and key events reach its controls.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestUParGen::writeFile(const ParGenFile& values) {
    // Written with the same ParGenFile writer whose toXml bytes the tests compare against.
    QVERIFY(values.save(filePath()));
}

void TestUParGen::defaultsWhenTheFileIsMissing() {
    // A first showing with a file, so the defaults must come from the load, not creation.
    ParGenFile other;
    // Non-default choices in every kind of control, so the first showing visibly differs from the
    // defaults.
    other.setMasterAddressIndex(1);
    other.setRetryLimitIndex(3);
    other.setText(ParGenFile::PROFINET_IP1, QStringLiteral("10"));
    other.setFlag(ParGenFile::PROFINET_EN_GAT, true);
    other.setText(ParGenFile::Web_Pages_User, QStringLiteral("admin"));
    writeFile(other);
    showEditor();
    QCOMPARE(m_window->valuesFromControls(), other);
    click("Btn_Cancel");
    // The file is removed after the first showing, so the second showing must reload and reset the
    // controls rather than keep what they still hold.
    QVERIFY(QFile::remove(filePath()));

    showEditor();
    QCOMPARE(m_window->valuesFromControls(), ParGenFile());
    QCOMPARE(child<QComboBox>("CB_HART_Master_Address")->currentText(),
             QStringLiteral("Primary Master"));
    QCOMPARE(child<QComboBox>("CB_HART_Master_RetryLimit")->currentText(), QStringLiteral("2"));
    QCOMPARE(edit("E_PROFINET_IP4")->text(), QStringLiteral("5"));
    QVERIFY(!child<QCheckBox>("CB_PROFINET_GAT")->isChecked());
    QCOMPARE(edit("E_PROFINET_NameStation")->text(), QStringLiteral("devicename1"));
    // Loading values into the controls does not count as a change.
    QVERIFY(!m_window->Is_Change);

    click("Btn_Cancel");
    QVERIFY(m_messages->shown.isEmpty()); // nothing changed, nothing asked
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
    // Cancel without a change writes nothing, so the file is still absent.
    QVERIFY(!QFile::exists(filePath()));
}

// A dotted address typed into IP1 fills the four octet boxes, replacing each box's text, and
// leaves the focus in IP4. Every octet starts at 77, so any leftover text would show.
void TestUParGen::typingAnAddressAcrossTheOctets() {
    ParGenFile values;
    for (int i = 0; i < 4; ++i)
        values.setText(ParGenFile::Field(ParGenFile::PROFINET_IP1 + i), QStringLiteral("77"));
    writeFile(values);
    showEditor();
    QLineEdit* ip1 = edit("E_PROFINET_IP1");
    // Mouse focus does not select the text, so it is selected by hand to let the first digits
    // replace 77.
    ip1->setFocus(Qt::MouseFocusReason);
    ip1->selectAll();
    type(QStringLiteral("192.168.0.10"));
    QCOMPARE(edit("E_PROFINET_IP1")->text(), QStringLiteral("192"));
    QCOMPARE(edit("E_PROFINET_IP2")->text(), QStringLiteral("168"));
    QCOMPARE(edit("E_PROFINET_IP3")->text(), QStringLiteral("0"));
    QCOMPARE(edit("E_PROFINET_IP4")->text(), QStringLiteral("10"));
    QCOMPARE(QApplication::focusWidget(), edit("E_PROFINET_IP4"));
    QVERIFY(m_window->Is_Change);
}

// A dot also moves the focus from one row to the next: IP4 to SM1, SM4 to GAT1, and GAT3 to GAT4.
// The box reached has all its text selected, and this holds with the gateway unchecked.
void TestUParGen::dotChainRunsIntoTheGateway() {
    showEditor();
    QVERIFY(!child<QCheckBox>("CB_PROFINET_GAT")->isChecked());
    const char* chain[] = {"E_PROFINET_IP4",  "E_PROFINET_SM1",  "E_PROFINET_SM4",
                           "E_PROFINET_GAT1", "E_PROFINET_GAT3", "E_PROFINET_GAT4"};
    // The list is walked in pairs: the even entry gets the dot, and the entry after it is where
    // the focus must land.
    for (int i = 0; i < 6; i += 2) {
        edit(chain[i])->setFocus(Qt::MouseFocusReason);
        type(QStringLiteral("."));
        QCOMPARE(QApplication::focusWidget(), edit(chain[i + 1]));
        QCOMPARE(edit(chain[i + 1])->selectedText(), edit(chain[i + 1])->text());
    }
    // The last gateway field drops the dot and keeps the focus.
    const QString before = edit("E_PROFINET_GAT4")->text();
    type(QStringLiteral("."));
    QCOMPARE(QApplication::focusWidget(), edit("E_PROFINET_GAT4"));
    QCOMPARE(edit("E_PROFINET_GAT4")->text(), before);
    // Other fields take a dot like any character.
    replaceText(edit("E_PROFINET_TunnelPort"), QStringLiteral("1.5"));
    QCOMPARE(edit("E_PROFINET_TunnelPort")->text(), QStringLiteral("1.5"));
}

void TestUParGen::opensCentredOnTheScreen() {
    QWidget owner;
    owner.setGeometry(0, 0, 200, 100);
    owner.show();
    // The owner sits in the top-left corner, so a window centred on its owner would be far from
    // the screen's centre.
    TFParGen window(*m_ws, *m_messages, &owner);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window with its frame stands in the middle of the screen (within a few pixels: the
    // test screen is narrower than the scan window), not on its owner in the corner.
    const QPoint centre = window.screen()->availableGeometry().center();
    const QRect frame = window.frameGeometry();
    // On failure the message prints the frame's position and size.
    QVERIFY2((frame.center() - centre).manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
}

void TestUParGen::typingAcrossEachDotChain_data() {
    // The chain's fields are taken as first to first+3, so each row's four fields must be
    // consecutive in the Field enum.
    QTest::addColumn<int>("first"); // ParGenFile field of the chain's first box
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("address") << int(ParGenFile::PROFINET_IP1) << "E_PROFINET_IP"
                             << "10.0.0.2" << QStringList{"10", "0", "0", "2"};
    QTest::newRow("mask") << int(ParGenFile::PROFINET_SM1) << "E_PROFINET_SM"
                          << "255.0.0.0" << QStringList{"255", "0", "0", "0"};
    QTest::newRow("gateway") << int(ParGenFile::PROFINET_GAT1) << "E_PROFINET_GAT"
                             << "10.0.0.1" << QStringList{"10", "0", "0", "1"};
    // Typing "1.2" fills only two boxes and leaves 77 in boxes 3 and 4.
    QTest::newRow("two parts, the rest kept") << int(ParGenFile::PROFINET_IP1) << "E_PROFINET_IP"
                                              << "1.2" << QStringList{"1", "2", "77", "77"};
}

void TestUParGen::typingAcrossEachDotChain() {
    QFETCH(int, first);
    QFETCH(QString, prefix);
    QFETCH(QString, typed);
    QFETCH(QStringList, boxes);
    // Every box of the chain holds a value of the file that the typing has to replace.
    ParGenFile values;
    for (int i = 0; i < 4; ++i)
        values.setText(ParGenFile::Field(first + i), QStringLiteral("77"));
    // With the gateway enabled, OK also validates the gateway octets before saving.
    values.setFlag(ParGenFile::PROFINET_EN_GAT, true);
    writeFile(values);
    showEditor();
    QLineEdit* box1 = edit(qPrintable(prefix + QLatin1Char('1')));
    box1->setFocus(Qt::TabFocusReason); // reached with Tab, which selects its text
    Typing::intoFocus(typed);
    // Lets queued focus moves and edits settle before the boxes are read.
    QCoreApplication::processEvents();
    QStringList shown;
    for (int i = 1; i <= 4; ++i)
        shown << edit(qPrintable(prefix + QString::number(i)))->text();
    QCOMPARE(shown, boxes);

    // OK saves, and the file must hold exactly what the boxes showed.
    click("Btn_OK");
    ParGenFile saved;
    QVERIFY(ParGenFile::load(filePath(), saved));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(saved.text(ParGenFile::Field(first + i)), boxes.at(i));
}

// Rows pin the length limits on paste. The station name keeps 15 characters in lower case, while
// user and password keep 8. For example, "plant" plus "-north-east-wing" keeps 10 pasted
// characters and gives "plant-north-eas". Likewise "adm" plus "inistrator" gives "administ".
void TestUParGen::pasteKeepsWhatFits_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before"); // typed first; the paste goes in at the cursor
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::newRow("station name, empty") << "E_PROFINET_NameStation"
                                         << ""
                                         << "North-Wing-Pump-Station"
                                         << "north-wing-pump";
    QTest::newRow("station name, after text") << "E_PROFINET_NameStation"
                                              << "plant"
                                              << "-north-east-wing"
                                              << "plant-north-eas";
    QTest::newRow("station name, fits") << "E_PROFINET_NameStation"
                                        << "a"
                                        << "B"
                                        << "ab";
    QTest::newRow("user") << "E_WebPages_User"
                          << "adm"
                          << "inistrator"
                          << "administ";
    // A full password field takes nothing more from a paste.
    QTest::newRow("password, full") << "E_WebPages_Password"
                                    << "Secret12"
                                    << "x"
                                    << "Secret12";
    QTest::newRow("password, empty") << "E_WebPages_Password"
                                     << ""
                                     << "LongPassword"
                                     << "LongPass";
}

void TestUParGen::pasteKeepsWhatFits() {
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    showEditor();
    QLineEdit* box = edit(qPrintable(field));
    // The "before" text is typed first, so the paste goes in at the end of it.
    replaceText(box, before);
    Typing::pasteIntoFocus(pasted);
    QTEST(box->text(), "after");
    // After the paste the cursor stands after the last character.
    QCOMPARE(box->cursorPosition(), int(box->text().size()));
}

// A dotted address pasted into the first box of a row fills the row; any other text is
// pasted into that box as before.
void TestUParGen::pasteAnAddressIntoARow_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("byMenu"); // else Ctrl+V
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("after");
    // The starting text of boxes 2 to 4. A paste that is no address lands whole in box 1 and
    // leaves these untouched.
    const QStringList rest{"2", "3", "4"};
    QTest::newRow("IP address") << "IP" << false << "192.168.7.9"
                                << QStringList{"192", "168", "7", "9"};
    QTest::newRow("mask, context menu")
        << "SM" << true << "255.255.255.0" << QStringList{"255", "255", "255", "0"};
    // Blanks and a line end around the address are trimmed, but blanks inside make it no address.
    QTest::newRow("gateway, a copied line") << "GAT" << false << " 10.0.0.1\n"
                                            << QStringList{"10", "0", "0", "1"};
    QTest::newRow("blanks inside")
        << "GAT" << false << "10 . 0.0.1" << QStringList{"10 . 0.0.1"} + rest;
    // Leading zeros are accepted and dropped from each part.
    QTest::newRow("leading zeros")
        << "IP" << false << "010.001.000.009" << QStringList{"10", "1", "0", "9"};
    // Only four parts, each a plain decimal from 0 to 255, fill the row; every other form is
    // pasted as text.
    QTest::newRow("three parts") << "IP" << false << "192.168.7" << QStringList{"192.168.7"} + rest;
    QTest::newRow("five parts") << "IP" << false << "1.2.3.4.5" << QStringList{"1.2.3.4.5"} + rest;
    QTest::newRow("part above 255")
        << "SM" << false << "1.2.3.256" << QStringList{"1.2.3.256"} + rest;
    QTest::newRow("empty part") << "IP" << false << "1..2.3" << QStringList{"1..2.3"} + rest;
    QTest::newRow("hexadecimal part")
        << "IP" << false << "0x1.2.3.4" << QStringList{"0x1.2.3.4"} + rest;
    QTest::newRow("sign") << "IP" << false << "+1.2.3.4" << QStringList{"+1.2.3.4"} + rest;
    QTest::newRow("no address, context menu")
        << "GAT" << true << "gateway" << QStringList{"gateway"} + rest;
}

void TestUParGen::pasteAnAddressIntoARow() {
    QFETCH(QString, row);
    QFETCH(bool, byMenu);
    QFETCH(QString, pasted);
    // Maps the row name to its first Field; the row's four fields are taken as consecutive.
    const int first = row == QLatin1String("IP")   ? ParGenFile::PROFINET_IP1
                      : row == QLatin1String("SM") ? ParGenFile::PROFINET_SM1
                                                   : ParGenFile::PROFINET_GAT1;
    ParGenFile values;
    for (int i = 0; i < 4; ++i)
        values.setText(ParGenFile::Field(first + i), QString::number(i + 1));
    writeFile(values);
    showEditor();
    QLineEdit* boxes[4];
    for (int i = 0; i < 4; ++i)
        boxes[i] = edit(qPrintable(QStringLiteral("E_PROFINET_%1%2").arg(row).arg(i + 1)));
    // Tabbed into, the first box has its text selected: the paste replaces it.
    boxes[0]->setFocus(Qt::TabFocusReason);
    QVERIFY(boxes[0]->hasSelectedText());
    if (byMenu)
        Typing::pasteByContextMenu(boxes[0], pasted);
    else
        Typing::pasteIntoFocus(pasted);
    QCoreApplication::processEvents();

    QFETCH(QStringList, after);
    const QStringList shown{boxes[0]->text(), boxes[1]->text(), boxes[2]->text(), boxes[3]->text()};
    QCOMPARE(shown, after);
    // Filling the row and a plain paste both count as a change.
    QVERIFY(m_window->Is_Change);
    // Filled, the cursor stands at the end of the last box, as after typing the address.
    const bool filled = after.mid(1) != QStringList{"2", "3", "4"};
    QLineEdit* cursorIn = filled ? boxes[3] : boxes[0];
    QCOMPARE(QApplication::focusWidget(), cursorIn);
    QCOMPARE(cursorIn->cursorPosition(), int(cursorIn->text().size()));
}

// Edits are applied in order. A name starting with CB_ is a checkbox to click; any other name is a
// field whose text is replaced. text and tail work as in the rules test, but the message shown
// carries an "error: " prefix.
void TestUParGen::okValidatesAndSaves_data() {
    QTest::addColumn<QStringList>("edits"); // "FIELD=text" typed, "CB_X" clicked
    QTest::addColumn<int>("text");          // message index, -1 when OK saves
    QTest::addColumn<QString>("tail");

    auto row = [](const char* name, QStringList edits, int text, const char* tail = "") {
        QTest::newRow(name) << edits << text << QString::fromLatin1(tail);
    };
    row("defaults save", {}, -1);
    row("empty IP3", {"E_PROFINET_IP3="}, 885);
    row("gateway disabled, letters pass", {"E_PROFINET_GAT1=abc"}, -1);
    // Enabling the gateway makes its octets subject to the checks.
    row("gateway enabled, letters stop", {"CB_PROFINET_GAT", "E_PROFINET_GAT1=abc"}, 891);
    row("port 5000", {"E_PROFINET_TunnelPort=5000"}, 895);
    row("port 34965", {"E_PROFINET_TunnelPort=34965"}, -1);
    row("input bytes 1439", {"E_PROFINET_NByte_In=1439"}, 896, "1438");
    row("output bytes letters", {"E_PROFINET_NByte_Out=many"}, 897, "1438");
    row("diagnostic 92 of 100",
        {"CB_PROFINET_Diagnostic", "E_PROFINET_NByte_Out=100", "E_PROFINET_Diagnostic=92"}, -1);
    row("diagnostic 93 of 100",
        {"CB_PROFINET_Diagnostic", "E_PROFINET_NByte_Out=100", "E_PROFINET_Diagnostic=93"}, 898,
        "92");
    row("diagnostic with 5 output bytes",
        {"CB_PROFINET_Diagnostic", "E_PROFINET_NByte_Out=5", "E_PROFINET_Diagnostic=0"}, 898, "-3");
    row("diagnostic disabled, letters pass", {"E_PROFINET_Diagnostic=abc"}, -1);
}

void TestUParGen::okValidatesAndSaves() {
    QFETCH(QStringList, edits);
    QFETCH(int, text);
    QFETCH(QString, tail);
    showEditor();
    for (const QString& e : edits) {
        const QByteArray name = e.section(QLatin1Char('='), 0, 0).toLatin1();
        if (name.startsWith("CB_"))
            QTest::mouseClick(child<QCheckBox>(name.constData()), Qt::LeftButton, {}, QPoint(5, 8));
        else
            replaceText(edit(name.constData()), e.section(QLatin1Char('='), 1));
    }
    // Captured before OK, so both the saved bytes and the controls kept after an error can be
    // compared with what was shown.
    const ParGenFile shown = m_window->valuesFromControls();
    click("Btn_OK");
    if (text < 0) {
        // On failure the shown messages are printed to help locate the error.
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.join('\n')));
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        // A valid OK accepts the dialog and writes exactly the shown values, with no message.
        QCOMPARE(TestFiles::read(filePath()), shown.toXml());
    } else {
        QCOMPARE(m_messages->shown,
                 QStringList{QStringLiteral("error: ") + m_ws->Lang_Texts[text] + tail});
        QVERIFY(m_window->isVisible());
        // A failing OK shows one error and keeps the window open with the controls unchanged. The
        // file did not exist before, so it must still be absent.
        QCOMPARE(m_window->valuesFromControls(), shown);
        QVERIFY(!QFile::exists(filePath()));
    }
}

// Cancel asks only after a change. Answering no keeps the window and the edit, while yes closes it
// without saving. Showing the window again reloads the file and clears Is_Change.
void TestUParGen::cancelAsksOnlyAfterAChange() {
    ParGenFile values;
    values.setText(ParGenFile::PROFINET_PORT, QStringLiteral("3000"));
    writeFile(values);
    showEditor();
    QLineEdit* port = edit("E_PROFINET_TunnelPort");
    port->setFocus(Qt::MouseFocusReason);
    // end(false) moves the cursor past the text without selecting, so the digit is appended: 3000
    // becomes 30001.
    port->end(false);
    type(QStringLiteral("1"));
    QCOMPARE(port->text(), QStringLiteral("30001"));

    m_messages->answers = {false};
    click("Btn_Cancel");
    QCOMPARE(m_messages->shown,
             QStringList{QStringLiteral("confirm: Do you want to exit without saving changes?")});
    QVERIFY(m_window->isVisible());
    QCOMPARE(port->text(), QStringLiteral("30001"));

    m_messages->answers = {true};
    click("Btn_Cancel");
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
    QCOMPARE(TestFiles::read(filePath()), values.toXml());

    showEditor();
    QCOMPARE(port->text(), QStringLiteral("3000"));
    QVERIFY(!m_window->Is_Change);
}

// Return and Escape in a field neither accept nor reject the dialog: no message appears, nothing
// is saved and the window stays shown.
void TestUParGen::enterAndEscapeDoNothing() {
    showEditor();
    QLineEdit* field = edit("E_PROFINET_IP1");
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_messages->shown.isEmpty());
    QVERIFY(!QFile::exists(filePath()));
}

// The station name is shown in lower case, and typing is limited to 15 characters. A longer value
// read from the file is kept whole until edited.
void TestUParGen::nameOfStationLowerCaseAndLimited() {
    ParGenFile values;
    values.setText(ParGenFile::PROFINET_NAME_STA, QStringLiteral("DEVICE-NAME-LONGER-1"));
    writeFile(values);
    showEditor();
    QLineEdit* name = edit("E_PROFINET_NameStation");
    // A longer value from a file is shown whole (in lower case) and only shrinks by editing.
    QCOMPARE(name->text(), QStringLiteral("device-name-longer-1"));
    name->setFocus(Qt::MouseFocusReason);
    name->end(false);
    type(QStringLiteral("x"));
    // At 20 characters the field is over the limit, so the typed "x" is dropped.
    QCOMPARE(name->text(), QStringLiteral("device-name-longer-1"));
    QTest::keyClick(name, Qt::Key_Backspace);
    // Backspace still shortens an over-long value.
    QCOMPARE(name->text(), QStringLiteral("device-name-longer-"));

    replaceText(name, QStringLiteral("PLANT-A"));
    QCOMPARE(name->text(), QStringLiteral("plant-a"));
    type(QStringLiteral("BCDEFGHIJKLMN"));
    QCOMPARE(name->text(), QStringLiteral("plant-abcdefghi")); // 15 characters
    replaceText(name, QString());
    QCOMPARE(name->text(), QString());
    replaceText(name, QStringLiteral("Plc1"));
    click("Btn_OK");
    QVERIFY(!m_window->isVisible());
    ParGenFile saved;
    QVERIFY(ParGenFile::load(filePath(), saved));
    // The file receives the lower-case text, so the conversion is made in the control's text and
    // not only in how it is displayed.
    QCOMPARE(saved.text(ParGenFile::PROFINET_NAME_STA), QStringLiteral("plc1"));
}

void TestUParGen::webFieldsTakeEightCharacters() {
    showEditor();
    QLineEdit* user = edit("E_WebPages_User");
    QLineEdit* password = edit("E_WebPages_Password");
    replaceText(user, QStringLiteral("Administrator"));
    replaceText(password, QStringLiteral("Secret12345"));
    QCOMPARE(user->text(), QStringLiteral("Administ"));
    QCOMPARE(password->text(), QStringLiteral("Secret12"));
    // The password is shown in clear text rather than masked.
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
}

// A malformed file on a later showing is reported once, with its line and column. The controls
// keep the previous showing's values rather than defaults, and the file stays as it is until OK.
void TestUParGen::malformedFileKeepsPreviousValues() {
    ParGenFile values;
    values.setText(ParGenFile::PROFINET_IP1, QStringLiteral("10"));
    writeFile(values);
    showEditor();
    click("Btn_Cancel");

    const QByteArray broken = TestFiles::read(TestFiles::data(QStringLiteral("pargen/broken.xml")));
    QVERIFY(TestFiles::write(filePath(), broken));
    showEditor();
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY2(m_messages->last().startsWith(QStringLiteral("error: ")) &&
                 m_messages->last().contains(QStringLiteral("(line 3, column")),
             qPrintable(m_messages->last()));
    QCOMPARE(m_window->valuesFromControls(), values);
    QVERIFY(!m_window->Is_Change);
    QCOMPARE(TestFiles::read(filePath()), broken);

    // A later OK overwrites the damaged file with the values shown.
    click("Btn_OK");
    QCOMPARE(TestFiles::read(filePath()), values.toXml());
}

void TestUParGen::failedSaveKeepsWindowAndFile() {
    writeFile(ParGenFile());
    const QByteArray old = TestFiles::read(filePath());
    // Read-only, so the save on OK fails.
    QVERIFY(QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::ReadUser));
    showEditor();
    replaceText(edit("E_PROFINET_IP1"), QStringLiteral("10"));
    click("Btn_OK");
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY(m_messages->last().startsWith(QStringLiteral("error: ")));
    // Longer than the seven characters of "error: ", so some reason follows the prefix.
    QVERIFY(m_messages->last().size() > 7);
    QVERIFY(m_window->isVisible());
    QCOMPARE(edit("E_PROFINET_IP1")->text(), QStringLiteral("10"));
    // The failed OK leaves both the typed value and the old file bytes in place.
    QCOMPARE(TestFiles::read(filePath()), old);
}

void TestUParGen::fullDiskKeepsWindowAndFile() {
    SmallDisk disk;
    QUORVIN_REQUIRE_DISK(disk);
    // The file is moved onto the small volume. It is written while there is room, and then the
    // volume is filled.
    m_ws->File_ParGen = disk.filePath(QStringLiteral("ParGen.xml"));
    writeFile(ParGenFile());
    const QByteArray old = TestFiles::read(filePath());
    QVERIFY(disk.fill());
    showEditor();
    replaceText(edit("E_PROFINET_IP1"), QStringLiteral("10"));
    click("Btn_OK");
    // The error names the native path and, on the next line, the system's out-of-space reason.
    QCOMPARE(m_messages->shown, QStringList{QStringLiteral("error: ") + shownPath() +
                                            QStringLiteral("\nNo space left on device")});
    QVERIFY(m_window->isVisible());
    QCOMPARE(TestFiles::read(filePath()), old);
}

void TestUParGen::changedOnDiskAsksBeforeOverwriting_data() {
    QTest::addColumn<QString>(
        "change"); // what a plant or restore run did while the window was open
    QTest::addColumn<bool>("overwrite");
    // The rows cover a file changed, one created where there was none, and one removed after the
    // window read it.
    QTest::newRow("changed, kept (the default)") << "changed" << false;
    QTest::newRow("changed, overwritten") << "changed" << true;
    QTest::newRow("created, kept") << "created" << false;
    QTest::newRow("removed, overwritten") << "removed" << true;
}

// OK never writes over a file changed on disk since the window read it without asking; kept,
// nothing is written and the window stays open with the user's values.
void TestUParGen::changedOnDiskAsksBeforeOverwriting() {
    QFETCH(QString, change);
    QFETCH(bool, overwrite);
    ParGenFile loaded;
    loaded.setText(ParGenFile::PROFINET_NAME_STA, QStringLiteral("loaded"));
    // For "created" nothing is written first, so the window opens on defaults with no file on
    // disk.
    if (change != QLatin1String("created"))
        writeFile(loaded);
    showEditor();
    replaceText(edit("E_PROFINET_IP1"), QStringLiteral("10"));
    const ParGenFile mine = m_window->valuesFromControls();

    // The change on disk happens after the window has read the file and the user has edited a
    // field.
    if (change == QLatin1String("removed")) {
        QVERIFY(QFile::remove(filePath()));
    } else {
        ParGenFile theirs;
        theirs.setText(ParGenFile::PROFINET_NAME_STA, QStringLiteral("theirs"));
        writeFile(theirs);
    }
    const QByteArray onDisk = TestFiles::read(filePath());
    // The question puts the native path on its own line between language texts 918 and 919.
    const QString question = QStringLiteral("confirm: ") + m_ws->Lang_Texts[918] + '\n' +
                             shownPath() + '\n' + m_ws->Lang_Texts[919];
    m_messages->answers = {overwrite};
    click("Btn_OK");
    QCOMPARE(m_messages->shown, QStringList{question});
    if (overwrite) {
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        QCOMPARE(TestFiles::read(filePath()), mine.toXml());
        // Overwriting accepts the dialog and writes the user's values over whatever is on disk.
        return;
    }
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->valuesFromControls(), mine);
    QCOMPARE(TestFiles::read(filePath()), onDisk);

    // The file is still not the one read: a second OK asks again.
    m_messages->answers = {false};
    click("Btn_OK");
    QCOMPARE(m_messages->shown, (QStringList{question, question}));
    QVERIFY(m_window->isVisible());
    QCOMPARE(TestFiles::read(filePath()), onDisk);
}

void TestUParGen::busyFolderAsksToTryAgain_data() {
    QTest::addColumn<bool>("onOk"); // else while the window opens
    QTest::addColumn<bool>("tryAgain");
    QTest::newRow("OK, gives up") << true << false;
    QTest::newRow("OK, tries again") << true << true;
    QTest::newRow("opening, gives up") << false << false;
    QTest::newRow("opening, tries again") << false << true;
}

// Another program holds the configuration's folder (a plant run on a slow share): the window
// waits a moment, then names the folder and asks whether to try again. Giving up writes
// nothing; on opening, the window closes as Cancel would, since it has nothing to show.
void TestUParGen::busyFolderAsksToTryAgain() {
    QFETCH(bool, onOk);
    QFETCH(bool, tryAgain);
    ParGenFile loaded;
    loaded.setText(ParGenFile::PROFINET_NAME_STA, QStringLiteral("loaded"));
    writeFile(loaded);
    // Shortens how long a save waits on the held folder, so the question comes quickly.
    SafeSave::setLockWait(100);
    if (onOk) {
        showEditor();
        replaceText(edit("E_PROFINET_IP1"), QStringLiteral("10"));
    }
    const ParGenFile mine = m_window->valuesFromControls();

    HeldFolder held(m_ws->Path_Project);
    QVERIFY(held.held());
    // The other program finishes while the question is open.
    m_messages->onShown = [&](const QString&) {
        if (tryAgain)
            held.release();
    };
    m_messages->answers = {tryAgain};
    if (onOk)
        click("Btn_OK");
    else
        m_window->show();
    // Exactly one question is asked in each case: after trying again, the release lets the retry
    // succeed without asking a second time.
    QCOMPARE(m_messages->shown, QStringList{QStringLiteral("question: ") +
                                            QDir::toNativeSeparators(m_ws->Path_Project) + '\n' +
                                            m_ws->Lang_Texts[83] + '\n' + m_ws->Lang_Texts[1150]});

    if (onOk && tryAgain) {
        QVERIFY(!m_window->isVisible());
        QCOMPARE(TestFiles::read(filePath()), mine.toXml());
    } else if (onOk) {
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->valuesFromControls(), mine);
        QCOMPARE(TestFiles::read(filePath()), loaded.toXml());
    } else if (tryAgain) {
        // Lets the retried load finish before the controls are read.
        QCoreApplication::processEvents();
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->valuesFromControls(), loaded);
    } else {
        // QTRY_VERIFY waits for the close to be processed by the event loop.
        QTRY_VERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
        QCOMPARE(TestFiles::read(filePath()), loaded.toXml());
    }
}

void TestUParGen::unreadableFileIsReported_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("reason");
    // An empty language keeps the default texts loaded in init.
    QTest::newRow("English") << QString() << QStringLiteral("Is a directory");
    QTest::newRow("Deutsch") << QStringLiteral("Deutsch") << QStringLiteral("Ist ein Ordner");
    QTest::newRow("Italiano") << QStringLiteral("Italiano") << QStringLiteral("È una cartella");
}

void TestUParGen::unreadableFileIsReported() {
    // A folder in the file's place is no missing file: the editor says so, the path once and
    // the reason in the user's language, and keeps it.
    QFETCH(QString, language);
    QFETCH(QString, reason);
    if (!language.isEmpty())
        QVERIFY(m_ws->Lang_Texts.Read_Language_File(QStringLiteral(QUORVIN_BIN_DIR "/LANGUAGE/") +
                                                    language + QStringLiteral(".lng")));
    // A folder at the file's path makes the read fail with a reason other than a missing file.
    QVERIFY(QDir().mkpath(filePath()));
    showEditor();
    QCOMPARE(m_messages->shown,
             QStringList{QStringLiteral("error: ") + shownPath() + QLatin1Char('\n') + reason});
    QVERIFY(QFileInfo(filePath()).isDir());
}

// The window opens at 460 by 700. A resize changes only the height, and the width snaps back to
// 460 whether it was made wider or narrower.
void TestUParGen::widthSnapsBack() {
    showEditor();
    QCOMPARE(m_window->size(), QSize(460, 700));
    m_window->resize(640, 520);
    QCOMPARE(m_window->size(), QSize(460, 520));
    m_window->resize(300, 650);
    QCOMPARE(m_window->size(), QSize(460, 650));
}

// Each wheel event over the group moves its scroll area by wheelScrollLines single steps. This
// holds over any control in it, and a combo box under the pointer keeps its selection. With 3
// lines, -120 gives 3 steps, and a -15 event still counts as a whole event, giving 6. With 1 line,
// +240 moves back only one step, to 5, so a 240 delta is one event and not two notches.
void TestUParGen::wheelScrollsTheGroup() {
    showEditor();
    // A height of 300 leaves the group taller than its view. The check then requires more than the
    // 8 steps the sequence below uses.
    m_window->resize(460, 300);
    QScrollBar* bar = child<QScrollArea>("CPG")->verticalScrollBar();
    QVERIFY(bar->maximum() > 8 * bar->singleStep());
    QComboBox* retry = child<QComboBox>("CB_HART_Master_RetryLimit");
    const int savedLines = QApplication::wheelScrollLines();
    auto wheel = [](QWidget* target, int delta) {
        const QPointF at(5, 5);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };

    QApplication::setWheelScrollLines(3);
    wheel(retry, -120);
    QCOMPARE(bar->value(), 3 * bar->singleStep());
    QCOMPARE(retry->currentIndex(), 0); // the list under the pointer does not take the wheel
    wheel(edit("E_PROFINET_IP1"), -15); // any size counts as a whole event
    QCOMPARE(bar->value(), 6 * bar->singleStep());
    QApplication::setWheelScrollLines(1);
    wheel(retry, 240);
    QCOMPARE(bar->value(), 5 * bar->singleStep());
    // Outside the group the wheel is left alone.
    QApplication::setWheelScrollLines(3);
    wheel(child<QWidget>("P_Title"), -120);
    QCOMPARE(bar->value(), 5 * bar->singleStep());
    // Between the controls the group's own area scrolls the same way.
    wheel(child<QScrollArea>("CPG")->viewport(), -120);
    QCOMPARE(bar->value(), 8 * bar->singleStep());
    // Restores the application-wide setting for later tests.
    QApplication::setWheelScrollLines(savedLines);
}

void TestUParGen::panelsCollapseAndExpand() {
    showEditor();
    auto* hart = child<CategoryPanel>("CP_HART_Master");
    auto* profinet = child<CategoryPanel>("CP_PROFINET");
    auto* web = child<CategoryPanel>("CP_Web_Pages");
    // Expected heights are the bottom of each panel's last control, plus the header height, plus
    // 12.
    const int header = CategoryPanelGroup::HeaderHeight;
    // Each panel: bottom of its last control + header height + 12.
    QCOMPARE(hart->height(), 37 + 22 + header + 12);
    QCOMPARE(profinet->height(), 206 + 21 + header + 12);
    QCOMPARE(web->height(), 37 + 21 + header + 12);
    // Panels stack without gaps, each starting where the one above ends.
    QCOMPARE(profinet->y(), hart->height());
    QCOMPARE(web->y(), hart->height() + profinet->height());

    // Clicking the chevron collapses the panel to its header, and the next panel moves up to the
    // header height.
    QTest::mouseClick(hart, Qt::LeftButton, {}, hart->chevronRect().center());
    QVERIFY(hart->isCollapsed());
    QCOMPARE(profinet->y(), header);
    QVERIFY(!child<QComboBox>("CB_HART_Master_Address")->isVisible());
    // A click on the header outside the chevron also toggles, expanding the panel again.
    QTest::mouseClick(hart, Qt::LeftButton, {}, QPoint(10, header / 2));
    QVERIFY(!hart->isCollapsed());
    QCOMPARE(profinet->y(), hart->height());
    QVERIFY(child<QComboBox>("CB_HART_Master_Address")->isVisible());
    QVERIFY(!m_window->Is_Change); // a view state only
}

void TestUParGen::keyboardOrder() {
    showEditor();
    // Tab visits the controls in this order and wraps from Cancel back to the first combo box. The
    // list ends with that combo again to check the wrap.
    const QStringList expected{"CB_HART_Master_Address",
                               "CB_HART_Master_RetryLimit",
                               "E_PROFINET_IP1",
                               "E_PROFINET_IP2",
                               "E_PROFINET_IP3",
                               "E_PROFINET_IP4",
                               "E_PROFINET_SM1",
                               "E_PROFINET_SM2",
                               "E_PROFINET_SM3",
                               "E_PROFINET_SM4",
                               "CB_PROFINET_GAT",
                               "E_PROFINET_GAT1",
                               "E_PROFINET_GAT2",
                               "E_PROFINET_GAT3",
                               "E_PROFINET_GAT4",
                               "E_PROFINET_TunnelPort",
                               "E_PROFINET_NameStation",
                               "E_PROFINET_NByte_In",
                               "E_PROFINET_NByte_Out",
                               "CB_PROFINET_Diagnostic",
                               "E_PROFINET_Diagnostic",
                               "E_WebPages_User",
                               "E_WebPages_Password",
                               "Btn_OK",
                               "Btn_Cancel",
                               "CB_HART_Master_Address"};
    child<QComboBox>("CB_HART_Master_Address")->setFocus(Qt::MouseFocusReason);
    QStringList seen{QApplication::focusWidget()->objectName()};
    // Starts at the first control and presses Tab until as many names as expected are collected.
    while (seen.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, expected);
    // A field reached from the keyboard has its whole text selected.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Two Tabs from the first combo, through the retry combo, reach IP1. Tab focus selects its
    // default text, 192.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit("E_PROFINET_IP1"));
    QCOMPARE(edit("E_PROFINET_IP1")->selectedText(), QStringLiteral("192"));
}

void TestUParGen::languageChangeKeepsPanelHeaders() {
    // Three texts are overridden as "STRn = text" lines and applied with Set_Lang. The title and
    // the IP label follow the new texts, while the panel captions keep their English form.
    m_ws->Lang_Texts.applyLanguageText(
        QStringLiteral("STR400 = Kommunikation\nSTR406 = HART-Master DE\nSTR650 = IP-Adresse\n"));
    m_window->Set_Lang();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Kommunikation"));
    QCOMPARE(child<QLabel>("L_PROFINET_IP")->text(), QStringLiteral("IP-Adresse"));
    // The headers are composed once, at creation.
    QCOMPARE(child<CategoryPanel>("CP_HART_Master")->caption(), QStringLiteral("1. HART Master"));
    QCOMPARE(child<CategoryPanel>("CP_PROFINET")->caption(), QStringLiteral("2. PROFINET"));
    QCOMPARE(child<CategoryPanel>("CP_Web_Pages")->caption(), QStringLiteral("3. Web Pages"));
}

QTEST_MAIN(TestUParGen)
#include "tst_UParGen.moc"
