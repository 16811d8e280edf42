/*
 * Tests the commissioning report from end to end. init() writes a new temporary plant folder
 * before every test. Each test then either collects a CommissioningReport from that folder and
 * checks its HTML sheet and PDF text, or runs the command-line tool on it through CliRun and reads
 * what it wrote. The helpers below write the XML inputs, with edge cases built into the rules: a
 * shared position, a disabled row and a row outside the data area. build() compiles the banks into
 * bin/, so a test can edit the configuration afterwards and compare it with the image. PDF text
 * comes from PdfText; checks that need an external tool sit after PDF_TOOL_OR_SKIP.
 */
#include "common/ReportFields.h"
#include "hart/HartVariableFile.h"
#include "image/BankLayout.h"
#include "image/USaveBincc.h"
#include "plant/ConfigurationCheck.h"
#include "report/CommissioningReport.h"
#include "report/DataAreaPicture.h"
#include "report/ReportDocument.h"
#include "report/ReportPages.h"
#include "texts/ULanguage.h"

#include "CliRun.h"
#include "PdfText.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The commissioning report: what the sheet holds, its language, the data-area picture, the
// state of the banks, the PDF pages and the HTML file, and the report command.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void sheetContents();
    void inEachLanguage_data();
    void inEachLanguage();
    void pdfPagesInEachLanguage_data();
    void pdfPagesInEachLanguage();
    void languageTag_data();
    void languageTag();
    void dataAreaMarks();
    void dataAreaOverlaps();
    void banksState();
    void imageDeviationsAlignRows_data();
    void imageDeviationsAlignRows();
    void unreadableFiles_data();
    void unreadableFiles();
    void pdfAndHtmlFiles();
    void valuesArePrintedLiterally_data();
    void valuesArePrintedLiterally();
    void hiddenCharactersAreShown();
    void pdfKeepsEveryLetter_data();
    void pdfKeepsEveryLetter();
    void longNameLeavesThePageNumber();
    void pdfDeclaresPdfA();
    void printedPages_data();
    void printedPages();
    void command_data();
    void command();
    void commandLanguageAndSecrets_data();
    void commandLanguageAndSecrets();
    void faultyConfigurationIsNotClean();
    void soundConfigurationMatches();
    void withoutParGen();
    void unreadableBanks();
    void recordHeadAndFingerprint();
    void reportFile_data();
    void reportFile();
    void fieldOptions_data();
    void fieldOptions();

private:
    // The folder every test uses by default. It lies inside m_dir, so it is replaced together with
    // m_dir on each init().
    QString config() const { return m_dir->filePath(QStringLiteral("plant")); }
    // Collects the report for config() and returns its HTML. If collecting fails it returns the
    // failure message instead, so a later contains-check fails with that message in the output.
    QString html(const CommissioningReport::Options& options = {});

    // Recreated in init(). Releasing the previous QTemporaryDir removes the previous folder with
    // its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The text table the report is written with. init() applies the default texts to it, and the
    // language tests assign a shipped table to it.
    LangTexts m_texts;
};

