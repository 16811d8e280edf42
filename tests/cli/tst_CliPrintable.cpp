#include "CliRun.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

// Whatever the files and arguments hold, quorvin-cli prints no raw control character: texts,
// names and echoed arguments show them as \xNN, so TAB and LF keep their meaning in the output.
class TestCliPrintable : public QObject {
    Q_OBJECT
private slots:
    void textsEscapesControlCharacters();
    void echoedNamesAreEscaped_data();
    void echoedNamesAreEscaped();

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Run run(const QStringList& args);
    // The first character below 32 (TAB and LF aside) or from 127 to 159, or -1.
    static int rawControl(const QString& text);
};

TestCliPrintable::Run TestCliPrintable::run(const QStringList& args) {
    const CliRun::Result result = CliRun::run(args);
    Run r;
    if (!result.finished)
        return r;
    r.exitCode = result.exitCode;
    r.out = result.outText();
    r.err = result.errText();
    return r;
}

int TestCliPrintable::rawControl(const QString& text) {
    for (QChar c : text) {
        const ushort u = c.unicode();
        if ((u < 32 && u != '\t' && u != '\n') || (u >= 127 && u <= 159))
            return u;
    }
    return -1;
}

void TestCliPrintable::textsEscapesControlCharacters() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Controls.lng"));
    // UTF-8 with a byte-order mark, so the C1 character U+009B (a one-byte escape) gets in too.
    QVERIFY(TestFiles::write(file, "\xEF\xBB\xBFSTR12 = a\tb\x1B[2Jc\r\nSTR13 = x\xC2\x9By\r\n"));
    const Run r = run({"texts", "--language", file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(rawControl(r.out), -1);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2800);
    for (const QString& line : lines)
        QVERIFY2(line.count(QLatin1Char('\t')) == 1, qPrintable(line));
    QCOMPARE(lines.at(12), QStringLiteral("12\ta\\x09b\\x1B[2Jc"));
    QCOMPARE(lines.at(13), QStringLiteral("13\tx\\x9By"));
}

void TestCliPrintable::echoedNamesAreEscaped_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("parGen"); // written into the folder when not empty
    QTest::newRow("build, missing folder") << "build"
                                           << "conf\x1B[2J" << QByteArray();
    QTest::newRow("build, broken ParGen.xml")
        << "build"
        << "conf\x1B]0;title\x07" << QByteArray("<Par_Gen><a></b></Par_Gen>");
    QTest::newRow("texts, missing language file") << "texts"
                                                  << "lang\x1B[31m.lng" << QByteArray();
}

void TestCliPrintable::echoedNamesAreEscaped() {
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QByteArray, parGen);
#ifdef Q_OS_WIN
    if (!parGen.isEmpty())
        QSKIP("Windows cannot hold control characters in a file name");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!parGen.isEmpty())
        QVERIFY(TestFiles::write(path + QStringLiteral("/ParGen.xml"), parGen));
    const QStringList args = command == QLatin1String("texts")
                                 ? QStringList{command, QStringLiteral("--language"), path}
                                 : QStringList{command, path};
    const Run r = run(args);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(rawControl(r.err) == -1, qPrintable(r.err.toUtf8().toPercentEncoding(" /:")));
    QString escaped = name;
    escaped.replace(QLatin1Char('\x1B'), QLatin1String("\\x1B"));
    escaped.replace(QLatin1Char('\x07'), QLatin1String("\\x07"));
    QVERIFY2(r.err.contains(escaped), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestCliPrintable)
#include "tst_CliPrintable.moc"
