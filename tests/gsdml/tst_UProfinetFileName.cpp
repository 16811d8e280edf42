/*
 * Drives three things in a real widget application: the file-name window TFProfinetFileName, the
 * Write_GSDML step, and the PROFINET XML button of the main window. ScriptedMessages records each
 * message or save request in shown, as "save: folder|name|filter", "confirm: text" or "error:
 * text", and answers from its saveAnswers and answers queues. Modal windows are handled through
 * onModal, which acts on the next modal dialog once exec() has shown it. init gives every test a
 * fresh program folder with configuration P1 activated and its folder created, so
 * m_ws->Path_Project is the default target of each save.
 */
#include "app/UQuorvinFirmWare.h"
#include "common/Workspace.h"
#include "gsdml/UProfinetFileName.h"
#include "gsdml/UProfinetXML.h"

#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "Typing.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

class TestProfinetFileName : public QObject {
    Q_OBJECT
private slots:
    void init();
    void layoutAndTexts();
    void okBuildsNameAndKeepsUserPart();
    void typedUserPartReplacesTheKeptOne();
    void okRefusesUserPart_data();
    void okRefusesUserPart();
    void saveDialogLeavesTheOverwriteQuestionToTheProgram();
    void writeCancelled();
    void writeOverwrite_data();
    void writeOverwrite();
    void writeIntoChosenFolderOnly();
    void writeFailures();
    void mainWindowStep();
    void mainWindowStepRefusesStationName_data();
    void mainWindowStepRefusesStationName();

private:
    // Both are recreated in init so that no test sees another's files. m_ws is declared after
    // m_dir, so the Workspace is destroyed before its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
};

namespace {

// The name the window builds from user part p1 on 7 March 2024. It serves as the expected result
// and as the proposed file name.
const QString Name = QStringLiteral("GSDML-V2.31-Velmar-HD40518_p1-20240307.xml");
// The save-dialog filter as Write_GSDML passes it, with the proposed name in parentheses.
const QString Filter = QStringLiteral("PROFINET XML (*.xml) (%1)").arg(Name);

// Runs action on the next modal dialog once it is shown; a guard rejects it if action does not
// end it, so a test never hangs.
void onModal(const std::function<void(QDialog*)>& action) {
    // Deferred with a zero timer so that the caller can go on into exec(). Inside that event loop
    // the dialog then is the active modal widget.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // If no modal dialog is up yet, the check is scheduled again for the next pass of the
        // event loop.
        if (!dialog) {
            onModal(action);
            return;
        }
        // The guard timer is tied to the dialog, so it does not fire if the dialog object is
        // destroyed first.
        QTimer::singleShot(5000, dialog, &QDialog::reject);
        action(dialog);
    });
}

} // namespace

void TestProfinetFileName::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = std::make_unique<Workspace>(m_dir->path());
    m_ws->setupFolders();
    // Default texts are loaded before any window reads Lang_Texts.
    m_ws->Lang_Texts.Set_Default_Texts();
    // Activating P1 sets Path_Project, which Set_Files needs. The folder itself exists only after
    // the mkpath below.
    m_ws->activateConfiguration(QStringLiteral("P1"));
    m_ws->Set_Files();
    QVERIFY(QDir().mkpath(m_ws->Path_Project));
}

