/*
 * Tests ProjectXml, the XML layer under the project files. parseDocument fills a QDomDocument and
 * returns a FileOutcome with the fault's line and column. It drops blank text between elements,
 * refuses nesting deeper than MaxDepth, and with a ChildLimit keeps only the first children of one
 * named element at one depth and counts the rest. childText reads the text of a named child, or
 * nothing when that child holds more than text. FileBuilder writes exact bytes ending in a version
 * comment. readBytes reads a file up to a size limit and sorts missing, oversized, non-regular and
 * linked files into outcomes. The last test saves control characters through ParGenFile,
 * HartVariableFile and the Workspace settings and reads them back.
 */
#include "common/ProjectXml.h"

#include "SmallDisk.h"
#include "TestFiles.h"
#include "common/Workspace.h"
#include "hart/HartVariableFile.h"
#include "pargen/ParGenFile.h"

#include <QTemporaryDir>
#include <QtTest>

class TestProjectXml : public QObject {
    Q_OBJECT
private slots:
    void rootSkipsDeclaration();
    void indentationIsNotContent();
    void childText_data();
    void childText();
    void parseErrorHasPosition_data();
    void parseErrorHasPosition();
    void builderWritesExactBytes();
    void nestingLimit();
    void childLimit_data();
    void childLimit();
    void readBytesBounds_data();
    void readBytesBounds();
    void controlCharactersSurvive_data();
    void controlCharactersSurvive();
};

void TestProjectXml::rootSkipsDeclaration() {
    QDomDocument doc;
    // root() skips the XML declaration, which is not a node in the document.
    QVERIFY(ProjectXml::parseDocument("<?xml version=\"1.0\"?><Par_Gen><a>1</a></Par_Gen>", doc));
    QCOMPARE(ProjectXml::root(doc).tagName(), QStringLiteral("Par_Gen"));
    QVERIFY(ProjectXml::parseDocument("<!--c--><Par_Gen/>", doc));
    QVERIFY(ProjectXml::root(doc).isNull()); // the first node is a comment, not an element
}

void TestProjectXml::indentationIsNotContent() {
    // Blank text between elements is no node, so a list of rows holds its rows only.
    QDomDocument doc;
    // The attribute keeps its blanks; only blank text between elements is dropped.
    QVERIFY(ProjectXml::parseDocument("<HART>\n <HART_Variables>\n  <row A=\" x \"/>\n  <row/>\n"
                                      " </HART_Variables>\n</HART>\n<!--SW_VERSION = 1.001-->",
                                      doc));
    const QDomElement list =
        ProjectXml::root(doc).firstChildElement(QStringLiteral("HART_Variables"));
    // Two row elements and no indentation nodes between them.
    QCOMPARE(list.childNodes().size(), 2);
    QCOMPARE(list.firstChildElement().attribute(QStringLiteral("A")), QStringLiteral(" x "));
    // The version comment after the root element is kept as the document's last node.
    QVERIFY(doc.lastChild().isComment());
}

