#pragma once

#include <QDateTime>
#include <QPainter>
#include <QString>

#include <functional>

class DataAreaPicture;
class QPdfWriter;
struct ReportDocument;

// What a PDF says about itself (its metadata) and the words its pages add of their own, in the
// document's language.
struct ReportPdf {
    QString title;
    QString author; // empty: the program
    QString subject;
    QString language; // a language tag: "de"
    // Under the part of a table row that goes on, on the next page, and over the rest of it.
    QString continues;
    QString continued;
};

// A page footer: "name - page", the name shortened in the middle when the whole would not fit
// the width of the page, so that the page number always stays.
struct ReportFooter {
    QString name;
    QString page;
};

// Lays documents out on A4 pages of writer and paints them one after the other, each from a
// page of its own (from a block marked landscape on, the pages are turned), every page with its
// footer centred in a 10 mm strip under the text. The writer is set up as PDF/A-1b with the
// metadata of pdf. A table row is never split across pages unless it is taller than a page: it
// then goes on, marked, on the next; the head row of a table is repeated on every page it runs
// over, and a heading stays on the page of what follows it. The picture is drawn where a
// document has its Picture block. Every text is set without ligatures, so that the text copied
// from the PDF is the text given.
class ReportPageWriter {
public:
    // N and M of the document's own pages: 1 to M.
    using Footer = std::function<ReportFooter(int page, int pages)>;

    ReportPageWriter(QPdfWriter& writer, const ReportPdf& pdf);
    ~ReportPageWriter();

    // The number of pages doc takes, laid out as paint() lays it out; nothing is painted.
    int count(const ReportDocument& doc) const;
    // Lays doc out and paints it on new pages; returns the number of pages.
    int paint(const ReportDocument& doc, const DataAreaPicture* picture, const Footer& footer);

    // The XMP metadata of pdf for a file made at when: title, author, subject, language, the
    // program and the dates, declared PDF/A-1b.
    static QByteArray xmp(const ReportPdf& pdf, const QString& creator, const QDateTime& when);

private:
    QPdfWriter& m_writer;
    ReportPdf m_pdf;
    QPainter m_painter;
    bool m_landscape = false; // of the last page painted
};

// doc alone on the pages of writer; returns the number of pages.
int writeReportPages(QPdfWriter& writer, const ReportPdf& pdf, const ReportDocument& doc,
                     const DataAreaPicture& picture, const ReportPageWriter::Footer& footer);