void TestProfinetFileName::layoutAndTexts() {
    // Only texts 1700 and 1707 are replaced, so the title and Cancel change while the other labels
    // keep their defaults.
    m_ws->Lang_Texts.applyLanguageText(QStringLiteral("STR1700 = Nome file\nSTR1707 = Annulla\n"));
    ScriptedMessages messages;
    // The fixed date makes the last part of the name -20240307.xml.
    TFProfinetFileName w(*m_ws, messages, nullptr, QDate(2024, 3, 7));
    QCOMPARE(w.size(), QSize(540, 205));
    QCOMPARE(w.windowTitle(), QStringLiteral("Nome file"));
    QCOMPARE(w.Btn_Cancel->text(), QStringLiteral("Annulla"));
    QCOMPARE(w.Btn_OK->text(), QStringLiteral("OK"));
    QCOMPARE(w.L_SW_Code->text(), QStringLiteral("SW40518"));
    QCOMPARE(w.L_SW_Desc->text(), QStringLiteral("Create the PROFINET XML GSD File"));
    QCOMPARE(w.L_Select_Name->text(), QStringLiteral("Select the PROFINET XML File Name"));
    QCOMPARE(w.L_UsedPart->text(), QStringLiteral("User Part"));
    QCOMPARE(w.L_XML_Fix1->text(), QStringLiteral("GSDML-V2.31-Velmar-HD40518"));
    QCOMPARE(w.L_XML_Fix2->text(), QStringLiteral("-20240307.xml"));
    QVERIFY(w.E_XML_User->text().isEmpty());

    // Three parts side by side, without overlapping.
    QCOMPARE(w.E_XML_User->x(), 179);
    QCOMPARE(w.L_XML_Fix2->x(), 447);
    QCOMPARE(w.L_FixPart_1->x(), w.L_XML_Fix1->x());
    QCOMPARE(w.L_FixPart_2->x(), 447);
    QCOMPARE(w.L_XML_Fix1->y(), w.L_XML_Fix2->y());
    QVERIFY(w.E_XML_User->geometry().right() < 447);
    // The fixed parts are as wide as their text.
    if (QFontInfo(w.L_XML_Fix1->font()).family().isEmpty())
        QSKIP("no font to measure text with: the offscreen platform on Windows reads fonts only "
              "from Qt's lib/fonts");
    // Each fixed label, sized to its text, must end before the next part begins.
    QVERIFY(w.L_XML_Fix1->geometry().right() < 179);
    QVERIFY(w.L_XML_Fix2->geometry().right() < 540);
}

void TestProfinetFileName::okBuildsNameAndKeepsUserPart() {
    ScriptedMessages messages;
    TFProfinetFileName w(*m_ws, messages, nullptr, QDate(2024, 3, 7));

    onModal([](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("E_XML_User"))->setText(QStringLiteral("p1"));
        d->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    });
    // exec() blocks until the onModal action clicks OK. Name_File_XML is then the user part joined
    // between the two fixed parts, with an underscore before it.
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QCOMPARE(w.Name_File_XML, Name);

    QString seen;
    // Opening the window again shows the part kept from the last accepted run, and Cancel leaves
    // the earlier name in place.
    onModal([&seen](QDialog* d) {
        seen = d->findChild<QLineEdit*>(QStringLiteral("E_XML_User"))->text();
        d->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
    });
    QCOMPARE(w.exec(), int(QDialog::Rejected));
    QCOMPARE(seen, QStringLiteral("p1"));
    QCOMPARE(w.Name_File_XML, Name);
    // A valid part raises neither an error nor a question.
    QVERIFY(messages.shown.isEmpty());
}

void TestProfinetFileName::typedUserPartReplacesTheKeptOne() {
    ScriptedMessages messages;
    TFProfinetFileName w(*m_ws, messages, nullptr, QDate(2024, 3, 7));
    for (const char* part : {"p1", "p2"}) {
        onModal([part](QDialog* d) {
            // The window must be active for typed keys to reach its focused edit. A failure only
            // warns, and the name check after exec() then fails.
            QApplication::setActiveWindow(d);
            if (!QTest::qWaitForWindowActive(d))
                qWarning("the file-name window did not become active");
            // On the second pass the edit still holds p1, so typing p2 must replace the kept text
            // rather than add to it.
            Typing::intoFocus(QLatin1String(part));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // OK is the default
        });
        QCOMPARE(w.exec(), int(QDialog::Accepted));
        QCOMPARE(w.Name_File_XML,
                 QStringLiteral("GSDML-V2.31-Velmar-HD40518_%1-20240307.xml").arg(part));
    }
}

void TestProfinetFileName::okRefusesUserPart_data() {
    QTest::addColumn<QString>("user");
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("blank inside") << "a b";
    QTest::newRow("dot") << "a.b";
}

