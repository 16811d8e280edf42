#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QXmlStreamWriter>
#include <optional>

// The rules every project XML file shares (ParGen.xml, HART_Variables.xml, the settings):
// the first top-level node is the root (an XML declaration before it is skipped), values are
// looked up by exact element name, a value counts only when it is plain text, and files are
// written without declaration or indentation in UTF-8, through a temporary file and an atomic
// rename.
namespace ProjectXml {

// Parses bytes. On failure returns false and sets error to the parser's message with its
// position, e.g. "unexpected end of file (line 3, column 1)".
bool parse(const QByteArray& data, QDomDocument& doc, QString* error);

// Reads and parses a file; a file that cannot be read gives the system's reason.
bool loadFile(const QString& path, QDomDocument& doc, QString* error);

// The document's root: its first top-level node, after an XML declaration if one stands
// first. A null element when that node is not an element.
QDomElement root(const QDomDocument& doc);

// The text of the first child element of parent named name (exact, case-sensitive), when it
// holds plain text only: "<a>x</a>" -> "x", "<a/>" -> "", "<a><b/></a>" -> none,
// "<a>x<!--c--></a>" -> none, no element -> none.
std::optional<QString> childText(const QDomElement& parent, const QString& name);

// The plain text of an element itself, by the same rule.
std::optional<QString> plainText(const QDomElement& element);

// Writes bytes to path through a temporary file and an atomic rename; the old file stays whole
// when anything fails. A read-only target is refused. On failure sets error to the reason.
bool saveFile(const QString& path, const QByteArray& bytes, QString* error);

// Builds a project file: root element, its content, then the trailing comment
// "SW_VERSION = 1.001" after the root's end tag.
class FileBuilder {
public:
    explicit FileBuilder(const QString& rootName, bool versionComment = true);
    QXmlStreamWriter& xml() { return m_xml; }
    void textElement(const QString& name, const QString& text);
    QByteArray finish();

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
    bool m_versionComment;
};

} // namespace ProjectXml
