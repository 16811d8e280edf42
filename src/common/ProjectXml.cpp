#include "common/ProjectXml.h"

#include "common/Constants.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace ProjectXml {

bool parse(const QByteArray& data, QDomDocument& doc, QString* error) {
    QString message;
    int line = 0;
    int column = 0;
    QDomDocument parsed;
    if (!parsed.setContent(data, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        return false;
    }
    doc = parsed;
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
