#include "common/ProjectXml.h"

#include "SmallDisk.h"
#include "TestFiles.h"
#include "common/Workspace.h"
#include "hart/HartVariableTable.h"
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
    void parseErrorHasPosition();
    void builderWritesExactBytes();
    void failedSaveKeepsOldFile();
    void readOnlyTargetRefused();
    void nestingLimit();
    void childLimit_data();
    void childLimit();
    void readFileBounds_data();
    void readFileBounds();
    void controlCharactersSurvive_data();
    void controlCharactersSurvive();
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

void TestProjectXml::nestingLimit() {
    auto nested = [](int levels) {
        return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
    };
    QDomDocument doc;
    QString error;
    QVERIFY(ProjectXml::parse(nested(ProjectXml::MaxDepth), doc, &error));
    QVERIFY(!ProjectXml::parse("\n" + nested(ProjectXml::MaxDepth + 1), doc, &error));
    QCOMPARE(error, QStringLiteral("elements nested deeper than 32 levels (line 2, column 99)"));
    // As deep as a hostile file likes: refused at the 33rd level, without reading on.
    QVERIFY(!ProjectXml::parse(nested(1000000), doc, &error));
    QVERIFY(error.startsWith(QStringLiteral("elements nested deeper than 32 levels")));
}

void TestProjectXml::childLimit_data() {
    QTest::addColumn<QByteArray>("list"); // the content of <L> below the root <R>
    QTest::addColumn<int>("keep");
    QTest::newRow("rows") << QByteArray("<r/><r a=\"1\"/><r><x/></r><r/>") << 2;
    QTest::newRow("fewer than kept") << QByteArray("<r/><r/>") << 5;
    QTest::newRow("indented") << QByteArray("\n  <r/>\n  <r/>\n  <r/>\n") << 1;
    QTest::newRow("mixed nodes")
        << QByteArray("<r/>text<!--c--><r/>more &amp; text<![CDATA[x]]><?pi d?><r/>tail") << 3;
    QTest::newRow("text first") << QByteArray("a &lt; b<r/>c") << 1;
}

void TestProjectXml::childLimit() {
    // The kept children are those a full parse gives; the rest are counted.
    QFETCH(QByteArray, list);
    QFETCH(int, keep);
    const QByteArray xml = "<R><O><r/><r/><r/></O><L>" + list + "</L><L><r/></L></R>";
    QDomDocument full;
    QVERIFY(ProjectXml::parse(xml, full, nullptr));
    const QDomNodeList all =
        ProjectXml::root(full).firstChildElement(QStringLiteral("L")).childNodes();
    QDomDocument limited;
    ProjectXml::ChildLimit limit{2, QStringLiteral("L"), keep};
    QVERIFY(ProjectXml::parse(xml, limited, nullptr, &limit));
    const QDomNodeList kept =
        ProjectXml::root(limited).firstChildElement(QStringLiteral("L")).childNodes();
    QCOMPARE(kept.size(), std::min(keep, int(all.size())));
    QCOMPARE(kept.size() + limit.dropped, all.size());
    for (int i = 0; i < kept.size(); ++i) {
        QString a, b;
        QTextStream sa(&a), sb(&b);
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

void TestProjectXml::readFileBounds_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("read"); // ProjectXml::Read
    QTest::addColumn<QString>("reason");
    const int done = int(ProjectXml::Read::Done);
    const int missing = int(ProjectXml::Read::Missing);
    const int failed = int(ProjectXml::Read::Failed);
    QTest::newRow("at the limit") << "limit" << done << "";
    QTest::newRow("missing") << "missing" << missing << "";
    QTest::newRow("missing folder") << "missing folder" << missing << "";
    QTest::newRow("beyond the limit") << "huge" << failed << "larger than 1 MB";
    QTest::newRow("folder") << "folder" << failed << "Is a directory";
    QTest::newRow("pipe") << "pipe" << failed << "not a regular file";
    QTest::newRow("device") << "device" << failed << "not a regular file";
    QTest::newRow("path through a file") << "through file" << failed << "Not a directory";
}

void TestProjectXml::readFileBounds() {
    QFETCH(QString, file);
    QFETCH(int, read);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("f.xml"));
    const qint64 limit = 1024 * 1024;
    if (file == QLatin1String("limit") || file == QLatin1String("huge")) {
        QVERIFY(TestFiles::write(path, "x"));
        QVERIFY(QFile::resize(path, file == QLatin1String("limit") ? limit : limit + 1));
    } else if (file == QLatin1String("missing folder")) {
        path = dir.filePath(QStringLiteral("no/f.xml"));
    } else if (file == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (file == QLatin1String("pipe")) {
        if (!makeFifo(path))
            QSKIP("no FIFOs in the file system here");
    } else if (file == QLatin1String("device")) {
        path = deviceFile();
    } else if (file == QLatin1String("through file")) {
        QVERIFY(TestFiles::write(path, "x"));
        path += QStringLiteral("/g.xml");
    }
    QByteArray bytes;
    QString why;
    QCOMPARE(int(ProjectXml::readFile(path, limit, bytes, &why)), read);
    QCOMPARE(why, reason);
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
    parGen.setText(ParGenFile::PROFINET_NAME_STA, value);
    parGen.setText(ParGenFile::Web_Pages_Password, value);
    const QString parGenPath = dir.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY2(parGen.save(parGenPath, &error), qPrintable(error));
    ParGenFile parGenBack;
    QCOMPARE(ParGenFile::load(parGenPath, parGenBack, &error), ParGenFile::LoadResult::Loaded);
    QCOMPARE(parGenBack, parGen);

    HartVariableTable hart;
    hart.row(1).deviceAddress = QStringLiteral("1");
    hart.row(1).mnemonic = value;
    hart.row(1).params = value;
    const QString hartPath = dir.filePath(QStringLiteral("HART_Variables.xml"));
    QVERIFY2(hart.save(hartPath, &error), qPrintable(error));
    HartVariableTable hartBack;
    QCOMPARE(hartBack.load(hartPath).status, HartVariableTable::LoadResult::Loaded);
    QCOMPARE(hartBack.row(1), hart.row(1));

    Workspace ws(dir.path());
    ws.readSettings();
    ws.Name_Project = value;
    ws.IP_Address_Device = value;
    QVERIFY2(ws.Save_Setting(&error), qPrintable(error));
    Workspace back(dir.path());
    back.readSettings();
    QCOMPARE(back.Name_Project, value);
    QCOMPARE(back.IP_Address_Device, value);
}

QTEST_GUILESS_MAIN(TestProjectXml)
#include "tst_ProjectXml.moc"
