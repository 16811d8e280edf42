/*
 * Checks how ParGenFile reads, writes and stores the communication parameter document. The tests
 * cover defaults for a missing file, the exact bytes written for the defaults, and how each
 * element's text is taken or replaced by its default. They also check that reordered and unknown
 * elements are tolerated, that resaving is byte-stable, and that a malformed file or a failed save
 * leaves both the values and the old file untouched. Most parsing rows go through fromBytes, which
 * parses with ProjectXml and hands the DOM to ParGenFile::fromDocument, so those rules are tested
 * without any file on disk.
 */
#include "pargen/ParGenFile.h"

#include "TestFiles.h"
#include "common/ProjectXml.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestParGenFile : public QObject {
    Q_OBJECT
private slots:
    void missingFileGivesDefaults();
    void defaultsWriteExactDocument();
    void readValue_data();
    void readValue();
    void otherOrderDeclarationAndUnknownElements();
    void savingTwiceGivesSameBytes();
    void malformedFileLeavesValues();
    void failedSaveKeepsOldFile();
};

namespace {

// Byte-exact form of ParGenFile() as toXml writes it: no declaration, no blanks between elements,
// and a comment after the closing root tag. The save tests reuse it as the known content of an old
// file.
const QByteArray DefaultDocument =
    "<Par_Gen><HART_Master_Address>Primary Master</HART_Master_Address>"
    "<HART_Master_Retry_Limit>2</HART_Master_Retry_Limit>"
    "<PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
    "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4>"
    "<PROFINET_SM1>255</PROFINET_SM1><PROFINET_SM2>255</PROFINET_SM2>"
    "<PROFINET_SM3>255</PROFINET_SM3><PROFINET_SM4>0</PROFINET_SM4>"
    "<PROFINET_GAT1>192</PROFINET_GAT1><PROFINET_GAT2>168</PROFINET_GAT2>"
    "<PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1</PROFINET_GAT4>"
    "<PROFINET_EN_GAT>0</PROFINET_EN_GAT><PROFINET_PORT>2000</PROFINET_PORT>"
    "<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
    "<PROFINET_NB_IN>1438</PROFINET_NB_IN><PROFINET_NB_OUT>1438</PROFINET_NB_OUT>"
    "<PROFINET_ENABLE_DIAGNOSTIC>0</PROFINET_ENABLE_DIAGNOSTIC>"
    "<PROFINET_DIAGNOSTIC_ADDRESS>0</PROFINET_DIAGNOSTIC_ADDRESS>"
    "<Web_Pages_User></Web_Pages_User><Web_Pages_Password></Web_Pages_Password>"
    "</Par_Gen><!--SW_VERSION = 1.001-->";

// Parses a fixture and converts it. qFatal ends the whole run if the fixture itself is not
// well-formed XML, so a broken fixture cannot pass as a ParGenFile result.
ParGenFile fromBytes(const QByteArray& xml) {
    QDomDocument doc;
    const FileOutcome parsed = ProjectXml::parseDocument(xml, doc);
    if (!parsed)
        qFatal("fixture does not parse: %s", qPrintable(parsed.reason()));
    return ParGenFile::fromDocument(doc);
}

// Maps an element name back to its Field by testing all FieldCount fields through elementName. The
// match is case-sensitive, and an unknown name ends the run instead of returning an out-of-range
// field.
ParGenFile::Field fieldNamed(const QString& name) {
    for (int i = 0; i < ParGenFile::FieldCount; ++i) {
        if (ParGenFile::elementName(ParGenFile::Field(i)) == name)
            return ParGenFile::Field(i);
    }
    qFatal("no field %s", qPrintable(name));
}

} // namespace

void TestParGenFile::missingFileGivesDefaults() {
    QTemporaryDir dir;
    ParGenFile values;
    // A non-default value is set first, so the comparison with ParGenFile() proves that load reset
    // it rather than leaving the object as it was.
    values.setText(ParGenFile::PROFINET_IP1, QStringLiteral("10"));
    QCOMPARE(ParGenFile::load(dir.filePath(QStringLiteral("ParGen.xml")), values).what(),
             FileOutcome::Missing);
    QCOMPARE(values, ParGenFile());
    // A load of a missing file does not create it.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ParGen.xml"))));
}

void TestParGenFile::defaultsWriteExactDocument() {
    // The defaults as the editor shows them: Primary Master, retry 2, 192.168.0.5,
    // 255.255.255.0, gateway 192.168.0.1 disabled, port 2000, devicename1, 1438/1438,
    // diagnostic disabled at 0, empty web user and password.
    QCOMPARE(ParGenFile().toXml(), DefaultDocument);
    // The reverse direction: reading the default document gives back the defaults, so the defaults
    // round-trip.
    QCOMPARE(fromBytes(DefaultDocument), ParGenFile());
}

