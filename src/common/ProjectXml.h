#pragma once

#include "common/FileOutcome.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QXmlStreamWriter>
#include <optional>

// The rules every project XML file shares (ParGen.xml, HART_Variables.xml, the settings):
// the first top-level node is the root (an XML declaration before it is skipped), values are
// looked up by exact element name, a value counts only when it is plain text, and files are
// written without declaration or indentation in UTF-8 through the safe save routine.
//
// Reading has bounds: a project file is a regular file of at most MaxFileSize bytes whose
// elements nest at most MaxDepth levels (the program itself writes 3), so neither a hostile
// file nor a device or pipe in a file's place can make the program hang or run out of memory.
namespace ProjectXml {

constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
constexpr int MaxDepth = 32;

// A list the program reads only so far: the first element at depth (1 is the root) named name
// gets its first keep child nodes built; the others are only counted in dropped. With
// {2, "HART_Variables", 100} a file of 300,000 rows costs the memory of 100.
struct ChildLimit {
    int depth = 0;
    QString name;
    int keep = 0;
    int dropped = 0;
};

// Parses bytes into doc. A fault is Malformed with the parser's message and its position
// (the outcome has no path: the caller names the file with at()), e.g.
// "unexpected end of file" at line 3, column 1, or for a 33rd level "elements nested deeper
// than 32 levels" at line 1, column 331.
FileOutcome parseDocument(const QByteArray& data, QDomDocument& doc, ChildLimit* limit = nullptr);

// The bounded reader: a whole file of at most maxBytes. Missing: nothing at path;
// NotRegularFile: a folder ("Is a directory"), pipe or device; TooLarge; Unreadable with the
// system's error when opening or reading fails.
FileOutcome readBytes(const QString& path, qint64 maxBytes, QByteArray& bytes);

// Reads and parses a project file: Missing when there is none, a failure of the reader or
// the parser, or Done with doc filled.
FileOutcome loadDocument(const QString& path, QDomDocument& doc);

// The document's root: its first top-level node, after an XML declaration if one stands
// first. A null element when that node is not an element.
QDomElement root(const QDomDocument& doc);

// The text of the first child element of parent named name (exact, case-sensitive), when it
// holds plain text only: "<a>x</a>" -> "x", "<a/>" -> "", "<a><b/></a>" -> none,
// "<a>x<!--c--></a>" -> none, no element -> none.
std::optional<QString> childText(const QDomElement& parent, const QString& name);

// The plain text of an element itself, by the same rule.
std::optional<QString> plainText(const QDomElement& element);

// Writes text as element content so that it reads back unchanged: a carriage return goes out
// as "&#13;" (a raw one would be read as a line feed); tabs and line feeds stay as they are.
void writeText(QXmlStreamWriter& xml, const QString& text);

// <name>text</name> through writeText.
void writeTextElement(QXmlStreamWriter& xml, const QString& name, const QString& text);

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
