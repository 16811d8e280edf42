/*
 * Turns reader events into DOM nodes and holds text until a non-text node or an element end closes
 * it, so adjacent pieces become one text node. m_current is the node new children go under.
 * m_pendingBlanks has one entry per open element for blanks seen before the element had a child;
 * appendChild clears that entry.
 */
#include "common/XmlDocumentBuilder.h"

XmlDocumentBuilder::XmlDocumentBuilder() : m_doc(QStringLiteral("")), m_current(m_doc) {}

void XmlDocumentBuilder::startElement(const QString& name, const QXmlStreamAttributes& attributes) {
    closeText();
    QDomElement element = m_doc.createElement(name);
    for (const QXmlStreamAttribute& a : attributes)
        element.setAttribute(a.qualifiedName().toString(), a.value().toString());
    m_current = appendChild(element);
    // Added per element and removed in endElement, so depth() counts the open elements.
    m_pendingBlanks.append(QString());
}

void XmlDocumentBuilder::endElement() {
    closeText();
    if (!m_pendingBlanks.isEmpty()) {
        // Pending blanks become text only when the element got no child: "<a>   </a>" keeps "   ".
        // Blanks before a child were already cleared by appendChild.
        if (!m_pendingBlanks.last().isEmpty() && !m_current.hasChildNodes())
            m_current.appendChild(m_doc.createTextNode(m_pendingBlanks.last()));
        m_pendingBlanks.removeLast();
    }
    m_current = m_current.parentNode();
}

void XmlDocumentBuilder::text(QStringView piece) {
    // The first text piece takes the element's pending blanks as its start, so " x" stays one
    // text. The entry is cleared so endElement does not add those blanks again.
    if (!m_textOpen && !m_pendingBlanks.isEmpty()) {
        m_text = m_pendingBlanks.last();
        m_pendingBlanks.last().clear();
    }
    m_text += piece;
    m_textOpen = true;
}

void XmlDocumentBuilder::blanks(QStringView piece) {
    if (m_textOpen)
        m_text += piece;
    else if (!m_pendingBlanks.isEmpty() && !m_current.hasChildNodes())
        m_pendingBlanks.last() += piece;
}

void XmlDocumentBuilder::cdata(const QString& text) {
    closeText();
    m_current.appendChild(m_doc.createCDATASection(text));
}

void XmlDocumentBuilder::comment(const QString& text) {
    closeText();
    appendChild(m_doc.createComment(text));
}

void XmlDocumentBuilder::processingInstruction(const QString& target, const QString& data) {
    closeText();
    appendChild(m_doc.createProcessingInstruction(target, data));
}

void XmlDocumentBuilder::closeText() {
    if (m_textOpen)
        m_current.appendChild(m_doc.createTextNode(m_text));
    m_textOpen = false;
    m_text.clear();
}

QDomNode XmlDocumentBuilder::appendChild(const QDomNode& node) {
    if (!m_pendingBlanks.isEmpty())
        m_pendingBlanks.last().clear(); // the element has a child: its blanks were indentation
    return m_current.appendChild(node);
}
