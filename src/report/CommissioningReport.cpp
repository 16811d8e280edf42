#include "report/CommissioningReport.h"

#include "common/Constants.h"
#include "common/SafeSave.h"
#include "gsdml/UProfinetXML.h"
#include "hart/HartVariableFile.h"
#include "image/BankLayout.h"
#include "image/ImageReadBack.h"
#include "report/DataAreaPicture.h"
#include "texts/ULanguage.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int PictureObject = QTextFormat::UserObject + 1;
// Where the PDF's picture goes: a paragraph whose text carries this anchor. Values are escaped,
// so none can carry an anchor, whatever its text.
const QString PictureAnchor = QStringLiteral("data-area-picture");
const QString PicturePlace = QStringLiteral("<a name=\"%1\">[[%1]]</a>").arg(PictureAnchor);
const QString FontFamily = QStringLiteral("DejaVu Sans");

QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// The data-area picture as an object of the text document, drawn as vector graphics into the
// PDF and as wide as the text.
class PictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit PictureHandler(const DataAreaPicture& picture) : m_picture(picture) {}

    QSizeF intrinsicSize(QTextDocument* doc, int, const QTextFormat&) override {
        const QSizeF natural = DataAreaPicture::size();
        const QSizeF page = doc->pageSize();
        if (page.width() <= 0 || page.height() <= 0)
            return natural;
        // As wide as the text, and short enough to share its page with the heading.
        double width = page.width() - 2 * doc->documentMargin();
        double height = width * natural.height() / natural.width();
        if (height > 0.8 * page.height()) {
            height = 0.8 * page.height();
            width = height * natural.width() / natural.height();
        }
        return QSizeF(width, height);
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat&) override {
        m_picture.paint(*painter, rect);
    }

private:
    const DataAreaPicture& m_picture;
};

// The paragraph of PicturePlace in doc with its text selected; null when there is none. Qt
// keeps an anchor's name on its first character only.
QTextCursor picturePlace(QTextDocument& doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlock::iterator first = block.begin();
        if (first.atEnd() || !first.fragment().charFormat().anchorNames().contains(PictureAnchor))
            continue;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        return cursor;
    }
    return QTextCursor();
}

QString row2(const QString& label, const QString& value) {
    return QStringLiteral("<tr><td width=\"35%\">%1</td><td>%2</td></tr>\n")
        .arg(esc(label), esc(value));
}

QString dotted(const ParGenFile& p, ParGenFile::Field first) {
    QStringList octets;
    for (int i = 0; i < 4; ++i)
        octets << p.text(ParGenFile::Field(first + i));
    return octets.join(QLatin1Char('.'));
}

// A two-column table of row2() rows, as wide as the text.
QString valueTable(const QString& rows) {
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" "
                          "border=\"1\">\n") +
           rows + QStringLiteral("</table>\n");
}

QString panel(const QString& caption, const QString& rows) {
    return QStringLiteral("<h3>%1</h3>\n").arg(esc(caption)) + valueTable(rows);
}

// The positions of the data area that rules write to, shared ones shaded.
QString marksTable(const DataAreaPicture& area) {
    QString h = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" "
                               "border=\"1\" class=\"rules\">\n<tr><th>Position</th><th>Rule "
                               "(row: Mnemonic)</th></tr>\n");
    for (const DataAreaPicture::Mark& m : area.marks()) {
        const QString shade = m.shared() ? QStringLiteral(" bgcolor=\"#fc9272\"") : QString();
        h += QStringLiteral("<tr><td%1>%2</td><td%1>%3</td></tr>\n")
                 .arg(shade)
                 .arg(m.position)
                 .arg(esc(m.label()) + (m.shared()
                                            ? QStringLiteral(" (used %1 times)").arg(m.rows.size())
                                            : QString()));
    }
    return h + QStringLiteral("</table>\n");
}

// Row n of the rules table, Enable to Mnemonic.
QString ruleRow(int n, const HartVariableRow& r) {
    QString h = r.enable ? QStringLiteral("<tr>")
                         : QStringLiteral("<tr class=\"disabled\" bgcolor=\"#e8e8e8\">");
    h += QStringLiteral("<td>%1</td>").arg(n);
    for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c) {
        QString text = r.text(c);
        if (c == HartVariableTable::ColEnable)
            text = r.enable ? QStringLiteral("Y") : QStringLiteral("N");
        h += c == HartVariableTable::ColParams
                 ? QStringLiteral("<td class=\"hex\">%1</td>").arg(esc(text))
                 : QStringLiteral("<td>%1</td>").arg(esc(text));
    }
    return h + QStringLiteral("</tr>\n");
}

