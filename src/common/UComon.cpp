/*
 * Converts between codes and display texts and checks small pieces of user input. Fixed tables
 * name the variable codes 242 to 250, the classification codes 64 to 111 and the unit codes 1 to
 * 156, each looked up by subtracting the table's first code; the IPv4 helpers share one parser,
 * and two others map fixed texts to small indexes. The remaining functions find folder and file
 * names whose bytes are not valid UTF-8: they read raw names through std::filesystem, match them
 * against the U+FFFD a UTF-8 decoding puts in their place, and show them with \xNN escapes.
 */
#include "common/UComon.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <filesystem>
#include <system_error>

namespace {

// Indexed by code - 242, so Get_HART_Var_Name and Get_HART_Var_Code both rely on this order and on
// its nine entries.
const char* const VarNames[9] = {
    "Battery Voltage",     // 242
    "Battery life",        // 243
    "Percent Range",       // 244
    "Loop Current",        // 245
    "Primary Variable",    // 246
    "Secondary Variable",  // 247
    "Tertiary Variable",   // 248
    "Quaternary Variable", // 249
    "Not Used",            // 250
};

// Classification texts of codes 64 to 111 (91 to 95 are reserved).
const char* const ClassificationTexts[48] = {
    "Temperature",                            // 64
    "Pressure",                               // 65
    "Volumetric Flow",                        // 66
    "Velocity",                               // 67
    "Volume",                                 // 68
    "Length",                                 // 69
    "Time",                                   // 70
    "Mass",                                   // 71
    "Mass Flow",                              // 72
    "Mass Per Volume",                        // 73
    "Viscosity",                              // 74
    "Angular Velocity",                       // 75
    "Area",                                   // 76
    "Energy (Work)",                          // 77
    "Force",                                  // 78
    "Power",                                  // 79
    "Frequency",                              // 80
    "Analytical",                             // 81
    "Capacitance",                            // 82
    "Electromotive Force/Electric Potential", // 83
    "Current",                                // 84
    "Resistance",                             // 85
    "Angle",                                  // 86
    "Conductance",                            // 87
    "Volume Per Volume",                      // 88
    "Volume Per Mass",                        // 89
    "Concentration",                          // 90
    "Reserved",                               // 91
    "Reserved",                               // 92
    "Reserved",                               // 93
    "Reserved",                               // 94
    "Reserved",                               // 95
    "Acceleration",                           // 96
    "Turbidity",                              // 97
    "Temperature Difference",                 // 98
    "Volumetric Gas Flow (per Second)",       // 99
    "Volumetric Gas Flow (per Minute)",       // 100
    "Volumetric Gas Flow (per Hour)",         // 101
    "Volumetric Gas Flow (per Day)",          // 102
    "Volumetric Liquid Flow (per Second)",    // 103
    "Volumetric Liquid Flow (per Minute)",    // 104
    "Volumetric Liquid Flow (per Hour)",      // 105
    "Volumetric Liquid Flow (per Day)",       // 106
    "Thermal Expansion",                      // 107
    "Volumetric Energy Density",              // 108
    "Mass Energy Density",                    // 109
    "Torque",                                 // 110
    "Miscellaneous",                          // 111
};

// Engineering unit texts of codes 1 to 156.
const char* const UnitTexts[156] = {
    "inH2O (inches of water at 68 °F / 20 °C)",           // 1
    "inHg (inches of mercury at 0 °C)",                   // 2
    "ftH2O (feet of water at 68 °F / 20 °C)",             // 3
    "mmH2O (millimeters of water at 68 °F / 20 °C)",      // 4
    "mmHg (millimeters of mercury at 0 °C)",              // 5
    "psi (pounds per square inch)",                       // 6
    "bar (bars)",                                         // 7
    "mbar (millibars)",                                   // 8
    "g/cm² (grams per square centimeter)",                // 9
    "kg/cm² (kilograms per square centimeter)",           // 10
    "Pa (pascals)",                                       // 11
    "kPa (kilopascals)",                                  // 12
    "Torr (torr)",                                        // 13
    "at (atmospheres)",                                   // 14
    "ft³/min (cubic feet per minute)",                    // 15
    "gal/min (gallons per minute)",                       // 16
    "l/min (liters per minute)",                          // 17
    "gal (UK)/min (imperial gallons per minute)",         // 18
    "m³/h (cubic meter per hour)",                        // 19
    "ft/s (feet per second)",                             // 20
    "m/s (meters per second)",                            // 21
    "gal/s (gallons per second)",                         // 22
    "Mgal/d (million gallons per day)",                   // 23
    "l/s (liters per second)",                            // 24
    "Ml/d (million liters per day)",                      // 25
    "ft³/s (cubic feet per second)",                      // 26
    "ft³/d (cubic feet per day)",                         // 27
    "m³/s (cubic meters per second)",                     // 28
    "m³/d (cubic meters per day)",                        // 29
    "gal (UK)/h (imperial gallons per hour)",             // 30
    "gal (UK)/d (imperial gallons per day)",              // 31
    "°C (degrees Celsius)",                               // 32
    "°F (degrees Fahrenheit)",                            // 33
    "°R (degrees Rankine)",                               // 34
    "K (kelvin)",                                         // 35
    "mV (millivolts)",                                    // 36
    "Ω (ohms)",                                           // 37
    "Hk (hertz)",                                         // 38
    "mA (milliamperes)",                                  // 39
    "gal (gallons)",                                      // 40
    "l (liters)",                                         // 41
    "gal (UK) (imperial gallons)",                        // 42
    "m³ (cubic meters)",                                  // 43
    "fl (feet)",                                          // 44
    "m (meters)",                                         // 45
    "bbl (barrels)",                                      // 46
    "in (inches)",                                        // 47
    "cm (centimeters)",                                   // 48
    "mm (millimeters)",                                   // 49
    "min (minutes)",                                      // 50
    "s (seconds)",                                        // 51
    "h (hours)",                                          // 52
    "d (days)",                                           // 53
    "cSt (centistokes)",                                  // 54
    "cP (centipoise)",                                    // 55
    "µS (microsiemens)",                                  // 56
    "% (percent)",                                        // 57
    "V (volts)",                                          // 58
    "pH (potential of Hydrogen [acidity or alkalinity])", // 59
    "g (grams)",                                          // 60
    "kg (kilograms)",                                     // 61
    "t (metric tons)",                                    // 62
    "lb (pounds)",                                        // 63
    "ton (short tons)",                                   // 64
    "ton (UK) (long tons)",                               // 65
    "mS/cm (milli siemens per centimeter)",               // 66
    "µS/cm (micro siemens per centimeter)",               // 67
    "N (Newton)",                                         // 68
    "J (joule)",                                          // 69
    "g/s (grams per second)",                             // 70
    "g/min (grams per minute)",                           // 71
    "g/h (grams per hour)",                               // 72
    "kg/s (kilograms per second)",                        // 73
    "kg/min (kilograms per minute)",                      // 74
    "kg/h (kilograms per hour)",                          // 75
    "kg/d (kilograms per day)",                           // 76
    "t/min (metric tons per minute)",                     // 77
    "t/h (metric tons per hour)",                         // 78
    "t/d (metric tons per day)",                          // 79
    "lb/s (pounds per second)",                           // 80
    "lb/min (pounds per minute)",                         // 81
    "lb/h (pounds per hour)",                             // 82
    "lb/d (pounds per day)",                              // 83
    "ton/min (short tons per minute)",                    // 84
    "ton/h (short tons per hour)",                        // 85
    "ton/d (short tons per day)",                         // 86
    "ton (UK)/h (long tons per hour)",                    // 87
    "ton (UK)/d (long tons per hour)",                    // 88
    "DTH (dekatherm)",                                    // 89
    "SG (specific gravity units)",                        // 90
    "g/cm³ (grams per cubic centimeter)",                 // 91
    "kg/m³ (kilograms per cubic meter)",                  // 92
    "lb/gal (pounds per gallon)",                         // 93
    "lb/ft³ (pounds per cubic foot)",                     // 94
    "g/ml (grams per milliliter)",                        // 95
    "kg/l (kilograms per liter)",                         // 96
    "g/l (grams per liter)",                              // 97
    "lb/in³ (pounds per cubic inch)",                     // 98
    "ton/yd³ (short tons per cubic yard)",                // 99
    "°Tw (degrees twaddell)",                             // 100
    "°Bx (degrees brix)",                                 // 101
    "B° (degrees baume heavy)",                           // 102
    "B° (light) (degrees baume light)",                   // 103
    "Degrees API (degrees API)",                          // 104
    "% (percent solids per weight)",                      // 105
    "% (percent solids per volume)",                      // 106
    "°Bg (degrees balling)",                              // 107
    "proof/vol (proof per volume)",                       // 108
    "proof/mass (proof per mass)",                        // 109
    "bu (bushels)",                                       // 110
    "yd³ (cubic yards)",                                  // 111
    "ft³ (cubic feet)",                                   // 112
    "in³ (cubic inches)",                                 // 113
    "in/s (inches per second)",                           // 114
    "in/min (inches per minute)",                         // 115
    "ft/min (feet per minute)",                           // 116
    "°/s (degrees per second)",                           // 117
    "rps (revolutions per second)",                       // 118
    "rpm (revolutions per minute)",                       // 119
    "m/h (meters per hour)",                              // 120
    "Nm³/h (normal cubic meters per hour)",               // 121
    "Nl/h (normal liter per hour)",                       // 122
    "SCF/min (standard cubic feet per minute)",           // 123
    "bbl (US) (bbl liq)",                                 // 124
    "oz (ounce)",                                         // 125
    "lbf (foot-pound force)",                             // 126
    "kW (kilowatt)",                                      // 127
    "kWh (kilowatt hour)",                                // 128
    "hp (horsepower)",                                    // 129
    "ft³/h (cubic feet per hour)",                        // 130
    "m³/min (cubic meters per minute)",                   // 131
    "bbl/s (barrels per second)",                         // 132
    "bbl/min (barrels per minute)",                       // 133
    "bbl/h (barrels per hour)",                           // 134
    "bbl/d (barrels per day)",                            // 135
    "gal/h (gallons per hour)",                           // 136
    "gal (UK)/s (imperial gallons per second)",           // 137
    "l/h (liter per hour)",                               // 138
    "ppm (parts per million)",                            // 139
    "Mcal(th)/h (megacalorie per hour)",                  // 140
    "MJ/h (megajoule per hour)",                          // 141
    "Btu/h (british thermal unit per hour)",              // 142
    "° (degrees)",                                        // 143
    "rad (radian)",                                       // 144
    "inH2O (60 °F) (inches of waterat 60 °F)",            // 145
    "µg/l (micrograms per liter)",                        // 146
    "µg/m³ (micrograms per cubic meter)",                 // 147
    "% (percent consistency)",                            // 148
    "vol% (volume percent)",                              // 149
    "% (percent steam quality)",                          // 150
    "fl-16 (feet in sixteenths)",                         // 151
    "fl³/lb (cubic feet per pound)",                      // 152
    "pF (picofarads)",                                    // 153
    "ml/l (milliliters per liter)",                       // 154
    "µl/l (microliters per liter)",                       // 155
    "dB (Decibel)",                                       // 156
};

} // namespace

