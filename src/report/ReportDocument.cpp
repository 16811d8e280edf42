/*
 * Turns a ReportDocument's blocks into one HTML page and holds the text helpers it shares with the
 * PDF pages. Every text passes through esc(), which first shows hidden characters visibly and then
 * escapes them, so no text is read as markup; cell() and title() build on it for table cells and
 * column titles. body() writes the blocks in order and opens one div for the landscape page rule
 * at the first turned block. pageHead() and pageEnd() wrap a body, and page() and html() join the
 * three.
 */
#include "report/ReportDocument.h"

#include "common/UComon.h"

#include <QRegularExpression>

namespace {

// Printed on A4; the blocks from a turned one on (the HART variables' wide table) on pages
// turned sideways.
const char* const Style =
    "@page { size: A4; margin: 15mm 18mm 12mm 18mm; }\n"
    "@page turned { size: A4 landscape; }\n"
    "div.turned { page: turned; }\n"
    "body { font-family: 'DejaVu Sans', Verdana, sans-serif; font-size: 9pt; color: #222; }\n"
    "h1 { font-size: 16pt; margin-bottom: 4pt; }\n"
    "h2 { font-size: 12pt; margin-top: 14pt; margin-bottom: 4pt; }\n"
    "h3 { font-size: 10pt; margin-top: 8pt; margin-bottom: 2pt; }\n"
    "h2.page { break-before: page; }\n"
    "table { border-collapse: collapse; width: 100%; }\n"
    "td, th { border: 1px solid #999; padding: 2px 4px; vertical-align: top; }\n"
    "th { background-color: #e4e4e4; text-align: left; font-weight: bold; }\n"
    "thead { display: table-header-group; }\n"
    "tr { break-inside: avoid; page-break-inside: avoid; }\n"
    "table.small { font-size: 7pt; }\n"
    "td.hex { word-break: break-all; font-family: 'DejaVu Sans Mono', monospace; }\n"
    "tr.disabled td { background-color: #e8e8e8; color: #777; }\n"
    "tr.shared td { background-color: #fc9272; }\n"
    "span.word { white-space: nowrap; }\n"
    "p.line { margin: 1pt 0; }\n"
    "p.note { color: #555; }\n";

// Every text of the HTML page: shown visibly, then escaped.
QString esc(const QString& text) {
    // The order matters: visible() first writes hidden characters as "<U+XXXX>", and the escaping
    // then makes those angle brackets text.
    return ReportDocument::visible(text).toHtmlEscaped();
}

// A column title that breaks only between its words, also where a browser would break after
// "/" or "-": "Var/Cmd Number" -> <span class="word">Var/Cmd</span> Number
QString title(const QString& text) {
    // Matches "-", "/" or U+2010 followed by any character, so "A/B" is wrapped in a span but "A/"
    // is not.
    static const QRegularExpression breaksInside(QStringLiteral("[-/\\x{2010}]."));
    // Each word is escaped on its own, so only the span tags are markup.
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        word = word.contains(breaksInside)
                   ? QStringLiteral("<span class=\"word\">%1</span>").arg(esc(word))
                   : esc(word);
    }
    return words.join(QLatin1Char(' '));
}

// A cell's text: its line breaks and line separators as line breaks.
QString cell(const QString& text) {
    QString h = esc(text);
    // CRLF is replaced first so that it gives one break, not two.
    h.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    for (const QChar breaks : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator),
                               QChar(QChar::ParagraphSeparator)})
        h.replace(breaks, QLatin1String("<br>"));
    return h;
}

QString table(const ReportTable& t) {
    QString h = t.small ? QStringLiteral("<table class=\"small\">\n") : QStringLiteral("<table>\n");
    // A colgroup is written only when at least one column has a fixed share; the other columns get
    // a bare col and are sized by their content.
    bool fixed = false;
    for (const ReportTable::Column& c : t.columns)
        fixed = fixed || c.percent > 0;
    if (fixed) {
        h += QStringLiteral("<colgroup>");
        for (const ReportTable::Column& c : t.columns)
            h += c.percent > 0 ? QStringLiteral("<col style=\"width: %1%\">").arg(c.percent)
                               : QStringLiteral("<col>");
        h += QStringLiteral("</colgroup>\n");
    }
    if (t.hasHead()) {
        h += QStringLiteral("<thead><tr>");
        for (const ReportTable::Column& c : t.columns)
            h += QStringLiteral("<th>%1</th>").arg(title(c.title));
        h += QStringLiteral("</tr></thead>\n");
    }
    h += QStringLiteral("<tbody>\n");
    const QString markClass =
        t.mark == ReportTable::Disabled ? QStringLiteral("disabled") : QStringLiteral("shared");
    for (int r = 0; r < t.rows.size(); ++r) {
        // marked and links may be shorter than rows; value() gives false or an empty string for
        // the missing entries.
        h += t.marked.value(r) ? QStringLiteral("<tr class=\"%1\">").arg(markClass)
                               : QStringLiteral("<tr>");
        const QStringList& cells = t.rows.at(r);
        const QString link = t.links.value(r);
        for (int c = 0; c < cells.size(); ++c) {
            QString text = cell(cells.at(c));
            // Only the first cell carries the link, and the id is escaped as well.
            if (c == 0 && !link.isEmpty())
                text = QStringLiteral("<a href=\"#%1\">%2</a>").arg(esc(link), text);
            // columns.value(c) gives a default column for cells beyond the columns, so those cells
            // are written plain.
            h += t.columns.value(c).breakAnywhere
                     ? QStringLiteral("<td class=\"hex\">%1</td>").arg(text)
                     : QStringLiteral("<td>%1</td>").arg(text);
        }
        h += QStringLiteral("</tr>\n");
    }
    return h + QStringLiteral("</tbody>\n</table>\n");
}

} // namespace

