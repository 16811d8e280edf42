// HART_Variables.xml as the editor reads, checks and saves it and as the bank build reads it:
// save then load then save gives the same bytes, the check reports every refused file, and
// the HART bank the build writes has the size its records and parameters need.

#include "FuzzSupport.h"

#include "hart/HartVariableTable.h"
#include "image/USaveBincc.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    static const QString file = Fuzz::scratch(QStringLiteral("HART_Variables.xml"));
    static const QString saved = Fuzz::scratch(QStringLiteral("Saved.xml"));
    static const QString noParGen = Fuzz::scratch(QStringLiteral("missing/ParGen.xml"));
    Fuzz::writeFile(file, input);
    const LangTexts& texts = Fuzz::defaultTexts();

    HartVariableTable table;
    const HartVariableTable::LoadResult result = table.load(file);
    FUZZ_CHECK(result.status != HartVariableTable::LoadResult::NoFile, "the file exists");
    FUZZ_CHECK(result.ignoredRows >= 0, "a count of ignored rows");
    const QString check = HartVariableTable::checkFile(file, texts);
    if (result.status == HartVariableTable::LoadResult::Failed) {
        FUZZ_CHECK(!result.error.isEmpty(), "a refused file has a reason");
        FUZZ_CHECK(!check.isEmpty(), "check reports a refused file");
        FUZZ_CHECK(table.toXml() == HartVariableTable().toXml(), "a refused file leaves no rows");
    } else {
        FUZZ_CHECK(check == table.Controllo_dati(texts), "check reports the editor's message");
        QString error;
        FUZZ_CHECK(table.save(saved, &error), "the rows are saved");
        const QByteArray first = Fuzz::readFile(saved);
        FUZZ_CHECK(first == table.toXml(), "the saved file holds toXml()");
        HartVariableTable reloaded;
        const HartVariableTable::LoadResult again = reloaded.load(saved);
        FUZZ_CHECK(again.status == HartVariableTable::LoadResult::Loaded, "a saved file loads");
        FUZZ_CHECK(again.ignoredRows == 0, "a saved file has at most 100 rows");
        FUZZ_CHECK(reloaded.toXml() == first, "save, load, save gives the same bytes");
    }

    ConfigurationImage image;
    QString error;
    if (image.Compile_Banks(noParGen, file, &error)) {
        FUZZ_CHECK(image.Bank2_Length == image.hartBankSize(), "bank 2 holds the whole HART bank");
        FUZZ_CHECK(image.Bank2_Length <= ConfigurationImage::Bank2_Capacity, "bank 2 fits");
        FUZZ_CHECK(image.Hart_Bank.var_number == quint32(image.Hart_Bank.hart_var_place.size()),
                   "the header counts the records");
    } else {
        FUZZ_CHECK(!error.isEmpty(), "a failed build has a reason");
    }
    return 0;
}