namespace UComon {

// Strips leading and trailing UTF-16 units up to 32, which covers space, tab, CR, LF and NUL;
// unlike QString::trimmed it keeps non-ASCII spaces such as U+00A0. "\0 ab\r\n" gives "ab", and a
// text made only of such units gives an empty string.
QString trimControl(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// Case and surrounding whitespace do not matter; any text other than "secondary master", the empty
// one included, gives 0.
int Get_HART_Master_Address_Index(const QString& text) {
    return text.trimmed().toUpper() == QLatin1String("SECONDARY MASTER") ? 1 : 0;
}

// Only "3", "4" and "5" have an index of their own (1, 2 and 3); every other text, "2" included,
// gives 0.
int Get_HART_Retry_Limit_Index(const QString& text) {
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("5"))
        return 3;
    if (t == QLatin1String("4"))
        return 2;
    if (t == QLatin1String("3"))
        return 1;
    return 0;
}

bool parseIPv4(const QString& text, quint8 octets[4]) {
    quint8 read[4] = {};
    int part = 0;
    int digits = 0;
    int value = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            // A dot at the start or right after another dot leaves digits at 0; with part at 3, a
            // fourth dot would open a fifth part.
            if (digits == 0 || part == 3)
                return false;
            read[part++] = quint8(value);
            digits = 0;
            value = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits < 3) {
            value = value * 10 + (c.unicode() - '0');
            // Checked after every digit, so value never goes past 2559 and cannot overflow.
            if (value > 255)
                return false;
            ++digits;
        } else {
            return false;
        }
    }
    // The last part must be non-empty and exactly three dots must have been seen, which also turns
    // away an empty text.
    if (digits == 0 || part != 3)
        return false;
    read[3] = quint8(value);
    // The caller's array is written only here, so it is left untouched on any failure.
    for (int i = 0; i < 4; ++i)
        octets[i] = read[i];
    return true;
}

