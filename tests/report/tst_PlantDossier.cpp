/*
 * Tests the plant dossier, which PlantDossier renders as HTML and as PDF from a folder of
 * configuration folders, and the plant-report command that writes it to a file. initTestCase
 * builds a shared PROJECTS folder in m_dir with four configurations in different states, and the
 * html, pdf and duplicatesAreNamed tests read it, the last of them alongside a SERIES folder of
 * its own. The HTML tests search the page with indexOf from the previous hit, so order is checked
 * as well as presence. PDF pages are read back through PdfText::pdfPages, which runs texts
 * together, so most PDF checks compare strings with their whitespace stripped.
 */
#include "image/USaveBincc.h"
#include "report/PlantDossier.h"
#include "texts/ULanguage.h"

#include "CliRun.h"
#include "PdfText.h"
#include "TestFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

// The plant dossier: its summary, contents and sections in HTML and PDF, in one language, and
// the plant-report command.
class TestPlantDossier : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once before the other slots, which then run in the order declared;
    // each _data slot supplies the rows of the slot of the same name.
    void initTestCase();
    void html_data();
    void html();
    void pdf_data();
    void pdf();
    void command_data();
    void command();
    void nameNotUtf8IsListed();
    void pagesOfEmptyAndLongNamed();
    void duplicatesAreNamed_data();
    void duplicatesAreNamed();

private:
    // The PROJECTS folder that initTestCase fills; it is named by its own name, never by path, in
    // the dossier.
    QString projects() const { return m_dir.filePath(QStringLiteral("PROJECTS")); }

    // Shared by every test function and removed with the test object; command also creates empty
    // and folder.pdf in it, and duplicatesAreNamed creates SERIES.
    QTemporaryDir m_dir;
};

namespace {

// The folder of the shipped .lng files; command leaves arguments that start with it as they are.
const QString LanguageDir = QStringLiteral(QUORVIN_LANGUAGE_DIR);
// The same password that parGen writes XML-escaped as pw&lt;1; no dossier may show it.
const QString Password = QStringLiteral("pw<1");
// In the order the Open window lists them, which ignores letter case; the last is printed as it
// is, never read as markup or as a placeholder.
const QStringList Names{"alpha", "Beta", "delta", "gamma &amp; %1"};

QByteArray parGen(int ip4, const QByteArray& station, int port = 2000) {
    return "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>1</PROFINET_IP2>"
           "<PROFINET_IP3>2</PROFINET_IP3><PROFINET_IP4>" +
           QByteArray::number(ip4) + "</PROFINET_IP4><PROFINET_PORT>" + QByteArray::number(port) +
           "</PROFINET_PORT><PROFINET_NAME_STA>" + station +
           "</PROFINET_NAME_STA><Web_Pages_Password>pw&lt;1</Web_Pages_Password></Par_Gen>";
}

// Rows 1 to n at Position 10 k, row 2 disabled.
QByteArray rules(int n, int firstPosition = 10) {
    // Device_Address is k in hex padded to ten digits, so k = 10 gives 0x000000000a; rules(3, 12)
    // puts the rows at Positions 12, 22 and 32. For n of 2 or more, n - 1 rows are enabled:
    // rules(40) gives the 39 listed for Beta.
    QByteArray xml = "<HART><HART_Variables>";
    for (int k = 1; k <= n; ++k) {
        xml += QStringLiteral("<row Enable=\"%1\" Device_Address=\"0x%2\" Preamble_Count=\"5\" "
                              "Var_Cmd_Type=\"Command\" Var_Cmd_Number=\"3\" Cmd_Params=\"AAAA\" "
                              "Position=\"%3\" Swap=\"N\" ConvInt=\"N\" Var_Operation=\"None\" "
                              "TimeOut=\"500\" Mnemonic=\"M%4\"/>")
                   .arg(k == 2 ? "N" : "Y")
                   .arg(k, 10, 16, QLatin1Char('0'))
                   .arg(firstPosition + 10 * (k - 1))
                   .arg(k)
                   .toUtf8();
    }
    return xml + "</HART_Variables></HART>";
}

// Writes bin/ only when both XML files compile, since && stops at the first failure.
bool build(const QString& folder) {
    ConfigurationImage image;
    return image.Compile_Banks(folder + "/ParGen.xml", folder + "/HART_Variables.xml") &&
           image.writeBanks(folder + "/bin");
}

// English is the built-in default set; any other language is read over it from LanguageDir, so
// Deutsch reads Deutsch.lng.
LangTexts shippedTexts(const QString& language) {
    LangTexts texts;
    texts.Set_Default_Texts();
    if (language != QLatin1String("English"))
        texts.Read_Language_File(LanguageDir + "/" + language + ".lng");
    return texts;
}

// Replaces the placeholders literally rather than with QString::arg, so a missing b removes %2
// from the text.
QString fill(QString text, const QString& a, const QString& b = QString()) {
    return text.replace(QLatin1String("%1"), a).replace(QLatin1String("%2"), b);
}

// Drops every whitespace character, because pdfPages runs texts together and their spacing cannot
// be compared.
QString bare(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Escapes &, <, > and ", so Names[3] must appear as gamma &amp;amp; %1 to prove it was not taken
// as markup.
QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// Runs each data-driven test once in English and once in German.
void languages() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("Deutsch") << "Deutsch";
}

} // namespace

