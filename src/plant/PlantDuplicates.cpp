/*
 * Finds the IP addresses and station names that several configurations of a plant share. entryOf
 * and entryOfFolder turn a configuration's ParGen values into an Entry, find groups the entries by
 * value, and warning words each group through the text table. The IP address is held as one 32-bit
 * number, so it is ordered by value rather than as text, and printed again in dotted form.
 */
#include "plant/PlantDuplicates.h"

#include "common/ConfigurationFolder.h"
#include "common/UComon.h"
#include "image/BankLayout.h"
#include "pargen/ParGenRules.h"
#include "texts/TextFill.h"

#include <QMap>

namespace PlantDuplicates {

namespace {

enum Text {
    IpAddressUsed = 1185,   // IP address %1 is used by %2
    StationNameUsed = 1186, // name of station "%1" is used by %2
};

// The address as one number, the key of its order; none unless all four fields are octets.
std::optional<quint32> address(const ParGenFile& values) {
    // Each valid octet is shifted in from the right: 192, 168, 0, 5 gives 0xC0A80005. Any field
    // that is not a number 0 to 255 drops the whole address.
    quint32 number = 0;
    for (int i = 0; i < 4; ++i) {
        const int octet =
            ParGenRules::fieldNumber(values.text(ParGenFile::Field(ParGenFile::PROFINET_IP1 + i)));
        if (octet < 0 || octet > 255)
            return std::nullopt;
        number = number << 8 | quint32(octet);
    }
    return number;
}

QString dotted(quint32 number) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(number >> 24)
        .arg((number >> 16) & 0xFF)
        .arg((number >> 8) & 0xFF)
        .arg(number & 0xFF);
}

// The values used more than once, in the order of their keys.
template <typename Key> void collect(const QMap<Key, Duplicate>& byKey, QList<Duplicate>& out) {
    // QMap iterates in ascending key order, so the list comes out by address number or by the
    // UTF-16 order of the names. A value that only one entry uses is skipped.
    for (const Duplicate& d : byKey) {
        if (d.configurations.size() > 1)
            out << d;
    }
}

} // namespace

QList<Duplicate> find(const QList<Entry>& entries) {
    QMap<quint32, Duplicate> addresses;
    QMap<QString, Duplicate> stations;
    for (const Entry& e : entries) {
        // An entry whose text gives no address takes no part in the address check, though its
        // station name is still checked.
        if (const auto number = UComon::ipv4Address(e.ipAddress)) {
            Duplicate& d = addresses[*number];
            d.kind = Kind::IpAddress;
            // The same key always gives the same dotted text, so writing it again for each entry
            // keeps the group unchanged.
            d.value = dotted(*number);
            d.configurations << e.configuration;
        }
        if (!e.stationName.isEmpty()) {
            // Names are compared exactly as stored, so "Plc-1" and "plc-1" form separate groups.
            Duplicate& d = stations[e.stationName];
            d.kind = Kind::StationName;
            d.value = e.stationName;
            d.configurations << e.configuration;
        }
    }
    QList<Duplicate> found;
    // All the address groups come before all the station groups.
    collect(addresses, found);
    collect(stations, found);
    return found;
}

Entry entryOf(const QString& configuration, const ParGenFile& values) {
    Entry e;
    e.configuration = configuration;
    if (const auto number = address(values))
        e.ipAddress = dotted(*number);
    // Two names that first differ after StationNameWidth characters become one key here, just as
    // the device would store them.
    e.stationName = values.text(ParGenFile::PROFINET_NAME_STA)
                        .left(BankLayout::ParameterBlock::StationNameWidth);
    return e;
}

std::optional<Entry> entryOfFolder(const QString& configuration, const QString& folder) {
    ParGenFile values;
    // A ParGen.xml that is missing or cannot be loaded gives no entry, so this configuration is
    // left out of the comparison.
    if (!ParGenFile::load(ConfigurationFolder(folder).parGen(), values))
        return std::nullopt;
    return entryOf(configuration, values);
}

QString warning(const Duplicate& duplicate, const LangTexts& texts) {
    return TextFill::text(texts,
                          duplicate.kind == Kind::IpAddress ? IpAddressUsed : StationNameUsed,
                          {duplicate.value, duplicate.configurations.join(QStringLiteral(", "))});
}

} // namespace PlantDuplicates