std::optional<quint32> ipv4Address(const QString& text) {
    quint8 octets[4];
    if (!parseIPv4(text, octets))
        return std::nullopt;
    return quint32(octets[0]) << 24 | quint32(octets[1]) << 16 | quint32(octets[2]) << 8 |
           quint32(octets[3]);
}

bool Check_IP_Address(const QString& text, QStringList* parts) {
    quint8 octets[4];
    if (!parseIPv4(text, octets))
        return false;
    if (parts)
        *parts = text.split(QLatin1Char('.'));
    return true;
}

namespace {

// The bytes as text: UTF-8 sequences as their characters, every other byte as \xNN.
QString escapedBytes(const QByteArray& bytes) {
    QString out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // The longest prefix from i that is whole, valid UTF-8, at most one character long.
        qsizetype length = 0;
        // Each attempt uses a fresh stateless decoder, so a prefix too short for its character
        // fails instead of waiting for more bytes: C3 alone errors, C3 A9 gives é. The shortest
        // prefix that yields a character wins.
        for (qsizetype n = 1; n <= 4 && i + n <= bytes.size(); ++n) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = decoder(bytes.mid(i, n));
            if (!decoder.hasError() && !decoded.isEmpty()) {
                length = n;
                out += decoded;
                break;
            }
        }
        // No prefix of up to four bytes forms a character, so one byte is escaped and the scan
        // moves on by one: E9 followed by "b" gives \xE9 and then b.
        if (length == 0) {
            // Always two uppercase hex digits: 0x5 gives \x05, 0xe9 gives \xE9.
            out += QStringLiteral("\\x") + QString::number(uchar(bytes.at(i)), 16)
                                               .toUpper()
                                               .rightJustified(2, QLatin1Char('0'));
            length = 1;
        }
        i += length;
    }
    return out;
}

