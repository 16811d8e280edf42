#pragma once

#include "pargen/ParGenFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class LangTexts;

// The IP addresses and names of station that more than one configuration of a plant uses. On
// one PROFINET network each must be unique; machines built in series on separate networks may
// share them, so they are warnings, never faults:
//   A 192.168.0.5 "plc-1", B 192.168.0.5 "plc-1", C 192.168.0.6 "plc-2"
//     -> IP address 192.168.0.5 is used by A, B
//        name of station "plc-1" is used by A, B
namespace PlantDuplicates {

// What a configuration shows on the network; an empty value takes no part.
struct Entry {
    QString configuration;
    QString ipAddress;   // "192.168.0.5"
    QString stationName; // as the converter stores it
};

enum class Kind { IpAddress, StationName };

struct Duplicate {
    Kind kind = Kind::IpAddress;
    QString value;
    QStringList configurations; // in the order of the entries
};

// Every value used by more than one entry: the IP addresses by their number, then the names
// of station in the order of their UTF-16 codes, so the list is the same on every platform.
QList<Duplicate> find(const QList<Entry>& entries);

// The entry of a configuration by its communication parameters: the IP address when each of
// its four fields is a number 0 to 255 (written without leading zeros: "010" -> "10"), and the
// name of station cut to the 16 characters the converter stores, so that two long names the
// device cannot tell apart count as one.
Entry entryOf(const QString& configuration, const ParGenFile& values);

// The entry of the configuration in folder, by its ParGen.xml; none when the folder has no
// ParGen.xml or it cannot be read (its own check says why).
std::optional<Entry> entryOfFolder(const QString& configuration, const QString& folder);

// "IP address 192.168.0.5 is used by A, B" (text 1185) or "name of station "plc-1" is used by
// A, B" (text 1186).
QString warning(const Duplicate& duplicate, const LangTexts& texts);

} // namespace PlantDuplicates