// alpha: not built, no fault. Beta: built and matching, 40 rows. delta: ParGen.xml not
// well-formed. gamma: built, then a row and the tunneling port changed (a fault).
void TestPlantDossier::initTestCase() {
    // Without a temporary folder, none of the files below can be written.
    QVERIFY(m_dir.isValid());
    const QString p = projects() + "/";
    QVERIFY(TestFiles::write(p + "alpha/ParGen.xml", parGen(1, "st-a")));
    QVERIFY(TestFiles::write(p + "alpha/HART_Variables.xml", rules(3)));
    QVERIFY(TestFiles::write(p + "Beta/ParGen.xml", parGen(2, "st-b")));
    QVERIFY(TestFiles::write(p + "Beta/HART_Variables.xml", rules(40)));
    QVERIFY(build(p + "Beta"));
    // An unclosed root element, so ParGen.xml cannot be parsed at all.
    QVERIFY(TestFiles::write(p + "delta/ParGen.xml", "<Par_Gen>"));
    QVERIFY(TestFiles::write(p + "delta/HART_Variables.xml", rules(2)));
    // The folder's name holds an entity and a placeholder as literal characters.
    const QString gamma = p + Names[3];
    QVERIFY(TestFiles::write(gamma + "/ParGen.xml", parGen(4, "st-g")));
    QVERIFY(TestFiles::write(gamma + "/HART_Variables.xml", rules(3)));
    // Built first, then both sources rewritten: port 0 instead of 2000 and Positions moved from
    // 10, 20, 30 to 12, 22, 32, so bin/ no longer matches them.
    QVERIFY(build(gamma));
    QVERIFY(TestFiles::write(gamma + "/ParGen.xml", parGen(4, "st-g", 0)));
    QVERIFY(TestFiles::write(gamma + "/HART_Variables.xml", rules(3, 12)));
}

void TestPlantDossier::html_data() {
    languages();
}