// OK on a user part outside the rule shows the rule; the window stays open with the part as
// typed, and takes a corrected one.
void TestProfinetFileName::okRefusesUserPart() {
    QFETCH(QString, user);
    ScriptedMessages messages;
    TFProfinetFileName w(*m_ws, messages, nullptr, QDate(2024, 3, 7));
    // The edit carries the field name and the rule for screen readers.
    QCOMPARE(w.E_XML_User->accessibleName(), QStringLiteral("User Part"));
    QVERIFY(w.E_XML_User->accessibleDescription().contains(QStringLiteral("A-Z")));
    bool stayedOpen = false;
    QString kept;
    onModal([&](QDialog* d) {
        QApplication::setActiveWindow(d);
        if (!QTest::qWaitForWindowActive(d))
            qWarning("the file-name window did not become active");
        Typing::intoFocus(user);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Btn_OK")), Qt::LeftButton);
        // Lets the click's handling, and the error it raises, finish before the window's
        // visibility is read.
        QCoreApplication::processEvents();
        stayedOpen = d->isVisible();
        kept = d->findChild<QLineEdit*>(QStringLiteral("E_XML_User"))->text();
        // The user corrects the part: everything selected, typed anew, Enter.
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("E_XML_User"));
        edit->setFocus();
        // Ctrl+A selects the refused text so that the typed p1 replaces it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        Typing::intoFocus(QStringLiteral("p1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QVERIFY(stayedOpen);
    QCOMPARE(kept, user);
    // Exactly one message is shown: text 1710 with the refused part filled in, as an error.
    QCOMPARE(messages.shown,
             QStringList{QStringLiteral("error: ") + m_ws->Lang_Texts[1710].arg(user)});
    QVERIFY(messages.shown.at(0).contains(QStringLiteral("\"%1\"").arg(user)));
    // After the correction the name is built from p1 and equals Name.
    QCOMPARE(w.Name_File_XML, Name);
}

// The real save dialog: choosing a file that exists is answered by the program's own question
// (text 1708), so the dialog must not ask first.
void TestProfinetFileName::saveDialogLeavesTheOverwriteQuestionToTheProgram() {
    // A file with the proposed name already exists in the folder the dialog opens on.
    QVERIFY(TestFiles::write(m_ws->Path_Project + QLatin1Char('/') + Name, "old"));
    QStringList boxes;
    bool dialogSeen = false;
    QTimer watch;
    watch.setInterval(20);
    // Polls every 20 ms because the save dialog and any box it opens run their own modal loops,
    // which the test code cannot step through directly.
    connect(&watch, &QTimer::timeout, [&] {
        // A box the dialog might open is answered Yes, so that the test goes on.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                // Every visible box is recorded, and the test expects the list to stay empty.
                boxes << box->text();
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->reject();
                return;
            }
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Enter in its file-name box, which holds the proposed name, once it has the focus.
        QApplication::setActiveWindow(dialog);
        // Acts only once, and only after the dialog has given focus to a widget, so that Return
        // reaches the file-name box.
        if (dialogSeen || !QApplication::focusWidget())
            return;
        dialogSeen = true;
        // Pressed from outside this handler: a box it opens must find the watch running.
        QPointer<QWidget> target = QApplication::focusWidget();
        QTimer::singleShot(0, [target] {
            if (target)
                QTest::keyClick(target, Qt::Key_Return);
        });
    });
    watch.start();
    QTimer guard;
    guard.setSingleShot(true);
    // After ten seconds any modal window still open is closed, so saveFileName returns and the
    // test fails instead of hanging.
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(10000);
    MessageBoxes real;
    // The real MessageBoxes opens the platform save dialog on the project folder with the proposed
    // name and the filter.
    const QString chosen = real.saveFileName(m_ws->Path_Project, Name, Filter);
    QVERIFY(dialogSeen);
    QCOMPARE(boxes, QStringList());
    QCOMPARE(QFileInfo(chosen).fileName(), Name);
}

void TestProfinetFileName::writeCancelled() {
    ScriptedMessages messages;
    // With no queued save answer the dialog counts as cancelled, so Write_GSDML returns false.
    QVERIFY(!Write_GSDML(*m_ws, messages, Name));
    // The request holds the folder, the proposed name and the filter, separated by bars.
    QCOMPARE(messages.shown,
             QStringList{QStringLiteral("save: %1|%2|%3").arg(m_ws->Path_Project, Name, Filter)});
    // Nothing is written into the project folder.
    QVERIFY(QDir(m_ws->Path_Project).isEmpty());
}

