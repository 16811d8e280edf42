#pragma once

#include <QString>

// The rule for configuration names that every platform can hold as a folder name, so that a
// configuration made on Linux opens on Windows.
namespace ConfigurationName {

// False for a name Windows refuses as a folder name: empty; holding < > : " / \ | ? * or a
// character below 32; ending in a dot or blank; or a device name (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, also COM and LPT with ¹ ² ³) in any letter case, alone or before a dot:
// "Pump 2" -> true; "A:B", "Plant.", "Plant ", "con", "Nul.txt", "com1.cfg" -> false;
// "CONSOLE", "COM10", "LPT0" -> true.
bool fitsWindows(const QString& name);

} // namespace ConfigurationName