void TestProjectXml::childText_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    // The text comes back untrimmed.
    QTest::newRow("plain") << QByteArray("<r><a> x </a></r>") << true << " x ";
    QTest::newRow("empty element") << QByteArray("<r><a/></r>") << true << "";
    QTest::newRow("empty pair") << QByteArray("<r><a></a></r>") << true << "";
    QTest::newRow("missing") << QByteArray("<r><b>1</b></r>") << false << "";
    // A child that holds an element gives no value at all, unlike an empty child, which gives an
    // empty string.
    QTest::newRow("child element") << QByteArray("<r><a><b/></a></r>") << false << "";
    // Text mixed with a comment is not plain text either, so no value.
    QTest::newRow("text and comment") << QByteArray("<r><a>1<!--c--></a></r>") << false << "";
    QTest::newRow("case matters") << QByteArray("<r><A>1</A></r>") << false << "";
    // Only the first child of that name is read.
    QTest::newRow("first of two") << QByteArray("<r><a>1</a><a>2</a></r>") << true << "1";
    QTest::newRow("escaped") << QByteArray("<r><a>a&amp;b</a></r>") << true << "a&b";
    // Blanks alone inside the child are kept as its value, unlike blank text between elements.
    QTest::newRow("blanks only") << QByteArray("<r><a>   </a></r>") << true << "   ";
    QTest::newRow("blanks around entity") << QByteArray("<r><a> &lt; </a></r>") << true << " < ";
    QTest::newRow("blank between entities")
        << QByteArray("<r><a>x &amp; &amp; y</a></r>") << true << "x & & y";
    // Under an external DTD an unknown reference is a token of its own, so the text around it
    // arrives in pieces that make one value.
    QTest::newRow("blanks around unknown reference")
        << QByteArray("<!DOCTYPE r SYSTEM \"r.dtd\"><r><a> &e; </a></r>") << true << "  ";
    QTest::newRow("text around unknown references")
        << QByteArray("<!DOCTYPE r SYSTEM \"r.dtd\"><r><a>x &e; &e; y</a></r>") << true << "x   y";
    QTest::newRow("cdata") << QByteArray("<r><a><![CDATA[x<y]]></a></r>") << true << "x<y";
    // Blank text before CDATA is dropped, and only the CDATA's "x" remains.
    QTest::newRow("blanks before cdata")
        << QByteArray("<r><a> <![CDATA[x]]></a></r>") << true << "x";
    // Indentation around an element child still gives no value, because the child holds an
    // element.
    QTest::newRow("indented child") << QByteArray("<r><a>\n  <b/>\n</a></r>") << false << "";
    QTest::newRow("indented document") << QByteArray("<r>\n  <a>1</a>\n</r>") << true << "1";
}

void TestProjectXml::childText() {
    QFETCH(QByteArray, xml);
    QFETCH(bool, present);
    QFETCH(QString, text);
    QDomDocument doc;
    QVERIFY(ProjectXml::parseDocument(xml, doc));
    const auto value = ProjectXml::childText(ProjectXml::root(doc), QStringLiteral("a"));
    QCOMPARE(value.has_value(), present);
    if (present)
        QCOMPARE(*value, text);
}

void TestProjectXml::parseErrorHasPosition_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");
    // Columns count from 1.
    QTest::newRow("tag mismatch") << QByteArray("<r>\n<a>1</b></r>")
                                  << "Opening and ending tag mismatch. (line 2, column 8)";
    // Where the reader stops before the first character of a line: that line's column 1.
    QTest::newRow("empty file") << QByteArray() << "Premature end of document. (line 1, column 1)";
    QTest::newRow("ends after a line end")
        << QByteArray("<r>\n") << "Premature end of document. (line 2, column 1)";
    // The five bytes of "<HART" end at column 5, where reading stops.
    QTest::newRow("ends inside a tag")
        << QByteArray("<HART") << "Premature end of document. (line 1, column 5)";
}

void TestProjectXml::parseErrorHasPosition() {
    // Every fault has its line and column; it leaves the document as it was and has no path:
    // the caller names the file.
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    QDomDocument doc;
    QVERIFY(ProjectXml::parseDocument("<old/>", doc));
    const FileOutcome parsed = ProjectXml::parseDocument(xml, doc);
    QCOMPARE(parsed.what(), FileOutcome::Malformed);
    QCOMPARE(parsed.reason(), reason);
    QVERIFY(parsed.line() > 0 && parsed.column() > 0);
    QVERIFY(parsed.path().isEmpty());
    QCOMPARE(ProjectXml::root(doc).tagName(), QStringLiteral("old"));
}

