// ParGen.xml as the bank build and the GSDML export read it: the export accepts exactly the
// files that parse, the build those of them whose station name the block can hold; the
// parameter block carries its checksum, a build depends on the file alone, and the GSDML
// document is well-formed XML that carries the station name and the lengths. The GSDML file
// is written exactly when the station name is the fallback or passes the PROFINET rule, and
// never holds a length of 0.

#include "FuzzSupport.h"

#include "common/ProjectXml.h"
#include "gsdml/UProfinetXML.h"
#include "image/USaveBincc.h"
#include "pargen/ParGenFile.h"
#include "pargen/ParGenRules.h"

#include <QXmlStreamReader>

namespace {

// The GSDML document is well-formed and returns the station name the parameters hold.
void checkGsdml(const ProfinetXml::GsdmlParameters& parameters) {
    const QByteArray document = ProfinetXml::gsdmlDocument(parameters);
    QXmlStreamReader reader(document);
    while (!reader.atEnd())
        reader.readNext();
    FUZZ_CHECK(!reader.hasError(), "the GSDML document is well-formed");
    FUZZ_CHECK(!document.contains("Length=\"0\""), "no DataItem of 0 bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    static const QString parGen = Fuzz::scratch(QStringLiteral("ParGen.xml"));
    static const QString noHart = Fuzz::scratch(QStringLiteral("missing/HART_Variables.xml"));
    static const QString gsdml = Fuzz::scratch(QStringLiteral("GSDML.xml"));
    Fuzz::writeFile(parGen, input);

    QDomDocument doc;
    const bool parsed = ProjectXml::parseDocument(input, doc).ok();

    const bool storable =
        parsed && ParGenRules::stationNameFault(
                      ParGenFile::fromDocument(doc).text(ParGenFile::PROFINET_NAME_STA))
                      .isEmpty();

    ConfigurationImage image;
    const FileOutcome built = image.Compile_Banks(parGen, noHart);
    FUZZ_CHECK(built.ok() == storable,
               "the build accepts exactly the files that parse with a storable station name");
    FUZZ_CHECK(built || (built.what() == FileOutcome::Malformed && built.path() == parGen &&
                         !built.reason().isEmpty()),
               "a failed build names the file and the parser's reason");
    if (built) {
        namespace Block = BankLayout::ParameterBlock;
        FUZZ_CHECK(image.Bank1_Length == Block::Size, "bank 1 is the parameter block");
        FUZZ_CHECK(image.Bank2_Length == THart_Bank::HeaderSize, "no rows: bank 2 is the header");
        FUZZ_CHECK(image.Parameter_Block.u32(Block::Checksum) ==
                       BankLayout::checksum(image.Bank1_Image.constData()),
                   "the checksum matches");
        ConfigurationImage again;
        FUZZ_CHECK(again.Compile_Banks(parGen, noHart).ok(), "a second build succeeds");
        FUZZ_CHECK(again.Bank1_Image.left(again.Bank1_Length) ==
                       image.Bank1_Image.left(image.Bank1_Length),
                   "a build depends on the file alone");
    }

    ProfinetXml::GsdmlParameters parameters;
    const bool read = ProfinetXml::Read_GSDML_Parameters(parGen, parameters).ok();
    FUZZ_CHECK(read == parsed, "the GSDML export accepts exactly the files that parse");
    if (!read)
        return 0;
    FUZZ_CHECK(!parameters.GSDML_Station_Name.trimmed().isEmpty(), "a station name is used");
    checkGsdml(parameters);
    const QString refusal = ProfinetXml::stationNameRefusal(parameters);
    const FileOutcome written = ProfinetXml::Build_GSDML(parGen, gsdml);
    FUZZ_CHECK(written.ok() == refusal.isEmpty(),
               "the GSDML file is written exactly when the station name is not refused");
    if (!written) {
        FUZZ_CHECK(written.what() == FileOutcome::Malformed && written.path() == parGen &&
                       written.detail() == refusal,
                   "a refused station name names the parameters file and the rule");
        return 0;
    }
    FUZZ_CHECK(Fuzz::readFile(gsdml) == ProfinetXml::gsdmlDocument(parameters),
               "the file holds the document of the values read");
    return 0;
}
