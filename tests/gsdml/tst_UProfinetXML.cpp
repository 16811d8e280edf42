/*
 * Tests the ProfinetXml functions that name a GSDML file from a user suffix and a date, read the
 * Par_Gen parameters file into GsdmlParameters, and turn those parameters into GSDML bytes or a
 * written file. Each slot ending in _data supplies rows that its partner slot reads with QFETCH by
 * column name. The helpers parGen, single, longName and goldenWith build the inputs and the
 * expected outputs. Output is checked byte for byte against a golden template and also parsed with
 * namespace processing. The failure tests check that Missing, Malformed and CannotWrite outcomes
 * leave any target file untouched.
 */
#include "gsdml/UProfinetXML.h"

#include "TestFiles.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using ProfinetXml::GsdmlParameters;

class TestProfinetXml : public QObject {
    Q_OBJECT
private slots:
    void fileName_data();
    void fileName();
    void fixedPart2_data();
    void fixedPart2();
    void readParameters_data();
    void readParameters();
    void golden();
    void document_data();
    void document();
    void onlyTheFilledInPlacesDiffer_data();
    void onlyTheFilledInPlacesDiffer();
    void stationNameRefused_data();
    void stationNameRefused();
    void malformedParametersWriteNothing();
    void unwritableTarget();
};

namespace {

// Documents are parsed with namespace processing, so elementsByTagNameNS finds an element only
// when its namespace matches this URI exactly.
const QString Ns = QStringLiteral("http://www.profibus.com/GSDML/2003/11/DeviceProfile");
// Namespace of the schemaLocation attribute on the root element.
const QString Xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// The comment after the root end tag shows that the reader accepts trailing content after Par_Gen
// and still reports Done.
QByteArray parGen(const QByteArray& children) {
    return "<Par_Gen>" + children + "</Par_Gen><!--SW_VERSION = 1.001-->";
}

// The element with that local name in the DeviceProfile namespace; exactly one must exist.
QDomElement single(QDomDocument& doc, const QString& name) {
    const QDomNodeList list = doc.elementsByTagNameNS(Ns, name);
    // With zero or several matches the result is a null element, whose attribute() gives an empty
    // string, so the later QCOMPARE fails rather than crashing.
    return list.size() == 1 ? list.at(0).toElement() : QDomElement();
}

} // namespace

// A suffix is joined with "_" unless it already starts with one, so "x" and "_x" give the same
// name. An empty or blank-only suffix adds nothing. Any other suffix is kept as typed, so " _x"
// gives "_ _x" because its first character is a blank.
void TestProfinetXml::fileName_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "GSDML-V2.31-Velmar-HD40518-20240307.xml";
    QTest::newRow("blanks only") << "   "
                                 << "GSDML-V2.31-Velmar-HD40518-20240307.xml";
    QTest::newRow("_x") << "_x"
                        << "GSDML-V2.31-Velmar-HD40518_x-20240307.xml";
    QTest::newRow("x") << "x"
                       << "GSDML-V2.31-Velmar-HD40518_x-20240307.xml";
    QTest::newRow("taken as typed") << " a b "
                                    << "GSDML-V2.31-Velmar-HD40518_ a b -20240307.xml";
    QTest::newRow("blank before _") << " _x"
                                    << "GSDML-V2.31-Velmar-HD40518_ _x-20240307.xml";
}

void TestProfinetXml::fileName() {
    QFETCH(QString, user);
    QFETCH(QString, expected);
    // The overload taking a date and the one taking FixedPart1 with an explicit second part must
    // agree on every row.
    QCOMPARE(ProfinetXml::fileName(user, QDate(2024, 3, 7)), expected);
    QCOMPARE(ProfinetXml::fileName(ProfinetXml::FixedPart1, user, QStringLiteral("-20240307.xml")),
             expected);
}

// The year is padded to four digits and the month and day to two, so 987-01-02 gives
// "-09870102.xml".
void TestProfinetXml::fixedPart2_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("month and day below 10") << QDate(2024, 3, 7) << "-20240307.xml";
    QTest::newRow("two-digit month and day") << QDate(2031, 12, 25) << "-20311225.xml";
    QTest::newRow("year below 1000") << QDate(987, 1, 2) << "-09870102.xml";
}

void TestProfinetXml::fixedPart2() {
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(ProfinetXml::fixedPart2(date), expected);
}