void TestProfinetFileName::writeOverwrite_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void TestProfinetFileName::writeOverwrite() {
    QFETCH(bool, yes);
    const QString target = m_ws->Path_Project + QLatin1Char('/') + Name;
    QVERIFY(TestFiles::write(target, "old"));
    ScriptedMessages messages;
    // The dialog answers with the existing file, and the overwrite question is answered from
    // answers.
    messages.saveAnswers << target;
    messages.answers << yes;
    QCOMPARE(Write_GSDML(*m_ws, messages, Name), yes);
    QCOMPARE(messages.last(),
             QStringLiteral("confirm: File already exists! Do you want to overwrite the file?"));
    // There are two messages, the save request and the overwrite question, and no error.
    QCOMPARE(messages.shown.size(), 2);
    const QByteArray bytes = TestFiles::read(target);
    QCOMPARE(bytes == "old", !yes);
    if (yes)
        QCOMPARE(bytes, ProfinetXml::gsdmlDocument(ProfinetXml::GsdmlParameters()));
}

void TestProfinetFileName::writeIntoChosenFolderOnly() {
    QVERIFY(TestFiles::write(m_ws->File_ParGen,
                             "<Par_Gen><PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
                             "<PROFINET_NB_IN>100</PROFINET_NB_IN>"
                             "<PROFINET_NB_OUT>20</PROFINET_NB_OUT></Par_Gen>"));
    const QString other = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(other));
    ScriptedMessages messages;
    // The dialog answers with another folder and a typed name. Only that folder is used, and the
    // file still gets Name, as the listing below shows.
    messages.saveAnswers << other + QStringLiteral("/typed-name.txt");
    QVERIFY(Write_GSDML(*m_ws, messages, Name));
    QCOMPARE(messages.shown.size(), 1); // the save dialog only: no question, no error
    QCOMPARE(QDir(other).entryList(QDir::Files), QStringList{Name});
    ProfinetXml::GsdmlParameters p;
    p.GSDML_NB_In = 100;
    p.GSDML_NB_Out = 20;
    p.GSDML_Station_Name = QStringLiteral("devicename1");
    // The document carries the three values read from ParGen.xml, with every other parameter at
    // its default.
    QCOMPARE(TestFiles::read(other + QLatin1Char('/') + Name), ProfinetXml::gsdmlDocument(p));
}

void TestProfinetFileName::writeFailures() {
    const QString target = m_ws->Path_Project + QLatin1Char('/') + Name;

    // A damaged parameters file: the parser's message, nothing written.
    QVERIFY(TestFiles::write(m_ws->File_ParGen, "<Par_Gen><PROFINET_NB_IN>1</Par_Gen>"));
    ScriptedMessages messages;
    messages.saveAnswers << target;
    QVERIFY(!Write_GSDML(*m_ws, messages, Name));
    QVERIFY2(messages.last().startsWith(QStringLiteral("error: ")), qPrintable(messages.last()));
    QVERIFY(messages.last().contains(QStringLiteral("line 1")));
    QVERIFY(!QFile::exists(target));

    // A target that cannot be replaced: the reason in an error box, the old file kept.
    QVERIFY(QFile::remove(m_ws->File_ParGen));
    QVERIFY(TestFiles::write(target, "old"));
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
    messages.shown.clear();
    messages.saveAnswers << target;
    messages.answers << true;
    QVERIFY(!Write_GSDML(*m_ws, messages, Name));
    // Three messages in order: the save request, the overwrite question answered Yes, and the
    // error.
    QCOMPARE(messages.shown.size(), 3);
    QVERIFY2(messages.last().startsWith(QStringLiteral("error: ")), qPrintable(messages.last()));
    // The error holds a reason after the seven-character "error: " prefix.
    QVERIFY(messages.last().size() > 7);
    QCOMPARE(TestFiles::read(target), QByteArray("old"));
}

