/*
 * Checks one set of communication parameters the same way for the editor and for file checks.
 * faults walks the numeric checks in a fixed order and either stops at the first failure
 * (Controllo_Dati) or collects them all (allFaults). The station name has its own rule on storable
 * characters and its own PROFINET-name warnings. checkFile and checkFileAll load a file through
 * ParGenFile::load, check a missing file as all defaults, and run these checks; report runs them
 * on values already loaded.
 */
#include "pargen/ParGenRules.h"

#include "common/NumberReader.h"
#include "image/BankLayout.h"
#include "texts/TextFill.h"
#include "texts/ULanguage.h"

namespace ParGenRules {

int fieldNumber(const QString& text) {
    return NumberReader::readInt32(text, -1);
}

namespace {

// An unreadable text reads as -1, so any range that starts at 0 or above refuses it: "" or "abc"
// fails 0..255.
bool inRange(const QString& text, int low, int high) {
    const int value = fieldNumber(text);
    return value >= low && value <= high;
}

bool isTunnelingPort(const QString& text) {
    const int port = fieldNumber(text);
    // Ports the converter already uses for its own services.
    static constexpr int Reserved[] = {5000, 10000, 10001, 34962, 34963, 34964};
    // The -1 of an unreadable port falls below 1 here, so "" fails; "502" passes, while "5000"
    // passes this range but is refused by the list below.
    if (port < 1 || port > 65535)
        return false;
    for (int reserved : Reserved) {
        if (port == reserved)
            return false;
    }
    return true;
}

// Runs the checks in order; each failing one adds its message, and with firstOnly the first
// one ends the run.
QStringList faults(const ParGenFile& values, const LangTexts& texts, bool firstOnly) {
    QStringList found;
    // Returns whether the run should stop. It is called only after a check has failed, because &&
    // evaluates the check first.
    const auto fail = [&](const QString& message) {
        found << message;
        return firstOnly;
    };
    struct OctetCheck {
        ParGenFile::Field field;
        int message;
    };
    // Each entry pairs a field with the index of its message in texts; the loop below runs the
    // entries in table order, the IP octets before the subnet mask octets.
    static constexpr OctetCheck Address[] = {
        {ParGenFile::PROFINET_IP1, 883}, {ParGenFile::PROFINET_IP2, 884},
        {ParGenFile::PROFINET_IP3, 885}, {ParGenFile::PROFINET_IP4, 886},
        {ParGenFile::PROFINET_SM1, 887}, {ParGenFile::PROFINET_SM2, 888},
        {ParGenFile::PROFINET_SM3, 889}, {ParGenFile::PROFINET_SM4, 890},
    };
    static constexpr OctetCheck Gateway[] = {
        {ParGenFile::PROFINET_GAT1, 891},
        {ParGenFile::PROFINET_GAT2, 892},
        {ParGenFile::PROFINET_GAT3, 893},
        {ParGenFile::PROFINET_GAT4, 894},
    };
    for (const OctetCheck& c : Address) {
        if (!inRange(values.text(c.field), 0, 255) && fail(texts[c.message]))
            return found;
    }
    // The gateway octets are checked only when the gateway flag is "1"; with the flag off they may
    // hold anything.
    if (values.flag(ParGenFile::PROFINET_EN_GAT)) {
        for (const OctetCheck& c : Gateway) {
            if (!inRange(values.text(c.field), 0, 255) && fail(texts[c.message]))
                return found;
        }
    }
    if (!isTunnelingPort(values.text(ParGenFile::PROFINET_PORT)) && fail(texts[895]))
        return found;
    if (!inRange(values.text(ParGenFile::PROFINET_NB_IN), 0, MaxDataBytes) &&
        fail(texts[896] + QString::number(MaxDataBytes)))
        return found;
    if (!inRange(values.text(ParGenFile::PROFINET_NB_OUT), 0, MaxDataBytes) &&
        fail(texts[897] + QString::number(MaxDataBytes)))
        return found;
    if (values.flag(ParGenFile::PROFINET_ENABLE_DIAGNOSTIC)) {
        // The highest allowed diagnostic address is the number of output bytes minus 8: output
        // "100" gives 92. An unreadable or small output such as "" (-1) or "5" gives a negative
        // bound, so every address fails and the message ends in that negative number.
        const int last = fieldNumber(values.text(ParGenFile::PROFINET_NB_OUT)) - 8;
        if (!inRange(values.text(ParGenFile::PROFINET_DIAGNOSTIC_ADDRESS), 0, last) &&
            fail(texts[898] + QString::number(last)))
            return found;
    }
    return found;
}

} // namespace

QString Controllo_Dati(const ParGenFile& values, const LangTexts& texts) {
    const QStringList found = faults(values, texts, true);
    // Since faults stops at the first failure here, found holds at most one message.
    return found.isEmpty() ? QString() : found.first();
}

QStringList allFaults(const ParGenFile& values, const LangTexts& texts) {
    return faults(values, texts, false);
}

namespace {

// The rule texts of the station name.
enum Text {
    CannotStore = 411,     // station name "%1" holds characters the converter cannot store
    CutToField = 412,      // ... is longer than the %2 characters the converter stores; ...
    NotProfinetName = 413, // ... is not a valid PROFINET name of station: %2
    NameEmpty = 414,
    NameCharacters = 415,
    NameTooLong = 416, // it is longer than %1 characters
    LabelEmpty = 417,
    LabelTooLong = 418, // a label is longer than %1 characters
    LabelDash = 419,
};

constexpr int MostNameCharacters = 240;
constexpr int MostLabelCharacters = 63;

// Why name is no PROFINET name of station, or an empty text when it is one.
QString profinetNameFault(const QString& name, const LangTexts& texts) {
    using TextFill::text;
    // The checks run in this order and the first failure is the one reported: empty, characters,
    // total length, then each label. "Plc_1" stops at the characters, "plc..1" and "plc." reach an
    // empty label, and "-plc" hits the dash rule.
    if (name.isEmpty())
        return text(texts, NameEmpty);
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.'))
            return text(texts, NameCharacters);
    }
    if (name.size() > MostNameCharacters)
        return text(texts, NameTooLong, {QString::number(MostNameCharacters)});
    // Splitting on "." keeps empty parts, so a leading, trailing or doubled dot shows up as an
    // empty label.
    for (const QString& label : name.split(QLatin1Char('.'))) {
        if (label.isEmpty())
            return text(texts, LabelEmpty);
        if (label.size() > MostLabelCharacters)
            return text(texts, LabelTooLong, {QString::number(MostLabelCharacters)});
        if (label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
            return text(texts, LabelDash);
    }
    return QString();
}

} // namespace

QString stationNameFault(const QString& name) {
    return stationNameFault(name, TextFill::english());
}

QString stationNameFault(const QString& name, const LangTexts& texts) {
    for (const QChar c : name) {
        if (c.unicode() == 0 || c.unicode() > 0xFF)
            return TextFill::text(texts, CannotStore, {name});
    }
    return QString();
}

QStringList stationNameWarnings(const QString& name) {
    return stationNameWarnings(name, TextFill::english());
}

QStringList stationNameWarnings(const QString& name, const LangTexts& texts) {
    QStringList warnings;
    constexpr int Width = BankLayout::ParameterBlock::StationNameWidth;
    // The cut warning goes only to a name that stationNameFault accepts, since a refused name is
    // reported as a fault instead. Its third value is the part of name that fits the field. One
    // name can draw both warnings.
    if (name.size() > Width && stationNameFault(name, texts).isEmpty())
        warnings << TextFill::text(texts, CutToField,
                                   {name, QString::number(Width), name.left(Width)});
    const QString fault = profinetNameFault(name, texts);
    if (!fault.isEmpty())
        warnings << TextFill::text(texts, NotProfinetName, {name, fault});
    return warnings;
}

FileReport checkFileAll(const QString& path, const LangTexts& texts) {
    ParGenFile values;
    const FileOutcome read = ParGenFile::load(path, values);
    // A missing file is not reported: load gives all defaults, and those are checked like any
    // other values. Any other failed read is the only fault and comes with no warnings.
    if (!read && read.what() != FileOutcome::Missing)
        return {{read.reason()}, {}};
    return report(values, texts);
}

FileReport report(const ParGenFile& values, const LangTexts& texts) {
    FileReport report;
    report.faults = allFaults(values, texts);
    const QString name = values.text(ParGenFile::PROFINET_NAME_STA);
    // The storable-character fault is added after every numeric fault, so when present it is the
    // last entry of faults.
    const QString fault = stationNameFault(name, texts);
    if (!fault.isEmpty())
        report.faults << fault;
    report.warnings = stationNameWarnings(name, texts);
    return report;
}

QString checkFile(const QString& path, const LangTexts& texts) {
    ParGenFile values;
    const FileOutcome read = ParGenFile::load(path, values);
    if (!read && read.what() != FileOutcome::Missing)
        return read.reason();
    // Gives only the first numeric failure; unlike report, this path does not apply the station
    // name rules.
    return Controllo_Dati(values, texts);
}

} // namespace ParGenRules
