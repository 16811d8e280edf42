#pragma once

#include "common/FileOutcome.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <array>

// The communication parameters of one configuration, as ParGen.xml stores them and the editor
// shows them: 23 values in a fixed order, each kept as the text its control holds. The two
// lists keep the text of their selected item, the two flags "1" or "0".
class ParGenFile {
public:
    // The elements in the order they are written.
    enum Field {
        HART_Master_Address,
        HART_Master_Retry_Limit,
        PROFINET_IP1,
        PROFINET_IP2,
        PROFINET_IP3,
        PROFINET_IP4,
        PROFINET_SM1,
        PROFINET_SM2,
        PROFINET_SM3,
        PROFINET_SM4,
        PROFINET_GAT1,
        PROFINET_GAT2,
        PROFINET_GAT3,
        PROFINET_GAT4,
        PROFINET_EN_GAT,
        PROFINET_PORT,
        PROFINET_NAME_STA,
        PROFINET_NB_IN,
        PROFINET_NB_OUT,
        PROFINET_ENABLE_DIAGNOSTIC,
        PROFINET_DIAGNOSTIC_ADDRESS,
        Web_Pages_User,
        Web_Pages_Password,
    };
    static constexpr int FieldCount = 23;

    static QString elementName(Field field);
    static QString defaultText(Field field);

    // The fixed items of the two lists; a list value is one of them.
    static const QStringList& masterAddressItems(); // "Primary Master", "Secondary Master"
    static const QStringList& retryLimitItems();    // "2", "3", "4", "5"

    static constexpr const char* FileName = "ParGen.xml";
    static constexpr const char* RootName = "Par_Gen";

    // Every value at its default.
    ParGenFile();

    QString text(Field field) const { return m_values[field]; }
    void setText(Field field, const QString& text) { m_values[field] = text; }

    // Flags: only the text "1" is set.
    bool flag(Field field) const { return m_values[field] == QLatin1String("1"); }
    void setFlag(Field field, bool set);

    // Index of the selected list item (0 Primary / 1 Secondary; 0..3 for retry limit 2..5).
    int masterAddressIndex() const;
    int retryLimitIndex() const;
    void setMasterAddressIndex(int index);
    void setRetryLimitIndex(int index);

    // The values as the editor loads them from a parsed document. Each value is read on its
    // own: a missing element, or one that holds anything but plain text, gives that value's
    // default; an empty element gives the empty text. The lists are normalised to their item
    // text, the flags to "1" or "0".
    //   <Par_Gen><HART_Master_Address> secondary MASTER </HART_Master_Address>...
    //     -> "Secondary Master"
    //   <PROFINET_EN_GAT>true</PROFINET_EN_GAT> -> "0"
    //   <PROFINET_IP1/> -> ""              no PROFINET_PORT element -> "2000"
    static ParGenFile fromDocument(const QDomDocument& doc);

    // Reads path into values. A missing file gives every default (Missing). A file that cannot
    // be read (no permission, a folder, too large: see ProjectXml) or is not well-formed XML
    // leaves values untouched and says why.
    static FileOutcome load(const QString& path, ParGenFile& values);

    // The whole document, rebuilt from the values: root Par_Gen, the 23 elements in order,
    // then the comment "SW_VERSION = 1.001"; no declaration, no indentation, UTF-8.
    QByteArray toXml() const;

    // Writes toXml() to path through SafeSave; on failure the old file stays whole.
    FileOutcome save(const QString& path) const;

    bool operator==(const ParGenFile& other) const { return m_values == other.m_values; }
    bool operator!=(const ParGenFile& other) const { return !(*this == other); }

private:
    std::array<QString, FieldCount> m_values;
};
