#pragma once

#include <QString>
#include <QStringList>

class LangTexts;

// Texts of the table with values put in, for messages the core words in the user's language.
namespace TextFill {

// The text with %1 to %9 replaced by the values in one pass, so that a value holding "%1"
// stays as it is: ("%1 is not %2", {"\"%2\"", "Y or N"}) -> "\"%2\" is not Y or N".
QString filled(const QString& text, const QStringList& values);

// Text index of texts filled with values; the English default when a language file left the
// text blank, so that a message never comes out empty.
QString text(const LangTexts& texts, int index, const QStringList& values = {});

// The built-in English texts, made once.
const LangTexts& english();

} // namespace TextFill