// One row per configuration with the three states of bin/ and the faults, the contents as links
// to sections in the same order, each section the configuration's sheet; all in one language.
void TestPlantDossier::html() {
    QFETCH(QString, language);
    const LangTexts t = shippedTexts(language);
    // The second option, plant, is the name that appears in the title after the text 1106.
    const QString page =
        QString::fromUtf8(PlantDossier(projects(), t, {language, QStringLiteral("plant")}).html());
    // The lang attribute follows the language: en for English, de for German.
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">")
                                .arg(language == "English" ? "en" : "de")));
    QVERIFY(page.contains("<title>" + esc(t[1106]) + ": plant</title>"));
    // The projects folder by its own name, never by its path.
    QVERIFY(page.contains("<td>" + esc(t[1107]) + "</td><td>PROJECTS</td>"));
    // The native path of the temporary folder must not leak into the page.
    QVERIFY(!page.contains(QDir::toNativeSeparators(m_dir.path())));

    // The unread message with %1 as the file and %2 dropped.
    const QString unread = fill(t[1120], "ParGen.xml", QString());
    // Expected cells after each link, in Names order: station, address, enabled rows, state text,
    // fault text. delta's address cannot be read, so it shows en dashes, and its row ends at the
    // message, which is matched as a prefix.
    const QStringList rows{"<td>st-a</td><td>10.1.2.1</td><td>2</td><td>" + esc(t[1115]) +
                               "</td><td>" + esc(t[1117]) + "</td></tr>",
                           "<td>st-b</td><td>10.1.2.2</td><td>39</td><td>" + esc(t[1114]) +
                               "</td><td>" + esc(t[1117]) + "</td></tr>",
                           "<td>\u2013</td><td>\u2013</td><td>1</td><td>" + esc(t[1115]) +
                               "</td><td>" + esc(unread),
                           "<td>st-g</td><td>10.1.2.4</td><td>2</td><td>" + esc(t[1116]) +
                               "</td><td>" + esc(t[895]) + "</td></tr>"};
    // Each row is searched from the previous hit, so the rows must follow the summary heading in
    // Names order.
    qsizetype at = page.indexOf("<h2>" + esc(t[1109]) + "</h2>");
    QVERIFY(at > 0);
    for (int i = 0; i < Names.size(); ++i) {
        const QString link =
            QStringLiteral("<a href=\"#configuration-%1\">%2</a>").arg(i + 1).arg(esc(Names[i]));
        // Section anchors are numbered from 1 by position in the list, so alpha is
        // configuration-1.
        const qsizetype row = page.indexOf("<tr><td>" + link + "</td>" + rows[i], at);
        QVERIFY2(row > at, qPrintable(rows[i]));
        at = row;
    }
    // The contents heading must come after the last summary row.
    QVERIFY(page.indexOf("<h2 class=\"page\">" + esc(t[1110]) + "</h2>") > at);
    for (int i = 0; i < Names.size(); ++i) {
        const QString link =
            QStringLiteral("<a href=\"#configuration-%1\">%2</a>").arg(i + 1).arg(esc(Names[i]));
        // at moves only to each contents entry, so entries must keep their order, and each section
        // must lie somewhere after its own entry.
        const qsizetype entry = page.indexOf("<tr><td>" + link + "</td></tr>", at);
        const qsizetype section =
            page.indexOf(QStringLiteral("<section id=\"configuration-%1\">\n<h1>%2: %3</h1>")
                             .arg(i + 1)
                             .arg(esc(t[25]), esc(Names[i])),
                         at);
        QVERIFY2(entry > at && section > entry, qPrintable(Names[i]));
        at = entry;
    }
    // What can be shown of a configuration whose ParGen.xml cannot be read.
    const QString delta = page.section(QStringLiteral("<section id=\"configuration-3\">"), 1)
                              .section(QStringLiteral("</section>"), 0, 0);
    QVERIFY(delta.contains("<p class=\"line\">" + esc(unread)));
    // Its variables are still listed from HART_Variables.xml.
    QVERIFY(delta.contains(QLatin1String("<td>M1</td></tr>")));
    // Exactly as many SVG openings as there are configurations.
    QCOMPARE(page.count(QStringLiteral("<svg ")), 4);
    QVERIFY(!page.contains(esc(Password)));

    // The dossier's own texts: none left in English in another language.
    const LangTexts english = shippedTexts(QStringLiteral("English"));
    // Text 1118 is not required to appear, but in German its English form must still be absent.
    for (int i = 1106; i <= 1118; ++i) {
        if (i != 1118)
            QVERIFY2(page.contains(">" + esc(t[i]) + "<"), qPrintable(t[i]));
        if (language != QLatin1String("English"))
            QVERIFY2(!page.contains(">" + esc(english[i]) + "<"), qPrintable(english[i]));
    }
    // In German, no English fragment of the unread message may remain.
    if (language != QLatin1String("English"))
        QVERIFY(!page.contains(QLatin1String("cannot be read")));
}