namespace {

// Rows 1 to n: row k at Position 10 k, row 2 shares row 1's position, row 3 is disabled, row
// 4 points outside the data area.
QByteArray rules(int n) {
    QByteArray xml = "<HART><HART_Variables>";
    for (int k = 1; k <= n; ++k) {
        // Row 2 takes 10, the same as row 1, and row 4 takes 1500. Every other row takes ten times
        // its number, so row 7 gets 70 and row 100 gets 1000.
        const int position = k == 2 ? 10 : k == 4 ? 1500 : 10 * k;
        // The arg() calls fill %1 to %5 in order. Enable is N for row 3 only. The address is k in
        // hex, zero-padded to ten digits, so row 26 gives 0x000000001a. Rows 10, 20 and so on up
        // to 100 get 500 parameter characters, all other rows get 4. The mnemonic is M and the row
        // number, followed by an escaped <x>.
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
    // The trailing comment carries the program version, which the sheet prints as 1.001.
    return xml + "</HART_Variables></HART><!--SW_VERSION = 1.001-->";
}

const QByteArray ParGen = "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>1</PROFINET_IP2>"
                          "<PROFINET_IP3>2</PROFINET_IP3><PROFINET_IP4>3</PROFINET_IP4>"
                          "<PROFINET_EN_GAT>0</PROFINET_EN_GAT><PROFINET_NAME_STA>gw&amp;1"
                          "</PROFINET_NAME_STA><Web_Pages_User>op</Web_Pages_User>"
                          "<Web_Pages_Password>pw&lt;1</Web_Pages_Password></Par_Gen>"
                          "<!--SW_VERSION = 1.001-->";
// The decoded Web_Pages_Password. Tests look for its HTML-escaped form to check that it stays off
// the sheet unless secrets are shown.
const QString Password = QStringLiteral("pw<1");

// The folder of the shipped .lng files, fixed at build time by a compile definition.
const QString LanguageDir = QStringLiteral(QUORVIN_LANGUAGE_DIR);

// The texts of a shipped language ("English": the defaults alone).
LangTexts shippedTexts(const QString& language) {
    LangTexts texts;
    // The defaults are set first and a language file is read over them. English is reached without
    // reading any file.
    texts.Set_Default_Texts();
    if (language != QLatin1String("English"))
        texts.Read_Language_File(LanguageDir + "/" + language + ".lng");
    return texts;
}

// The HART editor's column titles in grid order, N to Mnemonic.
QStringList columnTitles(const LangTexts& t) {
    QStringList titles;
    // Eleven consecutive entries and then two more out of sequence give the thirteen titles, in
    // the order the grid shows them.
    for (int i = 1214; i <= 1224; ++i)
        titles << t[i];
    return titles << t[1250] << t[1225];
}

// Texts of the sheet that have no placeholder, for checking that a sheet holds them.
const QList<int> SheetTexts = {25, 29,  30,  31,  32,  35,  38,  43,  44,  45,
                               27, 406, 407, 409, 650, 655, 668, 913, 914, 916};

// Strips every whitespace character, so PDF page text can be compared no matter where the
// extractor put spaces or line breaks.
QString withoutBlanks(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

using PdfText::pdfPages;

// The element of row k in rules(): its text from "<row " to "/>".
QByteArray ruleOf(const QByteArray& xml, int k) {
    // The address is unique to each row, so it locates row k. For k = 26 the search text is
    // Device_Address="0x000000001a", with the same lower-case hex and padding that rules() writes.
    const QByteArray address =
        "Device_Address=\"0x" + QByteArray::number(k, 16).rightJustified(10, '0');
    const qsizetype at = xml.indexOf(address);
    // The element starts at the last "<row " before the address and ends at the first "/>" after
    // it. The +2 keeps the "/>" itself.
    const qsizetype begin = xml.lastIndexOf("<row ", at);
    return xml.mid(begin, xml.indexOf("/>", at) + 2 - begin);
}

// The faulty configuration: an IP octet of 300, the forbidden tunnelling port 10000, a station
// name of 31 characters, a web user of 17 and a password of 20, a HART row with 3 preambles.
const QByteArray FaultyParGen =
    "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
    "<PROFINET_IP3>10</PROFINET_IP3><PROFINET_IP4>300</PROFINET_IP4>"
    "<PROFINET_PORT>10000</PROFINET_PORT>"
    "<PROFINET_NAME_STA>a-very-long-station-name-of-31c</PROFINET_NAME_STA>"
    "<Web_Pages_User>operator-of-plant</Web_Pages_User>"
    "<Web_Pages_Password>secret-password-long</Web_Pages_Password></Par_Gen>";
// One enabled row at Position 10. Its Preamble_Count is the %1 placeholder, which oneRow() fills.
const QByteArray OneRow =
    "<HART><HART_Variables><row Enable=\"Y\" Device_Address=\"0x0000000001\" "
    "Preamble_Count=\"%1\" Var_Cmd_Type=\"Command\" Var_Cmd_Number=\"3\" Cmd_Params=\"\" "
    "Position=\"10\" Swap=\"N\" ConvInt=\"N\" Var_Operation=\"None\" TimeOut=\"500\" "
    "Mnemonic=\"PT-1\"/></HART_Variables></HART>";

QByteArray oneRow(int preambles) {
    // All the text is ASCII, so the round trip through Latin-1 leaves it unchanged.
    return QString::fromLatin1(OneRow).arg(preambles).toLatin1();
}

// Compiles the folder's two XML files into banks and writes them to bin/. It returns false if
// either step fails, and && skips writing when compiling fails.
bool build(const QString& folder) {
    ConfigurationImage image;
    return image.Compile_Banks(folder + "/ParGen.xml", folder + "/HART_Variables.xml") &&
           image.writeBanks(folder + "/bin");
}

} // namespace

// QtTest calls init() before every test function and every data row. Each test therefore starts
// with a new folder holding the default ParGen.xml and 100 rules, and with no bin/ image.
void TestReport::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_texts.Set_Default_Texts();
    QVERIFY(TestFiles::write(config() + "/ParGen.xml", ParGen));
    QVERIFY(TestFiles::write(config() + "/HART_Variables.xml", rules(100)));
}

QString TestReport::html(const CommissioningReport::Options& options) {
    CommissioningReport report;
    const FileOutcome collected = report.collect(config(), m_texts, options);
    // A failed collect returns its message instead of HTML.
    if (!collected)
        return collected.message();
    return QString::fromUtf8(report.html());
}

void TestReport::sheetContents() {
    // The default sheet has escaped values and the unused gateway with its value in brackets. The
    // station name carries [2], the bracketed number the sheet uses to point a value at a finding,
    // and the password is shown only as set.
    const QString page = html();
    for (const char* part :
         {"<html lang=\"en\">", "<td>Configuration</td><td>plant</td>", "<h3>1. HART Master</h3>",
          "<h3>2. PROFINET</h3>", "<h3>3. Web Pages</h3>", "IP Address</td><td>10.1.2.3</td>",
          "Gateway</td><td>not used (192.168.0.1)</td>",
          "Name of Station</td><td>gw&amp;1 [2]</td>", "User</td><td>op</td>",
          "Password</td><td>set</td>", "Program version</td><td>1.001</td>",
          "Proposed GSDML file name</td><td>GSDML-V2.31-Velmar-HD40518-",
          // Column titles break between words only; disabled rows are shaded and marked.
          "<th>Device Address</th>", "<th><span class=\"word\">Var/Cmd</span> Number</th>",
          "<tr class=\"disabled\"><td>3</td><td>\u2013</td>", "<td>M1 &lt;x&gt;</td>",
          "Rows in use: 100."}) {
        QVERIFY2(page.contains(QString::fromUtf8(part)), part);
    }
    // With the default options the password is absent. Options of {language, true} print it,
    // escaped.
    QVERIFY(!page.contains(Password.toHtmlEscaped()));
    QVERIFY(html({QStringLiteral("English"), true})
                .contains("Password</td><td>" + Password.toHtmlEscaped() + "</td>"));
    // One self-contained file: the picture inline, nothing fetched from elsewhere.
    QCOMPARE(page.count(QStringLiteral("<svg ")), 1);
    QVERIFY(!page.contains(QLatin1String(" src=")));
    QVERIFY(!page.contains(QLatin1String("<link")));
    // The only "http" allowed is the SVG namespace, which is why exactly one is expected.
    QCOMPARE(page.count(QStringLiteral("http")), 1); // the SVG namespace
}

void TestReport::inEachLanguage_data() {
    // Each shipped language paired with the tag its <html lang> must carry.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("tag");
    QTest::newRow("English") << "English"
                             << "en";
    QTest::newRow("Italiano") << "Italiano"
                              << "it";
    QTest::newRow("Deutsch") << "Deutsch"
                             << "de";
}

// The whole HTML sheet speaks the language of the text table: headings, labels, the column
// titles and the sheet's own sentences; none of the English ones is left in a translated sheet.
void TestReport::inEachLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, tag);
    // The sheet is written with that language's shipped table. The English table is kept to detect
    // untranslated leftovers.
    m_texts = shippedTexts(language);
    const LangTexts english = shippedTexts(QStringLiteral("English"));
    const QString page = html({language, false});
    QVERIFY(page.startsWith("<!DOCTYPE html>\n<html lang=\"" + tag + "\">"));
    QVERIFY(page.contains("<title>" + m_texts[25].toHtmlEscaped() + ": plant</title>"));
    QVERIFY(page.contains("<h1>" + m_texts[25].toHtmlEscaped() + "</h1>"));
    for (int i : SheetTexts) {
        // A text stands either alone between tags or after the end of a sentence inside an
        // element, hence the two accepted forms.
        QVERIFY2(page.contains(">" + m_texts[i].toHtmlEscaped() + "<") ||
                     page.contains(". " + m_texts[i].toHtmlEscaped() + "<"),
                 qPrintable(QString::number(i)));
        // Absence is checked only for texts that the translation changes. A text spelled the same
        // in both languages would otherwise fail the check.
        if (m_texts[i] != english[i])
            QVERIFY2(!page.contains(">" + english[i].toHtmlEscaped() + "<"),
                     qPrintable(english[i]));
    }
    QString head;
    for (const QString& title : columnTitles(m_texts))
        head += "<th>" + title.toHtmlEscaped() + "</th>";
    // The word spans that keep compound titles from breaking are removed before the header row is
    // compared with the titles.
    QVERIFY2(QString(page)
                 .remove(QStringLiteral("<span class=\"word\">"))
                 .remove(QStringLiteral("</span>"))
                 .contains("<thead><tr>" + head + "</tr></thead>"),
             qPrintable(head));
    // These sentences are built by the sheet itself, so they must come from the table too. None
    // may remain in English in a translated sheet.
    for (const char* english : {"Rows in use", "Outside the data area", "Position used by",
                                "Position of a row", "No image in bin"}) {
        if (language != QLatin1String("English"))
            QVERIFY2(!page.contains(QLatin1String(english)), english);
    }
    QVERIFY(!page.contains(Password.toHtmlEscaped()));
}
void TestReport::pdfPagesInEachLanguage_data() {
    // Reuses the language rows of inEachLanguage.
    inEachLanguage_data();
}

