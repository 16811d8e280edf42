/*
 * Runs the build command of the command-line tool on fixture configuration folders and checks its
 * exit code, its error output and the banks it writes. run puts build in front of each argument
 * list and keeps the error text of the last finished run in m_err; a run that does not finish
 * returns -1. Each test gets a fresh temporary folder from init, which Qt Test calls before every
 * test function.
 */
#include "CliRun.h"
#include "ImageFixtures.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

// quorvin-cli build CONFIG_DIR: the banks of the Update step, with the command-line exit codes.
class TestCliBuild : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesBanks();
    void failures_data();
    void failures();

private:
    int run(const QStringList& args);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_err;
};

void TestCliBuild::init() {
    m_dir = std::make_unique<QTemporaryDir>();
}

int TestCliBuild::run(const QStringList& args) {
    const CliRun::Result r = CliRun::run(QStringList(QStringLiteral("build")) + args);
    if (!r.finished)
        return -1;
    m_err = r.errText();
    return r.exitCode;
}

void TestCliBuild::writesBanks() {
    const QString config = m_dir->filePath(QStringLiteral("conf"));
    QVERIFY(ImageFixtures::copyInto(QStringLiteral("two_rows"), config));
    // The folder is given with a trailing slash, which the command accepts; the written banks must
    // equal the fixture's expected ones byte for byte.
    QCOMPARE(run({config + QLatin1Char('/')}), 0);
    QCOMPARE(m_err, QString());
    for (const char* bank : {"bank1.bin", "bank2.bin"})
        QCOMPARE(TestFiles::read(config + QStringLiteral("/bin/") + QLatin1String(bank)),
                 ImageFixtures::expected(QStringLiteral("two_rows"), QLatin1String(bank)));
}

void TestCliBuild::failures_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("file"); // in the temporary folder, named by %1 of the message
    // Without a folder the usage text is printed with exit code 2; the other failures exit with 1.
    QTest::newRow("no folder") << QStringList() << "" << 2
                               << "usage: quorvin-cli build CONFIG_DIR [CONFIG_DIR...]\n"
                               << "";
    // Each missing folder gets its own line, so the same message appears twice.
    QTest::newRow("two missing folders")
        << QStringList{"missing", "missing"} << "" << 1
        << "quorvin-cli: %1: no such configuration folder\nquorvin-cli: %1: no such configuration "
           "folder\n"
        << "missing";
    QTest::newRow("missing folder")
        << QStringList{"missing"} << "" << 1 << "quorvin-cli: %1: no such configuration folder\n"
        << "missing";
    QTest::newRow("broken ParGen.xml")
        << QStringList{"conf"} << "broken_pargen" << 1
        << "quorvin-cli: %1: Opening and ending tag mismatch. (line 2, column 30)\n"
        << "conf/ParGen.xml";
    QTest::newRow("station name the bank cannot hold")
        << QStringList{"conf"} << "station_unstorable" << 1
        << QString::fromUtf8("quorvin-cli: %1: station name \"станция-1\" holds characters the "
                             "converter cannot store\n")
        << "conf/ParGen.xml";
}

void TestCliBuild::failures() {
    QFETCH(QStringList, args);
    QFETCH(QString, fixture);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, file);
    if (!fixture.isEmpty())
        QVERIFY(ImageFixtures::copyInto(fixture, m_dir->filePath(QStringLiteral("conf"))));
    // Given as the platform spells paths: the folder argument is echoed as given.
    for (QString& arg : args)
        arg = QDir::toNativeSeparators(m_dir->filePath(arg));
    // The expected message names the file with the same native spelling as the arguments.
    QCOMPARE(run(args), exitCode);
    QCOMPARE(m_err, file.isEmpty() ? message
                                   : message.arg(QDir::toNativeSeparators(m_dir->filePath(file))));
    // A failed build must leave no bin folder and must not create the missing folder.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("conf/bin"))));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("missing"))));
}

QTEST_GUILESS_MAIN(TestCliBuild)
#include "tst_CliBuild.moc"