void TestProjectXml::builderWritesExactBytes() {
    ProjectXml::FileBuilder file(QStringLiteral("Par_Gen"));
    file.textElement(QStringLiteral("A"), QStringLiteral("x<&\"y"));
    file.textElement(QStringLiteral("B"), QString());
    // Quotes are escaped in text, an empty value gives a start and end tag rather than a
    // self-closing one, no XML declaration is written, and the version comment follows the root.
    QCOMPARE(file.finish(), QByteArray("<Par_Gen><A>x&lt;&amp;&quot;y</A><B></B></Par_Gen>"
                                       "<!--SW_VERSION = 1.001-->"));
}

void TestProjectXml::nestingLimit() {
    // Each level adds three bytes "<a>" before and four bytes "</a>" after.
    auto nested = [](int levels) {
        return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
    };
    QDomDocument doc;
    QVERIFY(ProjectXml::parseDocument(nested(ProjectXml::MaxDepth), doc));
    const FileOutcome deeper =
        ProjectXml::parseDocument("\n" + nested(ProjectXml::MaxDepth + 1), doc);
    QCOMPARE(deeper.what(), FileOutcome::Malformed);
    QCOMPARE(deeper.reason(),
             QStringLiteral("elements nested deeper than 32 levels (line 2, column 99)"));
    // As deep as a hostile file likes: refused at the 33rd level, without reading on.
    const FileOutcome hostile = ProjectXml::parseDocument(nested(1000000), doc);
    QCOMPARE(hostile.detail(), QStringLiteral("elements nested deeper than 32 levels"));
    QCOMPARE(hostile.column(), 99);
    // The levels below a kept row count; a row beyond the limit is skipped unbuilt.
    ProjectXml::ChildLimit limit{1, QStringLiteral("a"), 1};
    // The root plus a kept child nested MaxDepth deep makes 33 levels, which is refused.
    QVERIFY(!ProjectXml::parseDocument("<a>" + nested(ProjectXml::MaxDepth) + "</a>", doc, &limit));
    // The empty first child is kept; the deep second one is dropped unbuilt, so its levels never
    // count and the parse succeeds.
    QVERIFY(
        ProjectXml::parseDocument("<a><a/>" + nested(ProjectXml::MaxDepth) + "</a>", doc, &limit));
    QCOMPARE(limit.dropped, 1);
}

void TestProjectXml::childLimit_data() {
    QTest::addColumn<QByteArray>("list"); // the content of <L> below the root <R>
    QTest::addColumn<int>("keep");
    // Attributes and nested content of kept rows must match the full parse.
    QTest::newRow("rows") << QByteArray("<r/><r a=\"1\"/><r><x/></r><r/>") << 2;
    QTest::newRow("fewer than kept") << QByteArray("<r/><r/>") << 5;
    // Only the root and its elements count as nodes; the blanks are gone before anything is kept
    // or dropped.
    QTest::newRow("indented") << QByteArray("\n  <r/>\n  <r/>\n  <r/>\n") << 1;
    QTest::newRow("mixed nodes")
        << QByteArray("<r/>text<!--c--><r/>more &amp; text<![CDATA[x]]><?pi d?><r/>tail") << 3;
    QTest::newRow("text first") << QByteArray("a &lt; b<r/>c") << 1;
    QTest::newRow("text in pieces kept") << QByteArray("x &e; &e; y<r/>&e; z") << 1;
    // Keeping zero drops every node, including the pieces of text.
    QTest::newRow("text in pieces dropped") << QByteArray("x &e; &e; y<r/>&e; z") << 0;
}

