/*
 * Builds the picture of the data area from the HART table's rows and draws it two ways. The
 * constructor groups the enabled rows with a Device Address into one Mark per starting byte, sets
 * the overlap flags, and sets aside the rows that have no span as Outside entries. paint() and
 * svg() then draw the same thing from the shared helpers below: the empty grid first, then the
 * further bytes of every value, then the start cells with their row numbers, then the axis labels
 * and the key. Neither drawing changes the marks.
 */
#include "report/DataAreaPicture.h"

#include "hart/HartVariableRules.h"
#include "report/ReportDocument.h"

#include <QFont>
#include <QMap>
#include <QPainter>

#include <algorithm>

namespace {

// Geometry in picture units.
constexpr double CellWidth = 15;
constexpr double CellHeight = 11;
constexpr double Left = 34;
constexpr double Top = 14;
// 1440 / 32 = 45 lines, so the grid is 480 by 495 units.
constexpr int Lines = DataAreaPicture::Bytes / DataAreaPicture::Columns;
constexpr double GridWidth = CellWidth * DataAreaPicture::Columns;
constexpr double GridHeight = CellHeight * Lines;
constexpr double KeyHeight = 22;
constexpr int FontPixels = 7;

const QColor FreeFill(255, 255, 255);
const QColor FreeLine(200, 200, 200);
const QColor UsedFill(158, 202, 225);
const QColor UsedLine(49, 130, 189);
const QColor SharedFill(252, 146, 114);
const QColor SharedLine(222, 45, 38);
const QColor Ink(40, 40, 40);

QRectF cell(int position) {
    return QRectF(Left + CellWidth * (position % DataAreaPicture::Columns),
                  Top + CellHeight * (position / DataAreaPicture::Columns), CellWidth, CellHeight);
}

// Only the first row number fits in a cell, so "3+" marks a byte shared by rows 3 and 7 or reached
// by another value; the full list goes into the SVG tooltip.
QString cellText(const DataAreaPicture::Mark& mark) {
    return QString::number(mark.rows.first()) + (mark.shared() ? QStringLiteral("+") : QString());
}

// The lines between the cells.
QList<QLineF> gridLines() {
    QList<QLineF> lines;
    for (int c = 1; c < DataAreaPicture::Columns; ++c)
        lines.append(QLineF(Left + CellWidth * c, Top, Left + CellWidth * c, Top + GridHeight));
    for (int l = 1; l < Lines; ++l)
        lines.append(QLineF(Left, Top + CellHeight * l, Left + GridWidth, Top + CellHeight * l));
    return lines;
}

// A text to draw: its anchor point (centre or right end of the base line) and its content.
struct Label {
    QPointF at;
    QString text;
    Qt::Alignment align;
};

// The axis labels: every fourth column on top, the first byte of each line on the left.
QList<Label> axisLabels() {
    QList<Label> labels;
    for (int c = 0; c < DataAreaPicture::Columns; c += 4)
        labels.append(
            {QPointF(Left + CellWidth * (c + 0.5), Top - 4), QString::number(c), Qt::AlignHCenter});
    for (int l = 0; l < Lines; ++l)
        labels.append({QPointF(Left - 4, Top + CellHeight * (l + 0.78)),
                       QString::number(l * DataAreaPicture::Columns), Qt::AlignRight});
    return labels;
}

// The key under the grid: a sample cell and its meaning, twice.
struct KeyEntry {
    QRectF box;
    QColor fill, line;
    QString text;
};

QList<KeyEntry> keyEntries(const DataAreaPicture::Legend& legend) {
    const double y = Top + GridHeight + 8;
    // The second sample sits 230 units to the right, so the first text gets a 200-unit box and the
    // two texts stay apart.
    return {{QRectF(Left, y, CellWidth, CellHeight), UsedFill, UsedLine, legend.used},
            {QRectF(Left + 230, y, CellWidth, CellHeight), SharedFill, SharedLine, legend.shared}};
}

} // namespace

QString DataAreaPicture::Mark::rowNumbers() const {
    QStringList numbers;
    for (int r : rows)
        numbers << QString::number(r);
    return numbers.join(QStringLiteral(", "));
}

