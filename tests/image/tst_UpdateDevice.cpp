#include "app/UQuorvinFirmWare.h"
#include "common/Workspace.h"

#include "update/UBoot.h"

#include "ImageFixtures.h"
#include "ScriptedMessages.h"
#include "TestFiles.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Step 5 of the main window: the banks are compiled and written before the update window
// opens, and a failed build or write stops the step with its message and no window.
class TestUpdateDevice : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesBanks();
    void failureKeepsOldBanks_data();
    void failureKeepsOldBanks();

private:
    // Presses Step 5 and cancels the update window if it opens; true when it opened in its
    // Ethernet layout with both banks already on disk.
    bool press() {
        bool opened = false;
        QTimer answer;
        answer.setSingleShot(true);
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened = modal == m_window->bootWindow() && m_window->bootWindow()->Form_Type == 1 &&
                     QFileInfo::exists(bank("bank1.bin")) && QFileInfo::exists(bank("bank2.bin"));
            modal->close();
        });
        answer.start(0);
        m_window->findChild<QPushButton*>(QStringLiteral("Btn_CreateBin"))->click();
        return opened;
    }
    QString bank(const char* name) const {
        return m_ws->binFolder() + QLatin1Char('/') + QLatin1String(name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
    ScriptedMessages m_messages;
    std::unique_ptr<TFQuorvinFirmWare> m_window;
};

void TestUpdateDevice::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = std::make_unique<Workspace>(m_dir->path());
    m_messages.shown.clear();
    m_window = std::make_unique<TFQuorvinFirmWare>(*m_ws, m_messages);
    m_window->createWindows();
    m_ws->activateConfiguration(QStringLiteral("conf"));
    m_window->Set_Files();
}

void TestUpdateDevice::writesBanks() {
    QVERIFY(ImageFixtures::copyInto(QStringLiteral("row_fields"), m_ws->Path_Project));
    QVERIFY(!QFileInfo::exists(m_ws->binFolder()));
    QVERIFY(press());
    QCOMPARE(m_messages.shown, QStringList());
    for (const char* name : {"bank1.bin", "bank2.bin"})
        QCOMPARE(TestFiles::read(bank(name)),
                 ImageFixtures::expected(QStringLiteral("row_fields"), QLatin1String(name)));

    // Every press rebuilds from the files as they are now.
    QVERIFY(ImageFixtures::copyInto(QStringLiteral("gateway_on"), m_ws->Path_Project));
    QVERIFY(press());
    QCOMPARE(m_messages.shown, QStringList());
    for (const char* name : {"bank1.bin", "bank2.bin"})
        QCOMPARE(TestFiles::read(bank(name)),
                 ImageFixtures::expected(QStringLiteral("gateway_on"), QLatin1String(name)));
}

void TestUpdateDevice::failureKeepsOldBanks_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("broken ParGen.xml") << "broken_pargen"
                                       << ""
                                       << "ParGen.xml"
                                       << "Opening and ending tag mismatch. (line 2, column 30)";
    QTest::newRow("broken HART_Variables.xml") << "broken_hart"
                                               << ""
                                               << "HART_Variables.xml"
                                               << "Unexpected '<'. (line 4, column 1)";
    QTest::newRow("bank2.bin read-only") << "two_rows"
                                         << "bank2.bin"
                                         << "bin/bank2.bin"
                                         << "Permission denied";
}

// The banks of an earlier build stay as they were, so the converter never gets a mix.
void TestUpdateDevice::failureKeepsOldBanks() {
    QFETCH(QString, fixture);
    QFETCH(QString, blocked);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QVERIFY(TestFiles::write(bank("bank1.bin"), "old bank 1"));
    QVERIFY(TestFiles::write(bank("bank2.bin"), "old bank 2"));
    if (!blocked.isEmpty())
        QVERIFY(QFile::setPermissions(m_ws->binFolder() + QLatin1Char('/') + blocked,
                                      QFileDevice::ReadOwner));
    QVERIFY(ImageFixtures::copyInto(fixture, m_ws->Path_Project));
    QVERIFY(!press());
    // The file, then the reason; a bank that cannot be written under the text that says what
    // failed.
    const QString located = QDir::toNativeSeparators(m_ws->Path_Project + QLatin1Char('/') + file) +
                            QLatin1Char('\n') + reason;
    const QString shown =
        blocked.isEmpty() ? located : m_ws->Lang_Texts[60] + QLatin1Char('\n') + located;
    QCOMPARE(m_messages.shown, QStringList(QStringLiteral("error: ") + shown));
    QCOMPARE(TestFiles::read(bank("bank1.bin")), QByteArray("old bank 1"));
    QCOMPARE(TestFiles::read(bank("bank2.bin")), QByteArray("old bank 2"));
    QCOMPARE(QDir(m_ws->binFolder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QTEST_MAIN(TestUpdateDevice)
#include "tst_UpdateDevice.moc"
