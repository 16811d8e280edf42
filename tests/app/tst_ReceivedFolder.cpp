#include "app/UQuorvinFirmWare.h"
#include "common/SafeSave.h"
#include "common/Workspace.h"
#include "hart/HartVariableFile.h"
#include "pargen/ParGenFile.h"

#include "HeldFolder.h"
#include "ScriptedMessages.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>
#include <memory>

// A configuration folder received from someone else, opened and worked on through the main
// window as a person does: what it holds is data, never orders, and another program busy in it
// makes the windows ask rather than freeze.
class TestReceivedFolder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void plantedJournalsChangeNothingOutside();
    void openOfABusyFolderAsksToTryAgain_data();
    void openOfABusyFolderAsksToTryAgain();

private:
    QString pump() const { return m_ws->Path_Projects + QStringLiteral("/Pump"); }
    // Every file below folder with its bytes (folders as empty entries).
    static QMap<QString, QByteArray> tree(const QString& folder);
    // Runs action on each modal window that opens while click runs, and closes any it leaves
    // open, so that a test never hangs; returns the names of the windows that opened.
    QStringList whileModal(const std::function<void()>& click,
                           const std::function<void(QDialog*)>& action);
    static void clickIn(QWidget* window, const char* name) {
        auto* button = window->findChild<QPushButton*>(QLatin1String(name));
        if (!button)
            qFatal("no button %s", name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList shown(const QString& kind) const {
        return m_messages->shown.filter(QRegularExpression(QLatin1Char('^') + kind + ": "));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TFQuorvinFirmWare> m_main;
};

void TestReceivedFolder::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = std::make_unique<Workspace>(m_dir->path());
    m_messages = std::make_unique<ScriptedMessages>();
    m_main = std::make_unique<TFQuorvinFirmWare>(*m_ws, *m_messages);
    m_main->createWindows();
    m_main->show();
    QVERIFY(QDir().mkpath(pump() + QStringLiteral("/bin")));
    ParGenFile values;
    values.setText(ParGenFile::PROFINET_NAME_STA, QStringLiteral("pump"));
    QVERIFY(values.save(pump() + QStringLiteral("/ParGen.xml")));
    QVERIFY(HartVariableFile::save(pump() + QStringLiteral("/HART_Variables.xml"),
                                   HartVariableTable()));
    QVERIFY(TestFiles::write(pump() + QStringLiteral("/bin/bank1.bin"), "bank 1 as received"));
    QVERIFY(TestFiles::write(pump() + QStringLiteral("/bin/bank2.bin"), "bank 2 as received"));
}

void TestReceivedFolder::cleanup() {
    SafeSave::setLockWait(-1);
    m_main.reset();
    m_messages.reset();
    m_ws.reset();
    m_dir.reset();
}

QMap<QString, QByteArray> TestReceivedFolder::tree(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, it.fileInfo().isDir() ? QByteArray() : TestFiles::read(path));
    }
    return files;
}

QStringList TestReceivedFolder::whileModal(const std::function<void()>& click,
                                           const std::function<void(QDialog*)>& action) {
    QStringList opened;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || opened.contains(dialog->objectName()))
            return;
        opened << dialog->objectName();
        action(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    click();
    QCoreApplication::processEvents();
    return opened;
}

