/*
 * Checks FileOutcome, the value that readers and writers return. Each factory sets a kind, and
 * reason() derives its text from the system error number, a caller's detail, a size limit, or a
 * parse line and column. message() puts the path, in native separators, before that reason. Other
 * tests check that at() gives an outcome a path while keeping everything else, that done()
 * succeeds with no reason, and that FileMessages::reason gives dangling-link and XML-parser texts
 * in German once the German language file is loaded into LangTexts.
 */
#include "common/FileOutcome.h"

#include "common/FileMessages.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QtTest>

#include <cerrno>

// The message every reader and writer gives: "PATH: REASON" with the reason from the kind of
// outcome, its system error, detail and position.
class TestFileOutcome : public QObject {
    Q_OBJECT
private slots:
    void message_data();
    void message();
    void atKeepsAllButThePath();
    void windowsShowALinkToNothing();
    void parserMessagesInTheUsersLanguage_data();
    void parserMessagesInTheUsersLanguage();
};

void TestFileOutcome::message_data() {
    const QString path = QStringLiteral("/x/cfg/ParGen.xml");
    QTest::addColumn<FileOutcome>("outcome");
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("reason");
    // Without an error number, missing() still gives the standard text of ENOENT.
    QTest::newRow("missing") << FileOutcome::missing(path) << int(FileOutcome::Missing)
                             << "No such file or directory";
    // With no error number given, a non-regular file gets the program's own wording.
    QTest::newRow("pipe or device") << FileOutcome::notRegularFile(path)
                                    << int(FileOutcome::NotRegularFile) << "not a regular file";
    // Once an error number is given, its system text replaces that wording.
    QTest::newRow("folder") << FileOutcome::notRegularFile(path, EISDIR)
                            << int(FileOutcome::NotRegularFile) << "Is a directory";
    // 64 * 1024 * 1024 bytes is exactly 64 MB of 1024 * 1024, so the limit reads "64 MB" rather
    // than a byte count.
    QTest::newRow("too large") << FileOutcome::tooLarge(path, 64 * 1024 * 1024)
                               << int(FileOutcome::TooLarge) << "larger than 64 MB";
    // One unit for sizes: MB and KB of 1024.
    QTest::newRow("too large, below a MB") << FileOutcome::tooLarge(path, 64 * 1024)
                                           << int(FileOutcome::TooLarge) << "larger than 64 KB";
    // A caller's detail replaces the size text whole; the limit passed is not shown again.
    QTest::newRow("too large, own detail")
        << FileOutcome::tooLarge(path, 8192,
                                 QStringLiteral("the HART bank would exceed 8192 bytes"))
        << int(FileOutcome::TooLarge) << "the HART bank would exceed 8192 bytes";
    QTest::newRow("unreadable") << FileOutcome::unreadable(path, EACCES)
                                << int(FileOutcome::Unreadable) << "Permission denied";
    // A detail wins even over ENOENT, whose text would otherwise say the file is missing.
    QTest::newRow("unreadable, own detail")
        << FileOutcome::unreadable(path, ENOENT,
                                   QStringLiteral("a link to a file that is not there"))
        << int(FileOutcome::Unreadable) << "a link to a file that is not there";
    // With both a line and a column, they follow the detail in parentheses.
    QTest::newRow("parser fault")
        << FileOutcome::malformed(path, QStringLiteral("Opening and ending tag mismatch."), 3, 9)
        << int(FileOutcome::Malformed) << "Opening and ending tag mismatch. (line 3, column 9)";
    // A line without a column adds no position at all; the reason is the detail alone.
    QTest::newRow("fault with a line only")
        << FileOutcome::malformed(path, QStringLiteral("Mnemonic: more than 32 characters"), 4)
        << int(FileOutcome::Malformed) << "Mnemonic: more than 32 characters";
    QTest::newRow("disk full") << FileOutcome::cannotWrite(path, ENOSPC)
                               << int(FileOutcome::CannotWrite) << "No space left on device";
    // Error number 0 with a detail: the detail is the whole reason.
    QTest::newRow("refused, own detail")
        << FileOutcome::cannotWrite(path, 0, QStringLiteral("a link to a folder that is not there"))
        << int(FileOutcome::CannotWrite) << "a link to a folder that is not there";
}

