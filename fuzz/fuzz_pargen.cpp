// ParGen.xml as the editor reads, checks and saves it: the values of any readable file survive
// a save and a load unchanged, and saving them again gives the same bytes.

#include "FuzzSupport.h"

#include "common/ProjectXml.h"
#include "pargen/ParGenFile.h"
#include "pargen/ParGenRules.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    // The path is static, so it is computed once per process and every run overwrites the same
    // scratch file.
    static const QString file = Fuzz::scratch(QStringLiteral("ParGen.xml"));
    Fuzz::writeFile(file, input);
    const LangTexts& texts = Fuzz::defaultTexts();

    QDomDocument doc;
    // The raw parse is the reference: the load result, its message and the rule check are all
    // compared against it.
    const FileOutcome parsed = ProjectXml::parseDocument(input, doc);
    FUZZ_CHECK(parsed || (parsed.what() == FileOutcome::Malformed && !parsed.detail().isEmpty()),
               "a refused file has a reason");

    ParGenFile loaded;
    const FileOutcome result = ParGenFile::load(file, loaded);
    FUZZ_CHECK(result.ok() == parsed.ok(), "the file loads exactly when it parses");
    // at(file) ties the parser's outcome to the path, so a refusal from load must read as that
    // file plus the parser's reason.
    FUZZ_CHECK(result.message() == parsed.at(file).message(),
               "a refused file names itself and the parser's reason");
    const QString check = ParGenRules::checkFile(file, texts);
    if (!parsed) {
        // A default-constructed ParGenFile is the baseline, so a refused load must leave every
        // field as it was.
        FUZZ_CHECK(loaded == ParGenFile(), "a refused file leaves the values untouched");
        FUZZ_CHECK(!check.isEmpty(), "check reports a file that does not parse");
        return 0;
    }

    const ParGenFile values = ParGenFile::fromDocument(doc);
    FUZZ_CHECK(values == loaded, "load and fromDocument agree");
    FUZZ_CHECK(check == ParGenRules::Controllo_Dati(values, texts),
               "check reports the editor's message");

    // Saving overwrites the fuzz input, so the reads that follow see the saved bytes.
    FUZZ_CHECK(values.save(file), "the values are saved");
    const QByteArray saved = Fuzz::readFile(file);
    FUZZ_CHECK(saved == values.toXml(), "the saved file holds toXml()");

    ParGenFile reloaded;
    FUZZ_CHECK(ParGenFile::load(file, reloaded), "a saved file loads");
    for (int f = 0; f < ParGenFile::FieldCount; ++f) {
        // The cast assumes fields are numbered 0 to FieldCount - 1.
        const auto field = ParGenFile::Field(f);
        FUZZ_CHECK(reloaded.text(field) == values.text(field), "save then load keeps every value");
    }
    // Equal bytes from a second toXml show that the saved form no longer changes.
    FUZZ_CHECK(reloaded.toXml() == saved, "save, load, save gives the same bytes");
    return 0;
}
