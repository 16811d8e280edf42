/*
 * Checks LangTexts, the fixed table of 2800 interface texts: the built-in English defaults, how a
 * line of the form "STRn = text" sets a slot, how files in several encodings and line ends are
 * read, how Load_Language falls back to English, and the helpers that list which slots a content
 * sets or leaves untranslated. Each test starts from Set_Default_Texts, so a slot that the parsed
 * text left alone still shows its default. That is how the rows tell a line that sets a slot from
 * one that is ignored.
 */
#include "texts/ULanguage.h"

#include "TestFiles.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// U+00B6, the pilcrow that language files use to quote a text so that its leading or trailing
// blanks are kept.
const QString Pilcrow = QString(QChar(0x00B6));

// Lets test rows write <P> in place of the pilcrow.
QString lng(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("<P>"), Pilcrow);
    return s;
}
} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void lines_data();
    void lines();
    void laterLineWins();
    void encodings_data();
    void encodings();
    void lineEnds();
    void loadFallsBackToEnglish();
    void defaultsRoundTrip();
    void indicesSet_data();
    void indicesSet();
    void untranslated();
};

void TestLanguage::defaults() {
    LangTexts t;
    t.Set_Default_Texts();
    // Spot checks of slots far apart would catch defaults shifted by one slot.
    QCOMPARE(t.size(), 2800);
    QCOMPARE(t[0], QStringLiteral("Begin"));
    QCOMPARE(t[9], QStringLiteral("None Configuration Opened "));
    QCOMPARE(t[18], QStringLiteral("Error! Project not Valid"));
    // Unused slots hold a single blank, not an empty string.
    QCOMPARE(t[2500], QStringLiteral(" "));
    QCOMPARE(t[1237], QStringLiteral("Error row "));
    QCOMPARE(t[1601], QStringLiteral("Scan && Decode HART Network"));
    QCOMPARE(t[1708], QStringLiteral("File already exists! Do you want to overwrite the file?"));
    QCOMPARE(t[2799], QStringLiteral(" "));
}

void TestLanguage::lines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text"); // expected text at index afterwards
    QTest::newRow("plain") << "STR12 = Hello" << 12 << "Hello";
    QTest::newRow("indented, trailing blanks") << " \t STR12 = Hello   " << 12 << "Hello";
    QTest::newRow("two blanks before =") << "STR12  = Hello" << 12 << "Hello";
    // Here the slot set differs from the number in the line: "STR12=Hello" sets slot 1, and in the
    // next row "STR5=Hello" sets nothing, so slot 5 keeps "Step 5".
    QTest::newRow("no blank before = cuts a digit") << "STR12=Hello" << 1 << "Hello";
    QTest::newRow("no index left") << "STR5=Hello" << 5 << "Step 5";
    // Only upper-case STR is recognised, so slot 12 keeps its default.
    QTest::newRow("lower case") << "str12 = Hello" << 12 << "Information";
    // Indices 2800 and -1 are out of range and change nothing, so the neighbouring slots 2799 and
    // 0 keep their defaults.
    QTest::newRow("index 2800") << "STR2800 = X" << 2799 << " ";
    QTest::newRow("index -1") << "STR-1 = X" << 0 << "Begin";
    QTest::newRow("last index") << "STR2799 = X" << 2799 << "X";
    // An empty or blank text leaves the default in place; the pilcrow rows below show how to set
    // an empty text on purpose.
    QTest::newRow("empty text") << "STR5 = " << 5 << "Step 5";
    QTest::newRow("blank text") << "STR5 =    " << 5 << "Step 5";
    QTest::newRow("further equals") << "STR5 = a = b" << 5 << "a = b";
    // Text from /#/ on is a remark and the blanks before it are trimmed; a line holding only a
    // remark sets the slot to empty.
    QTest::newRow("remark") << "STR5 = Hello /#/ remark" << 5 << "Hello";
    QTest::newRow("remark only") << "STR5 =  /#/ remark" << 5 << "";
    // Text between two pilcrows keeps its blanks and whatever follows the second is dropped; a
    // lone pilcrow cuts the text where it stands.
    QTest::newRow("pilcrow quotes") << lng("STR5 = <P> Hello <P>") << 5 << " Hello ";
    QTest::newRow("pilcrow cuts") << lng("STR5 = Hel<P>lo") << 5 << "Hel";
    QTest::newRow("single pilcrow") << lng("STR5 = <P>") << 5 << "";
    QTest::newRow("two pilcrows") << lng("STR5 = <P><P>") << 5 << "";
    QTest::newRow("no equals") << "STR5 Hello" << 5 << "Step 5";
    QTest::newRow("not a number") << "STRab = Hello" << 5 << "Step 5";
    // Headings in square brackets are skipped.
    QTest::newRow("heading ignored") << "[Main window]" << 0 << "Begin";
}

