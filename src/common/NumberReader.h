#pragma once

#include <QString>
#include <optional>

// Reads a number the way every project file and editor field does: optional leading blanks,
// an optional sign, then decimal digits or hexadecimal digits after "$", "x", "X", "0x" or
// "0X", and nothing else. Anything else, or a value out of range, gives no number.
//   "  42" -> 42      "-7" -> -7      "$1F" -> 31     "0x1f" -> 31    "-x10" -> -16
//   ""     -> none    "12 " -> none   "12G" -> none   "0x" -> none    "1.5" -> none
namespace NumberReader {

std::optional<qint64> readInt64(const QString& text);
std::optional<qint32> readInt32(const QString& text);

// The reader's result, or the fallback when the text is no number.
qint64 readInt64(const QString& text, qint64 fallback);
qint32 readInt32(const QString& text, qint32 fallback);

// The strict form of the language files' indices and the converter's replies: an optional
// sign and decimal digits, with no blank and no hexadecimal.
//   "42" -> 42   "-2" -> -2   "+7" -> 7   "" -> none   "-" -> none   " 4" -> none
//   "3a" -> none   "$10" -> none   "2147483648" -> none
std::optional<int> readDecimal(const QString& text);

} // namespace NumberReader