// The rules table's head: N, then the attribute names, which may break after each "_".
QString rulesTableHead() {
    QString h = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" "
                               "border=\"1\" class=\"rules\">\n<thead><tr><th width=\"4%\">N</th>");
    // Column widths in percent, Enable to Mnemonic.
    const int widths[] = {4, 14, 6, 9, 6, 17, 6, 4, 5, 7, 8, 10};
    for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c)
        h += QStringLiteral("<th width=\"%1%\">%2</th>")
                 .arg(widths[c - HartVariableTable::ColEnable])
                 .arg(esc(HartVariableTable::attributeName(c))
                          .replace(QLatin1Char('_'), QStringLiteral("_&#8203;")));
    return h + QStringLiteral("</tr></thead>\n");
}

// Lays doc out on pages of the given size and draws them into writer, each with "NAME - page
// N of M" in the footer strip below it.
void paintPages(QPdfWriter& writer, QTextDocument& doc, const QSizeF& page, double footer,
                const QString& name) {
    const int pages = doc.pageCount();
    QPainter painter(&writer);
    QFont small(FontFamily);
    small.setPointSizeF(8);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.translate(0, -page.height() * i);
        doc.drawContents(&painter, QRectF(QPointF(0, page.height() * i), page));
        painter.restore();
        painter.setFont(small);
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(QRectF(0, page.height(), page.width(), footer),
                         int(Qt::AlignBottom | Qt::AlignHCenter),
                         QStringLiteral("%1 - page %2 of %3")
                             .arg(name, QString::number(i + 1), QString::number(pages)));
    }
    painter.end();
}

// Whether the banks in bin are what configDir builds today, with the first 30 differences.
QStringList comparisonLines(const QString& bin, const QString& configDir) {
    QStringList differences;
    const ImageReadBack::Outcome compared =
        ImageReadBack::compareFolders(bin, configDir, differences);
    if (!compared)
        return {QStringLiteral("They cannot be compared with the configuration: ") +
                compared.message()};
    if (differences.isEmpty())
        return {QStringLiteral("They match the configuration.")};
    QStringList lines{QStringLiteral("They do not match the configuration (%1 difference(s), "
                                     "bin/ -> configuration):")
                          .arg(differences.size())};
    lines += differences.mid(0, 30);
    if (differences.size() > 30)
        lines << QStringLiteral("...");
    return lines;
}

// The lines on bin/: built or not, readable, their sizes and the stored checksum, and whether
// they match the configuration.
QStringList bankLines(const QString& configDir) {
    namespace Block = BankLayout::ParameterBlock;
    const QString bin = QDir(configDir).filePath(QStringLiteral("bin"));
    if (!BankDecoder::isBankFolder(bin))
        return {QStringLiteral("No bank files in bin/: the configuration has not been built.")};
    QByteArray bank1, bank2;
    const FileOutcome read = BankDecoder::readBanks(bin, bank1, bank2);
    if (!read)
        return {QStringLiteral("The banks cannot be read: ") + read.message()};
    const quint32 checksum =
        bank1.size() >= Block::Size
            ? quint32(BankLayout::get(bank1.constData(), Block::Checksum, int(sizeof(quint32))))
            : 0;
    return QStringList{QLatin1String(BankLayout::Bank1FileName) +
                           QStringLiteral(": %1 bytes, checksum 0x%2")
                               .arg(bank1.size())
                               .arg(checksum, 8, 16, QLatin1Char('0')),
                       QLatin1String(BankLayout::Bank2FileName) +
                           QStringLiteral(": %1 bytes").arg(bank2.size())} +
           comparisonLines(bin, configDir);
}

const char* const Style =
    "body { font-family: 'DejaVu Sans', Verdana, sans-serif; font-size: 9pt; color: #222; }\n"
    "h1 { font-size: 16pt; margin-bottom: 4pt; }\n"
    "h2 { font-size: 12pt; margin-top: 14pt; margin-bottom: 4pt; }\n"
    "h3 { font-size: 10pt; margin-top: 8pt; margin-bottom: 2pt; }\n"
    "table { border-collapse: collapse; }\n"
    "td, th { border: 1px solid #999; padding: 2px 4px; vertical-align: top; }\n"
    "th { background-color: #e4e4e4; text-align: left; }\n"
    "table.rules { font-size: 7pt; }\n"
    "td.hex { word-break: break-all; font-family: 'DejaVu Sans Mono', monospace; }\n"
    "tr.disabled td { background-color: #e8e8e8; color: #777; }\n"
    "p.note { color: #555; }\n";

} // namespace