void TestPlantDossier::pdf_data() {
    languages();
}

// Every page is numbered through in the dossier's language and says whose it is: the front
// pages the projects folder's, a section's pages its configuration's, "continued" after the
// first. Each section starts on a page of its own, and the contents give those very pages.
void TestPlantDossier::pdf() {
    QFETCH(QString, language);
    const LangTexts t = shippedTexts(language);
    const QStringList pages =
        PdfText::pdfPages(PlantDossier(projects(), t, {language, QStringLiteral("plant")}).pdf());
    // The page count is printed when the check fails.
    QVERIFY2(pages.size() > 10, qPrintable(QString::number(pages.size())));
    QList<int> starts;
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY(!pages[i].contains(Password));
        // Page numbers are 1-based and collected in page order, one per section heading found at
        // the top of a page.
        if (bare(pages[i]).startsWith(bare(t[25] + ":")))
            starts << i + 1;
    }
    QCOMPARE(starts.size(), Names.size());
    for (int i = 0; i < pages.size(); ++i) {
        // Finds the last section that starts at or before this page; -1 means the page comes
        // before any section.
        int section = int(starts.size()) - 1;
        while (section >= 0 && starts[section] > i + 1)
            --section;
        QString whose = t[1106] + ": PROJECTS";
        // A section's first page names the configuration alone; its later pages add text 1172
        // after the name.
        if (section >= 0)
            whose = starts[section] == i + 1 ? Names[section] : Names[section] + " " + t[1172];
        // For the first page of a 12-page dossier in English this is t[1106] followed by ":
        // PROJECTS - " and text 98 filled with 1 and 12.
        const QString footer =
            whose + " - " + fill(t[98], QString::number(i + 1), QString::number(pages.size()));
        QVERIFY2(pages[i].endsWith(footer), qPrintable(pages[i].right(60) + " / " + footer));
    }
    QVERIFY(pages[0].startsWith(t[1106]));
    for (int state : {1114, 1115, 1116})
        QVERIFY2(bare(pages[0]).contains(bare(t[state])), qPrintable(t[state]));

    int contents = 0;
    // The contents page is found by its heading and column titles run together without spaces.
    while (contents < pages.size() &&
           !bare(pages[contents]).startsWith(bare(t[1110] + t[29] + t[1119])))
        ++contents;
    QVERIFY(contents < pages.size());
    QList<int> listed;
    qsizetype at = 0;
    const QString list = bare(pages[contents]);
    for (const QString& name : Names) {
        // The name is escaped because it holds & and %, and the digits after it are its page;
        // searching from the previous match makes the listed order count too.
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(bare(name)) + "(\\d+)").match(list, at);
        QVERIFY2(m.hasMatch(), qPrintable(name));
        listed << m.captured(1).toInt();
        at = m.capturedEnd();
    }
    // The contents must list exactly the pages on which the sections start.
    QCOMPARE(listed, starts);
    // A section's first page starts with its heading, then a column title and the name again.
    for (int i = 0; i < Names.size(); ++i)
        QVERIFY2(
            bare(pages[starts[i] - 1]).startsWith(bare(t[25] + ": " + Names[i] + t[29] + Names[i])),
            qPrintable(pages[starts[i] - 1].left(80)));
}

