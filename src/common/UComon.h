#pragma once

#include <QString>
#include <QStringList>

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

// A dotted address of exactly four parts, each (trimmed) a number from 0 to 255:
// "192.168.2.205" -> true and parts {"192","168","2","205"}; "1.2.3" and "1.2.3.256" -> false.
bool Check_IP_Address(const QString& text, QStringList* parts = nullptr);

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