void TestLanguage::lines() {
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, text);
    LangTexts t;
    t.Set_Default_Texts();
    // Each line gets a CRLF end, as it would have in a file.
    t.applyLanguageText(line + QStringLiteral("\r\n"));
    QCOMPARE(t[index], text);
    // No line may grow or shrink the table.
    QCOMPARE(t.size(), 2800);
}

// Duplicate indices are not rejected: the last line read decides.
void TestLanguage::laterLineWins() {
    LangTexts t;
    t.Set_Default_Texts();
    t.applyLanguageText(QStringLiteral("STR0 = One\nSTR0 = Two\n"));
    QCOMPARE(t[0], QStringLiteral("Two"));
}

void TestLanguage::encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The same two texts in each encoding. The quoted one keeps a trailing blank, and both hold
    // non-ASCII letters that only come out right when the encoding is detected.
    const QString content = lng("; remark\r\nSTR9 = <P>Caffè <P>\r\nSTR10 = Größe\r\n");
    QStringEncoder le(QStringConverter::Utf16LE);
    QStringEncoder be(QStringConverter::Utf16BE);
    // The first three rows are told apart by their byte order mark; the fourth has none and is
    // spelled in Windows-1252 bytes.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + content.toUtf8();
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE") + QByteArray(le(content));
    QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF") + QByteArray(be(content));
    // Spelled out: Qt builds without a Windows-1252 codec have no encoder for it either.
    QTest::newRow("windows-1252") << QByteArray("; remark\r\nSTR9 = \xB6"
                                                "Caff\xE8 \xB6\r\nSTR10 = Gr\xF6\xDF"
                                                "e\r\n");
}

void TestLanguage::encodings() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X.lng"));
    QVERIFY(TestFiles::write(path, bytes));
    LangTexts t;
    t.Set_Default_Texts();
    // The remark line starting with ";" must leave slots 9 and 10 to the lines that set them.
    QVERIFY(t.Read_Language_File(path));
    QCOMPARE(t[9], QString::fromUtf8("Caffè "));
    QCOMPARE(t[10], QString::fromUtf8("Größe"));
}

void TestLanguage::lineEnds() {
    // A lone CR must end a line too; otherwise the three assignments would form one line that sets
    // only slot 1.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        LangTexts t;
        t.Set_Default_Texts();
        t.applyLanguageText(QStringLiteral("STR1 = A%1STR2 = B%1STR3 = C").arg(QLatin1String(end)));
        QCOMPARE(t[1] + t[2] + t[3], QStringLiteral("ABC"));
    }
}

void TestLanguage::loadFallsBackToEnglish() {
    QTemporaryDir dir;
    LangTexts t;
    QString name = QStringLiteral("Klingon");
    // An unknown name with no file at all is reset to English, and the defaults stay.
    Load_Language(t, dir.path(), name); // no file at all: defaults stay
    QCOMPARE(name, QStringLiteral("English"));
    QCOMPARE(t[0], QStringLiteral("Begin"));

    // Once English.lng exists, an unknown name loads that file instead.
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("English.lng")), "STR0 = Start\n"));
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("Italiano.lng")), "STR1 = Passo 1\n"));
    name = QStringLiteral("Klingon");
    Load_Language(t, dir.path(), name);
    QCOMPARE(name, QStringLiteral("English"));
    QCOMPARE(t[0], QStringLiteral("Start"));

    name = QStringLiteral("Italiano");
    Load_Language(t, dir.path(), name); // every load starts from the defaults
    QCOMPARE(name, QStringLiteral("Italiano"));
    QCOMPARE(t[0], QStringLiteral("Begin"));
    QCOMPARE(t[1], QStringLiteral("Passo 1"));
}

