#include "pargen/ParGenFile.h"

#include "CliRun.h"
#include "TestFiles.h"
#include "texts/ULanguage.h"

#include <QTemporaryDir>
#include <QtTest>

// quorvin-cli check CONFIG_DIR [--all] on the ParGen.xml of a configuration folder.
class TestCheckCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void check_data();
    void check();
    void checkAll_data();
    void checkAll();
    void wrongUse();

private:
    struct Run {
        int exitCode;
        QString out;
        QString err;
    };
    static Run cli(const QStringList& args);
    LangTexts m_texts;
};

TestCheckCommand::Run TestCheckCommand::cli(const QStringList& args) {
    const CliRun::Result r = CliRun::run(args);
    if (!r.finished)
        qFatal("quorvin-cli did not finish");
    return {r.exitCode, r.outText(), r.errText()};
}

void TestCheckCommand::initTestCase() {
    m_texts.Set_Default_Texts();
}

void TestCheckCommand::check_data() {
    QTest::addColumn<QByteArray>("file"); // ParGen.xml content; none when null
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // the line's message, or a part of it for XML errors

    auto withValue = [](const char* element, const char* text) {
        ParGenFile values;
        for (int i = 0; i < ParGenFile::FieldCount; ++i) {
            if (ParGenFile::elementName(ParGenFile::Field(i)) == QLatin1String(element))
                values.setText(ParGenFile::Field(i), QString::fromUtf8(text));
        }
        return values.toXml();
    };
    QTest::newRow("no file passes") << QByteArray() << 0 << QString();
    QTest::newRow("defaults pass") << ParGenFile().toXml() << 0 << QString();
    QTest::newRow("port 5000") << withValue("PROFINET_PORT", "5000") << 1 << m_texts[895];
    QTest::newRow("input bytes") << withValue("PROFINET_NB_IN", "1439") << 1
                                 << m_texts[896] + QStringLiteral("1438");
    QTest::newRow("diagnostic -3")
        << QByteArray("<Par_Gen><PROFINET_NB_OUT>5</PROFINET_NB_OUT>"
                      "<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC></Par_Gen>")
        << 1 << m_texts[898] + QStringLiteral("-3");
    QTest::newRow("not well-formed") << TestFiles::read(TestFiles::data("pargen/broken.xml")) << 1
                                     << QStringLiteral("(line 3, column");
    // The editor does not check the name of station; only --all looks at it.
    QTest::newRow("station name the bank cannot hold")
        << withValue("PROFINET_NAME_STA", "станция-1") << 0 << QString();
}

void TestCheckCommand::check() {
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin")))); // a configuration, also empty
    if (!file.isNull())
        QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("ParGen.xml")), file));
    const Run run = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, QString());
    if (message.isEmpty()) {
        QCOMPARE(run.out, QString());
    } else if (message.startsWith(QLatin1Char('('))) {
        QVERIFY2(run.out.startsWith(QStringLiteral("ParGen.xml: ")) && run.out.contains(message) &&
                     run.out.count(QLatin1Char('\n')) == 1,
                 qPrintable(run.out));
    } else {
        QCOMPARE(run.out, QStringLiteral("ParGen.xml: ") + message + QLatin1Char('\n'));
    }
    // The check never touches the file.
    if (!file.isNull())
        QCOMPARE(TestFiles::read(dir.filePath(QStringLiteral("ParGen.xml"))), file);
}

