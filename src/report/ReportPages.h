#pragma once

#include <QPainter>
#include <QString>

#include <functional>

class DataAreaPicture;
class QPdfWriter;
struct ReportDocument;

// Lays documents out on the pages of writer (its page size and margins; from a block marked
// landscape on, the pages are turned) and paints them one after the other, each from a page of
// its own, every page with footer(N, M) ("page 2 of 5") centred in a 10 mm strip under the text.
// The row of a table is never split across pages, the head row of a table is repeated on every
// page it runs over, and a heading stays on the page of what follows it. The picture is drawn
// where a document has its Picture block.
class ReportPageWriter {
public:
    // N and M of the document's own pages: 1 to M.
    using Footer = std::function<QString(int page, int pages)>;

    explicit ReportPageWriter(QPdfWriter& writer);
    ~ReportPageWriter();

    // The number of pages doc takes, laid out as paint() lays it out; nothing is painted.
    int count(const ReportDocument& doc) const;
    // Lays doc out and paints it on new pages; returns the number of pages.
    int paint(const ReportDocument& doc, const DataAreaPicture* picture, const Footer& footer);

private:
    QPdfWriter& m_writer;
    QPainter m_painter;
    bool m_landscape = false; // of the last page painted
};

// doc alone on the pages of writer; returns the number of pages.
int writeReportPages(QPdfWriter& writer, const ReportDocument& doc, const DataAreaPicture& picture,
                     const ReportPageWriter::Footer& footer);
