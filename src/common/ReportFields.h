#pragma once

#include "common/FileOutcome.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <array>
#include <optional>

// The head of a configuration's commissioning record: plant, customer, order, document number
// and the engineer who commissions it. Kept in the configuration's own Report.xml:
//   <Report><Plant>Hall 3</Plant><Customer>ACME</Customer><Order>4711</Order>
//           <Document>CR-12</Document><Engineer>A. Rossi</Engineer></Report>
// A field that is missing or not plain text is blank; a blank field prints as a line to fill.
class ReportFields {
public:
    enum Key { Plant, Customer, Order, Document, Engineer };
    static constexpr int KeyCount = 5;
    static constexpr const char* FileName = "Report.xml";
    // Report.xml is a few lines; anything much larger is not ours.
    static constexpr qint64 MaxFileSize = 64 * 1024;

    // The key as --field spells it: "plant", "customer", "order", "document", "engineer".
    static QString keyName(Key key);
    static std::optional<Key> keyOf(const QString& name);

    // Values given for some keys (by --field), which take the place of the file's.
    using Overrides = QMap<Key, QString>;
    void override(const Overrides& given);

    const QString& value(Key key) const { return m_values[key]; }
    void set(Key key, const QString& value) { m_values[key] = value; }
    bool isBlank() const;
    bool operator==(const ReportFields& other) const { return m_values == other.m_values; }
    bool operator!=(const ReportFields& other) const { return !(*this == other); }

    // Report.xml of configDir: Done with the fields (all blank when there is no file), or the
    // reader's outcome (a folder in its place, too large, not well-formed XML) with none.
    static FileOutcome load(const QString& configDir, ReportFields& fields);
    // Writes Report.xml into configDir through SafeSave.
    FileOutcome save(const QString& configDir) const;

    QByteArray toXml() const;
    // Malformed (no path) when bytes are not well-formed XML or the root is not <Report>.
    static FileOutcome fromXml(const QByteArray& bytes, ReportFields& fields);

private:
    std::array<QString, KeyCount> m_values;
};