FileOutcome CommissioningReport::collect(const QString& configDir, const LangTexts& texts) {
    const QDir dir(configDir);
    if (!dir.exists())
        return FileOutcome::missing(configDir);
    m_name = QFileInfo(QDir::cleanPath(dir.absolutePath())).fileName();
    m_panelCaptions[0] = QStringLiteral("1. ") + texts[406];
    m_panelCaptions[1] = QStringLiteral("2. ") + texts[649];
    m_panelCaptions[2] = QStringLiteral("3. ") + texts[913];

    const FileOutcome parGen =
        ParGenFile::load(dir.filePath(QLatin1String(ParGenFile::FileName)), m_parGen);
    if (!parGen && parGen.what() != FileOutcome::Missing)
        return parGen;
    HartVariableTable table;
    const QString hartPath = dir.filePath(QLatin1String(HartVariableTable::FileName));
    const FileOutcome loaded = HartVariableFile::load(hartPath, table);
    if (!loaded && loaded.what() != FileOutcome::Missing)
        return loaded;
    m_rows.clear();
    for (int r = 1; r <= HartVariableTable::RowCount; ++r)
        m_rows << table.row(r);
    m_gsdmlName = ProfinetXml::fileName(QString(), when.date());
    m_banks = bankLines(configDir);
    return FileOutcome::done();
}

QString CommissioningReport::body(const QString& picture) const {
    return heading() + communicationParameters() + gsdmlFile() + banks() + dataArea(picture) +
           hartRules();
}

QString CommissioningReport::heading() const {
    return QStringLiteral("<h1>Commissioning report</h1>\n") +
           valueTable(
               row2(QStringLiteral("Configuration"), m_name) +
               row2(QStringLiteral("Device"),
                    Quorvin::Software_Code + QStringLiteral(" ") + Quorvin::Converter_Description) +
               row2(QStringLiteral("Date"), when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))) +
               row2(QStringLiteral("Program version"), Quorvin::ProgramVersion));
}

QString CommissioningReport::communicationParameters() const {
    return QStringLiteral("<h2>Communication parameters</h2>\n") + hartMasterPanel() +
           profinetPanel() + webPagesPanel();
}

QString CommissioningReport::hartMasterPanel() const {
    const ParGenFile& p = m_parGen;
    return panel(
        m_panelCaptions[0],
        row2(QStringLiteral("Master address"), p.text(ParGenFile::HART_Master_Address)) +
            row2(QStringLiteral("Retry limit"), p.text(ParGenFile::HART_Master_Retry_Limit)));
}

QString CommissioningReport::profinetPanel() const {
    const ParGenFile& p = m_parGen;
    const QString gateway = dotted(p, ParGenFile::PROFINET_GAT1);
    const QString diagnostic = p.flag(ParGenFile::PROFINET_ENABLE_DIAGNOSTIC)
                                   ? QStringLiteral("enabled, address %1")
                                         .arg(p.text(ParGenFile::PROFINET_DIAGNOSTIC_ADDRESS))
                                   : QStringLiteral("disabled");
    return panel(
        m_panelCaptions[1],
        row2(QStringLiteral("IP address"), dotted(p, ParGenFile::PROFINET_IP1)) +
            row2(QStringLiteral("Subnet mask"), dotted(p, ParGenFile::PROFINET_SM1)) +
            row2(QStringLiteral("Default gateway"),
                 p.flag(ParGenFile::PROFINET_EN_GAT)
                     ? gateway
                     : QStringLiteral("disabled (%1)").arg(gateway)) +
            row2(QStringLiteral("Tunneling port"), p.text(ParGenFile::PROFINET_PORT)) +
            row2(QStringLiteral("Name of station"), p.text(ParGenFile::PROFINET_NAME_STA)) +
            row2(QStringLiteral("Input data bytes"), p.text(ParGenFile::PROFINET_NB_IN)) +
            row2(QStringLiteral("Output data bytes"), p.text(ParGenFile::PROFINET_NB_OUT)) +
            row2(QStringLiteral("Diagnostic"), diagnostic));
}

QString CommissioningReport::webPagesPanel() const {
    const ParGenFile& p = m_parGen;
    return panel(m_panelCaptions[2],
                 row2(QStringLiteral("User"), p.text(ParGenFile::Web_Pages_User)) +
                     row2(QStringLiteral("Password"), p.text(ParGenFile::Web_Pages_Password)));
}

