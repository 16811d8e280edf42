#include "common/ProjectXml.h"

#include "common/SafeSave.h"

#include "common/Constants.h"
#include "common/FileReadPlatform.h"
#include "common/XmlDocumentBuilder.h"

#include <QFileInfo>
#include <QXmlStreamReader>
#include <cerrno>

namespace ProjectXml {

namespace {

// The depth guard: refuses an element below MaxDepth levels before anything of it is built.
bool admitElement(QXmlStreamReader& reader, int openElements) {
    if (openElements < MaxDepth)
        return true;
    reader.raiseError(QStringLiteral("elements nested deeper than %1 levels").arg(MaxDepth));
    return false;
}

// Applies a ChildLimit: decides which child nodes of the limited element are built and counts
// the others. A run of text is one node, and the blanks after dropped text go with it.
class ChildFilter {
public:
    explicit ChildFilter(ChildLimit* limit) : m_limit(limit) {}

    // Whether a new child node of the element open at depth is built (text: a text node).
    bool keep(int depth, bool text) {
        if (!inLimited(depth))
            return true;
        if (m_kept < m_limit->keep) {
            ++m_kept;
            return true;
        }
        if (!text || !m_droppedText)
            ++m_limit->dropped;
        m_droppedText = text;
        return false;
    }

    // Whether blanks in the element open at depth belong to dropped text.
    bool dropsBlanks(int depth) const { return m_droppedText && inLimited(depth); }

    // An element opened at depth: the first at the limit's depth and name is the limited one.
    void opened(int depth, QStringView name) {
        if (m_limit && m_phase == Phase::Before && depth == m_limit->depth &&
            name == m_limit->name) {
            m_phase = Phase::Inside;
            m_limit->dropped = 0;
        }
    }

    // The element open at depth is closing.
    void closing(int depth) {
        if (inLimited(depth))
            m_phase = Phase::After;
    }

private:
    enum class Phase { Before, Inside, After };

    bool inLimited(int depth) const { return m_phase == Phase::Inside && depth == m_limit->depth; }

    ChildLimit* m_limit;
    Phase m_phase = Phase::Before;
    int m_kept = 0;
    bool m_droppedText = false;
};

} // namespace

FileOutcome parseDocument(const QByteArray& data, QDomDocument& doc, ChildLimit* limit) {
    QXmlStreamReader reader(data);
    XmlDocumentBuilder builder;
    ChildFilter children(limit);
    // A node that is not text ends the open text, whether it is built or dropped.
    auto keepNode = [&] {
        builder.closeText();
        return children.keep(builder.depth(), false);
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!admitElement(reader, builder.depth()))
                break;
            if (!keepNode()) {
                reader.skipCurrentElement();
                break;
            }
            builder.startElement(reader.qualifiedName().toString(), reader.attributes());
            children.opened(builder.depth(), reader.qualifiedName());
            break;
        case QXmlStreamReader::EndElement:
            children.closing(builder.depth());
            builder.endElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA()) {
                if (keepNode())
                    builder.cdata(reader.text().toString());
            } else if (reader.isWhitespace()) {
                if (!children.dropsBlanks(builder.depth()))
                    builder.blanks(reader.text());
            } else if (builder.textOpen() || children.keep(builder.depth(), true)) {
                builder.text(reader.text());
            }
            break;
        case QXmlStreamReader::Comment:
            if (keepNode())
                builder.comment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (keepNode())
                builder.processingInstruction(reader.processingInstructionTarget().toString(),
                                              reader.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return FileOutcome::malformed(QString(), reader.errorString(), int(reader.lineNumber()),
                                      int(reader.columnNumber()));
    doc = builder.document();
    return FileOutcome::done();
}

namespace {

FileOutcome readFile(const QString& path, qint64 maxBytes, QByteArray& bytes) {
    Platform::ReadHandle file;
    if (const int error = file.open(path)) {
        if (error != ENOENT)
            return FileOutcome::unreadable(path, error);
        if (Platform::isLink(path))
            return FileOutcome::danglingLink(path);
        return FileOutcome::missing(path);
    }
    if (file.kind == Platform::ReadHandle::Kind::Folder)
        return FileOutcome::notRegularFile(path, EISDIR);
    if (file.kind != Platform::ReadHandle::Kind::Regular)
        return FileOutcome::notRegularFile(path);
    if (file.size > maxBytes)
        return FileOutcome::tooLarge(path, maxBytes);
    QByteArray data(qsizetype(file.size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < data.size()) {
        qint64 got = 0;
        if (const int error = file.read(data.data() + filled, data.size() - filled, &got))
            return FileOutcome::unreadable(path, error);
        if (got == 0)
            break; // the file shrank meanwhile
        filled += got;
    }
    data.truncate(filled);
    bytes = data;
    return FileOutcome::done(path);
}

} // namespace

FileOutcome readBytes(const QString& path, qint64 maxBytes, QByteArray& bytes) {
    // A file saved as a pair is read in a settled folder, under its lock, so that a kill in the
    // middle of a pair's replacement or a save running now never shows half of one.
    const QFileInfo info(path);
    if (!SafeSave::isPairName(info.fileName()))
        return readFile(path, maxBytes, bytes);
    const SafeSave::Settled settled(info.absolutePath());
    if (!settled.outcome())
        return settled.outcome();
    return readFile(path, maxBytes, bytes);
}

FileOutcome loadDocument(const QString& path, QDomDocument& doc) {
    QByteArray bytes;
    const FileOutcome read = readBytes(path, MaxFileSize, bytes);
    if (!read)
        return read;
    const FileOutcome parsed = parseDocument(bytes, doc);
    return parsed.at(path);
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
