// The language-file reader: any file keeps the table at its 2800 texts, and reading the file
// gives the same table as applying its decoded text.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    static const QString file = Fuzz::scratch(QStringLiteral("Fuzz.lng"));
    Fuzz::writeFile(file, input);

    LangTexts texts = Fuzz::defaultTexts();
    FUZZ_CHECK(texts.Read_Language_File(file), "a readable file is read");
    FUZZ_CHECK(texts.size() == LangTexts::Capacity, "the table keeps 2800 texts");

    LangTexts applied = Fuzz::defaultTexts();
    applied.applyLanguageText(LangTexts::decodeLanguageFile(input));
    FUZZ_CHECK(applied.size() == LangTexts::Capacity, "the table keeps 2800 texts");
    FUZZ_CHECK(texts == applied, "file and text give the same table");

    // A second pass changes nothing: every line only sets a text.
    applied.applyLanguageText(LangTexts::decodeLanguageFile(input));
    FUZZ_CHECK(texts == applied, "reading twice gives the same table");
    return 0;
}