// Every row that has no usable value keeps the default of 512 or "SERIAL". "  $1F" gives 31 and
// "0x10" gives 16, so leading blanks and both hex prefixes are accepted. A trailing blank, an
// empty text and 4294967296 (2^32) are all rejected. "-3" is accepted, the root name is not
// checked, entities are decoded and a non-blank name keeps its blanks.
void TestProfinetXml::readParameters_data() {
    QTest::addColumn<QByteArray>("file"); // empty: no file at all
    QTest::addColumn<int>("nbIn");
    QTest::addColumn<int>("nbOut");
    QTest::addColumn<QString>("name");

    QTest::newRow("no file") << QByteArray() << 512 << 512 << "SERIAL";
    QTest::newRow("values") << parGen("<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
                                      "<PROFINET_NB_IN>100</PROFINET_NB_IN>"
                                      "<PROFINET_NB_OUT>20</PROFINET_NB_OUT>")
                            << 100 << 20 << "devicename1";
    QTest::newRow("no elements") << parGen("") << 512 << 512 << "SERIAL";
    QTest::newRow("number rule") << parGen("<PROFINET_NB_IN>  $1F</PROFINET_NB_IN>"
                                           "<PROFINET_NB_OUT>0x10</PROFINET_NB_OUT>")
                                 << 31 << 16 << "SERIAL";
    QTest::newRow("no numbers") << parGen("<PROFINET_NB_IN>12 </PROFINET_NB_IN>"
                                          "<PROFINET_NB_OUT></PROFINET_NB_OUT>")
                                << 512 << 512 << "SERIAL";
    QTest::newRow("beyond 32 bits")
        << parGen("<PROFINET_NB_IN>4294967296</PROFINET_NB_IN>") << 512 << 512 << "SERIAL";
    QTest::newRow("not plain text") << parGen("<PROFINET_NB_IN><v>7</v></PROFINET_NB_IN>"
                                              "<PROFINET_NAME_STA>dev<!--x--></PROFINET_NAME_STA>")
                                    << 512 << 512 << "SERIAL";
    QTest::newRow("empty name") << parGen("<PROFINET_NAME_STA/>") << 512 << 512 << "SERIAL";
    QTest::newRow("blank name") << parGen("<PROFINET_NAME_STA> \t </PROFINET_NAME_STA>") << 512
                                << 512 << "SERIAL";
    QTest::newRow("name not trimmed")
        << parGen("<PROFINET_NAME_STA> dev 1 </PROFINET_NAME_STA>") << 512 << 512 << " dev 1 ";
    QTest::newRow("name to escape")
        << parGen("<PROFINET_NAME_STA>a&amp;b&lt;c\"d</PROFINET_NAME_STA>") << 512 << 512
        << "a&b<c\"d";
    QTest::newRow("declaration, other root name")
        << QByteArray("<?xml version=\"1.0\"?>\n<Other><PROFINET_NB_OUT>-3</PROFINET_NB_OUT>"
                      "</Other>")
        << 512 << -3 << "SERIAL";
}

void TestProfinetXml::readParameters() {
    QFETCH(QByteArray, file);
    QFETCH(int, nbIn);
    QFETCH(int, nbOut);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    // For the "no file" row nothing is written, so the read finds no file at that path.
    if (!file.isEmpty())
        QVERIFY(TestFiles::write(path, file));
    GsdmlParameters p;
    // These values differ from both the defaults and the row values, which proves that a read
    // overwrites every field, even when the file is missing.
    p.GSDML_NB_In = p.GSDML_NB_Out = 1;
    p.GSDML_Station_Name = QStringLiteral("stale");
    const FileOutcome read = ProfinetXml::Read_GSDML_Parameters(path, p);
    QCOMPARE(read.what(), file.isEmpty() ? FileOutcome::Missing : FileOutcome::Done);
    QCOMPARE(p.GSDML_NB_In, nbIn);
    QCOMPARE(p.GSDML_NB_Out, nbOut);
    QCOMPARE(p.GSDML_Station_Name, name);
}

void TestProfinetXml::golden() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    const FileOutcome written =
        ProfinetXml::Build_GSDML(TestFiles::data(QStringLiteral("gsdml/golden/ParGen.xml")), out);
    // The outcome converts to bool, and its message explains a failure.
    QVERIFY2(written, qPrintable(written.message()));
    const QByteArray expected =
        TestFiles::read(TestFiles::data(QStringLiteral("gsdml/golden/GSDML.xml")));
    // An empty expected file would let an empty output pass the comparison.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(TestFiles::read(out), expected);
}

