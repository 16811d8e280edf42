/*
 * Fills %1 to %9 in table texts with values, and text() uses the built-in English text, made once
 * by english(), wherever the given table's text is blank.
 */
#include "texts/TextFill.h"

#include "texts/ULanguage.h"

namespace TextFill {

QString filled(const QString& text, const QStringList& values) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only one digit is read: with ten values "%10" becomes the first value followed by "0",
        // and "%0" or a digit past the number of values stays as written.
        const int n = text.at(i) == QLatin1Char('%') && i + 1 < text.size()
                          ? text.at(i + 1).digitValue()
                          : -1;
        if (n >= 1 && n <= values.size()) {
            out += values.at(n - 1);
            ++i;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

const LangTexts& english() {
    static const LangTexts texts = [] {
        LangTexts t;
        t.Set_Default_Texts();
        return t;
    }();
    return texts;
}

QString text(const LangTexts& texts, int index, const QStringList& values) {
    const QString own = texts.at(index);
    return filled(own.trimmed().isEmpty() ? english().at(index) : own, values);
}

} // namespace TextFill