void TestPlantDossier::command_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // the start of stderr, %1 for the file
    QTest::addColumn<QString>("file");    // within the temporary folder
    QTest::addColumn<QString>("part");    // of the dossier written
    // Exit code 2 marks wrong usage and 1 a failure while running, as the rows below show.
    const QString usage = "usage: quorvin-cli plant-report PROJECTS_DIR OUT [--language FILE]\n";
    QTest::newRow("pdf") << QStringList{"PROJECTS", "out.pdf"} << 0 << ""
                         << ""
                         << "%PDF-";
    QTest::newRow("html in German")
        << QStringList{"PROJECTS", "out.html", "--language", LanguageDir + "/Deutsch.lng"} << 0
        << ""
        << ""
        << "<h1>Anlagendokumentation</h1>";
    // An upper-case suffix is accepted, and the empty folder made in command yields a dossier that
    // says it holds no configurations.
    QTest::newRow("no configurations") << QStringList{"empty", "out.HTML"} << 0 << ""
                                       << ""
                                       << "No configurations in this folder.";
    QTest::newRow("other suffix") << QStringList{"PROJECTS", "out.txt"} << 2
                                  << "quorvin-cli: %1: OUT ends in .pdf or .html\n" + usage
                                  << "out.txt"
                                  << "";
    // Only the program's prefix is checked for an unknown option.
    QTest::newRow("no secrets") << QStringList{"PROJECTS", "out.pdf", "--show-secrets"} << 2
                                << "quorvin-cli: "
                                << ""
                                << "";
    QTest::newRow("one argument") << QStringList{"PROJECTS"} << 2 << usage << ""
                                  << "";
    QTest::newRow("missing folder")
        << QStringList{"missing", "out.pdf"} << 1 << "quorvin-cli: %1: no such folder\n"
        << "missing"
        << "";
    // The relative name is placed in the temporary folder by command, so the file is not there.
    QTest::newRow("missing language file")
        << QStringList{"PROJECTS", "out.pdf", "--language", "Klingon.lng"} << 1
        << "quorvin-cli: %1: No such file or directory\n"
        << "Klingon.lng"
        << "";
    // command creates folder.pdf as a directory, so writing there must fail.
    QTest::newRow("a folder in OUT's place")
        << QStringList{"PROJECTS", "folder.pdf"} << 1 << "quorvin-cli: %1: "
        << "folder.pdf"
        << "";
}

void TestPlantDossier::command() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, file);
    QFETCH(QString, part);
    // mkpath succeeds when the folder already exists, so each row can call it again.
    QVERIFY(QDir().mkpath(m_dir.filePath("empty")));
    QVERIFY(QDir().mkpath(m_dir.filePath("folder.pdf")));
    // Every plain argument becomes a path in m_dir; options and shipped language files stay as
    // given.
    for (QString& arg : args) {
        if (!arg.startsWith(QLatin1String("--")) && !arg.startsWith(LanguageDir))
            arg = QDir::toNativeSeparators(m_dir.filePath(arg));
    }
    // Without a display and with a platform that cannot start here: the command needs neither.
    const CliRun::Options options = CliRun::withoutDisplay();
    const CliRun::Result cli = CliRun::run(QStringList{"plant-report"} + args, options);
    QVERIFY(cli.finished);
    const QString err = cli.errText();
    QCOMPARE(cli.exitCode, exitCode);
    // The message's %1 becomes the file's native path, as the command prints it.
    if (!file.isEmpty())
        message = message.arg(QDir::toNativeSeparators(m_dir.filePath(file)));
    // Only the start of stderr is compared, so rows can leave the rest unchecked.
    QVERIFY2(message.isEmpty() || err.startsWith(message), qPrintable(err));
    if (exitCode == 0) {
        QCOMPARE(err, QString());
        const QByteArray written = TestFiles::read(args.at(1));
        QVERIFY2(written.contains(part.toUtf8()), qPrintable(part));
        // Removed so that a later failing row using the same name can check that nothing was
        // written.
        QFile::remove(args.at(1));
    } else if (args.size() > 1 && !args.at(1).endsWith(QLatin1String("folder.pdf"))) {
        QVERIFY(!QFileInfo::exists(args.at(1)));
    }
}

