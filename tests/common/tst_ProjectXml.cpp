#include "common/ProjectXml.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

class TestProjectXml : public QObject {
    Q_OBJECT
private slots:
    void rootSkipsDeclaration();
    void indentationIsNotContent();
    void childText_data();
    void childText();
    void parseErrorHasPosition();
    void builderWritesExactBytes();
    void failedSaveKeepsOldFile();
    void readOnlyTargetRefused();
};

void TestProjectXml::rootSkipsDeclaration() {
    QDomDocument doc;
    QVERIFY(ProjectXml::parse("<?xml version=\"1.0\"?><Par_Gen><a>1</a></Par_Gen>", doc, nullptr));
    QCOMPARE(ProjectXml::root(doc).tagName(), QStringLiteral("Par_Gen"));
    QVERIFY(ProjectXml::parse("<!--c--><Par_Gen/>", doc, nullptr));
    QVERIFY(ProjectXml::root(doc).isNull()); // the first node is a comment, not an element
}

void TestProjectXml::indentationIsNotContent() {
    // Blank text between elements is no node, so a list of rows holds its rows only.
    QDomDocument doc;
    QVERIFY(ProjectXml::parse("<HART>\n <HART_Variables>\n  <row A=\" x \"/>\n  <row/>\n"
                              " </HART_Variables>\n</HART>\n<!--SW_VERSION = 1.001-->",
                              doc, nullptr));
    const QDomElement list =
        ProjectXml::root(doc).firstChildElement(QStringLiteral("HART_Variables"));
    QCOMPARE(list.childNodes().size(), 2);
    QCOMPARE(list.firstChildElement().attribute(QStringLiteral("A")), QStringLiteral(" x "));
    QVERIFY(doc.lastChild().isComment());
}

void TestProjectXml::childText_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("<r><a> x </a></r>") << true << " x ";
    QTest::newRow("empty element") << QByteArray("<r><a/></r>") << true << "";
    QTest::newRow("empty pair") << QByteArray("<r><a></a></r>") << true << "";
    QTest::newRow("missing") << QByteArray("<r><b>1</b></r>") << false << "";
    QTest::newRow("child element") << QByteArray("<r><a><b/></a></r>") << false << "";
    QTest::newRow("text and comment") << QByteArray("<r><a>1<!--c--></a></r>") << false << "";
    QTest::newRow("case matters") << QByteArray("<r><A>1</A></r>") << false << "";
    QTest::newRow("first of two") << QByteArray("<r><a>1</a><a>2</a></r>") << true << "1";
    QTest::newRow("escaped") << QByteArray("<r><a>a&amp;b</a></r>") << true << "a&b";
    QTest::newRow("blanks only") << QByteArray("<r><a>   </a></r>") << true << "   ";
    QTest::newRow("blanks around entity") << QByteArray("<r><a> &lt; </a></r>") << true << " < ";
    QTest::newRow("blank between entities")
        << QByteArray("<r><a>x &amp; &amp; y</a></r>") << true << "x & & y";
    QTest::newRow("cdata") << QByteArray("<r><a><![CDATA[x<y]]></a></r>") << true << "x<y";
    QTest::newRow("indented child") << QByteArray("<r><a>\n  <b/>\n</a></r>") << false << "";
    QTest::newRow("indented document") << QByteArray("<r>\n  <a>1</a>\n</r>") << true << "1";
}

void TestProjectXml::childText() {
    QFETCH(QByteArray, xml);
    QFETCH(bool, present);
    QFETCH(QString, text);
    QDomDocument doc;
    QVERIFY(ProjectXml::parse(xml, doc, nullptr));
    const auto value = ProjectXml::childText(ProjectXml::root(doc), QStringLiteral("a"));
    QCOMPARE(value.has_value(), present);
    if (present)
        QCOMPARE(*value, text);
}

void TestProjectXml::parseErrorHasPosition() {
    QDomDocument doc;
    QString error;
    QVERIFY(!ProjectXml::parse("<r>\n<a>1</b></r>", doc, &error));
    QVERIFY2(error.contains(QStringLiteral("(line 2, column")), qPrintable(error));
}

void TestProjectXml::builderWritesExactBytes() {
    ProjectXml::FileBuilder file(QStringLiteral("Par_Gen"));
    file.textElement(QStringLiteral("A"), QStringLiteral("x<&\"y"));
    file.textElement(QStringLiteral("B"), QString());
    QCOMPARE(file.finish(), QByteArray("<Par_Gen><A>x&lt;&amp;&quot;y</A><B></B></Par_Gen>"
                                       "<!--SW_VERSION = 1.001-->"));
}

void TestProjectXml::failedSaveKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(TestFiles::write(path, "old"));
    QString error;
    QVERIFY(ProjectXml::saveFile(path, "new", &error));
    QCOMPARE(TestFiles::read(path), QByteArray("new"));
    // A folder that does not exist cannot take the file.
    QVERIFY(!ProjectXml::saveFile(dir.filePath(QStringLiteral("missing/ParGen.xml")), "x", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(TestFiles::read(path), QByteArray("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ParGen.xml")});
}

void TestProjectXml::readOnlyTargetRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(TestFiles::write(path, "old"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    QString error;
    QVERIFY(!ProjectXml::saveFile(path, "new", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(TestFiles::read(path), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestProjectXml)
#include "tst_ProjectXml.moc"