// Journals that name files outside their folders, one relative in the configuration folder and
// one absolute in bin/: opening the configuration, both editors' OK, the GSDML step and the
// update step leave them and everything they name as it was, say once for each journal that
// it was not run, and refuse to save into a folder that holds one.
void TestReceivedFolder::plantedJournalsChangeNothingOutside() {
    QTemporaryDir outside;
    const QString near = m_dir->filePath(QStringLiteral("victim.txt")); // PROJECTS/..
    const QString far = outside.filePath(QStringLiteral("victim.txt"));
    QVERIFY(TestFiles::write(near, "near victim"));
    QVERIFY(TestFiles::write(far, "far victim"));
    const QString journal = pump() + QStringLiteral("/.pair-journal");
    const QString binJournal = pump() + QStringLiteral("/bin/.pair-journal");
    QVERIFY(TestFiles::write(journal, "-\t..%2F..%2Fvictim.txt\n"));
    QVERIFY(TestFiles::write(binJournal, "-\t" + QUrl::toPercentEncoding(far) + '\n'));
    const QMap<QString, QByteArray> before = tree(m_dir->path());
    // A warning is shown once the work that found it is done, never while that work holds the
    // folder: an open box would keep every other program waiting.
    bool foldersFreeWhenWarned = true;
    m_messages->onShown = [&](const QString& entry) {
        if (!entry.startsWith(QStringLiteral("warning: ")))
            return;
        SafeSave::setLockWait(0);
        for (const QString& folder : {pump(), pump() + QStringLiteral("/bin")}) {
            const HeldFolder probe(folder);
            foldersFreeWhenWarned = foldersFreeWhenWarned && probe.held();
        }
        SafeSave::setLockWait(-1);
    };

    // Step 1: Open, the configuration preselected.
    whileModal([this] { clickIn(m_main.get(), "Btn_Open"); },
               [](QDialog* d) { clickIn(d, "Btn_OK"); });
    QCOMPARE(m_ws->Name_Project, QStringLiteral("Pump"));
    QCoreApplication::processEvents();
    QCOMPARE(shown(QStringLiteral("warning")).size(), 2);

    // Steps 2 and 3: OK in each editor, then Cancel when the save was refused.
    const auto okThenCancel = [](QDialog* d) {
        clickIn(d, "Btn_OK");
        if (d->isVisible())
            clickIn(d, "Btn_Cancel");
    };
    QCOMPARE(whileModal([this] { clickIn(m_main.get(), "Btn_Prm_Gen"); }, okThenCancel),
             QStringList{QStringLiteral("FParGen")});
    QCOMPARE(whileModal([this] { clickIn(m_main.get(), "Btn_HART_Variables"); }, okThenCancel),
             QStringList{QStringLiteral("FHARTVariables")});

    // Step 4: the GSDML file, into the configuration folder.
    m_messages->saveAnswers << pump() + QStringLiteral("/device.xml");
    QCOMPARE(whileModal([this] { clickIn(m_main.get(), "Btn_PROFINET_XML"); },
                        [](QDialog* d) { clickIn(d, "Btn_OK"); }),
             QStringList{QStringLiteral("FProfinetFileName")});

    // Step 5: the banks are built but not written; the update window never opens.
    QCOMPARE(whileModal([this] { clickIn(m_main.get(), "Btn_CreateBin"); }, [](QDialog*) {}),
             QStringList());

    QCoreApplication::processEvents();
    QCOMPARE(tree(m_dir->path()), before);
    QCOMPARE(TestFiles::read(far), QByteArray("far victim"));

    const QStringList warnings = shown(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 2);
    QVERIFY(foldersFreeWhenWarned);
    QCOMPARE(
        warnings.filter(QDir::toNativeSeparators(journal) + QStringLiteral(": not run")).size(), 1);
    QCOMPARE(
        warnings.filter(QDir::toNativeSeparators(binJournal) + QStringLiteral(": not run")).size(),
        1);
    const QStringList errors = shown(QStringLiteral("error"));
    QCOMPARE(errors.size(), 4);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(errors.at(i).startsWith(QStringLiteral("error: ") +
                                         QDir::toNativeSeparators(journal) + '\n'),
                 qPrintable(errors.at(i)));
    QVERIFY2(errors.at(3).startsWith(QStringLiteral("error: ") + m_ws->Lang_Texts[60] + '\n' +
                                     QDir::toNativeSeparators(binJournal) + '\n'),
             qPrintable(errors.at(3)));
}

void TestReceivedFolder::openOfABusyFolderAsksToTryAgain_data() {
    QTest::addColumn<bool>("tryAgain");
    QTest::newRow("gives up") << false;
    QTest::newRow("tries again") << true;
}

// Another program holds the folder being opened: after a short wait the main window names it
// and asks whether to try again; giving up leaves the active configuration as it was.
void TestReceivedFolder::openOfABusyFolderAsksToTryAgain() {
    QFETCH(bool, tryAgain);
    SafeSave::setLockWait(100);
    HeldFolder held(pump());
    QVERIFY(held.held());
    m_messages->onShown = [&](const QString&) {
        if (tryAgain)
            held.release();
    };
    m_messages->answers = {tryAgain};
    whileModal([this] { clickIn(m_main.get(), "Btn_Open"); },
               [](QDialog* d) { clickIn(d, "Btn_OK"); });

    QCOMPARE(m_messages->shown,
             QStringList{QStringLiteral("question: ") + QDir::toNativeSeparators(pump()) + '\n' +
                         m_ws->Lang_Texts[83] + '\n' + m_ws->Lang_Texts[1150]});
    QCOMPARE(m_ws->Name_Project, tryAgain ? QStringLiteral("Pump") : QString());
    QCOMPARE(m_main->findChild<QLabel*>(QStringLiteral("L_Name_Conf_L2"))->text(),
             tryAgain ? QStringLiteral("Pump") : m_ws->Lang_Texts[10]);
}

QTEST_MAIN(TestReceivedFolder)
#include "tst_ReceivedFolder.moc"
