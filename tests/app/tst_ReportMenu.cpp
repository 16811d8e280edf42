#include "app/UQuorvinFirmWare.h"
#include "common/ReportFields.h"
#include "common/Workspace.h"

#include "ScriptedMessages.h"
#include "TestFiles.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The main window's configuration frame has a context menu with "Commissioning report...",
// which asks for a file through the save-dialog seam and writes the report of the active
// configuration.
class TestReportMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void rightClickOnFrameWritesReport_data();
    void rightClickOnFrameWritesReport();
    void menuKeyOpensMenu();
    void rightClickElsewhereShowsNoMenu();
    void noConfiguration();
    void failedWriteIsShown();
    void existingFileIsReplacedOnlyOnYes_data();
    void existingFileIsReplacedOnlyOnYes();
    void ctrlPAsksForTheFieldsOnce();

private:
    // The active configuration "plant" with its record's fields already given, so that the
    // report is not preceded by their dialog.
    void activatePlant();
    // Opens the menu with open(), then picks its entry by keyboard; returns the entries seen.
    QStringList pickReport(const std::function<void()>& open, bool pick = true);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
    ScriptedMessages m_messages;
    std::unique_ptr<TFQuorvinFirmWare> m_window;
};

void TestReportMenu::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = std::make_unique<Workspace>(m_dir->path());
    m_messages.shown.clear();
    m_messages.saveAnswers.clear();
    m_window = std::make_unique<TFQuorvinFirmWare>(*m_ws, m_messages);
    m_window->createWindows();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestReportMenu::activatePlant() {
    m_ws->activateConfiguration(QStringLiteral("plant"));
    m_window->Set_Files();
    QVERIFY(QDir().mkpath(m_ws->Path_Project));
    QVERIFY(ReportFields().save(m_ws->Path_Project));
}

QStringList TestReportMenu::pickReport(const std::function<void()>& open, bool pick) {
    QStringList entries;
    QTimer answer;
    answer.setSingleShot(true);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            entries << a->text();
        if (pick) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    });
    answer.start(0);
    open();
    QCoreApplication::processEvents();
    return entries;
}

void TestReportMenu::rightClickOnFrameWritesReport_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("frame, pdf") << "Shape2"
                                << "out.pdf"
                                << "out.pdf";
    QTest::newRow("label in the frame, html") << "L_Name_Conf_L2"
                                              << "out.HTML"
                                              << "out.HTML";
    QTest::newRow("no suffix gets .pdf") << "Shape2"
                                         << "sheet"
                                         << "sheet.pdf";
}

void TestReportMenu::rightClickOnFrameWritesReport() {
    QFETCH(QString, target);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    activatePlant();
    QVERIFY(TestFiles::write(m_ws->File_ParGen,
                             "<Par_Gen><PROFINET_NAME_STA>gw1</PROFINET_NAME_STA>"
                             "</Par_Gen><!--SW_VERSION = 1.001-->"));
    m_messages.saveAnswers << m_dir->filePath(answer);
    auto* widget = m_window->findChild<QWidget*>(target);
    QVERIFY(widget);
    const QStringList entries = pickReport([&] {
        QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(3, 3));
        // On a desktop the window system follows a right click with a context-menu event; the
        // offscreen platform does not, so the test sends the event it would.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                                widget->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(widget, &event);
    });
    QCOMPARE(entries, QStringList{QStringLiteral("Commissioning report\u2026")});
    QCOMPARE(m_messages.shown,
             QStringList{QStringLiteral("save: %1|plant_commissioning.pdf|PDF document (*.pdf);;"
                                        "HTML page (*.html)")
                             .arg(m_ws->Path_Project)});
    const QByteArray report = TestFiles::read(m_dir->filePath(written));
    if (written.endsWith(QLatin1String(".pdf")))
        QVERIFY(report.startsWith("%PDF-"));
    else
        QVERIFY(report.contains("<td>gw1</td>") && report.contains("</html>"));
}

void TestReportMenu::menuKeyOpensMenu() {
    // The menu key sends a keyboard context-menu event to the focused widget, here a step
    // button, which passes it on to the window.
    m_ws->activateConfiguration(QStringLiteral("plant"));
    m_window->Set_Files();
    auto* button = m_window->findChild<QPushButton*>(QStringLiteral("Btn_New"));
    button->setFocus();
    const QStringList entries = pickReport(
        [&] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                    button->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(button, &event);
        },
        false);
    QCOMPARE(entries, QStringList{QStringLiteral("Commissioning report\u2026")});
    QCOMPARE(m_messages.shown, QStringList());
}

void TestReportMenu::rightClickElsewhereShowsNoMenu() {
    auto* button = m_window->findChild<QPushButton*>(QStringLiteral("Btn_Prm_Gen"));
    const QStringList entries = pickReport(
        [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    button->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(button, &event);
        },
        false);
    QCOMPARE(entries, QStringList());
}