QString ReportDocument::visible(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (UComon::isHiddenCharacter(c.unicode()))
            out += QStringLiteral("<U+%1>").arg(
                QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else
            out += c;
    }
    return out;
}

QString ReportDocument::fill(const QString& text, const QStringList& values) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // A "%" at the end, or one followed by a digit of 0 or above values.size(), is copied as
        // it stands: fill("%3 %", {"a"}) -> "%3 %". Only one digit is read, so "%12" gives the
        // first value, then "2".
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size()) {
            const int n = text.at(i + 1).digitValue();
            if (n >= 1 && n <= values.size()) {
                out += values.at(n - 1);
                ++i;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

bool ReportTable::hasHead() const {
    // A head row exists as soon as any column has a title.
    for (const Column& c : columns) {
        if (!c.title.isEmpty())
            return true;
    }
    return false;
}

void ReportTable::addRow(const QStringList& cells, bool isMarked) {
    // rows and marked grow together, so marked stays aligned with rows.
    rows << cells;
    marked << isMarked;
}

void ReportDocument::add(ReportBlock::Kind kind, const QString& text, bool newPage) {
    ReportBlock block;
    block.kind = kind;
    block.text = text;
    block.newPage = newPage;
    blocks << block;
}

void ReportDocument::addTable(const ReportTable& table) {
    ReportBlock block;
    block.kind = ReportBlock::Table;
    block.table = table;
    blocks << block;
}

QByteArray ReportDocument::html(const QString& picture) const {
    return page(language, title, body(picture));
}

QString ReportDocument::body(const QString& picture) const {
    QString body;
    bool turned = false;
    for (const ReportBlock& b : blocks) {
        // The div opens at the first landscape block and closes after the last block, so every
        // block after a turned one is turned too, as in the PDF layout.
        if (b.landscape && !turned) {
            body += QStringLiteral("<div class=\"turned\">\n");
            turned = true;
        }
        switch (b.kind) {
        case ReportBlock::Title:
            body += QStringLiteral("<h1>%1</h1>\n").arg(esc(b.text));
            break;
        case ReportBlock::Heading:
            // In HTML, only a Heading honours newPage, through the page class; the other kinds
            // ignore it.
            body += (b.newPage ? QStringLiteral("<h2 class=\"page\">%1</h2>\n")
                               : QStringLiteral("<h2>%1</h2>\n"))
                        .arg(esc(b.text));
            break;
        case ReportBlock::Subheading:
            body += QStringLiteral("<h3>%1</h3>\n").arg(esc(b.text));
            break;
        case ReportBlock::Paragraph:
            body += QStringLiteral("<p class=\"line\">%1</p>\n").arg(esc(b.text));
            break;
        case ReportBlock::Note:
            body += QStringLiteral("<p class=\"note\">%1</p>\n").arg(esc(b.text));
            break;
        case ReportBlock::Table:
            body += table(b.table);
            break;
        case ReportBlock::Picture:
            // The picture is inserted unescaped, because it is the SVG markup itself.
            body += QStringLiteral("<p>%1</p>\n").arg(picture);
            break;
        }
    }
    if (turned)
        body += QStringLiteral("</div>\n");
    return body;
}

QByteArray ReportDocument::page(const QString& language, const QString& title, const QString& body,
                                const QString& style) {
    return pageHead(language, title, style) + body.toUtf8() + pageEnd();
}

QByteArray ReportDocument::pageHead(const QString& language, const QString& title,
                                    const QString& style) {
    // One pass over the template: what is put in is never read again.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>%2</title>\n<style>\n%3</style>\n</head>\n<body>\n")
        .arg(esc(language), esc(title), QLatin1String(Style) + style)
        .toUtf8();
}

QByteArray ReportDocument::pageEnd() {
    return QByteArrayLiteral("</body>\n</html>\n");
}
