#include "hart/HartVariableFile.h"
#include "image/BankLayout.h"
#include "image/USaveBincc.h"
#include "report/CommissioningReport.h"
#include "report/DataAreaPicture.h"
#include "texts/ULanguage.h"

#include "CliRun.h"
#include "TestFiles.h"

#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The commissioning report: what the sheet holds, the data-area picture, the state of the
// banks, the PDF and HTML files, and the report command.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void sheetContents();
    void dataAreaMarks();
    void banksState();
    void unreadableFiles_data();
    void unreadableFiles();
    void pdfAndHtmlFiles();
    void valuesArePrintedLiterally_data();
    void valuesArePrintedLiterally();
    void command_data();
    void command();

private:
    QString config() const { return m_dir->filePath(QStringLiteral("plant")); }
    QString html();

    std::unique_ptr<QTemporaryDir> m_dir;
    LangTexts m_texts;
};

namespace {

// Rows 1 to n: row k at Position 10 k, row 2 shares row 1's position, row 3 is disabled, row
// 4 points outside the data area.
QByteArray rules(int n) {
    QByteArray xml = "<HART><HART_Variables>";
    for (int k = 1; k <= n; ++k) {
        const int position = k == 2 ? 10 : k == 4 ? 1500 : 10 * k;
        xml += QStringLiteral("<row Enable=\"%1\" Device_Address=\"0x%2\" Preamble_Count=\"5\" "
                              "Var_Cmd_Type=\"Command\" Var_Cmd_Number=\"3\" Cmd_Params=\"%3\" "
                              "Position=\"%4\" Swap=\"N\" ConvInt=\"N\" Var_Operation=\"None\" "
                              "TimeOut=\"500\" Mnemonic=\"M%5 &lt;x&gt;\"/>")
                   .arg(k == 3 ? "N" : "Y")
                   .arg(k, 10, 16, QLatin1Char('0'))
                   .arg(QString(k % 10 == 0 ? 500 : 4, QLatin1Char('A')))
                   .arg(position)
                   .arg(k)
                   .toUtf8();
    }
    return xml + "</HART_Variables></HART><!--SW_VERSION = 1.001-->";
}

const QByteArray ParGen = "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>1</PROFINET_IP2>"
                          "<PROFINET_IP3>2</PROFINET_IP3><PROFINET_IP4>3</PROFINET_IP4>"
                          "<PROFINET_EN_GAT>0</PROFINET_EN_GAT><PROFINET_NAME_STA>gw&amp;1"
                          "</PROFINET_NAME_STA><Web_Pages_User>op</Web_Pages_User></Par_Gen>"
                          "<!--SW_VERSION = 1.001-->";

// The text of each page of a PDF that Qt wrote, in drawing order: each glyph mapped back
// through its font's ToUnicode table. Texts drawn one after the other run together:
// "Configurationplant".
QStringList pdfPages(const QByteArray& pdf) {
    QHash<QString, QString> objects; // number -> text between "obj" and "endobj"
    const QString file = QString::fromLatin1(pdf);
    static const QRegularExpression object(QStringLiteral("(\\d+) 0 obj\n(.*?)\nendobj"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QStringList pageObjects;
    for (auto m = object.globalMatch(file); m.hasNext();) {
        const QRegularExpressionMatch o = m.next();
        objects.insert(o.captured(1), o.captured(2));
        if (o.captured(2).contains(QRegularExpression(QStringLiteral("/Type /Page[\r\n]"))))
            pageObjects << o.captured(2);
    }
    auto reference = [&objects](const QString& in, const QString& key) {
        const QRegularExpressionMatch m =
            QRegularExpression(key + QStringLiteral(" (\\d+) 0 R")).match(in);
        return objects.value(m.captured(1));
    };
    auto stream = [](const QString& in) {
        const int start = int(in.indexOf(QLatin1String("stream\n"))) + 7;
        const QByteArray data =
            in.mid(start, in.lastIndexOf(QLatin1String("endstream")) - start).toLatin1();
        if (!in.left(start).contains(QLatin1String("/FlateDecode")))
            return data;
        const quint32 guess = quint32(data.size()) * 4;
        const char size[4] = {char(guess >> 24), char(guess >> 16), char(guess >> 8), char(guess)};
        return qUncompress(QByteArray(size, 4) + data);
    };
    auto hexText = [](const QString& hex) {
        QString text;
        for (int i = 0; i + 4 <= hex.size(); i += 4)
            text += QChar(hex.mid(i, 4).toUShort(nullptr, 16));
        return text;
    };
    static const QRegularExpression range(
        QStringLiteral("<(\\w+)> <(\\w+)> (?:\\[([^\\]]*)\\]|<(\\w+)>)"));
    static const QRegularExpression hexString(QStringLiteral("<(\\w*)>"));
    static const QRegularExpression drawing(QStringLiteral("/(\\w+) [\\d.]+ Tf|<(\\w*)> Tj"));
    QStringList pages;
    for (const QString& page : pageObjects) {
        QHash<QString, QHash<int, QString>> fonts; // resource name -> glyph -> text
        const QString resources = reference(page, QStringLiteral("/Resources"));
        const QString fontList =
            resources.section(QLatin1String("/Font <<"), 1).section(QLatin1String(">>"), 0, 0);
        for (auto f =
                 QRegularExpression(QStringLiteral("/(\\w+) (\\d+) 0 R")).globalMatch(fontList);
             f.hasNext();) {
            const QRegularExpressionMatch font = f.next();
            const QString cmap = QString::fromLatin1(
                stream(reference(objects.value(font.captured(2)), QStringLiteral("/ToUnicode"))));
            QHash<int, QString>& glyphs = fonts[font.captured(1)];
            for (auto r = range.globalMatch(cmap); r.hasNext();) {
                const QRegularExpressionMatch m = r.next();
                const int first = m.captured(1).toInt(nullptr, 16);
                const int last = m.captured(2).toInt(nullptr, 16);
                if (!m.captured(4).isEmpty()) {
                    const QString start = hexText(m.captured(4));
                    for (int g = first; g <= last; ++g)
                        glyphs[g] =
                            QString(start.chopped(1)) + QChar(start.back().unicode() + (g - first));
                    continue;
                }
                int g = first;
                for (auto u = hexString.globalMatch(m.captured(3)); u.hasNext() && g <= last;)
                    glyphs[g++] = hexText(u.next().captured(1));
            }
        }
        QString text;
        const QHash<int, QString>* glyphs = nullptr;
        const QString content = QString::fromLatin1(stream(reference(page, "/Contents")));
        for (auto d = drawing.globalMatch(content); d.hasNext();) {
            const QRegularExpressionMatch m = d.next();
            if (!m.captured(1).isEmpty()) {
                glyphs = &fonts[m.captured(1)];
                continue;
            }
            for (int i = 0; glyphs && i + 4 <= m.captured(2).size(); i += 4)
                text += glyphs->value(m.captured(2).mid(i, 4).toInt(nullptr, 16));
        }
        // Ligatures ("fi") as their letters; the blank's glyph is listed as a tab.
        pages << text.normalized(QString::NormalizationForm_KC).replace(QLatin1Char('\t'), ' ');
    }
    return pages;
}

bool build(const QString& folder) {
    ConfigurationImage image;
    return image.Compile_Banks(folder + "/ParGen.xml", folder + "/HART_Variables.xml") &&
           image.writeBanks(folder + "/bin");
}

} // namespace

void TestReport::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_texts.Set_Default_Texts();
    QVERIFY(TestFiles::write(config() + "/ParGen.xml", ParGen));
    QVERIFY(TestFiles::write(config() + "/HART_Variables.xml", rules(100)));
}

QString TestReport::html() {
    CommissioningReport report;
    const FileOutcome collected = report.collect(config(), m_texts);
    if (!collected)
        return collected.message();
    return QString::fromUtf8(report.html());
}

void TestReport::sheetContents() {
    const QString page = html();
    for (const char* part :
         {"<td width=\"35%\">Configuration</td><td>plant</td>", "<h3>1. HART Master</h3>",
          "<h3>2. PROFINET</h3>", "<h3>3. Web Pages</h3>", "IP address</td><td>10.1.2.3</td>",
          "Default gateway</td><td>disabled (192.168.0.1)</td>",
          "Name of station</td><td>gw&amp;1</td>", "User</td><td>op</td>",
          "Program version</td><td>1.001</td>", "<p>GSDML-V2.31-Velmar-HD40518-",
          // Disabled rows are shaded and marked; texts are escaped.
          "<tr class=\"disabled\" bgcolor=\"#e8e8e8\"><td>3</td><td>N</td>",
          "<td>M1 &lt;x&gt;</td>", "100 rule(s)"}) {
        QVERIFY2(page.contains(QLatin1String(part)), part);
    }
    // One self-contained file: the picture inline, nothing fetched from elsewhere.
    QCOMPARE(page.count(QStringLiteral("<svg ")), 1);
    QVERIFY(!page.contains(QLatin1String(" src=")));
    QVERIFY(!page.contains(QLatin1String("<link")));
    QCOMPARE(page.count(QStringLiteral("http")), 1); // the SVG namespace
}

void TestReport::dataAreaMarks() {
    HartVariableTable table;
    QVERIFY(HartVariableFile::loadXml(rules(6), table).ok());
    QList<HartVariableRow> rows;
    for (int r = 1; r <= HartVariableTable::RowCount; ++r)
        rows << table.row(r);
    const DataAreaPicture picture(rows);
    QStringList marks;
    for (const DataAreaPicture::Mark& m : picture.marks())
        marks << QStringLiteral("%1 %2%3").arg(m.position).arg(m.label(), m.shared() ? "!" : "");
    QCOMPARE(marks, (QStringList{"10 rows 1, 2: M1 <x>, M2 <x>!", "50 row 5: M5 <x>",
                                 "60 row 6: M6 <x>"}));
    QCOMPARE(picture.outside(), QStringList{"row 4: Position 1500"});
    const QString svg = picture.svg();
    QVERIFY(svg.contains("<title>Position 10: rows 1, 2: M1 &lt;x&gt;, M2 &lt;x&gt;</title>"));
    QVERIFY(svg.contains(">1+</text>"));
    QVERIFY(svg.contains(">5</text>"));
}

void TestReport::banksState() {
    QVERIFY(html().contains("No bank files in bin/: the configuration has not been built."));
    QVERIFY(build(config()));
    QVERIFY(html().contains("They match the configuration."));
    QVERIFY(TestFiles::write(config() + "/ParGen.xml",
                             QByteArray(ParGen).replace("<PROFINET_IP4>3<", "<PROFINET_IP4>4<")));
    const QString page = html();
    QVERIFY(page.contains("They do not match the configuration (1 difference(s), bin/ -&gt; "
                          "configuration):"));
    QVERIFY(page.contains("<p style=\"margin: 1pt 0\">PROFINET_IP4: 3 -&gt; 4</p>"));
    const QByteArray bank1 = TestFiles::read(config() + "/bin/bank1.bin");
    QVERIFY(page.contains(QStringLiteral("bank1.bin: 2048 bytes, checksum 0x%1")
                              .arg(BankLayout::checksum(bank1.constData()), 8, 16, QChar('0'))));
    QByteArray bank2 = TestFiles::read(config() + "/bin/bank2.bin");
    QVERIFY(TestFiles::write(config() + "/bin/bank2.bin", bank2.chopped(1)));
    QVERIFY(html().contains("They cannot be compared with the configuration: "));
}

void TestReport::unreadableFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: a folder in the file's place
    QTest::addColumn<int>("what");
    QTest::newRow("ParGen.xml not well-formed")
        << "ParGen.xml" << QByteArray("<Par_Gen>") << int(FileOutcome::Malformed);
    QTest::newRow("HART_Variables.xml not well-formed")
        << "HART_Variables.xml" << QByteArray("<HART><row") << int(FileOutcome::Malformed);
    QTest::newRow("ParGen.xml a folder")
        << "ParGen.xml" << QByteArray() << int(FileOutcome::NotRegularFile);
    QTest::newRow("HART_Variables.xml a folder")
        << "HART_Variables.xml" << QByteArray() << int(FileOutcome::NotRegularFile);
}

