/*
 * Keeps the 23 parameter values as texts in an array indexed by Field, filled from the Elements
 * table, and moves them between that array, a parsed XML document and the bytes saved to disk.
 * load reads through ProjectXml and hands a parsed document to fromDocument, which lays each
 * element it finds over the defaults and then normalises the two lists and the two flags. save
 * writes the bytes toXml builds through SafeSave. The editor dialog and the ParGenRules checks
 * both work on these values.
 */
#include "pargen/ParGenFile.h"

#include "common/ProjectXml.h"
#include "common/SafeSave.h"
#include "common/UComon.h"

namespace {

// Entry i must describe Field i, because elementName and defaultText index the table with the
// field directly; a field must therefore lie in 0 to FieldCount - 1.
struct Element {
    const char* name;
    const char* defaultText;
};

// Element names and editor defaults, in the order of ParGenFile::Field.
constexpr Element Elements[ParGenFile::FieldCount] = {
    {"HART_Master_Address", "Primary Master"},
    {"HART_Master_Retry_Limit", "2"},
    {"PROFINET_IP1", "192"},
    {"PROFINET_IP2", "168"},
    {"PROFINET_IP3", "0"},
    {"PROFINET_IP4", "5"},
    {"PROFINET_SM1", "255"},
    {"PROFINET_SM2", "255"},
    {"PROFINET_SM3", "255"},
    {"PROFINET_SM4", "0"},
    {"PROFINET_GAT1", "192"},
    {"PROFINET_GAT2", "168"},
    {"PROFINET_GAT3", "0"},
    {"PROFINET_GAT4", "1"},
    {"PROFINET_EN_GAT", "0"},
    {"PROFINET_PORT", "2000"},
    {"PROFINET_NAME_STA", "devicename1"},
    {"PROFINET_NB_IN", "1438"},
    {"PROFINET_NB_OUT", "1438"},
    {"PROFINET_ENABLE_DIAGNOSTIC", "0"},
    {"PROFINET_DIAGNOSTIC_ADDRESS", "0"},
    {"Web_Pages_User", ""},
    {"Web_Pages_Password", ""},
};

} // namespace

QString ParGenFile::elementName(Field field) {
    return QLatin1String(Elements[field].name);
}

QString ParGenFile::defaultText(Field field) {
    return QLatin1String(Elements[field].defaultText);
}

// Built on first use and kept for the program's life. The editor's combo boxes take their items
// from these lists, so a list index means the same thing in the file and on screen.
const QStringList& ParGenFile::masterAddressItems() {
    static const QStringList items{QStringLiteral("Primary Master"),
                                   QStringLiteral("Secondary Master")};
    return items;
}

const QStringList& ParGenFile::retryLimitItems() {
    static const QStringList items{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                   QStringLiteral("5")};
    return items;
}

ParGenFile::ParGenFile() {
    for (int i = 0; i < FieldCount; ++i)
        m_values[i] = defaultText(Field(i));
}

void ParGenFile::setFlag(Field field, bool set) {
    m_values[field] = set ? QStringLiteral("1") : QStringLiteral("0");
}

int ParGenFile::masterAddressIndex() const {
    return UComon::Get_HART_Master_Address_Index(m_values[HART_Master_Address]);
}

int ParGenFile::retryLimitIndex() const {
    return UComon::Get_HART_Retry_Limit_Index(m_values[HART_Master_Retry_Limit]);
}

// An index outside the list stores the first item: for the master address, -1 or 2 both give
// "Primary Master".
void ParGenFile::setMasterAddressIndex(int index) {
    m_values[HART_Master_Address] = masterAddressItems().value(index, masterAddressItems().first());
}

void ParGenFile::setRetryLimitIndex(int index) {
    m_values[HART_Master_Retry_Limit] = retryLimitItems().value(index, retryLimitItems().first());
}

ParGenFile ParGenFile::fromDocument(const QDomDocument& doc) {
    ParGenFile values;
    const QDomElement root = ProjectXml::root(doc);
    for (int i = 0; i < FieldCount; ++i) {
        const Field field = Field(i);
        // childText gives no value for a missing element, so the default the constructor set stays
        // in place for that field.
        if (const auto text = ProjectXml::childText(root, elementName(field)))
            values.m_values[i] = *text;
    }
    // The lists select an item through the shared conversions, the flags count only as "1".
    values.setMasterAddressIndex(values.masterAddressIndex());
    values.setRetryLimitIndex(values.retryLimitIndex());
    // Writing each flag back through setFlag turns any text but "1" into "0", so "true" or "01"
    // becomes "0".
    values.setFlag(PROFINET_EN_GAT, values.flag(PROFINET_EN_GAT));
    values.setFlag(PROFINET_ENABLE_DIAGNOSTIC, values.flag(PROFINET_ENABLE_DIAGNOSTIC));
    return values;
}

FileOutcome ParGenFile::load(const QString& path, ParGenFile& values) {
    // The bounded reader settles the folder of a pair file and reads it under the lock.
    QDomDocument doc;
    const FileOutcome read = ProjectXml::loadDocument(path, doc);
    // A missing file is not treated as an error here: values becomes all defaults, and the Missing
    // outcome still goes back so the caller can tell it apart from a real read.
    if (read.what() == FileOutcome::Missing)
        values = ParGenFile();
    else if (read)
        values = fromDocument(doc);
    return read;
}

// Every field is written, empty ones included, in Field order, so a saved file always holds all 23
// elements whatever the loaded file held.
QByteArray ParGenFile::toXml() const {
    ProjectXml::FileBuilder file(QString::fromLatin1(RootName));
    for (int i = 0; i < FieldCount; ++i)
        file.textElement(elementName(Field(i)), m_values[i]);
    return file.finish();
}

FileOutcome ParGenFile::save(const QString& path) const {
    return SafeSave::write(path, toXml());
}