// The PDF of 100 rules, ten of them with 250 parameter bytes: every page has its number in the
// language of the sheet, the rules run over pages that each begin with the column titles, and
// every row stands whole on one page. The password is on none.
void TestReport::pdfPagesInEachLanguage() {
    QFETCH(QString, language);
    m_texts = shippedTexts(language);
    CommissioningReport report;
    QVERIFY(report.collect(config(), m_texts, {language, false}));
    const QStringList pages = pdfPages(report.pdf());
    // With 100 rules the document needs at least four pages.
    QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
    for (int i = 0; i < pages.size(); ++i) {
        // The page-number text holds %1 for this page and %2 for the total, so page 2 of 5 gets
        // both replaced. The footer puts it after the folder name and " - ".
        const QString number = QString(m_texts[98])
                                   .replace(QLatin1String("%1"), QString::number(i + 1))
                                   .replace(QLatin1String("%2"), QString::number(pages.size()));
        QVERIFY2(pages[i].endsWith("plant - " + number), qPrintable(pages[i].right(40)));
        QVERIFY(!pages[i].contains(Password));
    }
    QVERIFY(pages[0].startsWith(m_texts[25]));
    // The rules are on the last pages, from the one with the heading on.
    const QString head = withoutBlanks(columnTitles(m_texts).join(QString()));
    // Searches backwards from the last page for the page that starts with the rules heading. The
    // search stops at page 0 if no page starts that way.
    int first = int(pages.size()) - 1;
    while (first > 0 && !pages[first].startsWith(m_texts[27]))
        --first;
    // The rules start on the third page or later and run over at least two pages.
    QVERIFY2(first >= 2 && first < pages.size() - 1, qPrintable(QString::number(first)));
    for (int i = first; i < pages.size(); ++i) {
        const QString text = withoutBlanks(pages[i]);
        // The first rules page starts with the heading and the text before the %1 of the following
        // sentence. Each later page starts directly with the column titles.
        const QString start =
            i == first
                ? withoutBlanks(m_texts[27] + m_texts[97]).section(QStringLiteral("%1"), 0, 0)
                : head;
        QVERIFY2(text.startsWith(start), qPrintable(text.left(200)));
        // Every rules page repeats the column titles.
        QVERIFY2(text.contains(head), qPrintable(text.left(200)));
    }
    // The table loads the same rules, so each row's printed text can be rebuilt here.
    HartVariableTable table;
    QVERIFY(HartVariableFile::loadXml(rules(100), table).ok());
    for (int r = 1; r <= 100; ++r) {
        // The rebuilt text is the row number, with " [1]" for row 4, the row outside the data
        // area. Check-box columns print a check mark for Y and a dash otherwise, and the other
        // cells print as loaded.
        QString row = QString::number(r) + (r == 4 ? " [1]" : "");
        for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c) {
            const QString cell = table.text(r, c);
            row += HartVariableTable::isCheckBoxColumn(c)
                       ? (cell == "Y" ? QStringLiteral("\u2713") : QStringLiteral("\u2013"))
                       : cell;
        }
        // A row is whole when its blank-free text occurs on exactly one rules page. A row split
        // over two pages would be found on none.
        int on = 0;
        for (int i = first; i < pages.size(); ++i)
            on += int(withoutBlanks(pages[i]).contains(withoutBlanks(row)));
        QVERIFY2(on == 1, qPrintable(QStringLiteral("row %1 whole on %2 pages").arg(r).arg(on)));
    }
}

void TestReport::languageTag_data() {
    QTest::addColumn<QString>("name");    // of the language file
    QTest::addColumn<QString>("content"); // of the language file
    QTest::addColumn<QString>("tag");
    // Shipped language names map to their tags, in any letter case, whatever the file's text 21
    // says.
    QTest::newRow("English") << "English"
                             << ""
                             << "en";
    QTest::newRow("Deutsch") << "Deutsch"
                             << "STR21 = de"
                             << "de";
    QTest::newRow("Italiano, letter case") << "ITALIANO"
                                           << ""
                                           << "it";
    // A user's own file: its name, else its text 21, else English.
    QTest::newRow("copied from English.lng") << "Fran\u00e7ais"
                                             << "STR21 = en"
                                             << "fr";
    QTest::newRow("named in English") << "Spanish"
                                      << ""
                                      << "es";
    QTest::newRow("own name, own tag") << "Werk 3"
                                       << "STR21 = pt-BR"
                                       << "pt-BR";
    QTest::newRow("own name, no tag") << "Werk 3"
                                      << ""
                                      << "en";
    // Text 21 is taken only when it has the form of a language tag. A phrase or markup falls back
    // to en.
    QTest::newRow("own name, a word for a tag") << "Werk 3"
                                                << "STR21 = Deutsch (Schweiz)"
                                                << "en";
    QTest::newRow("markup for a tag") << "Werk 3"
                                      << "STR21 = de\"><script>"
                                      << "en";
}

void TestReport::languageTag() {
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(QString, tag);
    LangTexts texts;
    texts.Set_Default_Texts();
    // The content is read as the text of a language file. Here it sets text 21, or nothing when it
    // is empty.
    texts.applyLanguageText(content);
    QCOMPARE(CommissioningReport::languageTag(name, texts), tag);
}

void TestReport::dataAreaMarks() {
    HartVariableTable table;
    // Six rules: rows 1 and 2 share position 10, row 3 is disabled, row 4 is at 1500, rows 5 and 6
    // are at 50 and 60.
    QVERIFY(HartVariableFile::loadXml(rules(6), table).ok());
    QList<HartVariableRow> rows;
    // The picture is given the full fixed number of rows, the empty ones included.
    for (int r = 1; r <= HartVariableTable::RowCount; ++r)
        rows << table.row(r);
    DataAreaPicture::Legend legend;
    // The caption holds < and >, so the SVG's escaping of the legend can be checked.
    legend.caption = QStringLiteral("Datenbereich <0 bis 1439>");
    legend.position = QStringLiteral("Pos.");
    const DataAreaPicture picture(rows, legend);
    QStringList marks;
    for (const DataAreaPicture::Mark& m : picture.marks())
        marks << QStringLiteral("%1 %2%3").arg(m.position).arg(m.label(), m.shared() ? "!" : "");
    // The disabled row 3 has no mark. Row 4 is listed as outside instead of being marked, with its
    // position kept as text.
    QCOMPARE(marks, (QStringList{"10 1, 2: M1 <x>, M2 <x>!", "50 5: M5 <x>", "60 6: M6 <x>"}));
    QCOMPARE(picture.outside().size(), 1);
    QCOMPARE(picture.outside()[0].row, 4);
    QCOMPARE(picture.outside()[0].position, QStringLiteral("1500"));
    const QString svg = picture.svg();
    QVERIFY(svg.contains("aria-label=\"Datenbereich &lt;0 bis 1439&gt;\""));
    QVERIFY(svg.contains("<title>Pos. 10 - 1, 2: M1 &lt;x&gt;, M2 &lt;x&gt;</title>"));
    // A mark's visible text is its first row number, with + when more rows share the position: 1+
    // at 10, 5 at 50.
    QVERIFY(svg.contains(">1+</text>"));
    QVERIFY(svg.contains(">5</text>"));
}

// A value takes its bytes in the picture: a device variable four, a command's answer its
// Position byte; values that share a byte are marked shared wherever they start.
void TestReport::dataAreaOverlaps() {
    // Blank rows throughout, of which set() fills six with an address, a type and a position.
    QList<HartVariableRow> rows(HartVariableTable::RowCount);
    const auto set = [&rows](int r, const char* type, const char* position) {
        rows[r - 1].deviceAddress = QString::number(r);
        rows[r - 1].type = QLatin1String(type);
        rows[r - 1].position = QLatin1String(position);
    };
    set(1, "Var", "10");
    set(2, "Var Burst", "12");
    set(3, "Command", "14");
    set(4, "Var", "20");
    set(5, "Command", "24");
    set(6, "Var", "1438");
    const DataAreaPicture picture(rows);
    QStringList marks;
    for (const DataAreaPicture::Mark& m : picture.marks()) {
        QStringList further;
        for (int p : m.further())
            further << QString::number(p);
        marks << QStringLiteral("%1 %2 [%3]%4")
                     .arg(m.position)
                     .arg(m.rowNumbers(), further.join(QLatin1Char(' ')), m.shared() ? "!" : "");
    }
    // Worked through: row 1, a variable at 10, takes bytes 10 to 13, and row 2 at 12 takes 12 to
    // 15, so both are shared. Row 3 is a command and takes only byte 14, which row 2 also holds.
    // Rows 4 and 5 touch nothing else. Row 6 at 1438 keeps only 1439 as a further byte, because
    // 1440 and 1441 lie past the area.
    QCOMPARE(marks, (QStringList{"10 1 [11 12 13]!", "12 2 [13 14 15]!", "14 3 []!",
                                 "20 4 [21 22 23]", "24 5 []", "1438 6 [1439]"}));
}