// A configuration folder whose name is not valid UTF-8 cannot be opened: it is listed in the
// summary with its name escaped and why, not left out.
void TestPlantDossier::nameNotUtf8IsListed() {
#ifdef Q_OS_WIN
    // Names there are always valid UTF-16, so there is nothing to test.
    QSKIP("Windows keeps every file name as UTF-16 text");
#endif
    QTemporaryDir dir;
    // A readable configuration beside the odd one.
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("good/ParGen.xml")), parGen(7, "good")));
    // Removed here: QTemporaryDir cannot remove a name that is no UTF-8.
    struct Remove {
        std::filesystem::path path;
        ~Remove() {
            std::error_code failure;
            std::filesystem::remove(path, failure);
        }
    } odd{std::filesystem::path(QFile::encodeName(dir.path()).toStdString()) / "M\xFCller"};
    std::error_code failure;
    // The error_code form reports a refusal instead of throwing, which leads to the skip.
    std::filesystem::create_directory(odd.path, failure);
    if (failure)
        QSKIP("the file system here takes no names that are not UTF-8");
    const LangTexts texts = shippedTexts(QStringLiteral("English"));
    PlantDossier dossier(dir.path(), texts);
    const QString why = texts[1122];
    const QString html = QString::fromUtf8(dossier.html());
    // Both folders count, though only one can be opened.
    QVERIFY2(html.contains(QStringLiteral("Configurations</td><td>2</td>")), qPrintable(html));
    // The byte is shown as the literal sequence backslash, x, F, C in the name.
    QVERIFY2(html.contains(QStringLiteral("<tr><td>M\\xFCller</td>")), qPrintable(html));
    QVERIFY2(html.contains(why.toHtmlEscaped()), qPrintable(html));
    // Only the good configuration gets a section.
    QCOMPARE(html.count(QStringLiteral("<section ")), 1);
    const QString pdf = PdfText::pdfPages(dossier.pdf()).join(QLatin1Char('|'));
    QVERIFY2(pdf.contains(QStringLiteral("M\\xFCller")), qPrintable(pdf));
    // Only the reason's first 20 characters are sought in the joined pages.
    QVERIFY2(pdf.contains(why.left(20)), qPrintable(pdf));
}

// A configuration without variables takes one page; a name of 130 characters is shortened in
// the footers so that the page number stays, and nothing runs off a page.
void TestPlantDossier::pagesOfEmptyAndLongNamed() {
    QTemporaryDir dir;
    // 6 + 119 + 5 characters make the 130 checked below.
    const QString longName = "Anfang" + QString(119, QLatin1Char('y')) + "Ende!";
    QCOMPARE(longName.size(), 130);
    // Neither folder has HART_Variables.xml, so neither has variables.
    for (const QString& name : {QStringLiteral("empty"), longName})
        QVERIFY(TestFiles::write(dir.filePath(name + "/ParGen.xml"), parGen(9, "st")));
    const LangTexts t = shippedTexts(QStringLiteral("English"));
    const QByteArray pdf = PlantDossier(dir.path(), t, {QStringLiteral("English"), "plant"}).pdf();
    const QStringList pages = PdfText::pdfPages(pdf);
    // The summary and the contents, then one page each, in the order of their names.
    QCOMPARE(pages.size(), 4);
    // The page number stays at the end with the name's tail before it.
    QVERIFY2(pages[2].endsWith(QStringLiteral("yEnde! - page 3 of 4")),
             qPrintable(pages[2].right(60)));
    // The start of the name is kept and an ellipsis between y's shows the middle was cut.
    QVERIFY2(pages[2].contains(QStringLiteral("Anfangy")) &&
                 pages[2].contains(QStringLiteral("y...y")),
             qPrintable(pages[2].right(160)));
    // Names are ordered ignoring case, so Anfang... comes before empty.
    QVERIFY2(pages[3].endsWith(QStringLiteral("empty - page 4 of 4")),
             qPrintable(pages[3].right(60)));
    QVERIFY(!pages.join(QString()).contains(QDir::toNativeSeparators(dir.path())));
    // From here on pdftotext is needed; the macro skips or fails the test when it cannot start.
    PDF_TOOL_OR_SKIP("pdftotext");
    const QList<PdfText::Page> read = PdfText::readerPages(pdf);
    // The reader must see the same four pages.
    QCOMPARE(read.size(), 4);
    // Any word outside the margins is printed as word@x,y on failure.
    for (const PdfText::Page& page : read)
        QVERIFY2(PdfText::outsideTextArea(page).isEmpty(),
                 qPrintable(PdfText::outsideTextArea(page).join(' ')));
}

