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
// The same with every failing check: the load failure alone, or allFaults().
QStringList checkFileAll(const QString& path, const LangTexts& texts);

} // namespace ParGenRules
