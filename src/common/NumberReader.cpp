/*
 * Parses integers by hand so that exactly the forms the header lists are accepted. readInt64 skips
 * spaces, takes a sign and a hexadecimal prefix, then accumulates digits with an overflow check.
 * The 32-bit and fallback forms wrap it, and readDecimal checks the characters itself before toInt
 * checks the range.
 */
#include "common/NumberReader.h"

namespace {

// Returns -1 for anything that is not a digit of base, so only ASCII digits count, and letters of
// either case count only in base 16.
int digitValue(QChar c, int base) {
    const ushort u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (base == 16 && u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (base == 16 && u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v;
}

} // namespace

namespace NumberReader {

std::optional<qint64> readInt64(const QString& text) {
    int i = 0;
    const int n = text.size();
    // Only the space character is skipped, and only before the sign; a trailing blank fails later
    // as a non-digit.
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    // The prefix is looked for after the sign, so "-x10" reads as -16 while "x-10" fails.
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && (text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0') &&
               (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Nothing is left after the sign and prefix, as in "", "-" or "0x".
    if (i >= n)
        return std::nullopt;
    // Accumulate as a magnitude; the limit allows the most negative value.
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    quint64 value = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text.at(i), base);
        if (d < 0)
            return std::nullopt;
        // Checks before multiplying that value*base+d stays within limit: with 922337203685477580
        // accumulated in base 10, digit 7 gives exactly 2^63-1, but digit 8 fails because
        // (limit-8)/10 is one smaller.
        if (value > (limit - quint64(d)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(d);
    }
    // A magnitude of exactly 2^63 cannot be negated as a qint64, so it maps straight to the
    // minimum.
    if (negative)
        return value == (quint64(1) << 63) ? std::numeric_limits<qint64>::min()
                                           : -static_cast<qint64>(value);
    return static_cast<qint64>(value);
}

std::optional<qint32> readInt32(const QString& text) {
    const auto v = readInt64(text);
    // A 64-bit result outside the qint32 range gives none instead of being truncated.
    if (!v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*v);
}

qint64 readInt64(const QString& text, qint64 fallback) {
    return readInt64(text).value_or(fallback);
}

qint32 readInt32(const QString& text, qint32 fallback) {
    return readInt32(text).value_or(fallback);
}

std::optional<int> readDecimal(const QString& text) {
    int start = 0;
    // At most one leading sign, then only ASCII digits, so blanks and "$" are refused before toInt
    // sees them.
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')))
        start = 1;
    if (start >= text.size())
        return std::nullopt;
    for (int i = start; i < text.size(); ++i) {
        if (text.at(i).unicode() < '0' || text.at(i).unicode() > '9')
            return std::nullopt;
    }
    bool ok = false;
    // toInt supplies the range check: "2147483648" passes the digit loop but fails here.
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace NumberReader