// The image in bin/ against what the configuration builds today, in the sheet's words; the
// password only as changed, unless it is shown.
void TestReport::banksState() {
    // Before any build there is no bin/ image.
    QVERIFY(html().contains("No image in bin/: the configuration has not been built."));
    QVERIFY(build(config()));
    // Row 4 points outside the data area: equal banks of a faulty configuration are no match.
    QVERIFY(html().contains("<p class=\"line\">" + m_texts[1136] + "</p>"));
    const QByteArray bank1 = TestFiles::read(config() + "/bin/bank1.bin");
    // Each bank is listed with its size and its checksum, printed as eight zero-padded lower-case
    // hex digits.
    QVERIFY(html().contains(QStringLiteral("bank1.bin: 2048 bytes, checksum 0x%1")
                                .arg(BankLayout::checksum(bank1.constData()), 8, 16, QChar('0'))));

    // Edits made after the build: the last IP octet goes from 3 to 4 and the password changes.
    QByteArray changed = QByteArray(ParGen)
                             .replace("<PROFINET_IP4>3<", "<PROFINET_IP4>4<")
                             .replace("pw&lt;1", "pw2");
    QVERIFY(TestFiles::write(config() + "/ParGen.xml", changed));
    QByteArray hart = rules(99);
    // indexOf finds the first occurrence, which is row 1's. 18 is the length of
    // Preamble_Count="5", so exactly that attribute is replaced.
    hart.replace(hart.indexOf("Preamble_Count=\"5\""), 18, "Preamble_Count=\"7\"");
    QVERIFY(TestFiles::write(config() + "/HART_Variables.xml", hart));
    // Four differences, each read from image to configuration. Row 3 is disabled, so the image
    // holds 99 records for 100 rows, and the dropped row 100 is its record 99.
    const QStringList expected{
        "The image does not match the configuration (differences: 4; each reads image \u2192 "
        "configuration):",
        "PROFINET \u2013 IP Address: 10.1.2.3 \u2192 10.1.2.4",
        "Web Pages \u2013 Password: changed", "Row 1, Preamble Count: 5 \u2192 7",
        "Only in the image, not in the configuration: Record 99 of the image"};
    const QString page = html();
    // If the check fails, the message shows the part of the sheet after its second <h2>.
    QVERIFY2(
        page.contains("<p class=\"line\">" + expected.join("</p>\n<p class=\"line\">") + "</p>"),
        qPrintable(page.section("<h2>", 2, 2)));
    QVERIFY(!page.contains(Password.toHtmlEscaped()) && !page.contains("pw2"));
    // With secrets shown, the password line gives the old and the new value.
    QVERIFY(html({QStringLiteral("English"), true})
                .contains("Web Pages \u2013 Password: " + Password.toHtmlEscaped() +
                          " \u2192 pw2</p>"));

    // A bank one byte short makes the sheet report a damaged image, not a list of differences.
    QByteArray bank2 = TestFiles::read(config() + "/bin/bank2.bin");
    QVERIFY(TestFiles::write(config() + "/bin/bank2.bin", bank2.chopped(1)));
    QVERIFY(html().contains("The image in bin/ is damaged: build the configuration again."));
}

// A configuration of 100 rows, built and then edited: the deviation list names the edited row
// alone, by its row in the configuration, or by its place in the image when only the image
// holds it (row 3 is disabled in both: record 49 of the image is row 50).
void TestReport::imageDeviationsAlignRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("line");
    QTest::newRow("row 2 disabled") << 2 << QByteArray("Enable=\"Y\"") << QByteArray("Enable=\"N\"")
                                    << "Row 2, Enable: \u2713 \u2192 \u2013";
    QTest::newRow("row 3 enabled") << 3 << QByteArray("Enable=\"N\"") << QByteArray("Enable=\"Y\"")
                                   << "Only in the configuration, not in the image: Row 3";
    // An empty from and to delete the whole element instead of editing it.
    QTest::newRow("row 50 deleted") << 50 << QByteArray() << QByteArray()
                                    << "Only in the image, not in the configuration: Record 49 of "
                                       "the image";
    // Row 100 sits at Position 1000, so moving it to 1004 is the one difference.
    QTest::newRow("row 100 changed")
        << 100 << QByteArray("Position=\"1000\"") << QByteArray("Position=\"1004\"")
        << "Row 100, Position: 1000 \u2192 1004";
}

void TestReport::imageDeviationsAlignRows() {
    QFETCH(int, row);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, line);
    QVERIFY(build(config()));
    QByteArray hart = rules(100);
    const QByteArray rule = ruleOf(hart, row);
    // replace() acts on every occurrence of the element, and the unique address means there is
    // only one.
    hart.replace(rule, from.isEmpty() ? QByteArray() : QByteArray(rule).replace(from, to));
    QVERIFY(TestFiles::write(config() + "/HART_Variables.xml", hart));
    const QString page = html();
    const QString expected = "<p class=\"line\">The image does not match the configuration "
                             "(differences: 1; each reads image \u2192 configuration):</p>\n"
                             "<p class=\"line\">" +
                             line + "</p>";
    QVERIFY2(page.contains(expected), qPrintable(page.section("<h2>", 2, 2)));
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
    // The file init() wrote is removed first. A folder is then made under the same name, or the
    // broken content is written.
    QVERIFY(QFile::remove(path));
    QVERIFY(content.isEmpty() ? QDir().mkpath(path) : TestFiles::write(path, content));
    const QString out = m_dir->filePath("sheet.html");
    const FileOutcome written = CommissioningReport::write(config(), out, m_texts);
    QCOMPARE(int(written.what()), what);
    // The outcome names the unreadable input file, not the report file.
    QCOMPARE(written.path(), path);
    // Nothing is written when an input cannot be read.
    QVERIFY(!QFileInfo::exists(out));
}

void TestReport::pdfAndHtmlFiles() {
    QVERIFY(build(config()));
    // The suffix is in upper case, and the check below shows a PDF is still written.
    const QString pdf = m_dir->filePath("sheet.PDF");
    const FileOutcome pdfWritten = CommissioningReport::write(config(), pdf, m_texts);
    QVERIFY2(pdfWritten, qPrintable(pdfWritten.message()));
    const QByteArray bytes = TestFiles::read(pdf);
    QVERIFY(bytes.startsWith("%PDF-"));
    // A4 pages: the record (findings, parameters, image, fingerprint, sign-off), the data area,
    // then the rules of 100 rows turned sideways.
    const int pages = int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"));
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    // 595 by 842 points is A4 upright. Exactly three pages are upright and every other page is
    // turned sideways.
    QCOMPARE(bytes.count("/MediaBox [0 0 595.000000 842.000000]"), 3);
    QCOMPARE(bytes.count("/MediaBox [0 0 842.000000 595.000000]"), pages - 3);

    const QString htmlFile = m_dir->filePath("sheet.html");
    QVERIFY(CommissioningReport::write(config(), htmlFile, m_texts));
    QVERIFY(TestFiles::read(htmlFile).startsWith("<!DOCTYPE html>"));

    const FileOutcome text =
        CommissioningReport::write(config(), m_dir->filePath("sheet.txt"), m_texts);
    // Any other suffix is refused with the native form of the path in the message.
    QCOMPARE(text.what(), FileOutcome::CannotWrite);
    QCOMPARE(text.message(), QDir::toNativeSeparators(m_dir->filePath("sheet.txt")) +
                                 ": the report is written as .pdf or .html");
    // A failed save is SafeSave's outcome, naming the report file.
    const FileOutcome noFolder =
        CommissioningReport::write(config(), m_dir->filePath("no/sheet.pdf"), m_texts);
    QCOMPARE(noFolder.what(), FileOutcome::CannotWrite);
    QCOMPARE(noFolder.path(), m_dir->filePath("no/sheet.pdf"));
    // The missing folder is not created by the failed write.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("no")));
}

