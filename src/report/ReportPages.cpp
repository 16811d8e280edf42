#include "report/ReportPages.h"

#include "common/Constants.h"
#include "report/DataAreaPicture.h"
#include "report/ReportDocument.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QThread>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const QString Family = QStringLiteral("DejaVu Sans");
const QString MonoFamily = QStringLiteral("DejaVu Sans Mono");
const QColor Ink(34, 34, 34);
const QColor NoteInk(85, 85, 85);
const QColor DisabledInk(119, 119, 119);
const QColor HeadFill(228, 228, 228);
const QColor DisabledFill(232, 232, 232);
const QColor SharedFill(252, 146, 114);
const QColor Border(153, 153, 153);
const QColor FooterInk(90, 90, 90);

// Sizes in points.
constexpr double BodySize = 8.5;
constexpr double SmallSize = 7;
constexpr double FooterSize = 8;
constexpr double FooterHeight = 10 * 72 / 25.4; // 10 mm
constexpr double CellPadX = 2.5;
constexpr double CellPadY = 1.2;
constexpr double BorderWidth = 0.5;
// The least width of a column, in digits: of hexadecimal text, so that 250 bytes fit on a page;
// of any other text, beyond which a long word breaks where it must.
constexpr int BreakAnywhereLeastDigits = 24;
constexpr int WordLeastDigits = 16;

struct Spacing {
    double before = 0;
    double after = 0;
};

Spacing spacing(ReportBlock::Kind kind) {
    switch (kind) {
    case ReportBlock::Title:
        return {0, 6};
    case ReportBlock::Heading:
        return {12, 4};
    case ReportBlock::Subheading:
        return {8, 3};
    case ReportBlock::Paragraph:
        return {0, 1.5};
    case ReportBlock::Note:
        return {3, 3};
    case ReportBlock::Table:
        return {0, 4};
    case ReportBlock::Picture:
        return {2, 6};
    }
    return {};
}

QFont font(const QString& family, double points, bool bold = false) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Glyphs one by one, never a ligature ("fi" as one glyph) that the text layer would give
    // back as U+FB01 instead of the letters typed.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Lines laid out from (0, 0) within width; height is where the last line ends.
struct TextBox {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
};

TextBox layoutText(const QString& text, const QFont& f, QPaintDevice* device, double width,
                   QTextOption::WrapMode wrap) {
    TextBox box;
    // A line break of the text starts a new line of the box.
    QString lines = ReportDocument::visible(text);
    lines.replace(QLatin1String("\r\n"), QString(QChar(QChar::LineSeparator)));
    for (const QChar breaks : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::ParagraphSeparator)})
        lines.replace(breaks, QChar(QChar::LineSeparator));
    box.layout = std::make_unique<QTextLayout>(lines, f, device);
    QTextOption option;
    option.setWrapMode(wrap);
    box.layout->setTextOption(option);
    box.layout->setCacheEnabled(true);
    box.layout->beginLayout();
    for (QTextLine line = box.layout->createLine(); line.isValid();
         line = box.layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, box.height));
        box.height += line.height();
    }
    box.layout->endLayout();
    return box;
}

