#include "pargen/ParGenFile.h"

#include "CliRun.h"
#include "TestFiles.h"
#include "texts/ULanguage.h"

#include <QTemporaryDir>
#include <QtTest>

// quorvin-cli check CONFIG_DIR on the ParGen.xml of a configuration folder.
class TestCheckCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void check_data();
    void check();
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
}

void TestCheckCommand::check() {
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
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

void TestCheckCommand::wrongUse() {
    QCOMPARE(cli({QStringLiteral("check")}).exitCode, 2);
    QCOMPARE(cli({QStringLiteral("check"), QStringLiteral("a"), QStringLiteral("b")}).exitCode, 2);
    QTemporaryDir dir;
    const Run missing = cli({QStringLiteral("check"), dir.filePath(QStringLiteral("nothing"))});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(!missing.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_CheckCommand.moc"
