#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 text decoded by our own table, so that Qt builds without a "windows-1252" codec
// read it exactly as builds with one.
namespace Windows1252 {

// 0x00-0x7F and 0xA0-0xFF give the same code point; 0x80-0x9F the Windows-1252 characters,
// the five bytes that have none (0x81, 0x8D, 0x8F, 0x90, 0x9D) the control character of the
// same number: "Caff\xE8 \x80" -> "Caffè €", "\x81" -> U+0081.
QString decode(const QByteArray& bytes);

} // namespace Windows1252
