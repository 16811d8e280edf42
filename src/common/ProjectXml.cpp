#include "common/ProjectXml.h"

#include "common/Constants.h"
#include "common/FileReadPlatform.h"
#include "common/SafeSave.h"

#include "common/SystemError.h"

#include <QFile>
#include <QXmlStreamReader>
#include <cerrno>

namespace ProjectXml {

bool parse(const QByteArray& data, QDomDocument& doc, QString* error) {
    return parse(data, doc, error, nullptr);
}

bool parse(const QByteArray& data, QDomDocument& doc, QString* error, ChildLimit* limit) {
    // The document is built from a stream reader rather than QDomDocument::setContent, which
    // drops text made only of blanks: a value of "   " must read back as "   ", not as "".
    // Blank text between elements (indentation) carries no meaning and is left out.
    // Text arriving in pieces (around entity references) is collected and becomes one node
    // when the next node starts, so a long text costs time linear in its length.
    QXmlStreamReader reader(data);
    QDomDocument built(QStringLiteral(""));
    QDomNode current = built;
    QList<QString> pendingBlanks; // per open element: blank text seen while it had no child
    QString openText;             // the text being collected as current's last child
    bool textOpen = false;
    // The limited element while it is open: children kept so far, and whether the last
    // child dropped was text (a run of text is one node).
    bool limitSeen = false;
    bool inLimited = false;
    int kept = 0;
    bool droppedText = false;
    // True when the token belongs to the limited element directly and is beyond its limit;
    // otherwise counts it as kept when it starts a new child.
    auto dropChild = [&](bool text) {
        if (!inLimited || pendingBlanks.size() != limit->depth)
            return false;
        if (kept < limit->keep) {
            ++kept;
            return false;
        }
        if (!text || !droppedText)
            ++limit->dropped;
        droppedText = text;
        return true;
    };
    auto closeText = [&] {
        if (textOpen)
            current.appendChild(built.createTextNode(openText));
        textOpen = false;
        openText.clear();
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (pendingBlanks.size() >= MaxDepth) {
                reader.raiseError(
                    QStringLiteral("elements nested deeper than %1 levels").arg(MaxDepth));
                break;
            }
            closeText();
            if (dropChild(false)) {
                reader.skipCurrentElement();
                break;
            }
            QDomElement element = built.createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                element.setAttribute(a.qualifiedName().toString(), a.value().toString());
            if (!pendingBlanks.isEmpty())
                pendingBlanks.last().clear();
            current = current.appendChild(element);
            pendingBlanks.append(QString());
            if (limit && !limitSeen && pendingBlanks.size() == limit->depth &&
                reader.qualifiedName() == limit->name) {
                limitSeen = inLimited = true;
                limit->dropped = 0;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            closeText();
            if (inLimited && limit && pendingBlanks.size() == limit->depth)
                inLimited = false;
            if (!pendingBlanks.isEmpty() && !pendingBlanks.last().isEmpty() &&
                !current.hasChildNodes())
                current.appendChild(built.createTextNode(pendingBlanks.last()));
            if (!pendingBlanks.isEmpty())
                pendingBlanks.removeLast();
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA()) {
                closeText();
                if (dropChild(false))
                    break;
                current.appendChild(built.createCDATASection(reader.text().toString()));
            } else if (reader.isWhitespace()) {
                if (droppedText && inLimited && pendingBlanks.size() == limit->depth)
                    break;
                if (textOpen)
                    openText += reader.text();
                else if (!pendingBlanks.isEmpty() && !current.hasChildNodes())
                    pendingBlanks.last() += reader.text();
            } else {
                if (!textOpen && dropChild(true))
                    break;
                if (!textOpen && !pendingBlanks.isEmpty()) {
                    openText = pendingBlanks.last();
                    pendingBlanks.last().clear();
                }
                openText += reader.text();
                textOpen = true;
            }
            break;
        case QXmlStreamReader::Comment:
            closeText();
            if (dropChild(false))
                break;
            if (!pendingBlanks.isEmpty())
                pendingBlanks.last().clear();
            current.appendChild(built.createComment(reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            closeText();
            if (dropChild(false))
                break;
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

Read readFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* reason) {
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return Read::Failed;
    };
    auto system = [&fail](int error) { return fail(SystemError::text(error)); };
    Platform::ReadHandle file;
    if (const int error = file.open(path))
        return error == ENOENT ? Read::Missing : system(error);
    if (file.kind == Platform::ReadHandle::Kind::Folder)
        return system(EISDIR);
    if (file.kind != Platform::ReadHandle::Kind::Regular)
        return fail(QStringLiteral("not a regular file"));
    if (file.size > maxBytes)
        return fail(QStringLiteral("larger than %1 MB").arg(maxBytes / (1024 * 1024)));
    QByteArray data(qsizetype(file.size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < data.size()) {
        qint64 got = 0;
        if (const int error = file.read(data.data() + filled, data.size() - filled, &got))
            return system(error);
        if (got == 0)
            break; // the file shrank meanwhile
        filled += got;
    }
    data.truncate(filled);
    bytes = data;
    return Read::Done;
}

Read load(const QString& path, QDomDocument& doc, QString* error) {
    QByteArray bytes;
    const Read read = readFile(path, MaxFileSize, bytes, error);
    if (read != Read::Done)
        return read;
    return parse(bytes, doc, error) ? Read::Done : Read::Failed;
}

bool loadFile(const QString& path, QDomDocument& doc, QString* error) {
    const Read read = load(path, doc, error);
    if (read == Read::Missing && error)
        *error = SystemError::text(ENOENT);
    return read == Read::Done;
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
    const SafeSave::Result result = SafeSave::write(path, bytes);
    if (!result && error)
        *error = result.message();
    return result.ok;
}

void writeText(QXmlStreamWriter& xml, const QString& text) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype cr = text.indexOf(QLatin1Char('\r'), from);
        xml.writeCharacters(text.mid(from, cr < 0 ? -1 : cr - from));
        if (cr < 0)
            break;
        xml.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
}

void writeTextElement(QXmlStreamWriter& xml, const QString& name, const QString& text) {
    xml.writeStartElement(name);
    writeText(xml, text);
    xml.writeEndElement();
}

FileBuilder::FileBuilder(const QString& rootName, bool versionComment)
    : m_xml(&m_bytes), m_versionComment(versionComment) {
    m_xml.setAutoFormatting(false);
    m_xml.writeStartElement(rootName);
}

void FileBuilder::textElement(const QString& name, const QString& text) {
    writeTextElement(m_xml, name, text);
}

QByteArray FileBuilder::finish() {
    m_xml.writeEndElement();
    if (m_versionComment)
        m_xml.writeComment(Quorvin::ProjectFileVersionComment);
    return m_bytes;
}

} // namespace ProjectXml
