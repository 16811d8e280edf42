// HART_Variables.xml as the editor reads, checks and saves it and as the bank build reads it:
// save then load then save gives the same bytes, the check reports every refused file, and
// the HART bank the build writes has the size its records and parameters need.

#include "FuzzSupport.h"

#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"
#include "image/USaveBincc.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    // The paths are made once per process; each input is written over the same file.
    static const QString file = Fuzz::scratch(QStringLiteral("HART_Variables.xml"));
    static const QString saved = Fuzz::scratch(QStringLiteral("Saved.xml"));
    // A path in a subfolder that is never created, so the build below runs with the HART file
    // alone.
    static const QString noParGen = Fuzz::scratch(QStringLiteral("missing/ParGen.xml"));
    Fuzz::writeFile(file, input);
    const LangTexts& texts = Fuzz::defaultTexts();

    HartVariableTable table;
    // Starts at -1, so a load that leaves the count unset fails the check below.
    int ignoredRows = -1;
    const FileOutcome read = HartVariableFile::load(file, table, &ignoredRows);
    FUZZ_CHECK(read.what() != FileOutcome::Missing, "the file exists");
    FUZZ_CHECK(ignoredRows >= 0, "a count of ignored rows");
    // The file check runs on the same bytes and must agree with the load: the refusal reason when
    // refused, the editor's data check otherwise.
    const QString check = HartVariableRules::checkFile(file, texts);
    if (!read) {
        FUZZ_CHECK(!read.reason().isEmpty(), "a refused file has a reason");
        FUZZ_CHECK(read.path() == file, "a refused file is named");
        FUZZ_CHECK(ignoredRows == 0, "a refused file ignores no rows");
        FUZZ_CHECK(check == read.reason(), "check reports a refused file's reason");
        // A refused file leaves the table as XML identical to a fresh, empty table's.
        FUZZ_CHECK(HartVariableFile::toXml(table) == HartVariableFile::toXml(HartVariableTable()),
                   "a refused file leaves no rows");
    } else {
        FUZZ_CHECK(check == HartVariableRules::Controllo_dati(table, texts),
                   "check reports the editor's message");
        // Saves, reads the bytes back and loads them again; a second toXml must reproduce the
        // first file exactly.
        FUZZ_CHECK(HartVariableFile::save(saved, table).ok(), "the rows are saved");
        const QByteArray first = Fuzz::readFile(saved);
        FUZZ_CHECK(first == HartVariableFile::toXml(table), "the saved file holds toXml()");
        HartVariableTable reloaded;
        int again = -1;
        FUZZ_CHECK(HartVariableFile::load(saved, reloaded, &again).ok(), "a saved file loads");
        // Nothing is ignored on reload, because a saved file holds only the table's rows.
        FUZZ_CHECK(again == 0, "a saved file has at most 100 rows");
        FUZZ_CHECK(HartVariableFile::toXml(reloaded) == first,
                   "save, load, save gives the same bytes");
    }

    ConfigurationImage image;
    // When the build succeeds, bank 2's length must equal the HART bank's size, stay within its
    // capacity, and the header's record count must match the records; a failed build must give a
    // reason.
    const FileOutcome built = image.Compile_Banks(noParGen, file);
    if (built) {
        FUZZ_CHECK(image.Bank2_Length == image.hartBankSize(), "bank 2 holds the whole HART bank");
        FUZZ_CHECK(image.Bank2_Length <= BankLayout::Bank2Capacity, "bank 2 fits");
        FUZZ_CHECK(image.Hart_Bank.var_number == quint32(image.Hart_Bank.hart_var_place.size()),
                   "the header counts the records");
    } else {
        FUZZ_CHECK(!built.reason().isEmpty(), "a failed build has a reason");
    }
    return 0;
}