// Each row gives the body placed inside a Par_Gen root, the one element whose value is checked,
// and the text expected for it. Master address accepts "secondary master" in any case with
// surrounding blanks, but not the bare word. Retry limit and flags fall back to a default on
// values they do not take. Other text is kept exactly as written. An element with a child, a
// comment, or a differently cased name yields the default.
void TestParGenFile::readValue_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("expected");

    const QString address = QStringLiteral("HART_Master_Address");
    const QString retry = QStringLiteral("HART_Master_Retry_Limit");
    QTest::newRow("secondary, any case, blanks")
        << QByteArray("<HART_Master_Address>  secondary MASTER </HART_Master_Address>") << address
        << "Secondary Master";
    QTest::newRow("single word Secondary")
        << QByteArray("<HART_Master_Address>Secondary</HART_Master_Address>") << address
        << "Primary Master";
    QTest::newRow("retry 7") << QByteArray("<HART_Master_Retry_Limit>7</HART_Master_Retry_Limit>")
                             << retry << "2";
    QTest::newRow("retry empty") << QByteArray("<HART_Master_Retry_Limit/>") << retry << "2";
    QTest::newRow("retry 5 with blanks")
        << QByteArray("<HART_Master_Retry_Limit> 5 </HART_Master_Retry_Limit>") << retry << "5";
    // An empty element counts as present: its value is the empty text, not the default.
    QTest::newRow("empty IP1 is empty, not 192")
        << QByteArray("<PROFINET_IP1></PROFINET_IP1>") << "PROFINET_IP1"
        << "";
    // Only an exact "1" sets a flag; "true" and " 1" both read as "0".
    QTest::newRow("gateway flag true")
        << QByteArray("<PROFINET_EN_GAT>true</PROFINET_EN_GAT>") << "PROFINET_EN_GAT"
        << "0";
    QTest::newRow("gateway flag blank 1")
        << QByteArray("<PROFINET_EN_GAT> 1</PROFINET_EN_GAT>") << "PROFINET_EN_GAT"
        << "0";
    QTest::newRow("diagnostic flag 1")
        << QByteArray("<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>")
        << "PROFINET_ENABLE_DIAGNOSTIC"
        << "1";
    QTest::newRow("numbers kept as typed")
        << QByteArray("<PROFINET_PORT> $7D0</PROFINET_PORT>") << "PROFINET_PORT"
        << " $7D0";
    QTest::newRow("child element gives the default")
        << QByteArray("<PROFINET_PORT><x>1</x></PROFINET_PORT>") << "PROFINET_PORT"
        << "2000";
    QTest::newRow("text and comment give the default")
        << QByteArray("<PROFINET_PORT>1<!--c--></PROFINET_PORT>") << "PROFINET_PORT"
        << "2000";
    QTest::newRow("name case differs: default")
        << QByteArray("<profinet_port>1</profinet_port>") << "PROFINET_PORT"
        << "2000";
    // With a duplicated element the first occurrence wins.
    QTest::newRow("first of two counts")
        << QByteArray("<PROFINET_PORT>1</PROFINET_PORT><PROFINET_PORT>2</PROFINET_PORT>")
        << "PROFINET_PORT"
        << "1";
    // Entities are decoded on read, so the stored text holds the plain characters.
    QTest::newRow("special characters")
        << QByteArray("<Web_Pages_Password>a&amp;&lt;b</Web_Pages_Password>")
        << "Web_Pages_Password"
        << "a&<b";
    // Reading applies no length limit, even where the editor limits the field.
    QTest::newRow("longer than the field, kept")
        << QByteArray("<PROFINET_NAME_STA>A-Very-Long-Station-Name</PROFINET_NAME_STA>")
        << "PROFINET_NAME_STA"
        << "A-Very-Long-Station-Name";
}

void TestParGenFile::readValue() {
    QFETCH(QByteArray, content);
    QFETCH(QString, element);
    QFETCH(QString, expected);
    // The row's content is wrapped in a root here, so the data rows list only the elements they
    // test.
    const ParGenFile values = fromBytes("<Par_Gen>" + content + "</Par_Gen>");
    QCOMPARE(values.text(fieldNamed(element)), expected);
    // Every other value keeps its default.
    for (int i = 0; i < ParGenFile::FieldCount; ++i) {
        const auto field = ParGenFile::Field(i);
        // Every field other than the one under test must still equal its defaultText, so a row
        // cannot pass while disturbing a neighbour.
        if (ParGenFile::elementName(field) != element)
            QCOMPARE(values.text(field), ParGenFile::defaultText(field));
    }
}

