/*
 * Tests whether a name can serve as a folder name on Windows. fitsWindows rejects the forbidden
 * characters and endings itself, and leaves the reserved device names to isDeviceName.
 */
#include "common/ConfigurationName.h"

namespace {

bool isDeviceName(const QString& name) {
    // Windows takes the part before the first dot, without its trailing blanks.
    QString base = name.left(name.indexOf(QLatin1Char('.'))).toUpper();
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
        if (base == QLatin1String(device))
            return true;
    }
    if (base.size() != 4 ||
        !(base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return false;
    // Only four-character bases reach this line: "COM1" passes, while "COM0" and "COMX" do not.
    const char16_t digit = base.at(3).unicode();
    return (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
           digit == u'\u00B3';
}

} // namespace

bool ConfigurationName::fitsWindows(const QString& name) {
    if (name.isEmpty() || name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringView(u"<>:\"/\\|?*").contains(c))
            return false;
    }
    return !isDeviceName(name);
}