// A file that cannot be read stops the report with that file's outcome, and nothing is written.
void TestReport::unreadableFiles() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, what);
    const QString path = config() + "/" + file;
    QVERIFY(QFile::remove(path));
    QVERIFY(content.isEmpty() ? QDir().mkpath(path) : TestFiles::write(path, content));
    const QString out = m_dir->filePath("sheet.html");
    const FileOutcome written = CommissioningReport::write(config(), out, m_texts);
    QCOMPARE(int(written.what()), what);
    QCOMPARE(written.path(), path);
    QVERIFY(!QFileInfo::exists(out));
}

void TestReport::pdfAndHtmlFiles() {
    QVERIFY(build(config()));
    const QString pdf = m_dir->filePath("sheet.PDF");
    const FileOutcome pdfWritten = CommissioningReport::write(config(), pdf, m_texts);
    QVERIFY2(pdfWritten, qPrintable(pdfWritten.message()));
    const QByteArray bytes = TestFiles::read(pdf);
    QVERIFY(bytes.startsWith("%PDF-"));
    // A4 pages: parameters, the data area, the rules of 100 rows.
    const int pages = int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"));
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    QVERIFY(bytes.contains("/MediaBox [0 0 595.000000 842.000000]"));

    const QString htmlFile = m_dir->filePath("sheet.html");
    QVERIFY(CommissioningReport::write(config(), htmlFile, m_texts));
    QVERIFY(TestFiles::read(htmlFile).startsWith("<!DOCTYPE html>"));

    const FileOutcome text =
        CommissioningReport::write(config(), m_dir->filePath("sheet.txt"), m_texts);
    QCOMPARE(text.what(), FileOutcome::CannotWrite);
    QCOMPARE(text.message(), QDir::toNativeSeparators(m_dir->filePath("sheet.txt")) +
                                 ": the report is written as .pdf or .html");
    // A failed save is SafeSave's outcome, naming the report file.
    const FileOutcome noFolder =
        CommissioningReport::write(config(), m_dir->filePath("no/sheet.pdf"), m_texts);
    QCOMPARE(noFolder.what(), FileOutcome::CannotWrite);
    QCOMPARE(noFolder.path(), m_dir->filePath("no/sheet.pdf"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("no")));
}

