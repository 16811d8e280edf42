/*
 * Runs quorvin-cli on inputs that hold control or hidden characters and checks that nothing it
 * prints contains them raw. Each test builds its input in a fresh QTemporaryDir, runs the program
 * through CliRun, and scans stdout and stderr with rawControl before looking for the escaped form
 * of the text. The echoed-name and hidden-character tests are data-driven: a row picks the
 * command, and the test function sets up the matching files and arguments. run turns a CliRun
 * result into plain strings, so a run that did not finish shows up as exit code -1.
 */
#include "CliRun.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

// Whatever the files and arguments hold, quorvin-cli prints no raw control character: texts,
// names and echoed arguments show them as \xNN, so TAB and LF keep their meaning in the output.
// Nor does it print a character that hides or turns text (bidirectional controls, zero-width
// characters): those are shown as \uNNNN, so that a name is seen as it is.
class TestCliPrintable : public QObject {
    Q_OBJECT
private slots:
    void textsEscapesControlCharacters();
    void echoedNamesAreEscaped_data();
    void echoedNamesAreEscaped();
    void hiddenCharactersAreShown_data();
    void hiddenCharactersAreShown();

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Run run(const QStringList& args, const QString& workingDirectory = QString());
    // The first character below 32 (TAB and LF aside), from 127 to 159, or one that hides or
    // turns text; or -1.
    static int rawControl(const QString& text);
};

TestCliPrintable::Run TestCliPrintable::run(const QStringList& args,
                                            const QString& workingDirectory) {
    CliRun::Options options;
    options.workingDirectory = workingDirectory;
    const CliRun::Result result = CliRun::run(args, options);
    Run r;
    // A run that did not finish keeps exitCode at -1 and empty texts, so every exit-code
    // comparison fails instead of judging partial output.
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
        // For example, ESC (27) returns 27, TAB (9) and LF (10) pass, and U+009B returns 155.
        if ((u < 32 && u != '\t' && u != '\n') || (u >= 127 && u <= 159))
            return u;
        if (u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
            (u >= 0x2066 && u <= 0x2069) || (u >= 0x200B && u <= 0x200D) || u == 0x2060 ||
            u == 0xFEFF)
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
    // The output holds more lines than the file's two entries, so the two are found by their
    // index.
    QCOMPARE(lines.size(), 2800);
    for (const QString& line : lines)
        QVERIFY2(line.count(QLatin1Char('\t')) == 1, qPrintable(line));
    // The index equals the key, and only the control bytes are rewritten, as uppercase \xNN, while
    // the printable text after them stays as it was.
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
    // Only the rows that write ParGen.xml need such a name on disk; the missing-folder and
    // missing-file rows never create it.
    if (!parGen.isEmpty())
        QSKIP("Windows cannot hold control characters in a file name");
#endif
    QTemporaryDir dir;
    // With an empty parGen nothing exists at this path, so the command fails and must echo the
    // name in its message.
    const QString path = dir.filePath(name);
    if (!parGen.isEmpty())
        QVERIFY(TestFiles::write(path + QStringLiteral("/ParGen.xml"), parGen));
    const QStringList args = command == QLatin1String("texts")
                                 ? QStringList{command, QStringLiteral("--language"), path}
                                 : QStringList{command, path};
    const Run r = run(args);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    // Percent-encoding keeps the failure message itself free of control bytes, while space, slash
    // and colon stay readable.
    QVERIFY2(rawControl(r.err) == -1, qPrintable(r.err.toUtf8().toPercentEncoding(" /:")));
    QString escaped = name;
    // The names hold only ESC and BEL, so replacing these two yields the whole escaped form the
    // program must print.
    escaped.replace(QLatin1Char('\x1B'), QLatin1String("\\x1B"));
    escaped.replace(QLatin1Char('\x07'), QLatin1String("\\x07"));
    QVERIFY2(r.err.contains(escaped), qPrintable(r.err));
}

void TestCliPrintable::hiddenCharactersAreShown_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shown"); // in what the command prints
    // The name reads "invoice-fdp.exe" on a terminal that obeys U+202E.
    QTest::newRow("build, missing folder") << "build"
                                           << "invoice-\\u202Eexe.pdf";
    QTest::newRow("check --all, station name") << "check --all"
                                               << "station name \"pump\\u202Eab\\u200B\"";
    QTest::newRow("check --all, several folders") << "check --all two"
                                                  << "pump\\u2066\\uFEFF: ParGen.xml: ";
    QTest::newRow("plant, new configuration") << "plant"
                                              << "pump\\u200D2\tcreated";
}

void TestCliPrintable::hiddenCharactersAreShown() {
    QFETCH(QString, command);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QStringList args;
    if (command == QLatin1String("build")) {
        args << command << dir.filePath(QStringLiteral("invoice-\u202Eexe.pdf"));
    } else if (command.startsWith(QLatin1String("check"))) {
        QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("pump\u2066\uFEFF/ParGen.xml")),
                                 "<Par_Gen><PROFINET_NAME_STA>pump\xE2\x80\xAE"
                                 "ab\xE2\x80\x8B</PROFINET_NAME_STA></Par_Gen>"));
        args << QStringLiteral("check") << QStringLiteral("--all")
             << QStringLiteral("pump\u2066\uFEFF");
        // Naming the folder twice makes the output prefix each line with the folder, so the prefix
        // must be escaped too.
        if (command.endsWith(QLatin1String("two")))
            args << QStringLiteral("pump\u2066\uFEFF");
    } else {
        QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("inventory.csv")),
                                 "Name,Station Name,IP Address,Subnet Mask,Gateway\n"
                                 "pump\xE2\x80\x8D"
                                 "2,pump-2,192.168.0.2,255.255.255.0,\n"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("projects")));
        args << command << QStringLiteral("projects") << QStringLiteral("inventory.csv");
    }
    // The working folder lets the plant row pass the relative names projects and inventory.csv.
    const Run r = run(args, dir.path());
    // The exit code is not checked; only what is printed matters here.
    QCOMPARE(rawControl(r.out), -1);
    QCOMPARE(rawControl(r.err), -1);
    QVERIFY2((r.out + r.err).contains(shown), qPrintable(r.out + r.err));
}

QTEST_GUILESS_MAIN(TestCliPrintable)
#include "tst_CliPrintable.moc"