void TestLanguage::defaultsRoundTrip() {
    LangTexts defaults;
    defaults.Set_Default_Texts();
    LangTexts t;
    t.Set_Default_Texts();
    // Every slot is overwritten with "x" first, so the comparison proves that the generated file
    // sets all slots, not only those that already matched.
    for (int i = 0; i < LangTexts::Capacity; ++i)
        t.applyLanguageText(QStringLiteral("STR%1 = x\n").arg(i));
    t.applyLanguageText(LangTexts::decodeLanguageFile(LangTexts::defaultsAsLanguageFile()));
    for (int i = 0; i < LangTexts::Capacity; ++i)
        QCOMPARE(t[i], defaults[i]);
}

void TestLanguage::indicesSet_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QList<int>>("indices"); // what the content sets, ascending
    QTest::newRow("plain and quoted")
        << lng("STR12 = Hallo\r\nSTR9 = <P>Keine <P>\r\n") << QList<int>{9, 12};
    QTest::newRow("set to the empty text")
        << lng("STR5 = <P><P>\nSTR6 = <P>\n") << QList<int>{5, 6};
    QTest::newRow("remark only") << "STR5 =  /#/ later" << QList<int>{5};
    QTest::newRow("no blank before = cuts a digit") << "STR12=Hallo" << QList<int>{1};
    // Remarks, headings, lower-case keys, empty texts, indices out of range and lines without "="
    // set nothing.
    QTest::newRow("lines that set nothing")
        << "; STR1 = remark\n[STR2]\nstr3 = x\nSTR4 = \nSTR2800 = x\nSTR-1 = x\nSTR7 x\n"
        << QList<int>{};
    // A repeated index is counted once, and a lone CR separates the lines.
    QTest::newRow("same index twice, CR line ends")
        << "STR0 = A\rSTR0 = B\rSTR2799 = C" << QList<int>{0, 2799};
}

void TestLanguage::indicesSet() {
    QFETCH(QString, content);
    QFETCH(QList<int>, indices);
    // The result comes unordered, so it is sorted before the comparison.
    QList<int> set = LangTexts::indicesSetBy(content).values();
    std::sort(set.begin(), set.end());
    QCOMPARE(set, indices);

    // The indices set are exactly those whose text the content changes from a marker.
    LangTexts t;
    t.Set_Default_Texts();
    for (int i = 0; i < LangTexts::Capacity; ++i)
        t.applyLanguageText(QStringLiteral("STR%1 = <unset>\n").arg(i));
    t.applyLanguageText(content);
    for (int i = 0; i < LangTexts::Capacity; ++i)
        QCOMPARE(t[i] != QStringLiteral("<unset>"), indices.contains(i));
}

void TestLanguage::untranslated() {
    LangTexts defaults;
    defaults.Set_Default_Texts();
    // With nothing translated, the list holds every slot whose default has visible text, in
    // ascending order.
    const QList<int> all = LangTexts::untranslated({});
    QVERIFY(all.contains(0));
    QVERIFY(all.contains(318));   // "?" is short but not blank
    QVERIFY(!all.contains(2500)); // unused slots hold " "
    for (int i = 0; i < LangTexts::Capacity; ++i)
        QCOMPARE(all.contains(i), !defaults[i].trimmed().isEmpty());
    QVERIFY(std::is_sorted(all.begin(), all.end()));

    QList<int> rest = all;
    rest.removeOne(9);
    rest.removeOne(1237);
    // Listing slots as translated removes them; 2500 and 2799 hold blank defaults and were never
    // in the list, so passing them changes nothing.
    QCOMPARE(LangTexts::untranslated({9, 1237, 2500, 2799}), rest);
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_Language.moc"