// A column title in lines of whole words, so that it never breaks inside one, also not after
// "/" or "-": "Var/Cmd Number" at the width of "Number" -> "Var/Cmd", "Number".
QString titleLines(const QString& title, const QFontMetricsF& metrics, double width) {
    const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    for (const QString& word : words) {
        if (!lines.isEmpty() &&
            metrics.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= width)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    return lines.join(QChar(QChar::LineSeparator));
}

double widestWord(const QString& text, const QFontMetricsF& metrics) {
    double widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// The widths of a table's columns within width. Fixed columns take their share; the others
// are sized by their content: each gets what its longest text needs when that is no more than
// an even share of what is left (narrow columns first), the rest share what remains evenly,
// each at least as wide as its widest word (or a few digits, for text that may break anywhere).
std::vector<double> columnWidths(const std::vector<double>& least, const std::vector<double>& need,
                                 const std::vector<double>& fixed, double width) {
    const size_t n = need.size();
    std::vector<double> widths(n, 0);
    double left = width;
    std::vector<size_t> open;
    for (size_t c = 0; c < n; ++c) {
        if (fixed[c] > 0) {
            widths[c] = fixed[c];
            left -= fixed[c];
        } else {
            open.push_back(c);
        }
    }
    std::sort(open.begin(), open.end(), [&](size_t a, size_t b) { return need[a] < need[b]; });
    size_t first = 0;
    while (first < open.size() && need[open[first]] <= left / double(open.size() - first)) {
        widths[open[first]] = need[open[first]];
        left -= need[open[first]];
        ++first;
    }
    std::vector<size_t> rest(open.begin() + long(first), open.end());
    for (bool raised = true; raised && !rest.empty();) {
        raised = false;
        const double share = left / double(rest.size());
        for (auto it = rest.begin(); it != rest.end(); ++it) {
            if (least[*it] > share) {
                widths[*it] = least[*it];
                left -= least[*it];
                rest.erase(it);
                raised = true;
                break;
            }
        }
    }
    for (size_t c : rest)
        widths[c] = std::max(0.0, left / double(rest.size()));
    // What is left over is spread by need; when even the least widths do not fit, all shrink
    // alike and their text breaks where it must.
    double taken = 0, room = width;
    for (size_t c = 0; c < n; ++c) {
        if (fixed[c] > 0)
            room -= widths[c];
        else
            taken += widths[c];
    }
    if (taken > 0 && std::abs(taken - room) > 1e-6) {
        for (size_t c : open)
            widths[c] *= room / taken;
    }
    return widths;
}

// Something laid out once and placed on a page: text, a table row or the picture.
struct Item {
    enum Kind { Text, Row, Picture };
    Kind kind = Text;
    double height = 0;
    double width = 0;
    QColor ink = Ink;
    QColor fill; // of a row; invalid: none
    TextBox text;
    struct Cell {
        TextBox text;
        double x = 0;
        double width = 0;
    };
    std::vector<Cell> cells;
};

// An item at y on its page; of a row taller than a page, the part of its text from from to to
// (in the row's text, below its padding); to < 0: the whole item.
struct Placed {
    size_t item;
    double y;
    double from = 0;
    double to = -1;
};

struct Page {
    bool landscape = false;
    std::vector<Placed> placed;
};

// The layout of one document: items, then pages of placed items.
class Layout {
public:
    Layout(const ReportDocument& doc, QPdfWriter& writer, const ReportPdf& pdf);

    std::vector<Item> items;
    std::vector<Page> pages;
    QSizeF portrait, landscape; // text area of a page, footer strip excluded

private:
    // The items of one block (a table: its head row first when it has one).
    struct BlockItems {
        size_t first = 0;
        size_t count = 0;
        bool hasHead = false;
    };
    BlockItems layoutBlock(const ReportBlock& block, QSizeF area);
    void layoutTable(const ReportTable& table, double width);
    // What must fit below a heading at index b for it to stay where it is: itself and the first
    // piece of what follows.
    double keepTogether(size_t b) const;
    void newPage(bool turned);
    // Places an item below the last, on a new page when it does not fit and the page holds
    // something; put() places it where the last ended.
    void place(size_t item, double spaceBefore, double spaceAfter);
    void put(size_t item);
    // Places row i, taller than a page, in parts from where the last item ended, each part
    // under the head row (head: none when past the items) and marked.
    void split(size_t i, size_t head, double top);
    // The end of the part of row that starts at from and may reach limit: where no line of any
    // cell is cut.
    static double cutAt(const Item& row, double from, double limit);

    QPaintDevice* m_device;
    double m_dpi;
    std::vector<BlockItems> m_blocks;
    const ReportDocument& m_doc;
    double m_y = 0;
    size_t m_continues = 0; // the marks of a split row: text items
    size_t m_continued = 0;

    double px(double points) const { return points * m_dpi / 72.0; }
    double height() const {
        return pages.back().landscape ? landscape.height() : portrait.height();
    }
};

Layout::Layout(const ReportDocument& doc, QPdfWriter& writer, const ReportPdf& pdf)
    : m_device(&writer), m_dpi(writer.resolution()), m_doc(doc) {
    QPageLayout layout = writer.pageLayout();
    layout.setOrientation(QPageLayout::Portrait);
    const QRectF upright = layout.paintRectPixels(writer.resolution());
    layout.setOrientation(QPageLayout::Landscape);
    const QRectF turned = layout.paintRectPixels(writer.resolution());
    portrait = QSizeF(upright.width(), upright.height() - px(FooterHeight));
    landscape = QSizeF(turned.width(), turned.height() - px(FooterHeight));

    for (size_t* mark : {&m_continues, &m_continued}) {
        Item item;
        item.ink = NoteInk;
        QFont f = font(Family, SmallSize);
        f.setItalic(true);
        item.text = layoutText(mark == &m_continues ? pdf.continues : pdf.continued, f, m_device,
                               portrait.width(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        item.height = item.text.height + px(CellPadY);
        *mark = items.size();
        items.push_back(std::move(item));
    }

    // Laid out at the width of the page each block will be on.
    bool turn = false;
    for (const ReportBlock& block : doc.blocks) {
        turn = turn || block.landscape;
        m_blocks.push_back(layoutBlock(block, turn ? landscape : portrait));
    }

    pages.push_back(Page());
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const ReportBlock& block = doc.blocks[qsizetype(b)];
        const BlockItems& its = m_blocks[b];
        const Spacing space = spacing(block.kind);
        if (block.newPage && !pages.back().placed.empty())
            newPage(block.landscape || pages.back().landscape);
        else if (block.landscape && !pages.back().landscape)
            pages.back().landscape = true;
        const bool heading = block.kind == ReportBlock::Title ||
                             block.kind == ReportBlock::Heading ||
                             block.kind == ReportBlock::Subheading;
        const double keep = heading ? keepTogether(b) : 0;
        if (heading && m_y > 0 && m_y + keep > height() && keep <= height())
            newPage(pages.back().landscape);
        if (block.kind != ReportBlock::Table) {
            for (size_t i = 0; i < its.count; ++i)
                place(its.first + i, px(space.before), px(space.after));
            continue;
        }
        // A table: its rows, each whole, under the head row on every page. A row too tall for
        // any page goes on over as many as it needs.
        const size_t firstRow = its.first + (its.hasHead ? 1 : 0);
        const size_t end = its.first + its.count;
        if (its.hasHead) {
            const double pair =
                items[its.first].height + (firstRow < end ? items[firstRow].height : 0);
            if (m_y > 0 && m_y + pair > height() && pair <= height())
                newPage(pages.back().landscape);
        }
        const bool fresh = m_y == 0;
        if (its.hasHead)
            put(its.first);
        double top = fresh ? m_y : -1; // where rows begin on a page the table started
        const double headHeight = its.hasHead ? items[its.first].height : 0;
        for (size_t i = firstRow; i < end; ++i) {
            if (items[i].height > height() - headHeight) {
                split(i, its.hasHead ? its.first : items.size(), top);
                top = m_y;
                continue;
            }
            if (m_y > top && m_y + items[i].height > height()) {
                newPage(pages.back().landscape);
                if (its.hasHead)
                    put(its.first);
                top = m_y;
            }
            put(i);
        }
        m_y += px(space.after);
    }
}

void Layout::newPage(bool turned) {
    Page page;
    page.landscape = turned;
    pages.push_back(page);
    m_y = 0;
}

void Layout::place(size_t item, double spaceBefore, double spaceAfter) {
    if (m_y > 0)
        m_y += spaceBefore;
    if (m_y > 0 && m_y + items[item].height > height())
        newPage(pages.back().landscape);
    put(item);
    m_y += spaceAfter;
}

void Layout::put(size_t item) {
    pages.back().placed.push_back({item, m_y});
    m_y += items[item].height;
}

double Layout::cutAt(const Item& row, double from, double limit) {
    double cut = limit;
    for (bool moved = true; moved;) {
        moved = false;
        for (const Item::Cell& cell : row.cells) {
            for (int l = 0; l < cell.text.layout->lineCount(); ++l) {
                const QTextLine line = cell.text.layout->lineAt(l);
                if (line.y() < cut - 1e-6 && line.y() + line.height() > cut + 1e-6 &&
                    line.y() >= from - 1e-6) {
                    cut = line.y();
                    moved = true;
                }
            }
        }
    }
    if (cut > from + 1e-6)
        return cut;
    // A line taller than the room: the first line of each cell goes whole.
    double least = limit;
    for (const Item::Cell& cell : row.cells) {
        for (int l = 0; l < cell.text.layout->lineCount(); ++l) {
            const QTextLine line = cell.text.layout->lineAt(l);
            if (line.y() >= from - 1e-6) {
                least = std::max(least, line.y() + line.height());
                break;
            }
        }
    }
    return least;
}

void Layout::split(size_t i, size_t head, double top) {
    const double pad = px(CellPadY);
    const double text = items[i].height - 2 * pad;
    const double continues = items[m_continues].height;
    const double continued = items[m_continued].height;
    double from = 0;
    while (true) {
        const double mark = from > 0 ? continued : 0;
        const double room = height() - m_y - mark - 2 * pad;
        if (text - from <= room) {
            if (from > 0)
                put(m_continued);
            pages.back().placed.push_back({i, m_y, from, text});
            m_y += text - from + 2 * pad;
            return;
        }
        const double cut = cutAt(items[i], from, from + room - continues);
        // Too little room left on a page that holds more than the row's head: the next.
        if (m_y > top + 1e-6 && cut > from + room - continues + 1e-6) {
            newPage(pages.back().landscape);
            if (head < items.size())
                put(head);
            top = m_y;
            continue;
        }
        if (from > 0)
            put(m_continued);
        pages.back().placed.push_back({i, m_y, from, cut});
        m_y += cut - from + 2 * pad;
        put(m_continues);
        from = cut;
        newPage(pages.back().landscape);
        if (head < items.size())
            put(head);
        top = m_y;
    }
}

double Layout::keepTogether(size_t b) const {
    double total = 0;
    for (; b < m_blocks.size(); ++b) {
        const BlockItems& its = m_blocks[b];
        const ReportBlock::Kind kind = m_doc.blocks[qsizetype(b)].kind;
        const Spacing space = spacing(kind);
        if (its.count == 0)
            continue;
        total += px(space.before) + items[its.first].height;
        if (kind == ReportBlock::Table && its.hasHead && its.count > 1)
            total += items[its.first + 1].height;
        if (kind != ReportBlock::Title && kind != ReportBlock::Heading &&
            kind != ReportBlock::Subheading)
            break;
        total += px(space.after);
    }
    return total;
}

Layout::BlockItems Layout::layoutBlock(const ReportBlock& block, QSizeF area) {
    const double width = area.width();
    BlockItems its;
    its.first = items.size();
    Item item;
    switch (block.kind) {
    case ReportBlock::Title:
        item.text = layoutText(block.text, font(Family, 16, true), m_device, width,
                               QTextOption::WrapAtWordBoundaryOrAnywhere);
        break;
    case ReportBlock::Heading:
        item.text = layoutText(block.text, font(Family, 12, true), m_device, width,
                               QTextOption::WrapAtWordBoundaryOrAnywhere);
        break;
    case ReportBlock::Subheading:
        item.text = layoutText(block.text, font(Family, 10, true), m_device, width,
                               QTextOption::WrapAtWordBoundaryOrAnywhere);
        break;
    case ReportBlock::Paragraph:
    case ReportBlock::Note:
        item.text = layoutText(block.text, font(Family, BodySize), m_device, width,
                               QTextOption::WrapAtWordBoundaryOrAnywhere);
        item.ink = block.kind == ReportBlock::Note ? NoteInk : Ink;
        break;
    case ReportBlock::Picture: {
        // As wide as the text, and short enough to share its page with a heading.
        const QSizeF natural = DataAreaPicture::size();
        item.kind = Item::Picture;
        item.width = width;
        item.height = width * natural.height() / natural.width();
        const double most = 0.8 * area.height();
        if (item.height > most) {
            item.height = most;
            item.width = most * natural.width() / natural.height();
        }
        items.push_back(std::move(item));
        its.count = 1;
        return its;
    }
    case ReportBlock::Table:
        layoutTable(block.table, width);
        its.count = items.size() - its.first;
        its.hasHead = block.table.hasHead();
        return its;
    }
    item.height = item.text.height;
    items.push_back(std::move(item));
    its.count = 1;
    return its;
}

void Layout::layoutTable(const ReportTable& table, double width) {
    const double size = table.small ? SmallSize : BodySize;
    const QFont plain = font(Family, size);
    const QFont bold = font(Family, size, true);
    const QFont mono = font(MonoFamily, size);
    const QFontMetricsF plainMetrics(plain, m_device);
    const QFontMetricsF boldMetrics(bold, m_device);
    const QFontMetricsF monoMetrics(mono, m_device);
    const size_t n = size_t(table.columns.size());
    const double pad = 2 * px(CellPadX);

    std::vector<double> least(n, 0), need(n, 0), fixed(n, 0);
    for (size_t c = 0; c < n; ++c) {
        const ReportTable::Column& column = table.columns[int(c)];
        fixed[c] = column.percent * width / 100.0;
        least[c] = need[c] = widestWord(column.title, boldMetrics);
        const QFontMetricsF& metrics = column.breakAnywhere ? monoMetrics : plainMetrics;
        const double most = metrics.horizontalAdvance(QString(
            column.breakAnywhere ? BreakAnywhereLeastDigits : WordLeastDigits, QLatin1Char('0')));
        for (const QStringList& row : table.rows) {
            const QString cell = row.value(int(c));
            const double whole = metrics.horizontalAdvance(cell);
            need[c] = std::max(need[c], whole);
            least[c] = std::max(
                least[c], std::min(column.breakAnywhere ? whole : widestWord(cell, metrics), most));
        }
        least[c] += pad;
        need[c] += pad;
    }
    const std::vector<double> widths = columnWidths(least, need, fixed, width);

    auto row = [&](const QStringList& cells, bool head, bool marked) {
        Item item;
        item.kind = Item::Row;
        item.width = width;
        if (head)
            item.fill = HeadFill;
        else if (marked)
            item.fill = table.mark == ReportTable::Disabled ? DisabledFill : SharedFill;
        item.ink = marked && table.mark == ReportTable::Disabled ? DisabledInk : Ink;
        double x = 0;
        double tallest = 0;
        for (size_t c = 0; c < n; ++c) {
            Item::Cell cell;
            cell.x = x;
            cell.width = widths[c];
            const double inner = std::max(1.0, widths[c] - pad);
            const ReportTable::Column& column = table.columns[int(c)];
            if (head)
                cell.text = layoutText(titleLines(column.title, boldMetrics, inner), bold, m_device,
                                       inner, QTextOption::NoWrap);
            else if (column.breakAnywhere)
                cell.text = layoutText(cells.value(int(c)), mono, m_device, inner,
                                       QTextOption::WrapAnywhere);
            else
                cell.text = layoutText(cells.value(int(c)), plain, m_device, inner,
                                       QTextOption::WrapAtWordBoundaryOrAnywhere);
            tallest = std::max(tallest, cell.text.height);
            x += widths[c];
            item.cells.push_back(std::move(cell));
        }
        item.height = tallest + 2 * px(CellPadY);
        items.push_back(std::move(item));
    };
    if (table.hasHead())
        row(QStringList(), true, false);
    for (int r = 0; r < table.rows.size(); ++r)
        row(table.rows.at(r), false, table.marked.value(r));
}

// pad: the cell padding, across and down; line: the width of the cell borders.
void paintItem(QPainter& painter, const Item& item, const Placed& placed,
               const DataAreaPicture* picture, QPointF pad, double line) {
    const double y = placed.y;
    switch (item.kind) {
    case Item::Text:
        painter.setPen(item.ink);
        item.text.layout->draw(&painter, QPointF(0, y));
        return;
    case Item::Picture:
        if (picture)
            picture->paint(painter, QRectF(0, y, item.width, item.height));
        return;
    case Item::Row:
        break;
    }
    const bool whole = placed.to < 0;
    const double height = whole ? item.height : placed.to - placed.from + 2 * pad.y();
    painter.setPen(QPen(Border, line));
    painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
    for (const Item::Cell& cell : item.cells)
        painter.drawRect(QRectF(cell.x, y, cell.width, height));
    painter.setPen(item.ink);
    for (const Item::Cell& cell : item.cells) {
        if (whole) {
            cell.text.layout->draw(&painter, QPointF(cell.x, y) + pad);
            continue;
        }
        // Of a part of a row, only the lines within it.
        for (int l = 0; l < cell.text.layout->lineCount(); ++l) {
            const QTextLine text = cell.text.layout->lineAt(l);
            if (text.y() >= placed.from - 1e-6 && text.y() + text.height() <= placed.to + 1e-6)
                text.draw(&painter, QPointF(cell.x, y - placed.from) + pad);
        }
    }
}

} // namespace

ReportPageWriter::ReportPageWriter(QPdfWriter& writer, const ReportPdf& pdf)
    : m_writer(writer), m_pdf(pdf) {
    m_writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    m_writer.setPageSize(QPageSize(QPageSize::A4));
    m_writer.setPageMargins(QMarginsF(18, 15, 18, 12), QPageLayout::Millimeter);
    m_writer.setTitle(ReportDocument::visible(pdf.title));
    m_writer.setCreator(QStringLiteral("Quorvin ") + Quorvin::ProgramVersion);
}

ReportPageWriter::~ReportPageWriter() {
    if (m_painter.isActive())
        m_painter.end();
}

int ReportPageWriter::count(const ReportDocument& doc) const {
    return int(Layout(doc, m_writer, m_pdf).pages.size());
}

int ReportPageWriter::paint(const ReportDocument& doc, const DataAreaPicture* picture,
                            const Footer& footer) {
    const Layout layout(doc, m_writer, m_pdf);
    const int count = int(layout.pages.size());
    const double dpi = m_writer.resolution();
    const QPointF pad(CellPadX * dpi / 72, CellPadY * dpi / 72);
    const double line = BorderWidth * dpi / 72;
    for (int p = 0; p < count; ++p) {
        const Page& page = layout.pages[size_t(p)];
        if (!m_painter.isActive()) {
            m_writer.setPageOrientation(page.landscape ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait);
            // The metadata's dates must equal the file's own, which the writer takes from the
            // clock when painting begins: not just before a second turns.
            QDateTime now = QDateTime::currentDateTimeUtc();
            if (now.time().msec() > 900) {
                QThread::msleep(ulong(1010 - now.time().msec()));
                now = QDateTime::currentDateTimeUtc();
            }
            m_writer.setDocumentXmpMetadata(
                xmp(m_pdf, QStringLiteral("Quorvin ") + Quorvin::ProgramVersion, now));
            m_painter.begin(&m_writer);
        } else {
            if (page.landscape != m_landscape)
                m_writer.setPageOrientation(page.landscape ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
            m_writer.newPage();
        }
        m_landscape = page.landscape;
        for (const Placed& placed : page.placed)
            paintItem(m_painter, layout.items[placed.item], placed, picture, pad, line);
        const QSizeF area = page.landscape ? layout.landscape : layout.portrait;
        const QFont footerFont = font(Family, FooterSize);
        const ReportFooter text = footer(p + 1, count);
        const QString number = ReportDocument::visible(text.page);
        QString name = ReportDocument::visible(text.name);
        if (!name.isEmpty()) {
            const QFontMetricsF metrics(footerFont, &m_writer);
            const QString rest = QStringLiteral(" - ") + number;
            if (metrics.horizontalAdvance(name + rest) > area.width())
                name = metrics.elidedText(name, Qt::ElideMiddle,
                                          area.width() - metrics.horizontalAdvance(rest));
            name += rest;
        }
        m_painter.setFont(footerFont);
        m_painter.setPen(FooterInk);
        m_painter.drawText(QRectF(0, area.height(), area.width(), FooterHeight * dpi / 72),
                           int(Qt::AlignBottom | Qt::AlignHCenter), name.isEmpty() ? number : name);
    }
    return count;
}

QByteArray ReportPageWriter::xmp(const ReportPdf& pdf, const QString& creator,
                                 const QDateTime& when) {
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    const QString date = when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + "Z";
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    buffer.write("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n");
    QXmlStreamWriter w(&buffer);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    w.writeNamespace(rdf, QStringLiteral("rdf"));
    w.writeNamespace(QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("dc"));
    w.writeNamespace(QStringLiteral("http://ns.adobe.com/xap/1.0/"), QStringLiteral("xmp"));
    w.writeNamespace(QStringLiteral("http://ns.adobe.com/pdf/1.3/"), QStringLiteral("pdf"));
    w.writeNamespace(QStringLiteral("http://www.aiim.org/pdfa/ns/id/"), QStringLiteral("pdfaid"));
    w.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    w.writeStartElement(rdf, QStringLiteral("RDF"));
    w.writeStartElement(rdf, QStringLiteral("Description"));
    w.writeAttribute(rdf, QStringLiteral("about"), QString());
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    // A property of dc: one value in a list of kind (Alt, Seq, Bag); in an Alt, the default.
    const auto list = [&](const QString& property, const QString& kind, const QString& value) {
        w.writeStartElement(dc, property);
        w.writeStartElement(rdf, kind);
        w.writeStartElement(rdf, QStringLiteral("li"));
        if (kind == QLatin1String("Alt"))
            w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
        w.writeCharacters(value);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    };
    list(QStringLiteral("title"), QStringLiteral("Alt"), ReportDocument::visible(pdf.title));
    list(QStringLiteral("creator"), QStringLiteral("Seq"),
         pdf.author.isEmpty() ? QStringLiteral("Quorvin") : ReportDocument::visible(pdf.author));
    if (!pdf.subject.isEmpty())
        list(QStringLiteral("description"), QStringLiteral("Alt"),
             ReportDocument::visible(pdf.subject));
    if (!pdf.language.isEmpty())
        list(QStringLiteral("language"), QStringLiteral("Bag"), pdf.language);
    w.writeEndElement();
    w.writeStartElement(rdf, QStringLiteral("Description"));
    w.writeAttribute(rdf, QStringLiteral("about"), QString());
    const QString xmpNs = QStringLiteral("http://ns.adobe.com/xap/1.0/");
    w.writeAttribute(xmpNs, QStringLiteral("CreatorTool"), creator);
    w.writeAttribute(xmpNs, QStringLiteral("CreateDate"), date);
    w.writeAttribute(xmpNs, QStringLiteral("ModifyDate"), date);
    w.writeAttribute(xmpNs, QStringLiteral("MetadataDate"), date);
    w.writeAttribute(QStringLiteral("http://ns.adobe.com/pdf/1.3/"), QStringLiteral("Producer"),
                     QStringLiteral("Qt ") + QLatin1String(qVersion()));
    w.writeAttribute(QStringLiteral("http://www.aiim.org/pdfa/ns/id/"), QStringLiteral("part"),
                     QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("http://www.aiim.org/pdfa/ns/id/"),
                     QStringLiteral("conformance"), QStringLiteral("B"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    buffer.write("\n<?xpacket end='w'?>");
    return out;
}

int writeReportPages(QPdfWriter& writer, const ReportPdf& pdf, const ReportDocument& doc,
                     const DataAreaPicture& picture, const ReportPageWriter::Footer& footer) {
    ReportPageWriter pages(writer, pdf);
    return pages.paint(doc, &picture, footer);
}
