/*
 * Maps the five report keys by index to their command-line names and their XML element names.
 * Values come from Report.xml through load() and fromXml(), can be replaced by override(), and go
 * back out through toXml() and save().
 */
#include "common/ReportFields.h"

#include "common/ConfigurationFolder.h"
#include "common/ProjectXml.h"
#include "common/SafeSave.h"

namespace {

// Entry k of both tables belongs to Key(k), so their order must follow the Key enum.
const char* const KeyNames[ReportFields::KeyCount] = {"plant", "customer", "order", "document",
                                                      "engineer"};
const char* const ElementNames[ReportFields::KeyCount] = {"Plant", "Customer", "Order", "Document",
                                                          "Engineer"};
const QString RootName = QStringLiteral("Report");

} // namespace

QString ReportFields::keyName(Key key) {
    return QLatin1String(KeyNames[key]);
}

// The match is exact and case-sensitive: "plant" gives Plant, while "Plant" gives nullopt.
std::optional<ReportFields::Key> ReportFields::keyOf(const QString& name) {
    for (int k = 0; k < KeyCount; ++k) {
        if (name == QLatin1String(KeyNames[k]))
            return Key(k);
    }
    return std::nullopt;
}

void ReportFields::override(const Overrides& given) {
    // Only keys present in given are replaced, and an empty string given for a key still empties
    // that value.
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        m_values[it.key()] = it.value();
}

bool ReportFields::isBlank() const {
    for (const QString& v : m_values) {
        // A value of only spaces counts as blank, so fields holding " " and "" are both blank.
        if (!v.trimmed().isEmpty())
            return false;
    }
    return true;
}

QByteArray ReportFields::toXml() const {
    ProjectXml::FileBuilder file(RootName, false);
    for (int k = 0; k < KeyCount; ++k)
        file.textElement(QLatin1String(ElementNames[k]), m_values[k]);
    return file.finish();
}

FileOutcome ReportFields::fromXml(const QByteArray& bytes, ReportFields& fields) {
    // Reset first, so a failed parse hands back all-blank fields rather than partly filled ones.
    fields = ReportFields();
    QDomDocument doc;
    const FileOutcome parsed = ProjectXml::parseDocument(bytes, doc);
    if (!parsed)
        return parsed;
    const QDomElement root = ProjectXml::root(doc);
    if (root.tagName() != RootName)
        return FileOutcome::malformed(QString(),
                                      QStringLiteral("the root element is not <Report>"));
    for (int k = 0; k < KeyCount; ++k)
        fields.m_values[k] =
            ProjectXml::childText(root, QLatin1String(ElementNames[k])).value_or(QString());
    return FileOutcome::done();
}

FileOutcome ReportFields::load(const QString& configDir, ReportFields& fields) {
    fields = ReportFields();
    const QString path = ConfigurationFolder::fileIn(configDir, QLatin1String(FileName));
    QByteArray bytes;
    const FileOutcome read = ProjectXml::readBytes(path, MaxFileSize, bytes);
    // A missing Report.xml is not an error: Done with blank fields and the file's path.
    if (read.what() == FileOutcome::Missing)
        return FileOutcome::done(path);
    if (!read)
        return read;
    const FileOutcome parsed = fromXml(bytes, fields);
    // fromXml reports failures without a path, so at(path) attaches the file's path to them.
    return parsed ? FileOutcome::done(path) : parsed.at(path);
}

FileOutcome ReportFields::save(const QString& configDir) const {
    return SafeSave::write(ConfigurationFolder::fileIn(configDir, QLatin1String(FileName)),
                           toXml());
}