void TestProjectXml::childLimit() {
    // The kept children are those a full parse gives; the rest are counted.
    QFETCH(QByteArray, list);
    QFETCH(int, keep);
    // The external DTD leaves "&e;" a token of its own: text around it arrives in pieces.
    const QByteArray xml =
        "<!DOCTYPE R SYSTEM \"R.dtd\"><R><O><r/><r/><r/></O><L>" + list + "</L><L><r/></L></R>";
    QDomDocument full;
    QVERIFY(ProjectXml::parseDocument(xml, full));
    const QDomNodeList all =
        ProjectXml::root(full).firstChildElement(QStringLiteral("L")).childNodes();
    QDomDocument limited;
    ProjectXml::ChildLimit limit{2, QStringLiteral("L"), keep};
    QVERIFY(ProjectXml::parseDocument(xml, limited, &limit));
    const QDomNodeList kept =
        ProjectXml::root(limited).firstChildElement(QStringLiteral("L")).childNodes();
    QCOMPARE(kept.size(), std::min(keep, int(all.size())));
    // dropped counts every node past the kept ones, text, comments and CDATA included, not only
    // elements.
    QCOMPARE(kept.size() + limit.dropped, all.size());
    for (int i = 0; i < kept.size(); ++i) {
        QString a, b;
        QTextStream sa(&a), sb(&b);
        // Each node is serialized without indentation, so its name, attributes and whole content
        // are compared.
        all.at(i).save(sa, 0);
        kept.at(i).save(sb, 0);
        QCOMPARE(b, a);
    }
    // Other elements, and a second element of that name, are whole.
    QCOMPARE(ProjectXml::root(limited).firstChildElement(QStringLiteral("O")).childNodes().size(),
             3);
    QCOMPARE(ProjectXml::root(limited).lastChildElement(QStringLiteral("L")).childNodes().size(),
             1);
}

void TestProjectXml::readBytesBounds_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("what"); // FileOutcome::What
    QTest::addColumn<QString>("reason");
    QTest::newRow("at the limit") << "limit" << int(FileOutcome::Done) << "";
    QTest::newRow("missing") << "missing" << int(FileOutcome::Missing)
                             << "No such file or directory";
    QTest::newRow("missing folder")
        << "missing folder" << int(FileOutcome::Missing) << "No such file or directory";
    QTest::newRow("beyond the limit") << "huge" << int(FileOutcome::TooLarge) << "larger than 1 MB";
    QTest::newRow("folder") << "folder" << int(FileOutcome::NotRegularFile) << "Is a directory";
    QTest::newRow("pipe") << "pipe" << int(FileOutcome::NotRegularFile) << "not a regular file";
    QTest::newRow("device") << "device" << int(FileOutcome::NotRegularFile) << "not a regular file";
    QTest::newRow("path through a file")
        << "through file" << int(FileOutcome::Unreadable) << "Not a directory";
    // A link is never taken for a file that is not there, wherever it points.
    QTest::newRow("dangling link")
        << "dangling link" << int(FileOutcome::Unreadable) << "a link to a file that is not there";
    QTest::newRow("link into a missing folder")
        << "link into missing folder" << int(FileOutcome::Unreadable)
        << "a link to a file that is not there";
    QTest::newRow("link to a dangling link")
        << "link to dangling link" << int(FileOutcome::Unreadable)
        << "a link to a file that is not there";
}

