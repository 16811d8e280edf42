#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Shared helpers of the configurator: the list conversions of the communication parameters,
// the dotted IPv4 check, the HART code tables and the trim of blanks and control characters.
namespace UComon {

// The text without the characters up to the blank (codes 0 to 32) at either end, as language
// files, version answers and converter replies are read: " \t VER. 1.002\r\n" -> "VER. 1.002";
// a no-break space (160) stays.
QString trimControl(const QString& text);

// "Secondary Master" in any letter case, with or without surrounding blanks -> 1; else 0.
int Get_HART_Master_Address_Index(const QString& text);
// Trimmed, upper-cased: "5" -> 3, "4" -> 2, "3" -> 1, anything else -> 0.
int Get_HART_Retry_Limit_Index(const QString& text);

// The one rule for an IPv4 address, wherever one is given (scan, job --ip, the plant
// inventory, a paste into the address boxes, the update and scan windows): dotted decimal,
// exactly four parts, each one to three ASCII digits with a value from 0 to 255. Leading zeros
// are decimal, as the address boxes take them ("010" is 10, never octal). Nothing else: no
// blanks, signs, "$" or "0x" forms, no shortened forms ("127.1"). Fills octets and returns true
// for an address; leaves octets as they were otherwise.
//   "192.168.2.205" -> {192, 168, 2, 205}    "010.001.0.9" -> {10, 1, 0, 9}
//   "1.2.3", "1.2.3.4.5", "1.2.3.256", "1..2.3", " 1.2.3.4", "$7F.0.0.1", "0x7F.0.0.1",
//   "+1.2.3.4", "0001.2.3.4" -> false
bool parseIPv4(const QString& text, quint8 octets[4]);
// The same address as one number, the first part in the top byte: "192.168.2.205" -> 0xC0A802CD.
std::optional<quint32> ipv4Address(const QString& text);

// Whether text is an address by parseIPv4, and its four parts as written:
// "192.168.002.205" -> true and parts {"192","168","002","205"}; anything else -> false.
bool Check_IP_Address(const QString& text, QStringList* parts = nullptr);

// Whether the character hides or turns text where it is shown: a bidirectional control (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) or a zero-width character (U+200B to
// U+200D, U+2060, U+FEFF). The terminal (quorvin-cli) and the reports show these visibly.
bool isHiddenCharacter(char16_t c);

// A name the file system holds in bytes that are no UTF-8 is read with U+FFFD in their place,
// so the path read leads nowhere. For such a path, where the first part that is not there is
// listed by its folder under a name that is no UTF-8: the path as given with that part's bytes
// that are no UTF-8 written as \xNN ("plant/M\xFCller/bin"). An empty text for any other path.
QString undecodableName(const QString& path);

// The sub-folders of folder whose names are not valid UTF-8, which no path read as text can
// open: each as its name with \xNN for the bytes that are no UTF-8 ("M\xFCller").
QStringList undecodableFolders(const QString& folder);

// Device-variable code -> name. Codes 242 to 250 have names and are listed; every other code
// gives its decimal number and is not listed.
QString Get_HART_Var_Name(int code, bool* listed = nullptr);
// The reverse: one of the nine names (exact) gives its code; any other text its decimal
// value, or 0 when it is no number.
int Get_HART_Var_Code(const QString& text);
// Device-variable classification code -> text; codes 112 to 255 give their number.
QString Get_HART_Classification_Text(int code);
// Engineering unit code -> "symbol (name)"; 0 and 157 to 255 give their number.
QString Get_HART_Unit_Text(int code);

} // namespace UComon