void TestReport::valuesArePrintedLiterally_data() {
    QTest::addColumn<QString>("name"); // the configuration's folder
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("mnemonic"); // of row 1
    QTest::newRow("name as the picture's place") << "[[data-area-picture]]"
                                                 << "gw1"
                                                 << "PV";
    QTest::newRow("value as the picture's place") << "plant"
                                                  << "[[data-area-picture]]"
                                                  << "PV";
    QTest::newRow("placeholders of a format") << "plant %1 %2"
                                              << "%1"
                                              << "%1 %2";
}

// A name or value is printed as it is, in the HTML and in the PDF, whatever it looks like: the
// picture stays on the data-area page, the page footers keep the name.
void TestReport::valuesArePrintedLiterally() {
    QFETCH(QString, name);
    QFETCH(QString, station);
    QFETCH(QString, mnemonic);
    const QString folder = m_dir->filePath(name);
    QVERIFY(TestFiles::write(folder + "/ParGen.xml",
                             QByteArray(ParGen).replace("gw&amp;1", station.toUtf8())));
    QVERIFY(TestFiles::write(folder + "/HART_Variables.xml",
                             rules(6).replace("M1 &lt;x&gt;", mnemonic.toUtf8())));
    CommissioningReport report;
    QVERIFY(report.collect(folder, m_texts));

    const QString page = QString::fromUtf8(report.html());
    for (const QString& part : {"<title>Commissioning report: " + name.toHtmlEscaped() + "</title>",
                                "Configuration</td><td>" + name.toHtmlEscaped() + "</td>",
                                "Name of station</td><td>" + station.toHtmlEscaped() + "</td>",
                                "<td>" + mnemonic.toHtmlEscaped() + "</td></tr>",
                                QStringLiteral("(bytes 0 to 1439)</h2>\n<p><svg ")}) {
        QVERIFY2(page.contains(part), qPrintable(part));
    }
    QCOMPARE(page.count(QStringLiteral("<svg ")), 1);

    // Parameters, the data area, the rules.
    const QStringList pages = pdfPages(report.pdf());
    QCOMPARE(pages.size(), 3);
    QVERIFY2(pages[0].contains("Configuration" + name), qPrintable(pages[0]));
    QVERIFY2(pages[0].contains("Name of station" + station), qPrintable(pages[0]));
    // Row 1 ends in TimeOut and Mnemonic.
    QVERIFY2(pages[2].contains("None500" + mnemonic + "2Y"), qPrintable(pages[2]));
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages[i].endsWith(name + QStringLiteral(" - page %1 of 3").arg(i + 1)),
                 qPrintable(pages[i]));
        QCOMPARE(pages[i].contains(QLatin1String("Position used by more than one rule")), i == 1);
    }
    // The picture (the marks 1+, 5 and 6, the axis 0, 4, 8 ..., the key) stands between the
    // data area's heading and the note under it.
    QVERIFY2(pages[1].startsWith(QLatin1String("PROFINET data area (bytes 0 to 1439)1+56048")),
             qPrintable(pages[1]));
    QVERIFY2(pages[1].contains(QLatin1String("more than one ruleOutside the data area")),
             qPrintable(pages[1]));
}