void TestReportMenu::noConfiguration() {
    auto* frame = m_window->findChild<QFrame*>(QStringLiteral("Shape2"));
    pickReport([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                                frame->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(frame, &event);
    });
    QCOMPARE(m_messages.shown, QStringList{QStringLiteral("error: Error! Project not Valid")});
}

// The failure is shown in the user's language: the window's lead, the file, the reason.
void TestReportMenu::failedWriteIsShown() {
    activatePlant();
    m_ws->Lang_Texts.applyLanguageText(
        QStringLiteral("STR42 = Der Bericht wurde nicht geschrieben:\n"
                       "STR77 = Datei oder Verzeichnis nicht gefunden\n"));
    const QString target = m_dir->filePath(QStringLiteral("missing/out.pdf"));
    m_messages.saveAnswers << target;
    auto* frame = m_window->findChild<QFrame*>(QStringLiteral("Shape2"));
    pickReport([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                                frame->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(frame, &event);
    });
    QCOMPARE(m_messages.shown.size(), 2);
    QCOMPARE(m_messages.last(), QStringLiteral("error: Der Bericht wurde nicht geschrieben:\n") +
                                    QDir::toNativeSeparators(target) +
                                    QStringLiteral("\nDatei oder Verzeichnis nicht gefunden"));
    QVERIFY(!QFileInfo::exists(target));
}

void TestReportMenu::existingFileIsReplacedOnlyOnYes_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

// A report over an existing file asks first, with No as the default answer.
void TestReportMenu::existingFileIsReplacedOnlyOnYes() {
    QFETCH(bool, yes);
    activatePlant();
    const QString target = m_dir->filePath(QStringLiteral("sheet.pdf"));
    QVERIFY(TestFiles::write(target, "the customer's copy"));
    m_messages.saveAnswers << target;
    m_messages.answers << yes;
    auto* frame = m_window->findChild<QFrame*>(QStringLiteral("Shape2"));
    pickReport([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                                frame->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(frame, &event);
    });
    QCOMPARE(m_messages.last(),
             QStringLiteral("confirm: File already exists! Do you want to overwrite the file?"));
    QCOMPARE(TestFiles::read(target).startsWith("%PDF-"), yes);
}

// Ctrl+P writes the report as the menu does (the frame's tooltip says so). The first time it
// asks for the record's head in a dialog, typed into as a person does, and keeps the answers
// in Report.xml; the next time it asks no more.
void TestReportMenu::ctrlPAsksForTheFieldsOnce() {
    // The shipped English file leaves the buttons' words to the program, as it does for the
    // message boxes.
    m_ws->Lang_Texts.applyLanguageText(
        QStringLiteral("STR66 = \u00b6 \u00b6\nSTR67 = \u00b6 \u00b6\n"));
    m_ws->activateConfiguration(QStringLiteral("plant"));
    m_window->Set_Files();
    QVERIFY(QDir().mkpath(m_ws->Path_Project));
    QVERIFY(m_window->findChild<QFrame*>(QStringLiteral("Shape2"))->toolTip().contains("Ctrl+P"));
    QStringList dialogs; // the accessible names of the fields each dialog showed
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("TFReportFields"))
            return;
        QStringList names;
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            names << edit->accessibleName();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            names << button->text();
        dialogs << names.join(QLatin1Char(','));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hall 3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ACME"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Btn_OK")),
                          Qt::LeftButton);
    });
    answer.start();
    const QString out = m_dir->filePath(QStringLiteral("sheet.html"));
    for (int run = 0; run < 2; ++run) {
        QFile::remove(out);
        m_messages.saveAnswers << out;
        QApplication::setActiveWindow(m_window.get());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(),
                        Qt::Key_P, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const QString page = QString::fromUtf8(TestFiles::read(out));
        QVERIFY2(page.contains(QLatin1String("Plant</td><td>Hall 3</td>")),
                 qPrintable(dialogs.join('|') + m_messages.shown.join('|')));
        QVERIFY(page.contains(QLatin1String("Customer</td><td>ACME</td>")));
    }
    QCOMPARE(dialogs, QStringList{QStringLiteral(
                          "Plant,Customer,Order,Document number,Engineer,OK,Cancel")});
    ReportFields kept;
    QVERIFY(ReportFields::load(m_ws->Path_Project, kept));
    QCOMPARE(kept.value(ReportFields::Plant), QStringLiteral("Hall 3"));
    QCOMPARE(kept.value(ReportFields::Customer), QStringLiteral("ACME"));
}

QTEST_MAIN(TestReportMenu)
#include "tst_ReportMenu.moc"