// check --all: the editor's faults, then a station name that the build refuses (a fault),
// then what the converter would make of an odd one (warnings, exit 0 when alone).
void TestCheckCommand::checkAll_data() {
    QTest::addColumn<QString>("name"); // PROFINET_NAME_STA
    QTest::addColumn<QString>("port"); // PROFINET_PORT
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // after "ParGen.xml: "

    const QString invalid = QStringLiteral("warning: station name \"%1\" is not a valid PROFINET "
                                           "name of station: %2");
    const QString characters =
        QStringLiteral("only lower-case letters a-z, digits, \"-\" and \".\" are allowed");
    const QString ends = QStringLiteral("a label starts or ends with \"-\"");
    const QString emptyLabel = QStringLiteral("a label is empty");
    const QString unstorable =
        QStringLiteral("station name \"%1\" holds characters the converter cannot store");
    auto cut = [](const QString& name) {
        return QStringLiteral("warning: station name \"%1\" is longer than the 16 characters "
                              "the converter stores; the build keeps \"%2\"")
            .arg(name, name.left(16));
    };
    const QString cyrillic = QStringLiteral("станция-1");
    QTest::newRow("default") << "devicename1"
                             << "2000" << 0 << QStringList();
    QTest::newRow("labels and digits") << "plc-1.hall-2"
                                       << "2000" << 0 << QStringList();
    QTest::newRow("Cyrillic: a fault and no PROFINET name")
        << cyrillic << "2000" << 1
        << QStringList{unstorable.arg(cyrillic), invalid.arg(cyrillic, characters)};
    const QString longCyrillic = QStringLiteral("станция-номер-один");
    QTest::newRow("Cyrillic and long: refused, so not cut")
        << longCyrillic << "2000" << 1
        << QStringList{unstorable.arg(longCyrillic), invalid.arg(longCyrillic, characters)};
    QTest::newRow("the editor's fault first")
        << cyrillic << "5000" << 1
        << QStringList{m_texts[895], unstorable.arg(cyrillic), invalid.arg(cyrillic, characters)};
    QTest::newRow("Latin-1 is stored, but no PROFINET name")
        << QStringLiteral("caf\u00E9") << "2000" << 0
        << QStringList{invalid.arg(QStringLiteral("caf\u00E9"), characters)};
    QTest::newRow("upper case") << "Plc1"
                                << "2000" << 0 << QStringList{invalid.arg("Plc1", characters)};
    QTest::newRow("underscore") << "plc_1"
                                << "2000" << 0 << QStringList{invalid.arg("plc_1", characters)};
    QTest::newRow("blank") << "plc 1"
                           << "2000" << 0 << QStringList{invalid.arg("plc 1", characters)};
    QTest::newRow("control character")
        << "plc\t1"
        << "2000" << 0 << QStringList{invalid.arg(QStringLiteral("plc\\x091"), characters)};
    QTest::newRow("starts with -") << "-plc"
                                   << "2000" << 0 << QStringList{invalid.arg("-plc", ends)};
    QTest::newRow("label ends with -")
        << "plc-.hall"
        << "2000" << 0 << QStringList{invalid.arg("plc-.hall", ends)};
    QTest::newRow("two dots") << "plc..hall"
                              << "2000" << 0 << QStringList{invalid.arg("plc..hall", emptyLabel)};
    QTest::newRow("ends with a dot") << "plc."
                                     << "2000" << 0 << QStringList{invalid.arg("plc.", emptyLabel)};
    QTest::newRow("empty") << ""
                           << "2000" << 0
                           << QStringList{invalid.arg("", QStringLiteral("it is empty"))};
    QTest::newRow("16 characters fit") << "abcdefghijklmnop"
                                       << "2000" << 0 << QStringList();
    QTest::newRow("17 characters are cut")
        << "abcdefghijklmnopq"
        << "2000" << 0 << QStringList{cut(QStringLiteral("abcdefghijklmnopq"))};
    const QString label64 = QString(64, QLatin1Char('a'));
    QTest::newRow("label of 64") << label64 << "2000" << 0
                                 << QStringList{cut(label64),
                                                invalid.arg(label64, QStringLiteral("a label is "
                                                                                    "longer than "
                                                                                    "63 "
                                                                                    "characters"))};
    QTest::newRow("labels of 63") << QString(63, QLatin1Char('a')) + QStringLiteral(".b") << "2000"
                                  << 0
                                  << QStringList{
                                         cut(QString(63, QLatin1Char('a')) + QStringLiteral(".b"))};
    const QString long241 =
        (QString(59, QLatin1Char('a')) + QLatin1Char('.')).repeated(4) + QStringLiteral("b");
    QTest::newRow("241 characters")
        << long241 << "2000" << 0
        << QStringList{cut(long241),
                       invalid.arg(long241, QStringLiteral("it is longer than 240 characters"))};
}

void TestCheckCommand::checkAll() {
    QFETCH(QString, name);
    QFETCH(QString, port);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    ParGenFile values;
    values.setText(ParGenFile::PROFINET_NAME_STA, name);
    values.setText(ParGenFile::PROFINET_PORT, port);
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("ParGen.xml")), values.toXml()));
    const Run run = cli({QStringLiteral("check"), QStringLiteral("--all"), dir.path()});
    QString expected;
    for (const QString& line : lines)
        expected += QStringLiteral("ParGen.xml: ") + line + QLatin1Char('\n');
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, exitCode);
}

void TestCheckCommand::wrongUse() {
    QCOMPARE(cli({QStringLiteral("check")}).exitCode, 2);
    QCOMPARE(cli({QStringLiteral("check"), QStringLiteral("--frobnicate"), QStringLiteral("a")})
                 .exitCode,
             2);
    QTemporaryDir dir;
    const Run missing = cli({QStringLiteral("check"), dir.filePath(QStringLiteral("nothing"))});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(!missing.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_CheckCommand.moc"