void TestReport::valuesArePrintedLiterally_data() {
    QTest::addColumn<QString>("name"); // the configuration's folder
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("mnemonic"); // of row 1
    // Each row holds a value that reads like the picture's place in the sheet or like %1 and %2
    // placeholders. If the report substituted into such a value, the picture or the footers would
    // move or change.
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
    // The folder's name is the test value, so the configuration's name in the report is that
    // value.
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
                                "Name of Station</td><td>" + station.toHtmlEscaped(),
                                "<td>" + mnemonic.toHtmlEscaped() + "</td></tr>",
                                QStringLiteral("(bytes 0 to 1439)</h2>\n<p><svg ")}) {
        QVERIFY2(page.contains(part), qPrintable(part));
    }
    QCOMPARE(page.count(QStringLiteral("<svg ")), 1);

    // Parameters, the data area, the rules.
    const QStringList pages = pdfPages(report.pdf());
    // Six rules give three PDF pages.
    QCOMPARE(pages.size(), 3);
    QVERIFY2(pages[0].contains("Configuration" + name), qPrintable(pages[0]));
    QVERIFY2(pages[0].contains("Name of Station" + station), qPrintable(pages[0]));
    // Row 1 ends in TimeOut and Mnemonic.
    QVERIFY2(pages[2].contains("None500" + mnemonic + "2\u2713"), qPrintable(pages[2]));
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages[i].endsWith(name + QStringLiteral(" - page %1 of 3").arg(i + 1)),
                 qPrintable(pages[i]));
        // The note about shared positions appears on the data-area page only.
        QCOMPARE(pages[i].contains(QLatin1String("Position used by more than one row")), i == 1);
    }
    // The picture (the marks 1+, 5 and 6, the axis 0, 4, 8 ..., the key) stands between the
    // data area's heading and the note under it.
    QVERIFY2(pages[1].startsWith(QLatin1String("PROFINET data area (bytes 0 to 1439)1+56048")),
             qPrintable(pages[1]));
    QVERIFY2(pages[1].contains(QLatin1String("more than one rowOutside the data area: Row 4: "
                                             "Position 1500")),
             qPrintable(pages[1]));
}

// A character that hides or turns text is shown as <U+XXXX> wherever a value is printed, in the
// HTML (page, tables, picture) and in the PDF (pages, footers): no name is disguised.
void TestReport::hiddenCharactersAreShown() {
    // The folder name holds a right-to-left override, the station name a zero-width space given as
    // UTF-8 bytes, and the mnemonic a left-to-right isolate.
    const QString folder = m_dir->filePath(QStringLiteral("invoice\u202Efdp.exe"));
    QVERIFY(TestFiles::write(folder + "/ParGen.xml",
                             QByteArray(ParGen).replace("gw&amp;1", "gw\xE2\x80\x8B"
                                                                    "1")));
    QVERIFY(TestFiles::write(folder + "/HART_Variables.xml",
                             rules(6).replace("M1 &lt;x&gt;", "PV\xE2\x81\xA6"
                                                              "x")));
    CommissioningReport report;
    QVERIFY(report.collect(folder, m_texts));
    // The name as it must be printed, with the override shown as <U+202E>.
    const QString name = QStringLiteral("invoice<U+202E>fdp.exe");

    const QString page = QString::fromUtf8(report.html());
    for (const QString& part :
         {"<title>Commissioning report: " + name.toHtmlEscaped() + "</title>",
          "Configuration</td><td>" + name.toHtmlEscaped() + "</td>",
          QStringLiteral("Name of Station</td><td>gw&lt;U+200B&gt;1 ["),
          QStringLiteral("<td>PV&lt;U+2066&gt;x</td></tr>"),
          QStringLiteral("<title>Position 10 - 1, 2: PV&lt;U+2066&gt;x, M2 &lt;x&gt;</title>")})
        QVERIFY2(page.contains(part), qPrintable(part));
    // None of the three raw characters is left anywhere in the HTML.
    for (const QChar hidden : {u'\u202E', u'\u200B', u'\u2066'})
        QVERIFY(!page.contains(hidden));

    const QStringList pages = pdfPages(report.pdf());
    QCOMPARE(pages.size(), 4);
    QVERIFY2(pages[0].contains("Configuration" + name), qPrintable(pages[0]));
    QVERIFY2(pages[0].contains(QLatin1String("Name of Stationgw<U+200B>1")), qPrintable(pages[0]));
    QVERIFY2(pages.last().contains(QLatin1String("PV<U+2066>x")), qPrintable(pages.last()));
    for (const QString& text : pages) {
        // The footer of every page carries the shown form of the name.
        QVERIFY2(text.contains(name + QStringLiteral(" - page ")), qPrintable(text.right(60)));
        for (const QChar hidden : {u'\u202E', u'\u200B', u'\u2066'})
            QVERIFY(!text.contains(hidden));
    }
}

void TestReport::pdfKeepsEveryLetter_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("mnemonic");  // of row 1
    QTest::addColumn<QStringList>("found"); // in the text a reader gets, as typed
    QTest::addColumn<QStringList>("absent");
    // "found" is searched in the extracted text as it is and with its line breaks turned into
    // spaces. "absent" is checked against the extracted text only.
    QTest::newRow("line break in a cell")
        << "English"
        << "Valve 7\nsecond line" << QStringList{"Valve 7", "second line"}
        << QStringList{"7second", "7 second"};
    // The German words contain letter pairs that a font could set as ligatures.
    QTest::newRow("no ligatures") << "Deutsch"
                                  << "PT-1014 Differenzdruck"
                                  << QStringList{"Konfiguration", "PT-1014 Differenzdruck",
                                                 "Konfigurationsabbild"}
                                  << QStringList();
    // 10,000 characters, taller than a page: the row goes on over the next pages, marked.
    QStringList words;
    // 1667 five-character words such as v0001, joined by spaces, make 8335 + 1666 = 10001
    // characters. left(10000) cuts the last word to v166, so only the first 1666 words are
    // expected whole.
    for (int i = 1; i <= 1667; ++i)
        words << QStringLiteral("v%1").arg(i, 4, 10, QLatin1Char('0'));
    QTest::newRow("10,000 characters")
        << "English" << words.join(QLatin1Char(' ')).left(10000)
        << words.mid(0, 1666) +
               QStringList{"continued on the next page", "continued from the previous page"}
        << QStringList();
}

// What a reader of the PDF finds (searching, copying) is the text as typed: line breaks within
// a cell kept, a value taller than a page whole, no ligature glyph in place of letters; and
// nothing is printed outside the text area of a page.
void TestReport::pdfKeepsEveryLetter() {
    QFETCH(QString, language);
    QFETCH(QString, mnemonic);
    QFETCH(QStringList, found);
    QFETCH(QStringList, absent);
    m_texts = shippedTexts(language);
    // The mnemonic goes into the XML escaped, with its line break written as a character
    // reference, because a literal newline in an attribute is read back as a space.
    QVERIFY(TestFiles::write(
        config() + "/HART_Variables.xml",
        rules(6).replace("M1 &lt;x&gt;",
                         mnemonic.toHtmlEscaped().replace("\n", "&#10;").toUtf8())));
    CommissioningReport report;
    QVERIFY(report.collect(config(), m_texts, {language, false}));
    // The HTML keeps it too.
    QVERIFY(QString::fromUtf8(report.html())
                .contains("<td>" + mnemonic.toHtmlEscaped().replace('\n', "<br>") + "</td></tr>"));
    const QByteArray pdf = report.pdf();
    PDF_TOOL_OR_SKIP("pdftotext");
    const QString text = PdfText::readerText(pdf);
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) is needed");
    QString words = text;
    // Line breaks inserted by the extractor are turned into spaces, so a phrase wrapped across
    // lines still matches.
    words.replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const QString& part : found)
        QVERIFY2(text.contains(part) || words.contains(part), qPrintable(part));
    for (const QString& part : absent)
        QVERIFY2(!text.contains(part), qPrintable(part));
    // U+FB00 to U+FB06 are the Latin ligature code points. None of them may appear in place of
    // letters.
    for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
        QVERIFY(!text.contains(QChar(ligature)));
    const QList<PdfText::Page> pages = PdfText::readerPages(pdf);
    QVERIFY(!pages.isEmpty());
    // No text may lie outside the text area of any page.
    for (const PdfText::Page& page : pages)
        QVERIFY2(PdfText::outsideTextArea(page).isEmpty(),
                 qPrintable(PdfText::outsideTextArea(page).join(' ')));
}

