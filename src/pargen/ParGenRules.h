#pragma once

#include "pargen/ParGenFile.h"

#include <QString>
#include <QStringList>

class LangTexts;

// The checks the communication parameters editor runs before it saves, shared with the
// command-line check so both report the same message.
namespace ParGenRules {

// Largest number of input or output data bytes.
constexpr int MaxDataBytes = 1438;

// A numeric field as the checks read it: the number, or -1 for the empty text, blanks only,
// or anything the number-reading rule refuses ("12 " -> -1, "$1F" -> 31, " -5" -> -5).
int fieldNumber(const QString& text);

// Runs the 16 checks in order and returns the message of the first that fails, or an empty
// text when all pass. Messages come from texts, some with a number appended:
//   output bytes "100", diagnostic on, address "93" -> text 898 followed by "92".
QString Controllo_Dati(const ParGenFile& values, const LangTexts& texts);

// Every check that fails, in order, each with the message it gives when it fails first.
QStringList allFaults(const ParGenFile& values, const LangTexts& texts);

// Loads path as the editor does and checks it. Empty when the file passes or does not exist;
// otherwise the reason the file cannot be read or parsed (with line and column) or the
// editor's validation message.
QString checkFile(const QString& path, const LangTexts& texts);

// Why the converter's 16-byte station name field cannot hold name, or an empty text when it
// can. The field holds one byte per character, so only U+0001 to U+00FF can be stored; a
// longer name is cut to the field (see stationNameWarnings), whatever lies beyond must be
// storable all the same. The build refuses such a name with this text (text 411; in English
// without texts):
//   "станция-1" -> station name "станция-1" holds characters the converter cannot store
//   "café", "plc-1", "" -> ""
QString stationNameFault(const QString& name);
QString stationNameFault(const QString& name, const LangTexts& texts);

// What the converter would make of an odd name: cut to the field (a name the build does not
// refuse), or not a PROFINET name of station (labels of 1 to 63 lower-case letters a-z, digits and
// "-", neither starting nor ending with "-", joined by "."; 240 characters in all):
//   "Plc_1" -> station name "Plc_1" is not a valid PROFINET name of station: only lower-case
//              letters a-z, digits, "-" and "." are allowed
//   "plc-1.hall" -> none
// Worded by texts 412 to 419; in English without texts.
QStringList stationNameWarnings(const QString& name);
QStringList stationNameWarnings(const QString& name, const LangTexts& texts);

// The full report on a file: the reason it cannot be loaded, or allFaults() and then the
// station name's fault; then the station name's warnings.
struct FileReport {
    QStringList faults;
    QStringList warnings;
};
FileReport checkFileAll(const QString& path, const LangTexts& texts);
// The same on values already loaded.
FileReport report(const ParGenFile& values, const LangTexts& texts);

} // namespace ParGenRules
