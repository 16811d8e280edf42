#include "texts/LanguageFiles.h"
#include "texts/ULanguage.h"

#include "CliRun.h"
#include "TestFiles.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The language files shipped in resources/LANGUAGE, checked through quorvin-cli texts --missing
// as a translator would, and the command's own contract.
class TestShippedLanguages : public QObject {
    Q_OBJECT
private slots:
    void nothingMissing_data();
    void nothingMissing();
    void textsKeepWhatTheProgramRelies_data();
    void textsKeepWhatTheProgramRelies();
    void everyLanguageHasItsFlag();
    void missingListsTheUnsetTexts();
    void missingFailures_data();
    void missingFailures();
};

namespace {

const QString LanguageDir = QStringLiteral(QUORVIN_LANGUAGE_DIR);

// Texts that stay English in every language, on purpose.
const QList<int> DeliberatelyEnglish = {
    649, // "PROFINET": the protocol's name, header of the communication editor's panel
};

QStringList shippedTranslations() {
    QStringList names = LanguageFiles::list(LanguageDir);
    names.removeAll(QStringLiteral("English.lng"));
    return names;
}

} // namespace

void TestShippedLanguages::nothingMissing_data() {
    QTest::addColumn<QString>("file");
    for (const QString& name : shippedTranslations())
        QTest::newRow(qPrintable(name)) << LanguageDir + QLatin1Char('/') + name;
    QVERIFY(shippedTranslations().contains(QStringLiteral("Italiano.lng")));
    QVERIFY(shippedTranslations().contains(QStringLiteral("Deutsch.lng")));
}

void TestShippedLanguages::nothingMissing() {
    QFETCH(QString, file);
    const CliRun::Result r =
        CliRun::run({QStringLiteral("texts"), QStringLiteral("--missing"), file});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    QStringList unexpected;
    for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() &&
            !DeliberatelyEnglish.contains(line.section(QLatin1Char('\t'), 0, 0).toInt()))
            unexpected << line;
    }
    if (!unexpected.isEmpty())
        QFAIL(qPrintable(QStringLiteral("not translated:\n") + unexpected.join(QLatin1Char('\n'))));
}

void TestShippedLanguages::textsKeepWhatTheProgramRelies_data() {
    nothingMissing_data();
}

// Texts joined with numbers or other texts keep their leading and trailing blanks, status
// texts keep their "%d", and no text brings a line break or a lone "&" into a caption.
void TestShippedLanguages::textsKeepWhatTheProgramRelies() {
    QFETCH(QString, file);
    LangTexts english;
    english.Set_Default_Texts();
    LangTexts texts;
    texts.Set_Default_Texts();
    QVERIFY(texts.Read_Language_File(file));
    const QRegularExpression loneAmpersand(QStringLiteral("(^|[^&])&(&&)*([^&]|$)"));
    for (int i = 0; i < LangTexts::Capacity; ++i) {
        const QString en = english[i];
        const QString t = texts[i];
        const QString where = QStringLiteral("text %1: \"%2\"").arg(i).arg(t);
        QVERIFY2(!t.trimmed().isEmpty() || en.trimmed().isEmpty(), qPrintable(where));
        // A translation may add a blank where its word order needs one (German puts the verb
        // after the joined language name: " umstellen?"), never drop one.
        if (en.startsWith(QLatin1Char(' ')))
            QVERIFY2(t.startsWith(QLatin1Char(' ')), qPrintable(where));
        if (en.endsWith(QLatin1Char(' ')))
            QVERIFY2(t.endsWith(QLatin1Char(' ')), qPrintable(where));
        QVERIFY2(t.count(QLatin1String("%d")) == en.count(QLatin1String("%d")), qPrintable(where));
        QVERIFY2(!t.contains(QLatin1Char('\n')) && !t.contains(QLatin1Char('\r')),
                 qPrintable(where));
        QVERIFY2(!t.contains(loneAmpersand), qPrintable(where));
    }
    // Read as the program reads it: UTF-8 with a byte-order mark, so accented letters survive.
    QVERIFY(TestFiles::read(file).startsWith("\xEF\xBB\xBF"));
}

void TestShippedLanguages::everyLanguageHasItsFlag() {
    const QImage fallback(LanguageDir + QStringLiteral("/DefaultFlag.bmp"));
    QVERIFY(!fallback.isNull());
    for (const QString& name : LanguageFiles::list(LanguageDir)) {
        const QString flag = LanguageDir + QLatin1Char('/') + QFileInfo(name).completeBaseName() +
                             QStringLiteral(".bmp");
        const QImage image(flag);
        QVERIFY2(!image.isNull(), qPrintable(flag));
        QCOMPARE(image.size(), fallback.size());
        QCOMPARE(image.depth(), fallback.depth());
    }
}

void TestShippedLanguages::missingListsTheUnsetTexts() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Teil.lng"));
    // Sets every text with a default but 0, 9 and 1601; 2500 is an unused slot; 318 is set to
    // the empty text, which counts as set.
    LangTexts english;
    english.Set_Default_Texts();
    QByteArray content("\xEF\xBB\xBF; partial\r\nSTR2500 = frei\r\n");
    for (int i : LangTexts::untranslated({0, 9, 1601}))
        content += i == 318 ? QByteArray("STR318 = \xC2\xB6\xC2\xB6\r\n")
                            : QStringLiteral("STR%1 = x\r\n").arg(i).toUtf8();
    QVERIFY(TestFiles::write(file, content));
    const CliRun::Result r =
        CliRun::run({QStringLiteral("texts"), QStringLiteral("--missing"), file});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("0\tBegin\n"
                                                      "9\tNone Configuration Opened \n"
                                                      "1601\tScan && Decode HART Network\n"));

    // An empty file misses every text with a default.
    QVERIFY(TestFiles::write(file, QByteArray()));
    const CliRun::Result all =
        CliRun::run({QStringLiteral("texts"), QStringLiteral("--missing"), file});
    QCOMPARE(all.exitCode, 0);
    QCOMPARE(all.out.count('\n'), LangTexts::untranslated({}).size());
}

void TestShippedLanguages::missingFailures_data() {
    QTest::addColumn<QStringList>("args"); // FILE is replaced by an existing language file
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err"); // a part of the message
    QTest::newRow("no such file") << QStringList{"--missing", "/nonexistent/X.lng"} << 1
                                  << "quorvin-cli: " +
                                         QDir::toNativeSeparators("/nonexistent/X.lng") + ": ";
    QTest::newRow("a folder") << QStringList{"--missing", "/"} << 1
                              << "quorvin-cli: " + QDir::toNativeSeparators("/") + ": ";
    QTest::newRow("no file named") << QStringList{"--missing"} << 2 << "usage:";
    QTest::newRow("with --lng") << QStringList{"--missing", "FILE", "--lng"} << 2 << "only one of";
    QTest::newRow("with --language")
        << QStringList{"--language", "FILE", "--missing", "FILE"} << 2 << "only one of";
    QTest::newRow("extra argument") << QStringList{"--missing", "FILE", "FILE"} << 2 << "usage:";
}

void TestShippedLanguages::missingFailures() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    args.replaceInStrings(QStringLiteral("FILE"), LanguageDir + QStringLiteral("/Italiano.lng"));
    const CliRun::Result r = CliRun::run(QStringList{QStringLiteral("texts")} + args);
    QCOMPARE(r.exitCode, code);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(QString::fromUtf8(r.err).contains(err), r.err.constData());
}

QTEST_GUILESS_MAIN(TestShippedLanguages)
#include "tst_ShippedLanguages.moc"