// A name too long for the footer is shortened in its middle: its start and end and the page
// number stay on the page, and nothing runs off it.
void TestReport::longNameLeavesThePageNumber() {
    const QString name = "Start" + QString(120, QLatin1Char('x')) + "Ende!";
    // 5 + 120 + 5 characters.
    QCOMPARE(name.size(), 130);
    const QString folder = m_dir->filePath(name);
    QVERIFY(TestFiles::write(folder + "/ParGen.xml", ParGen));
    QVERIFY(TestFiles::write(folder + "/HART_Variables.xml", rules(6)));
    CommissioningReport report;
    QVERIFY(report.collect(folder, m_texts));
    const QByteArray pdf = report.pdf();
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        // The text after the last "Startxxx" is the end of the name followed by the page number.
        const QString footer = pages[i].section(QStringLiteral("Startxxx"), -1);
        QVERIFY2(footer.endsWith(QStringLiteral("xEnde! - page %1 of 3").arg(i + 1)),
                 qPrintable(pages[i].right(80)));
        // Too long for an upright page, whole on a turned one.
        QCOMPARE(footer.contains(QStringLiteral("x...x")), i < 2);
    }
    PDF_TOOL_OR_SKIP("pdftotext");
    const QList<PdfText::Page> read = PdfText::readerPages(pdf);
    QCOMPARE(read.size(), 3);
    for (const PdfText::Page& page : read)
        QVERIFY2(PdfText::outsideTextArea(page).isEmpty(),
                 qPrintable(PdfText::outsideTextArea(page).join(' ')));
}

// The PDF is declared PDF/A-1b; its metadata names the title, the author (the program when no
// engineer is given), the subject and the language, with the file's own date; qpdf finds
// nothing wrong.
void TestReport::pdfDeclaresPdfA() {
    m_texts = shippedTexts(QStringLiteral("Deutsch"));
    CommissioningReport report;
    QVERIFY(report.collect(config(), m_texts, {QStringLiteral("Deutsch"), false}));
    const QByteArray pdf = report.pdf();
    // The metadata without the blanks between its elements.
    const QByteArray tight =
        QString::fromUtf8(pdf).replace(QRegularExpression(QStringLiteral(">\\s+<")), "><").toUtf8();
    for (const char* part :
         {"pdfaid:part=\"1\"", "pdfaid:conformance=\"B\"",
          "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Inbetriebnahmebericht: "
          "plant</rdf:li>",
          "<dc:creator><rdf:Seq><rdf:li>Quorvin</rdf:li>",
          "<dc:language><rdf:Bag><rdf:li>de</rdf:li>", "/OutputIntents"})
        QVERIFY2(tight.contains(part), part);
    // The Info dictionary's CreationDate has the form D:YYYYMMDDHHMMSSZ. Its six captured parts
    // must reappear in the XMP CreateDate in ISO form, so the two dates agree.
    const QRegularExpressionMatch info =
        QRegularExpression(
            QStringLiteral(
                "/CreationDate \\(D:(\\d{4})(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)Z\\)"))
            .match(QString::fromLatin1(pdf));
    QVERIFY(info.hasMatch());
    QVERIFY(pdf.contains(QStringLiteral("xmp:CreateDate=\"%1-%2-%3T%4:%5:%6Z\"")
                             .arg(info.captured(1), info.captured(2), info.captured(3),
                                  info.captured(4), info.captured(5), info.captured(6))
                             .toLatin1()));
    PDF_TOOL_OR_SKIP("qpdf");
    int exitCode = -1;
    const QByteArray check =
        PdfText::runOn(pdf, QStringLiteral("qpdf"), {QStringLiteral("--check")}, {}, &exitCode);
    // A null result means qpdf did not run. A non-zero exit code means it found problems, and its
    // output becomes the failure message.
    QVERIFY2(!check.isNull(), "qpdf is needed");
    QVERIFY2(exitCode == 0, check.constData());

    // An engineer's name and a subject, as text, never as markup.
    ReportPdf about;
    about.title = QStringLiteral("T");
    about.author = QStringLiteral("Anna <Bauer> & Co");
    about.subject = QStringLiteral("Linie 3");
    const QByteArray xmp =
        QString::fromUtf8(
            ReportPageWriter::xmp(about, QStringLiteral("Quorvin"),
                                  QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1), Qt::UTC)))
            .replace(QRegularExpression(QStringLiteral(">\\s+<")), "><")
            .toUtf8();
    // The author's < > and & are escaped as text, and the subject becomes the description.
    for (const char* part : {"<rdf:li>Anna &lt;Bauer&gt; &amp; Co</rdf:li>",
                             "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Linie "
                             "3</rdf:li>",
                             "xmp:CreateDate=\"2026-05-04T03:02:01Z\""})
        QVERIFY2(xmp.contains(part), xmp.constData());
    // The ReportPdf here gives no language, and then the XMP has no language entry.
    QVERIFY(!xmp.contains("dc:language"));
}

void TestReport::printedPages_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("turned"); // the HART variables on pages turned sideways
    // Without HART_Variables.xml the sheet fits on one page. Six rows add the data-area page and a
    // rules page.
    QTest::newRow("no variables") << 0 << 1 << false;
    QTest::newRow("six variables") << 6 << 3 << true;
}

// The data area and the HART variables start pages of their own only when they have something
// to show. The HTML prints on A4, the HART table on pages turned sideways.
void TestReport::printedPages() {
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(bool, turned);
    if (rows == 0)
        QVERIFY(QFile::remove(config() + "/HART_Variables.xml"));
    else
        QVERIFY(TestFiles::write(config() + "/HART_Variables.xml", rules(rows)));
    CommissioningReport report;
    QVERIFY(report.collect(config(), m_texts));
    QCOMPARE(pdfPages(report.pdf()).size(), pages);
    const QString page = QString::fromUtf8(report.html());
    // The sheet's CSS sets A4 and a named page style for turned pages, whatever the rows.
    QVERIFY(page.contains(QLatin1String("@page { size: A4;")));
    QVERIFY(page.contains(QLatin1String("@page turned { size: A4 landscape; }")));
    QCOMPARE(page.contains(QLatin1String("<div class=\"turned\">\n<h2 class=\"page\">HART "
                                         "Variables</h2>")),
             turned);
    // With rows there are two headings that start pages, one of them the HART Variables heading.
    // Without rows there are none.
    QCOMPARE(page.count(QLatin1String("<h2 class=\"page\">")), turned ? 2 : 0);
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
    // Exit code 2 is a usage error and is followed by the usage line. Exit code 1 is an input that
    // cannot be found or read.
    QTest::newRow("other suffix")
        << QStringList{"plant", "out.txt"} << 2
        << "quorvin-cli: %1: OUT ends in .pdf or .html\n"
           "usage: quorvin-cli report CONFIG_DIR OUT [--format pdf|html] [--language FILE] "
           "[--show-secrets]\n"
        << "out.txt";
    QTest::newRow("missing folder") << QStringList{"missing", "out.pdf"} << 1
                                    << "quorvin-cli: %1: no such configuration folder\n"
                                    << "missing";
    // Only the start of this message, the broken file's path, is checked.
    QTest::newRow("broken ParGen.xml")
        << QStringList{"broken", "out.pdf"} << 1 << "quorvin-cli: %1: "
        << "broken/ParGen.xml";
    QTest::newRow("missing language file")
        << QStringList{"plant", "out.pdf", "--language", "Klingon.lng"} << 1
        << "quorvin-cli: %1: No such file or directory\n"
        << "Klingon.lng";
}