void TestFileOutcome::message() {
    QFETCH(FileOutcome, outcome);
    QFETCH(int, what);
    QFETCH(QString, reason);
    QCOMPARE(int(outcome.what()), what);
    // Every row is a failure, so the outcome converts to false.
    QVERIFY(!outcome);
    QCOMPARE(outcome.reason(), reason);
    // path() keeps the separators it was given; only message() converts them.
    QCOMPARE(outcome.path(), QStringLiteral("/x/cfg/ParGen.xml"));
    // The path leaves the program in the platform's separators.
    const QString native = QDir::separator() == QLatin1Char('/')
                               ? QStringLiteral("/x/cfg/ParGen.xml")
                               : QStringLiteral("\\x\\cfg\\ParGen.xml");
    QCOMPARE(outcome.message(), native + QStringLiteral(": ") + reason);
}

void TestFileOutcome::atKeepsAllButThePath() {
    // A parser result has no path yet; at() supplies it once the caller knows the file.
    const FileOutcome parsed =
        FileOutcome::malformed(QString(), QStringLiteral("Premature end of document."), 7, 1);
    const FileOutcome named = parsed.at(QStringLiteral("/x/HART_Variables.xml"));
    QCOMPARE(named.what(), FileOutcome::Malformed);
    QCOMPARE(named.detail(), parsed.detail());
    QCOMPARE(named.line(), 7);
    QCOMPARE(named.column(), 1);
    QCOMPARE(named.path(), QStringLiteral("/x/HART_Variables.xml"));
    QVERIFY(FileOutcome::done().ok());
    QVERIFY(FileOutcome::done().reason().isEmpty());
}

void TestFileOutcome::windowsShowALinkToNothing() {
    // Not the text of ENOENT, which would read as a missing file; in the user's language.
    LangTexts texts;
    texts.Set_Default_Texts();
    // danglingLink() takes no error number, so no system text can be shown for it.
    const FileOutcome link = FileOutcome::danglingLink(QStringLiteral("/x/ParGen.xml"));
    QCOMPARE(link.message(), QDir::toNativeSeparators(QStringLiteral("/x/ParGen.xml")) +
                                 QStringLiteral(": a link to a file that is not there"));
    // Default texts give the English wording, the same as message() uses.
    QCOMPARE(FileMessages::reason(link, texts),
             QStringLiteral("a link to a file that is not there"));
    // Loading the German file from the build's binary folder switches the same LangTexts object;
    // the test fails if that file is absent.
    QVERIFY(texts.Read_Language_File(QStringLiteral(QUORVIN_BIN_DIR "/LANGUAGE/Deutsch.lng")));
    QCOMPARE(FileMessages::reason(link, texts),
             QStringLiteral("eine Verknüpfung auf eine Datei, die nicht vorhanden ist"));
}

void TestFileOutcome::parserMessagesInTheUsersLanguage_data() {
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    // Three cases: a known parser message translated with added explanation, one with a quoted
    // token kept inside the translation, and a message not from the parser kept in English with
    // only the position words translated.
    QTest::newRow("plain") << "Premature end of document."
                           << "Premature end of document. (line 7, column 1)"
                           << "Vorzeitiges Dokumentende: die Datei endet, bevor ihr XML "
                              "vollständig ist. (Zeile 7, Spalte 1)";
    QTest::newRow("with the parser's part") << "Unexpected '<'."
                                            << "Unexpected '<'. (line 7, column 1)"
                                            << "Unerwartetes '<'. (Zeile 7, Spalte 1)";
    QTest::newRow("not the parser's") << "row 3: Position is missing"
                                      << "row 3: Position is missing (line 7, column 1)"
                                      << "row 3: Position is missing (Zeile 7, Spalte 1)";
}

// A German page gives the XML parser's message in German, with its line and column; English
// stays as the parser says it.
void TestFileOutcome::parserMessagesInTheUsersLanguage() {
    QFETCH(QString, detail);
    QFETCH(QString, english);
    QFETCH(QString, german);
    const FileOutcome malformed =
        FileOutcome::malformed(QStringLiteral("/x/ParGen.xml"), detail, 7, 1);
    LangTexts texts;
    texts.Set_Default_Texts();
    // Before the language file is read, the default texts keep the parser's own English.
    QCOMPARE(FileMessages::reason(malformed, texts), english);
    QVERIFY(texts.Read_Language_File(QStringLiteral(QUORVIN_BIN_DIR "/LANGUAGE/Deutsch.lng")));
    QCOMPARE(FileMessages::reason(malformed, texts), german);
}

QTEST_GUILESS_MAIN(TestFileOutcome)
#include "tst_FileOutcome.moc"