void TestParGenFile::otherOrderDeclarationAndUnknownElements() {
    // Hand-edited: a declaration, indentation, another order, an unknown element, a root
    // name that is not checked.
    ParGenFile values;
    // A FileOutcome converts to true only on success, which QVERIFY checks directly.
    QVERIFY(ParGenFile::load(TestFiles::data(QStringLiteral("pargen/reordered.xml")), values));
    QCOMPARE(values.text(ParGenFile::HART_Master_Address), QStringLiteral("Secondary Master"));
    QCOMPARE(values.retryLimitIndex(), 2);
    QCOMPARE(values.text(ParGenFile::PROFINET_IP4), QStringLiteral("44"));
    QCOMPARE(values.text(ParGenFile::PROFINET_NB_OUT), QStringLiteral("100"));
    QVERIFY(values.flag(ParGenFile::PROFINET_ENABLE_DIAGNOSTIC));
    QCOMPARE(values.text(ParGenFile::PROFINET_NAME_STA), QStringLiteral("Station-A"));
    QCOMPARE(values.text(ParGenFile::Web_Pages_Password), QStringLiteral("pw"));
    // Missing elements take their defaults.
    QCOMPARE(values.text(ParGenFile::PROFINET_IP1), QStringLiteral("192"));
    QCOMPARE(values.text(ParGenFile::PROFINET_PORT), QStringLiteral("2000"));

    // Writing drops the unknown element and uses the Par_Gen root and its own element order,
    // whatever the input had.
    const QByteArray written = values.toXml();
    QVERIFY(!written.contains("Unknown_Element"));
    QVERIFY(written.startsWith("<Par_Gen><HART_Master_Address>Secondary Master<"));
    QVERIFY(written.endsWith("</Par_Gen><!--SW_VERSION = 1.001-->"));
    // The root is renamed in a copy, because replace changes the array it is called on. Reading it
    // back must give the same values, since the root name is not checked.
    QByteArray otherRoot = written;
    QCOMPARE(fromBytes(otherRoot.replace("Par_Gen", "Other_Root")), values);
}

void TestParGenFile::savingTwiceGivesSameBytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    // The fixture is copied into the temporary folder so the saves below cannot alter the test
    // data.
    QVERIFY(TestFiles::write(path, TestFiles::read(TestFiles::data("pargen/reordered.xml"))));
    ParGenFile values;
    QVERIFY(ParGenFile::load(path, values));
    QVERIFY(values.save(path));
    const QByteArray first = TestFiles::read(path);
    QVERIFY(ParGenFile::load(path, values));
    QVERIFY(values.save(path));
    // The second load and save must reproduce the first saved bytes, so the written form is stable
    // under load and save.
    QCOMPARE(TestFiles::read(path), first);
}

void TestParGenFile::malformedFileLeavesValues() {
    ParGenFile values;
    values.setText(ParGenFile::PROFINET_IP1, QStringLiteral("10"));
    const ParGenFile before = values;
    const FileOutcome read =
        ParGenFile::load(TestFiles::data(QStringLiteral("pargen/broken.xml")), values);
    QCOMPARE(read.what(), FileOutcome::Malformed);
    // Unlike a missing file, a malformed one leaves the values as they were instead of resetting
    // them to defaults.
    QCOMPARE(values, before);
    QCOMPARE(read.line(), 3);
    // The outcome also carries the line of the parse error and a message naming the file.
    QVERIFY2(read.message().contains(QStringLiteral("broken.xml: ")), qPrintable(read.message()));
}

void TestParGenFile::failedSaveKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(TestFiles::write(path, DefaultDocument));
    // With only read permission, the save to this path fails.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    ParGenFile changed;
    changed.setText(ParGenFile::PROFINET_IP1, QStringLiteral("10"));
    const FileOutcome readOnly = changed.save(path);
    QCOMPARE(readOnly.what(), FileOutcome::CannotWrite);
    QCOMPARE(readOnly.path(), path);
    // The old file keeps its bytes after the failed save.
    QCOMPARE(TestFiles::read(path), DefaultDocument);
    // A path under a folder that does not exist fails with the system's reason text.
    const FileOutcome gone = changed.save(dir.filePath(QStringLiteral("gone/ParGen.xml")));
    QCOMPARE(gone.what(), FileOutcome::CannotWrite);
    QCOMPARE(gone.reason(), QStringLiteral("No such file or directory"));
}

QTEST_GUILESS_MAIN(TestParGenFile)
#include "tst_ParGenFile.moc"