// The rows cover XML special characters, CR LF and tab in the name, non-ASCII text, and lengths of
// 0 and the maximum of 1438.
void TestProfinetXml::document_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("nbIn");
    QTest::addColumn<int>("nbOut");
    QTest::newRow("plain") << "devicename1" << 100 << 20;
    QTest::newRow("characters XML escapes") << "a&b<c\"d>e'f" << 0 << 1438;
    QTest::newRow("line break and tab") << "a\r\nb\tc" << 512 << 512;
    QTest::newRow("non-ASCII") << QString::fromUtf8("st\xc3\xa4tion-\xe2\x82\xac") << 1 << 2;
}

void TestProfinetXml::document() {
    QFETCH(QString, name);
    QFETCH(int, nbIn);
    QFETCH(int, nbOut);
    GsdmlParameters p;
    p.GSDML_NB_In = nbIn;
    p.GSDML_NB_Out = nbOut;
    p.GSDML_Station_Name = name;
    const QByteArray bytes = ProfinetXml::gsdmlDocument(p);

    // The output starts with a UTF-8 byte order mark, then the declaration and a CRLF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    QVERIFY(bytes.endsWith("</ISO15745Profile>\r\n"));
    // Together these two checks allow no bare LF and no bare CR, so every line ends in CRLF.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));

    QXmlStreamReader reader(bytes);
    // This well-formedness pass is separate from QDomDocument and reports the parser's own error
    // text.
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));

    QDomDocument doc;
    // true turns on namespace processing, which localName and namespaceURI need.
    QVERIFY(doc.setContent(bytes, true));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.localName(), QStringLiteral("ISO15745Profile"));
    QCOMPARE(root.namespaceURI(), Ns);
    QCOMPARE(root.attributeNS(Xsi, QStringLiteral("schemaLocation")),
             Ns + QStringLiteral(" ..\\xsd\\GSDML-DeviceProfile-v2.31.xsd"));

    const QDomElement dap = single(doc, QStringLiteral("DeviceAccessPointItem"));
    // XML attribute normalization reads raw CR, LF or tab back as spaces, so this equality holds
    // only if they were written as character references.
    QCOMPARE(dap.attribute(QStringLiteral("ImplementationType")), name);
    QCOMPARE(dap.attribute(QStringLiteral("DNS_CompatibleName")), name);

    const QDomElement config = single(doc, QStringLiteral("IOConfigData"));
    // These maxima are fixed whatever the parameters hold: 1440 for each direction and 2880 in
    // total.
    QCOMPARE(config.attribute(QStringLiteral("MaxInputLength")), QStringLiteral("1440"));
    QCOMPARE(config.attribute(QStringLiteral("MaxOutputLength")), QStringLiteral("1440"));
    QCOMPARE(config.attribute(QStringLiteral("MaxDataLength")), QStringLiteral("2880"));

    // Lengths go crosswise: Input carries what the converter sends (its output bytes). A
    // length of 0 leaves its element out.
    const auto length = [&doc](const QString& element) {
        // The first child element is the DataItem that carries Length. "none" stands for an
        // element that was left out.
        const QDomNodeList list = doc.elementsByTagNameNS(Ns, element);
        return list.isEmpty() ? QStringLiteral("none")
                              : list.at(0).firstChildElement().attribute(QStringLiteral("Length"));
    };
    const auto expected = [](int n) {
        return n == 0 ? QStringLiteral("none") : QString::number(n);
    };
    // For the "plain" row, nbOut 20 gives Input Length 20 and nbIn 100 gives Output Length 100.
    QCOMPARE(length(QStringLiteral("Input")), expected(nbOut));
    QCOMPARE(length(QStringLiteral("Output")), expected(nbIn));
}

