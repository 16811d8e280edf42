#include "common/ProjectXml.h"

#include "common/Constants.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <cerrno>
#include <cstring>

namespace ProjectXml {

bool parse(const QByteArray& data, QDomDocument& doc, QString* error) {
    // The document is built from a stream reader rather than QDomDocument::setContent, which
    // drops text made only of blanks: a value of "   " must read back as "   ", not as "".
    // Blank text between elements (indentation) carries no meaning and is left out.
    QXmlStreamReader reader(data);
    QDomDocument built(QStringLiteral(""));
    QDomNode current = built;
    QList<QString> pendingBlanks; // per open element: blank text seen while it had no child
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QDomElement element = built.createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                element.setAttribute(a.qualifiedName().toString(), a.value().toString());
            if (!pendingBlanks.isEmpty())
                pendingBlanks.last().clear();
            current = current.appendChild(element);
            pendingBlanks.append(QString());
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!pendingBlanks.isEmpty() && !pendingBlanks.last().isEmpty() &&
                !current.hasChildNodes())
                current.appendChild(built.createTextNode(pendingBlanks.last()));
            if (!pendingBlanks.isEmpty())
                pendingBlanks.removeLast();
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA()) {
                current.appendChild(built.createCDATASection(reader.text().toString()));
            } else if (reader.isWhitespace()) {
                QDomNode last = current.lastChild();
                if (last.isText() && !last.isCDATASection())
                    last.setNodeValue(last.nodeValue() + reader.text().toString());
                else if (!pendingBlanks.isEmpty() && !current.hasChildNodes())
                    pendingBlanks.last() += reader.text().toString();
            } else {
                QString text = reader.text().toString();
                if (!pendingBlanks.isEmpty()) {
                    text.prepend(pendingBlanks.last());
                    pendingBlanks.last().clear();
                }
                QDomNode last = current.lastChild();
                if (last.isText() && !last.isCDATASection())
                    last.setNodeValue(last.nodeValue() + text);
                else
                    current.appendChild(built.createTextNode(text));
            }
            break;
        case QXmlStreamReader::Comment:
            if (!pendingBlanks.isEmpty())
                pendingBlanks.last().clear();
            current.appendChild(built.createComment(reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (!pendingBlanks.isEmpty())
                pendingBlanks.last().clear();
            current.appendChild(
                built.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                  reader.processingInstructionData().toString()));
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (error)
            *error = QStringLiteral("%1 (line %2, column %3)")
                         .arg(reader.errorString())
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber());
        return false;
    }
    doc = built;
    return true;
}

bool loadFile(const QString& path, QDomDocument& doc, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return parse(file.readAll(), doc, error);
}

QDomElement root(const QDomDocument& doc) {
    QDomNode node = doc.firstChild();
    if (node.isProcessingInstruction() && node.toProcessingInstruction().target().compare(
                                              QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        node = node.nextSibling();
    return node.toElement();
}

std::optional<QString> plainText(const QDomElement& element) {
    if (element.isNull())
        return std::nullopt;
    const QDomNodeList children = element.childNodes();
    if (children.isEmpty())
        return QString();
    if (children.size() == 1 && (children.at(0).isText() || children.at(0).isCDATASection()))
        return children.at(0).nodeValue();
    return std::nullopt;
}

std::optional<QString> childText(const QDomElement& parent, const QString& name) {
    if (parent.isNull())
        return std::nullopt;
    return plainText(parent.firstChildElement(name));
}

bool saveFile(const QString& path, const QByteArray& bytes, QString* error) {
    const QFileInfo info(path);
    if (info.exists() && !(QFile::permissions(path) & QFileDevice::WriteOwner)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(EACCES));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

FileBuilder::FileBuilder(const QString& rootName, bool versionComment)
    : m_xml(&m_bytes), m_versionComment(versionComment) {
    m_xml.setAutoFormatting(false);
    m_xml.writeStartElement(rootName);
}

void FileBuilder::textElement(const QString& name, const QString& text) {
    m_xml.writeTextElement(name, text);
}

QByteArray FileBuilder::finish() {
    m_xml.writeEndElement();
    if (m_versionComment)
        m_xml.writeComment(Quorvin::ProjectFileVersionComment);
    return m_bytes;
}

} // namespace ProjectXml