void TestReport::command_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("file"); // in the temporary folder, named by %1 of the message
    QTest::newRow("pdf") << QStringList{"plant", "out.pdf"} << 0 << ""
                         << "";
    QTest::newRow("html") << QStringList{"plant", "out.html"} << 0 << ""
                          << "";
    QTest::newRow("other suffix")
        << QStringList{"plant", "out.txt"} << 2
        << "quorvin-cli: %1: OUT ends in .pdf or .html\n"
           "usage: quorvin-cli report CONFIG_DIR OUT [--format pdf|html]\n"
        << "out.txt";
    QTest::newRow("missing folder") << QStringList{"missing", "out.pdf"} << 1
                                    << "quorvin-cli: %1: no such configuration folder\n"
                                    << "missing";
    QTest::newRow("broken ParGen.xml")
        << QStringList{"broken", "out.pdf"} << 1 << "quorvin-cli: %1: "
        << "broken/ParGen.xml";
}

void TestReport::command() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, file);
    QVERIFY(TestFiles::write(m_dir->filePath("broken/ParGen.xml"), "<Par_Gen>"));
    // Given as the platform spells paths: an argument is echoed as given.
    for (QString& arg : args)
        arg = QDir::toNativeSeparators(m_dir->filePath(arg));
    // Without a display and with a platform that cannot start here: the command needs neither.
    CliRun::Options options;
    options.environment = QProcessEnvironment::systemEnvironment();
    options.environment.remove("DISPLAY");
    options.environment.insert("QT_QPA_PLATFORM", "xcb");
    options.timeoutMs = 60000;
    const CliRun::Result cli = CliRun::run(QStringList{"report"} + args, options);
    QVERIFY(cli.finished);
    QCOMPARE(cli.exitCode, exitCode);
    const QString err = cli.errText();
    if (!file.isEmpty())
        message = message.arg(QDir::toNativeSeparators(m_dir->filePath(file)));
    QVERIFY2(message.isEmpty() || err.startsWith(message), qPrintable(err));
    if (exitCode == 0) {
        QCOMPARE(err, QString());
        const QByteArray written = TestFiles::read(args.at(1));
        QVERIFY(written.size() > 1000);
        if (args.at(1).endsWith(QLatin1String(".pdf"))) {
            // The sheet holds text: the fonts it is set in are embedded.
            QVERIFY(written.contains("/FontFile2 "));
        }
    } else {
        QVERIFY(!QFileInfo::exists(args.at(1)));
    }
}

QTEST_MAIN(TestReport)
#include "tst_Report.moc"