namespace {

// The golden file with other filled-in values, edited line by line: the station name in its
// two attributes, the crosswise lengths, and an Input or Output element left out for 0.
// Three labels of 63 characters and a last one of lastLetters + 2: 240 characters for 46.
QString longName(int lastLetters) {
    // The last label is lastLetters + 2 characters, 48 for 46, which is under 63. Only the total
    // length can then decide, and 47 gives 241 characters.
    return QStringList(3, QString(63, QLatin1Char('b'))).join(QLatin1Char('.')) + QLatin1Char('.') +
           QString(lastLetters, QLatin1Char('c')) + QStringLiteral("-2");
}

QByteArray goldenWith(const GsdmlParameters& p) {
    const QByteArray golden =
        TestFiles::read(TestFiles::data(QStringLiteral("gsdml/golden/GSDML.xml")));
    QList<QByteArray> lines = golden.split('\n');
    QList<QByteArray> result;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        // The golden file has both name attributes on this one line, so both are replaced here.
        if (line.contains("DNS_CompatibleName=\"hart-gw-line3\"")) {
            // The name is inserted as raw UTF-8, so the rows that use this helper hold names that
            // need no XML escaping.
            const QByteArray name = p.GSDML_Station_Name.toUtf8();
            line.replace("ImplementationType=\"hart-gw-line3\"",
                         "ImplementationType=\"" + name + '"');
            line.replace("DNS_CompatibleName=\"hart-gw-line3\"",
                         "DNS_CompatibleName=\"" + name + '"');
        }
        // Splitting on '\n' keeps the indentation and the trailing '\r', and trimmed() drops both
        // before the comparison.
        const bool input = line.trimmed() == "<Input>";
        if (input || line.trimmed() == "<Output>") {
            const int n = input ? p.GSDML_NB_Out : p.GSDML_NB_In;
            if (n == 0) {
                // Together with the loop's ++i, this passes over three lines.
                i += 2; // the element, its DataItem and its end tag
                continue;
            }
            result << line;
            // The Length is on the DataItem line that follows. The golden values are 20 for Input
            // and 100 for Output.
            line = lines.at(++i);
            line.replace(input ? "Length=\"20\"" : "Length=\"100\"",
                         "Length=\"" + QByteArray::number(n) + '"');
        }
        result << line;
    }
    // Each line still ends in '\r', so joining with '\n' restores the CRLF endings.
    QByteArray bytes = result.join('\n');
    // Without both elements IOData is empty, written as the template's other IOData.
    bytes.replace("<IOData IOPS_Length=\"1\" IOCS_Length=\"1\">\r\n              </IOData>",
                  "<IOData IOPS_Length=\"1\" IOCS_Length=\"1\"/>");
    return bytes;
}

} // namespace

// The rows cover 0 bytes in either or both directions, the 1438 maximum, a 63-character label, a
// 240-character name and the fallback name.
void TestProfinetXml::onlyTheFilledInPlacesDiffer_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("nbIn");
    QTest::addColumn<int>("nbOut");
    const QString label63 = QString(63, QLatin1Char('a'));
    const QString name240 = longName(46);
    QTest::newRow("golden values") << "hart-gw-line3" << 100 << 20;
    QTest::newRow("no output bytes") << "hart-gw-line3" << 100 << 0;
    QTest::newRow("no input bytes") << "hart-gw-line3" << 0 << 20;
    QTest::newRow("no bytes at all") << "hart-gw-line3" << 0 << 0;
    QTest::newRow("one byte each") << "a" << 1 << 1;
    QTest::newRow("most bytes") << "0" << 1438 << 1438;
    QTest::newRow("most in, none out") << "x.y" << 1438 << 0;
    QTest::newRow("label of 63") << label63 << 7 << 8;
    QTest::newRow("name of 240") << name240 << 512 << 512;
    QTest::newRow("digits and inner -") << "9-to-5.hall-2" << 20 << 100;
    QTest::newRow("fallback name") << "SERIAL" << 512 << 512;
}

// What the program fills in is the only difference from the golden template, so a valid
// template stays valid whatever the configuration holds.
void TestProfinetXml::onlyTheFilledInPlacesDiffer() {
    QFETCH(QString, name);
    QFETCH(int, nbIn);
    QFETCH(int, nbOut);
    GsdmlParameters p;
    p.GSDML_Station_Name = name;
    p.GSDML_NB_In = nbIn;
    p.GSDML_NB_Out = nbOut;
    const QByteArray bytes = ProfinetXml::gsdmlDocument(p);
    QCOMPARE(bytes, goldenWith(p));
    // A zero length is never written; the element is left out instead.
    QVERIFY(!bytes.contains("Length=\"0\""));
}

// The rows show the rule: lower-case letters, digits, '-' and '.', labels of 1 to 63 characters
// that neither start nor end with '-', and at most 240 characters in all. An empty or blank name
// falls back without a refusal. "SERIAL" typed into the file is refused for its capitals.
void TestProfinetXml::stationNameRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty: fallback") << "" << false;
    QTest::newRow("blank: fallback") << " \t " << false;
    QTest::newRow("240 characters") << longName(46) << false;
    QTest::newRow("underscores") << "hart_gw_3" << true;
    QTest::newRow("blanks") << "hart gw 3" << true;
    QTest::newRow("leading -") << "-gw" << true;
    QTest::newRow("trailing -") << "gw-" << true;
    QTest::newRow("upper case") << "Gw1" << true;
    QTest::newRow("empty label") << "a..b" << true;
    QTest::newRow("label of 64") << QString(64, QLatin1Char('a')) << true;
    QTest::newRow("241 characters") << longName(47) << true;
    QTest::newRow("blank around") << " gw " << true;
    QTest::newRow("not Latin-1") << QString::fromUtf8("\xd1\x81\xd1\x82-1") << true;
    QTest::newRow("explicit fallback text") << "SERIAL" << true;
}