void TestProfinetFileName::mainWindowStep() {
    // A fresh program folder restores no configuration; the test activates one.
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare main(ws, messages);
    main.createWindows();
    // createWindows must run before the button is clicked, because it builds the file-name window
    // the step opens.
    QVERIFY(main.profinetFileNameWindow());
    ws.activateConfiguration(QStringLiteral("P2"));
    ws.Set_Files();
    QVERIFY(QDir().mkpath(ws.Path_Project));
    // The date is read back from the window's label with the format -yyyyMMdd.xml, so the expected
    // name uses the same date as the window.
    const QString expected =
        ProfinetXml::fileName(QStringLiteral("line3"),
                              QDate::fromString(main.profinetFileNameWindow()->L_XML_Fix2->text(),
                                                QStringLiteral("-yyyyMMdd.xml")));
    // The folder of this answer is used and its file name ignored.
    messages.saveAnswers << ws.Path_Project + QStringLiteral("/ignored.xml");

    onModal([](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("E_XML_User"))->setText(QStringLiteral("line3"));
        d->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    });
    // click() runs the whole step before it returns: the file-name window handled by onModal, the
    // save request and the write.
    main.findChild<QPushButton*>(QStringLiteral("Btn_PROFINET_XML"))->click();
    QCOMPARE(messages.shown.size(), 1);
    // The save request offers the project folder and the name built from line3.
    QVERIFY(messages.shown.at(0).startsWith(QStringLiteral("save: ") + ws.Path_Project +
                                            QLatin1Char('|') + expected + QLatin1Char('|')));
    QCOMPARE(QDir(ws.Path_Project).entryList(QDir::Files), QStringList{expected});

    // Cancel in the file-name window: nothing asked, nothing written.
    messages.shown.clear();
    // Rejecting the file-name window ends the step before any save request.
    onModal([](QDialog* d) { d->reject(); });
    main.findChild<QPushButton*>(QStringLiteral("Btn_PROFINET_XML"))->click();
    QVERIFY(messages.shown.isEmpty());
}

void TestProfinetFileName::mainWindowStepRefusesStationName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("underscores") << "hart_gw_3";
    QTest::newRow("blanks") << "hart gw 3";
    QTest::newRow("leading -") << "-gw";
}

// The step refuses a name of station before it asks for a file name: one error naming the value
// and the rule, no window, no file.
void TestProfinetFileName::mainWindowStepRefusesStationName() {
    QFETCH(QString, name);
    Workspace ws(m_dir->path());
    ScriptedMessages messages;
    TFQuorvinFirmWare main(ws, messages);
    main.createWindows();
    ws.activateConfiguration(QStringLiteral("P3"));
    ws.Set_Files();
    // Only the station name is written into ParGen.xml, and each data row holds a name the step
    // must refuse.
    QVERIFY(TestFiles::write(ws.File_ParGen, "<Par_Gen><PROFINET_NAME_STA>" + name.toUtf8() +
                                                 "</PROFINET_NAME_STA></Par_Gen>"));
    messages.saveAnswers << ws.Path_Project + QStringLiteral("/ignored.xml");

    // Any window the step opens is closed again and counted.
    int windows = 0;
    QTimer closer;
    closer.setInterval(10);
    // Any modal dialog is rejected and counted, so a window the step should not open cannot block
    // the click.
    connect(&closer, &QTimer::timeout, [&windows] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++windows;
            dialog->reject();
        }
    });
    closer.start();
    main.findChild<QPushButton*>(QStringLiteral("Btn_PROFINET_XML"))->click();
    closer.stop();

    QCOMPARE(windows, 0);
    QCOMPARE(messages.shown.size(), 1);
    const QString shown = messages.shown.at(0);
    // The error starts with text 1709 on its own line, followed by the station-name message.
    QVERIFY2(shown.startsWith(QStringLiteral("error: ") + ws.Lang_Texts[1709] + QLatin1Char('\n')),
             qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("station name \"%1\" is not a valid PROFINET name of "
                                           "station: ")
                                .arg(name)),
             qPrintable(shown));
    // Only the ParGen.xml the test wrote is in the folder, so no GSDML file was created.
    QCOMPARE(QDir(ws.Path_Project).entryList(QDir::Files),
             QStringList{QStringLiteral("ParGen.xml")});
}

QTEST_MAIN(TestProfinetFileName)
#include "tst_UProfinetFileName.moc"