void TestReport::command() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, file);
    // The broken folder serves the "broken ParGen.xml" row. The other rows never refer to it.
    QVERIFY(TestFiles::write(m_dir->filePath("broken/ParGen.xml"), "<Par_Gen>"));
    // Given as the platform spells paths: an argument is echoed as given.
    for (QString& arg : args) {
        // Every argument that is not an option becomes a native path in the temporary folder. The
        // expected message is built from the same native path.
        if (!arg.startsWith(QLatin1String("--")))
            arg = QDir::toNativeSeparators(m_dir->filePath(arg));
    }
    // Without a display and with a platform that cannot start here: the command needs neither.
    const CliRun::Options options = CliRun::withoutDisplay();
    // The first argument selects the report subcommand.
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
        // A real report is well over 1000 bytes.
        QVERIFY(written.size() > 1000);
        if (args.at(1).endsWith(QLatin1String(".pdf"))) {
            // The sheet holds text: the fonts it is set in are embedded.
            QVERIFY(written.contains("/FontFile2 "));
        }
    } else {
        // On failure no output file is left behind.
        QVERIFY(!QFileInfo::exists(args.at(1)));
    }
}

void TestReport::commandLanguageAndSecrets_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("parts"); // of the HTML file
    const QString password = Password.toHtmlEscaped();
    QTest::newRow("English, no password")
        << QStringList() << QStringList{"<html lang=\"en\">", "Password</td><td>set</td>"};
    QTest::newRow("the engineer's copy")
        << QStringList{"--show-secrets"}
        << QStringList{"<html lang=\"en\">", "Password</td><td>" + password + "</td>"};
    QTest::newRow("Deutsch") << QStringList{"--language", LanguageDir + "/Deutsch.lng"}
                             << QStringList{"<html lang=\"de\">", "<h1>Inbetriebnahmebericht</h1>",
                                            "Passwort</td><td>vergeben</td>"};
    QTest::newRow("Italiano, the engineer's copy")
        << QStringList{"--show-secrets", "--language", LanguageDir + "/Italiano.lng"}
        << QStringList{"<html lang=\"it\">", "Password</td><td>" + password + "</td>",
                       "<td>Configurazione</td><td>plant</td>"};
}

// --language writes the sheet in that language file's texts, --show-secrets prints the password;
// without them the sheet is English and holds no password.
void TestReport::commandLanguageAndSecrets() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, parts);
    const QString out = m_dir->filePath("sheet.html");
    // Runs with default process options and writes the HTML to sheet.html.
    const CliRun::Result cli =
        CliRun::run(QStringList{"report", config(), out} + options, CliRun::Options());
    QCOMPARE(cli.errText(), QString());
    QCOMPARE(cli.exitCode, 0);
    const QString page = QString::fromUtf8(TestFiles::read(out));
    for (const QString& part : parts)
        QVERIFY2(page.contains(part), qPrintable(part));
    // The password appears exactly when --show-secrets is given.
    QCOMPARE(page.contains(Password.toHtmlEscaped()), options.contains("--show-secrets"));
}

// A configuration with faults gets no clean sheet: every finding of the full check in its words,
// the values they concern marked with the finding's number, what the converter gets beside what
// the file holds, and no "matches" after a build.
void TestReport::faultyConfigurationIsNotClean() {
    const QString folder = m_dir->filePath(QStringLiteral("faulty"));
    QVERIFY(TestFiles::write(folder + "/ParGen.xml", FaultyParGen));
    QVERIFY(TestFiles::write(folder + "/HART_Variables.xml", oneRow(3)));
    // The findings are computed separately, so the sheet's list can be compared entry by entry in
    // the same order.
    const QList<ConfigurationCheck::Finding> found = ConfigurationCheck::findings(folder, m_texts);
    QVERIFY(found.size() >= 4);
    // The banks still build despite the faults.
    QVERIFY(build(folder));

    CommissioningReport report;
    QVERIFY(report.collect(folder, m_texts));
    const QString page = QString::fromUtf8(report.html());
    QVERIFY(page.contains("<h2>Findings</h2>"));
    for (int i = 0; i < found.size(); ++i) {
        // Each finding's row holds its number counted from 1, Warning or Fault, the file, and the
        // escaped message.
        const QString row = QStringLiteral("<td>[%1]</td><td>%2</td><td>%3: %4</td>")
                                .arg(i + 1)
                                .arg(found[i].warning ? "Warning" : "Fault", found[i].file,
                                     found[i].message.toHtmlEscaped());
        QVERIFY2(page.contains(row), qPrintable(row));
    }
    // The number of the finding that names a value.
    const auto ref = [&found](const char* words) {
        for (int i = 0; i < found.size(); ++i) {
            if (found[i].message.contains(QLatin1String(words)))
                return QString::number(i + 1);
        }
        return QStringLiteral("none");
    };
    const QString gets = QStringLiteral("<br>the converter gets: ");
    // What the converter gets, worked from the file: octet 300 becomes 44, its value modulo 256.
    // The 31-character station name is cut to its first 16 characters and the 17-character user to
    // its first 8. The password is noted as kept to 8 characters.
    for (const QString& part :
         {"IP Address</td><td>192.168.10.300 [" + ref("IP Address 4") + "]" + gets +
              "192.168.10.44</td>",
          "Tunneling Port</td><td>10000 [" + ref("PORT") + "]</td>",
          "Name of Station</td><td>a-very-long-station-name-of-31c [" + ref("station name") + "]" +
              gets + "a-very-long-stat</td>",
          "User</td><td>operator-of-plant" + gets + "operator</td>",
          QStringLiteral("Password</td><td>set<br>the converter keeps only the first 8 "
                         "characters</td>"),
          "<td>1 [" + ref("Preamble") + "]</td>",
          QStringLiteral("The banks hold what the configuration builds, but the configuration "
                         "has faults")}) {
        QVERIFY2(page.contains(part), qPrintable(part));
    }
    // Text 49, the match line that a sound configuration prints, must not appear.
    QVERIFY(!page.contains(m_texts[49]));
    // Not even the first eight characters of the password are printed.
    QVERIFY(!page.contains(QLatin1String("secret-p")));
    // The overview counts faults only, never warnings.
    QCOMPARE(report.overview().faults.size(),
             std::count_if(found.begin(), found.end(), [](const auto& f) { return !f.warning; }));

    // The converter's words in the sheet's language.
    const LangTexts german = shippedTexts(QStringLiteral("Deutsch"));
    // The same report object is collected again with the German table and language.
    QVERIFY(report.collect(folder, german, {QStringLiteral("Deutsch")}));
    const QString deutsch = QString::fromUtf8(report.html());
    QVERIFY(deutsch.contains("<h2>" + german[1130] + "</h2>"));
    QVERIFY(deutsch.contains(QStringLiteral("<br>der Konverter erh\u00e4lt: 192.168.10.44")));
    QVERIFY(deutsch.contains(german[1158]));
    // No English word for the converter is left in the German sheet.
    QVERIFY(!deutsch.contains(QLatin1String("Converter")));
}

void TestReport::soundConfigurationMatches() {
    const QString folder = m_dir->filePath(QStringLiteral("sound"));
    // The station name becomes gw-1 and the row has five preambles. After a build the sheet shows
    // the match texts and no converter notes.
    QVERIFY(
        TestFiles::write(folder + "/ParGen.xml", QByteArray(ParGen).replace("gw&amp;1", "gw-1")));
    QVERIFY(TestFiles::write(folder + "/HART_Variables.xml", oneRow(5)));
    QVERIFY(build(folder));
    CommissioningReport report;
    QVERIFY(report.collect(folder, m_texts));
    const QString page = QString::fromUtf8(report.html());
    QVERIFY(page.contains(m_texts[1133]));
    QVERIFY(page.contains("<p class=\"line\">" + m_texts[49] + "</p>"));
    QVERIFY(!page.contains(QLatin1String("the converter gets")) &&
            !page.contains(QLatin1String("the converter keeps")));
    QCOMPARE(report.overview().image, CommissioningReport::Image::Matches);
}

