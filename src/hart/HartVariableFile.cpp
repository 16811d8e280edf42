#include "hart/HartVariableFile.h"

#include "common/ProjectXml.h"
#include "common/SafeSave.h"

#include <QDomDocument>

namespace HartVariableFile {

namespace {

namespace Format = HartVariablesFormat;

QString name(const char* text) {
    return QLatin1String(text);
}

// A flag attribute: ticked unless the text is exactly "N"; a missing attribute ticks it.
bool readFlag(const QDomElement& e, const char* attribute) {
    return !e.hasAttribute(name(attribute)) || e.attribute(name(attribute)) != name(Format::No);
}

QString readText(const QDomElement& e, const char* attribute) {
    return e.attribute(name(attribute));
}

HartVariableRow rowFromNode(const QDomNode& node) {
    const QDomElement e = node.toElement(); // a node that is no element has no attributes
    HartVariableRow row;
    row.enable = readFlag(e, Format::Enable);
    row.deviceAddress = readText(e, Format::DeviceAddress);
    row.preambleCount = readText(e, Format::PreambleCount);
    row.type = e.hasAttribute(name(Format::Type))
                   ? HartVariableTable::Get_Type(e.attribute(name(Format::Type)))
                   : QStringLiteral("Var");
    row.number = readText(e, Format::Number);
    row.params = readText(e, Format::Params);
    row.position = readText(e, Format::Position);
    row.swap = readFlag(e, Format::Swap);
    row.convInt = readFlag(e, Format::ConvInt);
    row.operation = e.hasAttribute(name(Format::Operation))
                        ? HartVariableTable::Get_Operation(e.attribute(name(Format::Operation)))
                        : QStringLiteral("None");
    row.timeOut = readText(e, Format::TimeOut);
    row.mnemonic = readText(e, Format::Mnemonic);
    return row;
}

} // namespace

FileOutcome load(const QString& path, HartVariableTable& table, int* ignoredRows) {
    table.clear();
    if (ignoredRows)
        *ignoredRows = 0;
    // The bounded reader settles the folder of a pair file and reads it under the lock.
    QByteArray bytes;
    const FileOutcome read = ProjectXml::readBytes(path, ProjectXml::MaxFileSize, bytes);
    if (!read)
        return read;
    const FileOutcome loaded = loadXml(bytes, table, ignoredRows);
    return loaded ? read : loaded.at(path);
}

FileOutcome loadXml(const QByteArray& xml, HartVariableTable& table, int* ignoredRows) {
    table.clear();
    if (ignoredRows)
        *ignoredRows = 0;
    QDomDocument doc;
    // Rows beyond the 100th are counted, not built.
    ProjectXml::ChildLimit rows{2, name(Format::ListName), HartVariableTable::RowCount};
    const FileOutcome parsed = ProjectXml::parseDocument(xml, doc, &rows);
    if (!parsed)
        return parsed;
    const QDomElement root = ProjectXml::root(doc);
    if (root.isNull())
        return FileOutcome::malformed(
            QString(), QStringLiteral("The first node of the file is not an element."));
    const QDomElement variables = root.firstChildElement(name(Format::ListName));
    if (variables.isNull()) {
        return FileOutcome::malformed(
            QString(), QStringLiteral("The element %1 is missing below the root <%2>.")
                           .arg(name(Format::ListName), root.tagName()));
    }
    // Every child node is a row, whatever its name; the i-th child fills row i + 1.
    const QDomNodeList children = variables.childNodes();
    const int count = children.size() + rows.dropped;
    for (int i = 0; i < count && i < HartVariableTable::RowCount; ++i)
        table.row(i + 1) = rowFromNode(children.at(i));
    if (ignoredRows)
        *ignoredRows = qMax(0, count - HartVariableTable::RowCount);
    return FileOutcome::done();
}

QByteArray toXml(const HartVariableTable& table) {
    ProjectXml::FileBuilder builder(name(Format::RootName));
    QXmlStreamWriter& xml = builder.xml();
    xml.writeStartElement(name(Format::ListName));
    // Characters that XML cannot carry at all (such as the zero bytes that pad a scanned
    // device name) are left out by the writer, so the file always reads back.
    const int rows = table.savedRowCount();
    for (int r = 1; r <= rows; ++r) {
        xml.writeEmptyElement(name(Format::RowName));
        for (int c = 1; c <= HartVariableTable::DataColumns; ++c)
            xml.writeAttribute(HartVariableTable::attributeName(c), table.text(r, c));
    }
    xml.writeEndElement();
    return builder.finish();
}

FileOutcome save(const QString& path, const HartVariableTable& table) {
    return SafeSave::write(path, toXml(table));
}

} // namespace HartVariableFile
