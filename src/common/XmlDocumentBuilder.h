#pragma once

#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

// Builds a QDomDocument node by node from what a QXmlStreamReader reports. Unlike
// QDomDocument::setContent it keeps a value made only of blanks, and it leaves out the blanks
// between elements:
//   <a>   </a>              -> a holds the text "   "
//   <r>\n  <a/>\n</r>       -> r holds a only
//   <a>x &e; y</a>          -> a holds one text "x  y" (under an external DTD the reader gives
//                              the text around an unknown reference in pieces)
// Blanks before a CDATA section stay pending after it, so they start the text that follows:
//   <a> <![CDATA[x]]>y</a>  -> a holds CDATA "x", then text " y"
class XmlDocumentBuilder {
public:
    XmlDocumentBuilder();

    // Elements open now: 0 at the top level, 1 inside the root.
    int depth() const { return int(m_pendingBlanks.size()); }
    bool textOpen() const { return m_textOpen; }

    void startElement(const QString& name, const QXmlStreamAttributes& attributes);
    void endElement();
    // A piece of text with more than blanks in it: it opens a text node or extends the open one.
    void text(QStringView piece);
    // A piece of blanks only: it extends the open text, or waits in the element until it is
    // the element's whole text, the start of its next text, or indentation before a child.
    void blanks(QStringView piece);
    void cdata(const QString& text);
    void comment(const QString& text);
    void processingInstruction(const QString& target, const QString& data);
    // Appends the open text as one node: called at any node that is not text, built or not.
    void closeText();

    QDomDocument document() const { return m_doc; }

private:
    // Appends an element, comment or processing instruction: the blanks before it were
    // indentation.
    QDomNode appendChild(const QDomNode& node);

    QDomDocument m_doc;
    QDomNode m_current;
    QList<QString> m_pendingBlanks; // per open element: blanks seen while it had no child
    QString m_text;
    bool m_textOpen = false;
};