// A folder without ParGen.xml says so, and its values are labelled as defaults.
void TestReport::withoutParGen() {
    QVERIFY(QFile::remove(config() + "/ParGen.xml"));
    const QString page = html();
    QVERIFY(page.contains(m_texts[1139]));
    QVERIFY(page.contains(QLatin1String("IP Address</td><td>192.168.0.5 (default)")));
    QVERIFY(page.contains(QLatin1String("Name of Station</td><td>devicename1 (default)")));
}

// Banks that cannot be read are not banks that differ.
void TestReport::unreadableBanks() {
    QVERIFY(build(config()));
    QVERIFY(QFile::remove(config() + "/bin/bank2.bin"));
    // A folder in bank2.bin's place cannot be read as a file. The image state becomes Unreadable,
    // not a mismatch.
    QVERIFY(QDir().mkpath(config() + "/bin/bank2.bin"));
    CommissioningReport report;
    QVERIFY(report.collect(config(), m_texts));
    QCOMPARE(report.overview().image, CommissioningReport::Image::Unreadable);
    QVERIFY(QString::fromUtf8(report.html()).contains(m_texts[46]));
}

// The head fields from Report.xml (options in their place), blank ones as lines to fill, the
// sign-off with the engineer, the engineer as the document's author, and the fingerprints.
void TestReport::recordHeadAndFingerprint() {
    CommissioningReport report;
    QVERIFY(report.collect(config(), m_texts));
    // A blank field prints as 32 underscores, a line to fill in by hand.
    const QString blank(32, QLatin1Char('_'));
    QString page = QString::fromUtf8(report.html());
    for (const char* label : {"Plant", "Customer", "Order", "Document number", "Engineer"})
        QVERIFY2(page.contains(QLatin1String(label) + "</td><td>" + blank + "</td>"), label);
    for (const char* role : {"Performed by", "Witnessed by", "Accepted by"})
        QVERIFY2(page.contains("<td>" + QLatin1String(role) + "</td><td>" + blank), role);
    QVERIFY(page.contains(m_texts[1156]));
    // Without an engineer, the document's author is the program's own name.
    QCOMPARE(report.document().author, QStringLiteral("Quorvin"));

    ReportFields fields;
    // The saved Plant holds markup, but the option passed below overrides it.
    fields.set(ReportFields::Plant, QStringLiteral("Hall <3>"));
    fields.set(ReportFields::Engineer, QStringLiteral("A. Rossi"));
    QVERIFY(fields.save(config()));
    QVERIFY(build(config()));
    // Fields passed to collect override the saved ones. The plant becomes Hall 4 and an order is
    // added, while the saved engineer stays and also fills "Performed by".
    QVERIFY(report.collect(config(), m_texts,
                           {QStringLiteral("English"),
                            false,
                            {{ReportFields::Order, QStringLiteral("4711")},
                             {ReportFields::Plant, QStringLiteral("Hall 4")}}}));
    page = QString::fromUtf8(report.html());
    for (const QString& part :
         {QStringLiteral("Plant</td><td>Hall 4</td>"), QStringLiteral("Order</td><td>4711</td>"),
          QStringLiteral("Engineer</td><td>A. Rossi</td>"), "Customer</td><td>" + blank + "</td>",
          QStringLiteral("<td>Performed by</td><td>A. Rossi</td>")})
        QVERIFY2(page.contains(part), qPrintable(part));
    QCOMPARE(report.document().author, QStringLiteral("A. Rossi"));
    const auto hash = [](const QByteArray& bytes) {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    // Each bank's SHA-256 appears in lower-case hex, the form that toHex() gives.
    for (const char* bank : {"bank1.bin", "bank2.bin"}) {
        const QString row = "<td>bin/" + QLatin1String(bank) + "</td><td class=\"hex\">" +
                            hash(TestFiles::read(config() + "/bin/" + bank)) + "</td>";
        QVERIFY2(page.contains(row), qPrintable(row));
    }
    // After the build, the note of text 1156 from the first collect is gone.
    QVERIFY(!page.contains(m_texts[1156]));
    QVERIFY(page.contains(QLatin1String("GSDML file the program writes for this configuration "
                                        "(GSDML-V2.31-Velmar-HD40518-")));
}

void TestReport::reportFile_data() {
    QTest::addColumn<QByteArray>("content"); // empty: a folder in Report.xml's place
    QTest::addColumn<int>("what");
    QTest::newRow("not well-formed")
        << QByteArray("<Report><Plant>") << int(FileOutcome::Malformed);
    QTest::newRow("another root") << QByteArray("<Par_Gen/>") << int(FileOutcome::Malformed);
    QTest::newRow("a folder") << QByteArray() << int(FileOutcome::NotRegularFile);
    // One byte over the size limit.
    QTest::newRow("huge") << QByteArray(ReportFields::MaxFileSize + 1, ' ')
                          << int(FileOutcome::TooLarge);
}

// A Report.xml that cannot be read stops the report with its outcome; nothing is written.
void TestReport::reportFile() {
    QFETCH(QByteArray, content);
    QFETCH(int, what);
    const QString path = config() + "/Report.xml";
    QVERIFY(content.isEmpty() ? QDir().mkpath(path) : TestFiles::write(path, content));
    ReportFields fields;
    QCOMPARE(int(ReportFields::load(config(), fields).what()), what);
    // A failed load leaves every field blank.
    QVERIFY(fields.isBlank());
    const QString out = m_dir->filePath("sheet.html");
    const FileOutcome written = CommissioningReport::write(config(), out, m_texts);
    QCOMPARE(int(written.what()), what);
    // The report stops with Report.xml's outcome and path, and writes nothing.
    QCOMPARE(written.path(), path);
    QVERIFY(!QFileInfo::exists(out));
}

void TestReport::fieldOptions_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("part"); // of the HTML file, or the start of stderr
    // A value is split at its first = only, so plant=Hall=3 sets the plant to Hall=3. The second
    // --field adds the document number.
    QTest::newRow("fields") << QStringList{"--field", "plant=Hall=3", "--field", "document=CR-1"}
                            << 0 << "Document number</td><td>CR-1</td>";
    QTest::newRow("value with =") << QStringList{"--field", "plant=Hall=3"} << 0
                                  << "Plant</td><td>Hall=3</td>";
    // An unknown key and a missing = are both usage errors that quote the faulty option.
    QTest::newRow("unknown key") << QStringList{"--field", "site=Hall"} << 2
                                 << "quorvin-cli: --field site=Hall: KEY=VALUE";
    QTest::newRow("no =") << QStringList{"--field", "plant"} << 2
                          << "quorvin-cli: --field plant: KEY=VALUE";
}

void TestReport::fieldOptions() {
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, part);
    const QString out = m_dir->filePath("sheet.html");
    // Both commands take the same --field options. report is given the plant folder, and
    // plant-report the temporary folder above it.
    for (const char* command : {"report", "plant-report"}) {
        const QString folder = qstrcmp(command, "report") == 0 ? config() : m_dir->path();
        const CliRun::Result cli = CliRun::run(
            QStringList{QLatin1String(command), folder, out} + options, CliRun::Options());
        QCOMPARE(cli.exitCode, exitCode);
        if (exitCode == 0)
            QVERIFY2(QString::fromUtf8(TestFiles::read(out)).contains(part), qPrintable(part));
        else
            QVERIFY2(cli.errText().startsWith(part), qPrintable(cli.errText()));
        // The output is removed so that the next command's file is checked on its own.
        QFile::remove(out);
    }
}

// QTEST_MAIN supplies main() with an application object. The .moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestReport)
#include "tst_Report.moc"