// The bytes of a file name, as the file system holds them.
std::optional<QByteArray> nameBytes(const std::filesystem::path& name) {
    try {
        const std::string bytes = name.u8string();
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    } catch (const std::exception&) {
        return std::nullopt; // a name that is no text where names are UTF-16
    }
}

// Empty bytes count as valid UTF-8.
bool isUtf8(const QByteArray& bytes) {
    QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = check.decode(bytes); // what sets hasError()
    return !check.hasError();
}

} // namespace

// Lists the subfolders of folder whose names are not valid UTF-8, each shown with escapes. Reading
// stops quietly at the first error, so a folder that cannot be read gives an empty list.
QStringList undecodableFolders(const QString& folder) {
    QStringList names;
    std::error_code failure;
    // The folder goes in as UTF-16, so its own name does not depend on the local 8-bit encoding.
    for (std::filesystem::directory_iterator it(folder.toStdU16String(), failure), end;
         !failure && it != end; it.increment(failure)) {
        std::error_code kind;
        const std::optional<QByteArray> raw = nameBytes(it->path().filename());
        // The error_code form of is_directory returns false instead of throwing, so an entry whose
        // type cannot be read is skipped; it follows links, so a link to a folder counts.
        if (raw && !isUtf8(*raw) && it->is_directory(kind))
            names << escapedBytes(*raw);
    }
    // Sorted by the escaped text, so the order does not depend on how the directory lists its
    // entries.
    names.sort();
    return names;
}

// Tests one UTF-16 unit for the invisible characters that change text direction or joining: the
// Arabic letter mark, the left-to-right and right-to-left marks, the embedding and override
// controls U+202A to U+202E, the isolates U+2066 to U+2069, the zero-width space, non-joiner and
// joiner, the word joiner and U+FEFF. All lie in the basic plane, so a surrogate never matches.
bool isHiddenCharacter(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || (c >= 0x200B && c <= 0x200D) || c == 0x2060 ||
           c == 0xFEFF;
}