QString DataAreaPicture::Mark::label() const {
    const QString joined = mnemonics.join(QStringLiteral(", "));
    // A row list with blank mnemonics keeps no trailing ": ".
    return rowNumbers() + (joined.trimmed().isEmpty()
                               ? QString()
                               : QStringLiteral(": ") + ReportDocument::visible(joined));
}

DataAreaPicture::DataAreaPicture(const QList<HartVariableRow>& rows, const Legend& legend)
    : m_legend(legend) {
    // QMap keeps the keys sorted, so values() hands back the marks in ascending Position order,
    // which the overlap pass depends on.
    QMap<int, Mark> byPosition;
    for (int i = 0; i < rows.size(); ++i) {
        const HartVariableRow& r = rows.at(i);
        if (!r.enable || !r.hasDeviceAddress())
            continue;
        // Rows are numbered from 1, one more than their slot index.
        const auto span = HartVariableRules::span(r, i + 1, Bytes);
        if (!span) {
            // A row that gets no span inside the 1440 bytes is kept with its Position as written,
            // so it can be listed beside the picture instead.
            m_outside.append({i + 1, r.position});
            continue;
        }
        Mark& mark = byPosition[span->first];
        mark.position = span->first;
        mark.rows << i + 1;
        mark.mnemonics << r.mnemonic;
        // When several values start on the same byte, the mark stretches over the widest one; the
        // mark then counts as shared because it has more than one row.
        mark.bytes = std::max(mark.bytes, span->bytes);
    }
    m_marks = byPosition.values();
    // Marks in the order of their Positions: a value reaches the marks that start within it.
    for (qsizetype i = 0; i < m_marks.size(); ++i) {
        for (qsizetype j = i + 1;
             j < m_marks.size() && m_marks[j].position < m_marks[i].position + m_marks[i].bytes;
             ++j) {
            m_marks[i].overlapped = true;
            m_marks[j].overlapped = true;
        }
    }
}

QList<int> DataAreaPicture::Mark::further() const {
    QList<int> cells;
    // The loop is clipped at the end of the area: a 4-byte value at 1438 fills only 1439.
    for (int p = position + 1; p < position + bytes && p < Bytes; ++p)
        cells << p;
    return cells;
}

QSizeF DataAreaPicture::size() {
    // The grid plus the margins come to 516 by 531 units; the extra 2 units leave room for the
    // right border's stroke.
    return QSizeF(Left + GridWidth + 2, Top + GridHeight + KeyHeight);
}

void DataAreaPicture::paint(QPainter& painter, const QRectF& target) const {
    painter.save();
    painter.translate(target.topLeft());
    // The scale maps picture units onto the target rectangle, one factor per axis, so a target
    // with other proportions stretches the picture.
    painter.scale(target.width() / size().width(), target.height() / size().height());
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(FontPixels);
    painter.setFont(font);

    painter.setPen(QPen(FreeLine, 0.5));
    painter.setBrush(FreeFill);
    painter.drawRect(QRectF(Left, Top, GridWidth, GridHeight));
    painter.drawLines(gridLines());
    // Every further-byte cell is drawn before any start cell. A start cell that lies inside
    // another value's bytes then stays on top, with its number readable.
    for (const Mark& m : m_marks) {
        painter.setPen(QPen(m.shared() ? SharedLine : UsedLine, 0.8));
        painter.setBrush(m.shared() ? SharedFill : UsedFill);
        for (int p : m.further())
            painter.drawRect(cell(p));
    }
    for (const Mark& m : m_marks) {
        painter.setPen(QPen(m.shared() ? SharedLine : UsedLine, 0.8));
        painter.setBrush(m.shared() ? SharedFill : UsedFill);
        painter.drawRect(cell(m.position));
        painter.setPen(Ink);
        painter.drawText(cell(m.position), Qt::AlignCenter, cellText(m));
    }
    painter.setPen(Ink);
    for (const Label& l : axisLabels()) {
        // The box is 40 by 10 units and its bottom edge sits just below the anchor. For a
        // right-aligned label the box ends at the anchor; for a centred label the anchor is its
        // middle.
        const QRectF box(l.align == Qt::AlignRight ? l.at.x() - 40 : l.at.x() - 20, l.at.y() - 9,
                         40, 10);
        painter.drawText(box, int(l.align | Qt::AlignBottom), l.text);
    }
    for (const KeyEntry& k : keyEntries(m_legend)) {
        painter.setPen(QPen(k.line, 0.8));
        painter.setBrush(k.fill);
        painter.drawRect(k.box);
        painter.setPen(Ink);
        painter.drawText(QRectF(k.box.right() + 5, k.box.top(), 200, k.box.height()),
                         int(Qt::AlignLeft | Qt::AlignVCenter), k.text);
    }
    painter.restore();
}