// A name of station the PROFINET rule refuses is not written into a file: the outcome names
// the parameters file, the value and the rule, and an earlier file stays as it was.
void TestProfinetXml::stationNameRefused() {
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ParGen.xml"));
    // Escaping lets the name reach the reader unchanged as text, even with '&' or '<' in it.
    QVERIFY(TestFiles::write(file, parGen("<PROFINET_NAME_STA>" + name.toHtmlEscaped().toUtf8() +
                                          "</PROFINET_NAME_STA>")));
    const QString fresh = dir.filePath(QStringLiteral("fresh.xml"));
    const QString existing = dir.filePath(QStringLiteral("existing.xml"));
    QVERIFY(TestFiles::write(existing, "old"));
    if (!refused) {
        GsdmlParameters expected;
        // A blank name keeps the default-constructed name, so the expected document differs from
        // the defaults only in a non-blank name.
        if (!name.trimmed().isEmpty())
            expected.GSDML_Station_Name = name;
        QVERIFY(ProfinetXml::Build_GSDML(file, fresh));
        QCOMPARE(TestFiles::read(fresh), ProfinetXml::gsdmlDocument(expected));
        return;
    }
    // A refusal is checked against both a new path and an existing file.
    for (const QString& target : {fresh, existing}) {
        const FileOutcome written = ProfinetXml::Build_GSDML(file, target);
        QCOMPARE(written.what(), FileOutcome::Malformed);
        QCOMPARE(written.path(), file);
        // The reason quotes the refused value.
        QVERIFY2(written.reason().contains(QLatin1Char('"') + name + QLatin1Char('"')),
                 qPrintable(written.reason()));
        QVERIFY2(written.reason().contains(QStringLiteral("not a valid PROFINET name of station")),
                 qPrintable(written.reason()));
    }
    // Neither target was created or changed by the refused builds.
    QVERIFY(!QFile::exists(fresh));
    QCOMPARE(TestFiles::read(existing), QByteArray("old"));
}

void TestProfinetXml::malformedParametersWriteNothing() {
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.xml"));
    const QString existing = dir.filePath(QStringLiteral("existing.xml"));
    QVERIFY(TestFiles::write(existing, "old"));
    const QString broken = TestFiles::data(QStringLiteral("gsdml/broken/ParGen.xml"));
    for (const QString& target : {fresh, existing}) {
        const FileOutcome written = ProfinetXml::Build_GSDML(broken, target);
        QCOMPARE(written.what(), FileOutcome::Malformed);
        QCOMPARE(written.path(), broken);
        QCOMPARE(written.line(), 2);
    }
    QVERIFY(!QFile::exists(fresh));
    QCOMPARE(TestFiles::read(existing), QByteArray("old"));
    // The directory holds only existing.xml, so no temporary or partial file was left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("existing.xml")});
}

void TestProfinetXml::unwritableTarget() {
    QTemporaryDir dir;
    const QString noParGen = dir.filePath(QStringLiteral("none/ParGen.xml"));
    const QString inMissingFolder = dir.filePath(QStringLiteral("no/such/x.xml"));
    // The parameters file is missing, yet the build goes on to the write and fails there, so the
    // outcome names the target path.
    const FileOutcome noFolder = ProfinetXml::Build_GSDML(noParGen, inMissingFolder);
    QCOMPARE(noFolder.what(), FileOutcome::CannotWrite);
    QCOMPARE(noFolder.path(), inMissingFolder);

    const QString readOnly = dir.filePath(QStringLiteral("ro.xml"));
    QVERIFY(TestFiles::write(readOnly, "old"));
    // Owner read-only, so opening the file for writing fails.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    const FileOutcome denied = ProfinetXml::Build_GSDML(noParGen, readOnly);
    QCOMPARE(denied.what(), FileOutcome::CannotWrite);
    // The reason carries the system's error text.
    QCOMPARE(denied.reason(), QStringLiteral("Permission denied"));
    QCOMPARE(TestFiles::read(readOnly), QByteArray("old"));
}

// The Q_OBJECT class is defined in this .cpp, so the moc output included below provides its
// meta-object.
QTEST_GUILESS_MAIN(TestProfinetXml)
#include "tst_UProfinetXML.moc"