// Gives path with its first missing component written out with \xNN escapes, when that component
// is an existing name whose bytes are not UTF-8 and whose decoding, with U+FFFD in place of the
// bad bytes, is what path holds. Every other case gives an empty string.
QString undecodableName(const QString& path) {
    const QChar replacement(QChar::ReplacementCharacter);
    if (!path.contains(replacement))
        return QString();
    // The first part of the path that is not there, below a folder that is.
    QString missing = QDir::fromNativeSeparators(path);
    // Trailing slashes are chopped so "dir/" is checked as "dir"; the size limit keeps a lone "/".
    while (missing.size() > 1 && missing.endsWith(QLatin1Char('/')))
        missing.chop(1);
    for (;;) {
        const QFileInfo info(missing);
        // A dangling link counts as present, so nothing in path is missing and there is nothing to
        // explain.
        if (info.exists() || info.isSymLink())
            return QString();
        const QString parent = info.path();
        // Reached the top without finding an existing folder above the missing part.
        if (parent == missing || parent.isEmpty())
            return QString();
        // For "/data/caf?/x.txt", with ? standing for U+FFFD and /data existing, the loop stops
        // with missing = "/data/caf?": x.txt's folder is not there, but /data is.
        if (QFileInfo(parent).isDir())
            break;
        missing = parent;
    }
    const QString name = QFileInfo(missing).fileName();
    // A U+FFFD that sits only deeper or in the existing folders does not explain why this part is
    // missing.
    if (!name.contains(replacement))
        return QString();
    std::error_code failure;
    const std::filesystem::path parent = QFileInfo(missing).path().toStdU16String();
    // Index where name starts in missing; everything before it, separator included, is kept as
    // given.
    const qsizetype at = missing.size() - name.size();
    const QString given = QDir::fromNativeSeparators(path);
    // rest is what follows the missing part, starting with its separator; for the example above,
    // "/x.txt".
    const QString rest = given.startsWith(missing) ? given.mid(missing.size()) : QString();
    for (std::filesystem::directory_iterator it(parent, failure), end; !failure && it != end;
         it.increment(failure)) {
        const std::optional<QByteArray> raw = nameBytes(it->path().filename());
        // QString::fromUtf8 turns bad bytes into U+FFFD, so this finds the raw name that decodes
        // to the given one, e.g. the bytes c a f E9 for "caf?"; the isUtf8 test skips a real name
        // that holds U+FFFD itself. The first such entry in listing order is used.
        if (raw && QString::fromUtf8(*raw) == name && !isUtf8(*raw))
            return QDir::toNativeSeparators(missing.left(at)) + escapedBytes(*raw) +
                   QDir::toNativeSeparators(rest);
    }
    // No entry matched, or the folder could not be read.
    return QString();
}

// Codes 242 to 250 give their table names, e.g. 246 gives "Primary Variable"; any other code gives
// its decimal digits, and listed, when not null, tells which case applied.
QString Get_HART_Var_Name(int code, bool* listed) {
    const bool named = code >= 242 && code <= 250;
    if (listed)
        *listed = named;
    return named ? QString::fromUtf8(VarNames[code - 242]) : QString::number(code);
}

// The name match is exact and case-sensitive; otherwise the text is read as a decimal number, so
// "Primary Variable" gives 246, "17" gives 17, and text that is no number gives 0, the same as
// "0".
int Get_HART_Var_Code(const QString& text) {
    for (int i = 0; i < 9; ++i) {
        if (text == QLatin1String(VarNames[i]))
            return 242 + i;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// 0 and 1 to 63 have fixed texts, 64 to 111 come from the table at code - 64 (84 gives "Current"),
// and any other code, negatives and 112 upward, gives its number.
QString Get_HART_Classification_Text(int code) {
    if (code == 0)
        return QStringLiteral("Device Variable Not Classified");
    if (code >= 1 && code <= 63)
        return QStringLiteral("Reserved");
    if (code >= 64 && code <= 111)
        return QString::fromUtf8(ClassificationTexts[code - 64]);
    return QString::number(code);
}

// Codes 1 to 156 come from the table at code - 1, e.g. 32 gives the degrees Celsius text; 0,
// negatives and 157 upward give the number.
QString Get_HART_Unit_Text(int code) {
    if (code >= 1 && code <= 156)
        return QString::fromUtf8(UnitTexts[code - 1]);
    return QString::number(code);
}

} // namespace UComon