QString CommissioningReport::gsdmlFile() const {
    return QStringLiteral("<h2>PROFINET GSDML file</h2>\n<p>%1</p>\n").arg(esc(m_gsdmlName));
}

QString CommissioningReport::banks() const {
    QString h = QStringLiteral("<h2>Banks in bin/</h2>\n");
    for (const QString& line : m_banks)
        h += QStringLiteral("<p style=\"margin: 1pt 0\">%1</p>\n").arg(esc(line));
    return h;
}

// On a page of its own: the picture, the rules that point outside it and the marked positions.
QString CommissioningReport::dataArea(const QString& picture) const {
    const DataAreaPicture area(m_rows);
    QString h = QStringLiteral("<h2 style=\"page-break-before: always\">PROFINET data area (bytes "
                               "0 to %1)</h2>\n")
                    .arg(DataAreaPicture::Bytes - 1) +
                QStringLiteral("<p>%1</p>\n").arg(picture);
    if (!area.outside().isEmpty())
        h += QStringLiteral("<p class=\"note\">Outside the data area: %1</p>\n")
                 .arg(esc(area.outside().join(QStringLiteral("; "))));
    if (!area.marks().isEmpty())
        h += marksTable(area);
    return h;
}

QString CommissioningReport::hartRules() const {
    QString rows;
    int count = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i) == HartVariableRow())
            continue;
        ++count;
        rows += ruleRow(i + 1, m_rows.at(i));
    }
    QString h = QStringLiteral("<h2 style=\"page-break-before: always\">HART rules</h2>\n");
    if (count == 0)
        return h + QStringLiteral("<p>No HART rules.</p>\n");
    h += QStringLiteral("<p class=\"note\">%1 rule(s); disabled rows are shaded and marked "
                        "N.</p>\n")
             .arg(count);
    return h + rulesTableHead() + rows + QStringLiteral("</table>\n");
}

QByteArray CommissioningReport::html() const {
    const DataAreaPicture area(m_rows);
    const QString page =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Commissioning report: %1</title>\n<style>\n%2</style>\n</head>\n"
                       "<body>\n%3</body>\n</html>\n")
            .arg(esc(m_name), QLatin1String(Style), body(area.svg()));
    return page.toUtf8();
}

QByteArray CommissioningReport::pdf() const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 15, 18, 12), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Commissioning report: ") + m_name);
    writer.setCreator(QStringLiteral("Quorvin ") + Quorvin::ProgramVersion);
    const QRectF paper = writer.pageLayout().paintRectPixels(writer.resolution());
    const double footer = writer.resolution() * 10 / 25.4; // 10 mm for the page number
    const QSizeF page(paper.width(), paper.height() - footer);

    // Everything that shapes the layout is set before the content, so it is laid out once.
    const DataAreaPicture area(m_rows);
    PictureHandler handler(area);
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.documentLayout()->registerHandler(PictureObject, &handler);
    doc.setDocumentMargin(0);
    doc.setPageSize(page);
    QFont font(FontFamily);
    font.setPointSizeF(8.5);
    doc.setDefaultFont(font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(wrap);
    doc.setDefaultStyleSheet(QLatin1String(Style));
    doc.setHtml(body(PicturePlace));
    QTextCursor at = picturePlace(doc);
    if (!at.isNull()) {
        QTextCharFormat object;
        object.setObjectType(PictureObject);
        at.insertText(QString(QChar::ObjectReplacementCharacter), object);
    }

    paintPages(writer, doc, page, footer, m_name);
    buffer.close();
    return buffer.data();
}

bool CommissioningReport::isReportFile(const QString& out) {
    const QString suffix = QFileInfo(out).suffix().toLower();
    return suffix == QLatin1String("pdf") || suffix == QLatin1String("html") ||
           suffix == QLatin1String("htm");
}

FileOutcome CommissioningReport::write(const QString& configDir, const QString& out,
                                       const LangTexts& texts) {
    if (!isReportFile(out))
        return FileOutcome::cannotWrite(out, 0,
                                        QStringLiteral("the report is written as .pdf or .html"));
    CommissioningReport report;
    const FileOutcome collected = report.collect(configDir, texts);
    if (!collected)
        return collected;
    const bool pdf = QFileInfo(out).suffix().toLower() == QLatin1String("pdf");
    return SafeSave::write(out, pdf ? report.pdf() : report.html());
}

#include "CommissioningReport.moc"