QString DataAreaPicture::svg() const {
    const QSizeF s = size();
    QString out;
    // One decimal place is enough, because the geometry is built from multiples of 0.5.
    auto number = [](double v) { return QString::number(v, 'f', 1); };
    auto rect = [&](const QRectF& r, const QColor& fill, const QColor& line, double width) {
        return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" "
                              "stroke=\"%6\" stroke-width=\"%7\"/>")
            .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()), fill.name(),
                 line.name(), number(width));
    };
    // The viewBox keeps picture units, while the displayed size is 1.5 times larger (774 by
    // 796.5).
    out += QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" "
               "width=\"%3\" height=\"%4\" font-family=\"DejaVu Sans, Verdana, sans-serif\" "
               "font-size=\"%5\" role=\"img\" aria-label=\"%6\">\n")
               .arg(number(s.width()), number(s.height()), number(s.width() * 1.5),
                    number(s.height() * 1.5), QString::number(FontPixels),
                    m_legend.caption.toHtmlEscaped());
    out += rect(QRectF(Left, Top, GridWidth, GridHeight), FreeFill, FreeLine, 0.5);
    QString path;
    for (const QLineF& l : gridLines())
        path += QStringLiteral("M%1 %2L%3 %4")
                    .arg(number(l.x1()), number(l.y1()), number(l.x2()), number(l.y2()));
    out += QStringLiteral("\n<path d=\"%1\" stroke=\"%2\" stroke-width=\"0.5\"/>\n")
               .arg(path, FreeLine.name());
    for (const Mark& m : m_marks) {
        for (int p : m.further())
            out += rect(cell(p), m.shared() ? SharedFill : UsedFill,
                        m.shared() ? SharedLine : UsedLine, 0.8) +
                   QLatin1Char('\n');
    }
    // Each start cell is wrapped in a group whose title shows the full text as a tooltip, for
    // example "Position 10 - 3: PV". That text is HTML-escaped because mnemonics and legend texts
    // may contain markup characters.
    for (const Mark& m : m_marks) {
        const QRectF c = cell(m.position);
        out += QStringLiteral("<g><title>%1</title>%2<text x=\"%3\" y=\"%4\" "
                              "text-anchor=\"middle\" fill=\"%5\">%6</text></g>\n")
                   .arg((m_legend.position + QStringLiteral(" %1 - ").arg(m.position) + m.label())
                            .toHtmlEscaped(),
                        rect(c, m.shared() ? SharedFill : UsedFill,
                             m.shared() ? SharedLine : UsedLine, 0.8),
                        number(c.center().x()), number(c.bottom() - 3), Ink.name(), cellText(m));
    }
    // Axis labels are not escaped because they only ever contain numbers.
    for (const Label& l : axisLabels())
        out +=
            QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"%3\" fill=\"%4\">%5</text>\n")
                .arg(number(l.at.x()), number(l.at.y()),
                     l.align == Qt::AlignRight ? QStringLiteral("end") : QStringLiteral("middle"),
                     Ink.name(), l.text);
    for (const KeyEntry& k : keyEntries(m_legend))
        out += rect(k.box, k.fill, k.line, 0.8) +
               QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\">%4</text>\n")
                   .arg(number(k.box.right() + 5), number(k.box.bottom() - 3), Ink.name(),
                        k.text.toHtmlEscaped());
    out += QStringLiteral("</svg>");
    return out;
}
