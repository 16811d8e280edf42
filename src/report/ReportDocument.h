#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A table of the sheet: plain texts in cells (a line separator, U+2028, starts a new line in a
// cell), an optional head row of column titles.
struct ReportTable {
    struct Column {
        QString title;              // empty in a table without a head row
        int percent = 0;            // a fixed share of the width; 0: sized by the content
        bool breakAnywhere = false; // hexadecimal text, which may break between any two digits
    };
    // How marked rows look: a disabled rule (grey) or a position used more than once (red).
    enum Mark { Disabled, Shared };

    QList<Column> columns;
    QList<QStringList> rows;
    QList<bool> marked; // per row
    // Per row, in HTML: the id of the element the row's first cell links to; none when empty.
    QStringList links;
    Mark mark = Disabled;
    bool small = false; // the wide tables of rules and positions, set smaller

    bool hasHead() const;
    void addRow(const QStringList& cells, bool isMarked = false);
};

// One piece of the sheet, in reading order.
struct ReportBlock {
    enum Kind { Title, Heading, Subheading, Paragraph, Note, Table, Picture };
    Kind kind = Paragraph;
    QString text;
    // Starts a new page; landscape: that page and the ones after it are turned.
    bool newPage = false;
    bool landscape = false;
    ReportTable table;
};

// The commissioning sheet as blocks of literal text, written as one HTML page here and laid out
// on PDF pages by ReportPages. No text is ever read as markup.
struct ReportDocument {
    QString language; // the HTML lang attribute: "en", "de"
    QString title;
    // For the PDF's metadata: who made the document (the engineer when given, else the
    // program) and what it is about.
    QString author;
    QString subject;
    QList<ReportBlock> blocks;

    void add(ReportBlock::Kind kind, const QString& text, bool newPage = false);
    void addTable(const ReportTable& table);

    // picture: the SVG element that stands for the Picture block.
    QByteArray html(const QString& picture) const;
    // The blocks as HTML elements, for the body of a page.
    QString body(const QString& picture) const;
    // A self-contained page of body; style: rules added to the sheet's own.
    static QByteArray page(const QString& language, const QString& title, const QString& body,
                           const QString& style = QString());
    // The page's parts before and after its body, for a page written piece by piece.
    static QByteArray pageHead(const QString& language, const QString& title,
                               const QString& style = QString());
    static QByteArray pageEnd();

    // The text as the report shows it: every character that hides or turns text
    // (UComon::isHiddenCharacter) written visibly, so that no name is disguised:
    //   "abc" U+202E "fdp.exe" -> "abc<U+202E>fdp.exe"
    // Everything the HTML page and the PDF pages print passes through it.
    static QString visible(const QString& text);

    // text with %1, %2, ... replaced by values in one pass; what is put in is never read again:
    //   fill("%1 of %2", {"%2", "5"}) -> "%2 of 5"
    static QString fill(const QString& text, const QStringList& values);
};