void TestPlantDossier::duplicatesAreNamed_data() {
    languages();
}

// Two machines built alike list the same address and name: the dossier names each value once,
// with the configurations that use it, right after the summary. A folder without ParGen.xml
// takes no part; the projects of initTestCase share nothing.
void TestPlantDossier::duplicatesAreNamed() {
    QFETCH(QString, language);
    const LangTexts t = shippedTexts(language);
    // Kept outside PROJECTS, so the other tests' configurations are unchanged.
    const QString series = m_dir.filePath(QStringLiteral("SERIES")) + "/";
    QVERIFY(TestFiles::write(series + "Line 1/ParGen.xml", parGen(5, "line")));
    QVERIFY(TestFiles::write(series + "Line 2/ParGen.xml", parGen(5, "line")));
    QVERIFY(TestFiles::write(series + "Line 3/ParGen.xml", parGen(6, "line")));
    // A folder with no ParGen.xml at all.
    QVERIFY(TestFiles::write(series + "Spare/HART_Variables.xml", rules(1)));
    const QString page =
        QString::fromUtf8(PlantDossier(series, t, {language, QStringLiteral("series")}).html());
    const qsizetype summary = page.indexOf("<h2>" + esc(t[1109]) + "</h2>");
    const qsizetype heading = page.indexOf("<h2>" + esc(t[1187]) + "</h2>");
    const qsizetype contents = page.indexOf("<h2 class=\"page\">" + esc(t[1110]) + "</h2>");
    // The duplicates must lie between the summary and the contents.
    QVERIFY(summary > 0 && heading > summary && contents > heading);
    const QString part = page.mid(heading, contents - heading);
    QVERIFY(part.contains(esc(t[1188])));
    for (int i : {1189, 1190, 1191})
        QVERIFY2(part.contains(">" + esc(t[i]) + "<"), qPrintable(t[i]));
    QVERIFY(part.contains("<tr><td>" + esc(t[650]) +
                          "</td><td>10.1.2.5</td><td>Line 1, Line 2</td></tr>"));
    QVERIFY(part.contains("<tr><td>" + esc(t[668]) +
                          "</td><td>line</td><td>Line 1, Line 2, Line 3</td></tr>"));
    // Exactly the two shared values are listed.
    QCOMPARE(part.count(QStringLiteral("<tr><td>")), 2);
    QVERIFY(!part.contains(QLatin1String("Spare")));

    const QStringList pdf =
        PdfText::pdfPages(PlantDossier(series, t, {language, QStringLiteral("series")}).pdf());
    QVERIFY(!pdf.isEmpty());
    // The first PDF page carries the duplicates, compared without spaces.
    QVERIFY(bare(pdf.first()).contains(bare(t[1187])));
    QVERIFY(bare(pdf.first()).contains(bare("Line 1, Line 2, Line 3")));

    // Checks the PROJECTS dossier in the same language, where the duplicates heading must not
    // appear.
    const QString plant =
        QString::fromUtf8(PlantDossier(projects(), t, {language, QStringLiteral("plant")}).html());
    QVERIFY(!plant.contains("<h2>" + esc(t[1187]) + "</h2>"));
}

// Expands to a main that runs every private slot of TestPlantDossier.
QTEST_MAIN(TestPlantDossier)
#include "tst_PlantDossier.moc"