void TestProjectXml::readBytesBounds() {
    QFETCH(QString, file);
    QFETCH(int, what);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("f.xml"));
    // One MB of 1024 * 1024 bytes, which the reason names as "1 MB".
    const qint64 limit = 1024 * 1024;
    if (file == QLatin1String("limit") || file == QLatin1String("huge")) {
        QVERIFY(TestFiles::write(path, "x"));
        // A file of exactly the limit must be read; one byte more is TooLarge.
        QVERIFY(QFile::resize(path, file == QLatin1String("limit") ? limit : limit + 1));
    } else if (file == QLatin1String("missing folder")) {
        path = dir.filePath(QStringLiteral("no/f.xml"));
    } else if (file == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (file == QLatin1String("pipe")) {
        // The test skips rather than fails when makeFifo cannot make a pipe.
        if (!makeFifo(path))
            QSKIP("no FIFOs in the file system here");
    } else if (file == QLatin1String("device")) {
        path = deviceFile();
    } else if (file == QLatin1String("through file")) {
        QVERIFY(TestFiles::write(path, "x"));
        // A path continuing below a regular file fails with the system text "Not a directory" and
        // does not count as missing.
        path += QStringLiteral("/g.xml");
    } else if (file.contains(QLatin1String("link"))) {
        // The link targets g.xml, never created, or a file in a folder that does not exist. The
        // chained case links path to h.xml and h.xml to g.xml.
        const QString target = file == QLatin1String("link into missing folder")
                                   ? dir.filePath(QStringLiteral("no/g.xml"))
                                   : dir.filePath(QStringLiteral("g.xml"));
        QVERIFY(QFile::link(target, file == QLatin1String("link to dangling link")
                                        ? dir.filePath(QStringLiteral("h.xml"))
                                        : path));
        if (file == QLatin1String("link to dangling link"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("h.xml")), path));
        if (!QFileInfo(path).isSymbolicLink())
            QSKIP("no symbolic links for a normal user here (Windows makes a shortcut file)");
    }
    QByteArray bytes;
    const FileOutcome read = ProjectXml::readBytes(path, limit, bytes);
    QCOMPARE(int(read.what()), what);
    QCOMPARE(read.reason(), reason);
    QCOMPARE(read.path(), path);
    // On any failure nothing is left in bytes; at the limit every byte is read.
    QCOMPARE(bytes.size(), file == QLatin1String("limit") ? limit : 0);
}

void TestProjectXml::controlCharactersSurvive_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("CR") << "a\rb";
    QTest::newRow("CR LF") << "a\r\nb";
    QTest::newRow("LF") << "a\nb";
    QTest::newRow("TAB") << "a\tb";
    QTest::newRow("only CR") << "\r";
    QTest::newRow("blanks and CR") << " \t\r\n ";
}

void TestProjectXml::controlCharactersSurvive() {
    // In every project file and in the settings file a value reads back as it was saved.
    QFETCH(QString, value);
    QTemporaryDir dir;
    QString error;

    ParGenFile parGen;
    // XML readers turn CR LF and a lone CR into LF, and tabs and line ends in attribute values
    // into spaces, so these values only come back if the writers escape them.
    parGen.setText(ParGenFile::PROFINET_NAME_STA, value);
    parGen.setText(ParGenFile::Web_Pages_Password, value);
    const QString parGenPath = dir.filePath(QStringLiteral("ParGen.xml"));
    const FileOutcome saved = parGen.save(parGenPath);
    QVERIFY2(saved, qPrintable(saved.message()));
    ParGenFile parGenBack;
    QCOMPARE(ParGenFile::load(parGenPath, parGenBack).what(), FileOutcome::Done);
    // The whole file is compared, not only the two fields that were set.
    QCOMPARE(parGenBack, parGen);

    HartVariableTable hart;
    hart.row(1).deviceAddress = QStringLiteral("1");
    hart.row(1).mnemonic = value;
    hart.row(1).params = value;
    const QString hartPath = dir.filePath(QStringLiteral("HART_Variables.xml"));
    QVERIFY(HartVariableFile::save(hartPath, hart).ok());
    HartVariableTable hartBack;
    QVERIFY(HartVariableFile::load(hartPath, hartBack).ok());
    QCOMPARE(hartBack.row(1), hart.row(1));

    Workspace ws(dir.path());
    ws.readSettings();
    ws.Name_Project = value;
    ws.IP_Address_Device = value;
    // Save_Setting reports a failure through the error string, which is shown if the check fails.
    QVERIFY2(ws.Save_Setting(&error), qPrintable(error));
    Workspace back(dir.path());
    back.readSettings();
    // A second Workspace on the same folder reads the settings from disk, not from memory.
    QCOMPARE(back.Name_Project, value);
    QCOMPARE(back.IP_Address_Device, value);
}

QTEST_GUILESS_MAIN(TestProjectXml)
#include "tst_ProjectXml.moc"
