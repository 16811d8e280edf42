/*
 * Builds the PROFINET GSDML device description as bytes and writes it to disk, along with the
 * helpers that compose and check its file name. Build_GSDML reads the station name and two data
 * lengths through Read_GSDML_Parameters, refuses any name stationNameRefusal rejects, then passes
 * gsdmlDocument's bytes to SafeSave. gsdmlDocument drives a single Writer through the section
 * writers in a fixed order. Each section writer opens and closes its own elements, so the nesting
 * holds only while every start has its matching end. Apart from those three values, every element,
 * attribute and text is constant.
 */
#include "gsdml/UProfinetXML.h"

#include "common/NumberReader.h"
#include "common/ProjectXml.h"
#include "common/SafeSave.h"
#include "image/BankLayout.h"
#include "pargen/ParGenFile.h"
#include "pargen/ParGenRules.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <initializer_list>
#include <utility>

namespace ProfinetXml {

namespace {

// The default namespace of the root element, and also the first half of the xsi:schemaLocation
// pair that gsdmlDocument writes.
const QString DeviceProfileNamespace =
    QStringLiteral("http://www.profibus.com/GSDML/2003/11/DeviceProfile");
const QString SchemaInstanceNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// A schema path with backslash separators, joined to the namespace by one space to form the
// "namespace path" value of xsi:schemaLocation.
const QString SchemaFile = QStringLiteral("..\\xsd\\GSDML-DeviceProfile-v2.31.xsd");

using Attributes = std::initializer_list<std::pair<const char*, QString>>;

// One element per line, attributes in call order.
class Writer {
public:
    // Writes into the caller's byte array. Auto-formatting puts each element on its own line,
    // indented two spaces per level, and gsdmlDocument later relies on those LF line ends.
    explicit Writer(QByteArray* bytes) : m_xml(bytes) {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    QXmlStreamWriter& xml() { return m_xml; }

    // Opens an element that stays open until the matching end(). Attributes come out in the order
    // they are listed.
    void start(const char* name, Attributes attributes = {}) {
        m_xml.writeStartElement(QLatin1String(name));
        write(attributes);
    }
    // Closes the innermost open element, so calls must pair exactly with start(); one missing
    // end() shifts every later element up a level.
    void end() { m_xml.writeEndElement(); }
    // Writes a self-closing element, which takes no end().
    void empty(const char* name, Attributes attributes) {
        m_xml.writeEmptyElement(QLatin1String(name));
        write(attributes);
    }
    // Both name and text are read as Latin-1 literals; QXmlStreamWriter escapes the text content.
    void text(const char* name, const char* text) {
        m_xml.writeTextElement(QLatin1String(name), QLatin1String(text));
    }
    void comment(const char* text) { m_xml.writeComment(QLatin1String(text)); }

private:
    // Values go through QXmlStreamWriter::writeAttribute, which escapes what XML requires, so the
    // station name can be passed in unescaped.
    void write(Attributes attributes) {
        for (const auto& [name, value] : attributes)
            m_xml.writeAttribute(QLatin1String(name), value);
    }

    QXmlStreamWriter m_xml;
};

// Turns the Latin-1 literal values used by every writer into QString. Bytes are read as Latin-1,
// not UTF-8.
QString s(const char* text) {
    return QString::fromLatin1(text);
}

// One ExternalTextList entry: an id that TextId attributes elsewhere in the document refer to, and
// the text shown for it.
struct TextRow {
    const char* textId;
    const char* value;
};

// The external texts; the last ValueFirstRows rows carry Value before TextId.
const TextRow ExternalTexts[] = {
    {"IDT_INFO_Device", "Velmar Gateways"},
    {"IDT_NAME_DAP1", "HARTDevice"},
    {"IDT_INFO_DAP1", "Profinet HART Adapter"},
    {"IDT_SUBSLOT_1", "Subslot 1"},
    {"IDT_SUBSLOT_Interface", "Interface"},
    {"IDT_SUBSLOT_Port1", "Port 1"},
    {"IDT_SUBSLOT_Port2", "Port 2"},
    {"IDT_RECORD_NAME_Head", "Parameters of head module"},
    {"IDT_REF_Power", "Percent power"},
    {"IDT_NAME_VS1", "Submodule V1"},
    {"IDT_INFO_VS1", "Description of submodule V1"},
    {"IDT_NAME_IS", "I"},
    {"IDT_NAME_PS1", "P1"},
    {"IDT_NAME_PS2", "P2"},
    {"IDT_NAME_M1", "Module"},
    {"IDT_INFO_M1", "device HART"},
    {"IDT_NAME_FAP", "FAP for HART"},
    {"IDT_INFO_FAP", "Description of FAP for HART"},
    {"IDT_RECORD_NAME_SlotCluster", "Parameters of the FAP"},
    {"IDT_REF_SlotClusterBegin", "Beginning of slot cluster"},
    {"IDT_NAME_M_PB1", "HART Device "},
    {"IDT_INFO_M_PB1", "Description of HART"},
    {"IDT_NAME_S_PB1", "Module of a HART"},
    {"IDT_INFO_S_PB1", "Description of module of a HART"},
    {"IDT_PB_Input", "Digital input HART"},
    {"IDT_PB_InputBit0", "Digital input bit HART"},
    {"IDT_NAME_S1", "Submodule 1"},
    {"IDT_INFO_S1", "Description of submodule 1"},
    {"IDT_Input_1", "Input byte"},
    {"IDT_Output_1", "Output word"},
    {"IDT_CATEGORY_DI", "Digital Input"},
    {"IDT_INFO_DI", "Description of digital input"},
    {"IDT_CATEGORY_DO", "Digital output"},
    {"IDT_INFO_DO", "Description of digital output"},
    {"IDT_NAME_M1_IDT_REF_channel", "Canale x"},
    {"IDT_REF_reaction_to_cpu_stop", "Reaction to CPU STOP"},
    {"IDT_NAME_M1_Base_Parameters", "Base Parameters"},
    {"IDT_ASSIGN_do_set_substitude_values", "Output substitute value"},
    {"IDT_ASSIGN_do_values_will_hold", "Keep last value"},
    {"IDT_ASSIGN_do_continue_counting", "Continue operation"},
};
// With the 40 rows above, indices 0 to 36 write TextId first, and 37 to 39 (the three Assign
// texts) write Value first.
constexpr int ValueFirstRows = 3;

// Writes the constant ProfileHeader, the first child of the root; it takes no input.
void writeProfileHeader(Writer& w) {
    w.start("ProfileHeader");
    w.text("ProfileIdentification", "PROFINET Device Profile");
    w.text("ProfileRevision", "1.00");
    w.text("ProfileName", "Device Profile for PROFINET Devices");
    w.text("ProfileSource", "PROFIBUS Nutzerorganisation e. V. (PNO)");
    w.text("ProfileClassID", "Device");
    w.start("ISO15745Reference");
    w.text("ISO15745Part", "4");
    w.text("ISO15745Edition", "1");
    w.text("ProfileTechnology", "GSDML");
    w.end();
    w.end();
}

// Writes the single device access point, in which only the station name varies; it fills both
// ImplementationType and DNS_CompatibleName exactly as given. IDs cross-reference the rest of the
// document: IDM_1 below is writeModuleList's ModuleItem, and each TextId must have a row in
// ExternalTexts.
void writeDeviceAccessPoint(Writer& w, const QString& stationName) {
    w.start("DeviceAccessPointList");
    w.start("DeviceAccessPointItem", {{"PNIO_Version", s("V2.3")},
                                      {"RequiredSchemaVersion", s("V2.25")},
                                      {"ID", s("IDD_1")},
                                      {"PhysicalSlots", s("0..4")},
                                      {"ModuleIdentNumber", s("0x00000001")},
                                      {"MinDeviceInterval", s("64")},
                                      {"ImplementationType", stationName},
                                      {"DNS_CompatibleName", stationName},
                                      {"FixedInSlots", s("0")},
                                      {"ObjectUUID_LocalIndex", s("1")},
                                      {"MultipleWriteSupported", s("true")},
                                      {"MaxSupportedRecordSize", s("8192")},
                                      {"ParameterizationSpeedupSupported", s("true")},
                                      {"PowerOnToCommReady", s("350")},
                                      {"DeviceAccessSupported", s("true")},
                                      {"SharedDeviceSupported", s("true")},
                                      {"CheckDeviceID_Allowed", s("false")},
                                      {"NameOfStationNotTransferable", s("true")}});

    w.start("ModuleInfo");
    w.empty("Name", {{"TextId", s("IDT_NAME_DAP1")}});
    w.empty("InfoText", {{"TextId", s("IDT_INFO_DAP1")}});
    w.empty("VendorName", {{"Value", s("Velmar")}});
    w.empty("OrderNumber", {{"Value", s("HD40518")}});
    w.end();

    // Subslots 32768 to 32770 are repeated as SubslotNumber on the interface and the two port
    // submodules further down, so both places must change together.
    w.start("SubslotList");
    w.empty("SubslotItem", {{"SubslotNumber", s("0")}, {"TextId", s("IDT_SUBSLOT_1")}});
    w.empty("SubslotItem", {{"SubslotNumber", s("32768")}, {"TextId", s("IDT_SUBSLOT_Interface")}});
    w.empty("SubslotItem", {{"SubslotNumber", s("32769")}, {"TextId", s("IDT_SUBSLOT_Port1")}});
    w.empty("SubslotItem", {{"SubslotNumber", s("32770")}, {"TextId", s("IDT_SUBSLOT_Port2")}});
    w.end();

    // The converter's limits, whatever lengths the configuration uses.
    w.empty("IOConfigData", {{"MaxInputLength", s("1440")},
                             {"MaxOutputLength", s("1440")},
                             {"MaxDataLength", s("2880")}});

    // Module IDM_1 is fixed in slot 1, inside the PhysicalSlots range 0..4 declared on the access
    // point.
    w.start("UseableModules");
    w.empty("ModuleItemRef", {{"ModuleItemTarget", s("IDM_1")}, {"FixedInSlots", s("1")}});
    w.end();

    w.start("VirtualSubmoduleList");
    w.start("VirtualSubmoduleItem",
            {{"ID", s("IDS_V1")}, {"SubmoduleIdentNumber", s("0x00000000")}});
    w.empty("IOData", {{"IOPS_Length", s("1")}, {"IOCS_Length", s("1")}});
    w.start("ModuleInfo");
    w.empty("Name", {{"TextId", s("IDT_NAME_VS1")}});
    w.empty("InfoText", {{"TextId", s("IDT_INFO_VS1")}});
    w.end();
    w.end();
    w.end();

    w.start("SystemDefinedSubmoduleList");
    w.start("InterfaceSubmoduleItem", {{"ID", s("IDS_I")},
                                       {"SubmoduleIdentNumber", s("0x00000001")},
                                       {"SubslotNumber", s("32768")},
                                       {"TextId", s("IDT_NAME_IS")},
                                       {"SupportedRT_Classes", s("RT_CLASS_1")},
                                       {"SupportedProtocols", s("SNMP;LLDP")},
                                       {"SupportedMibs", s("MIB2")}});
    w.start("ApplicationRelations");
    // ReductionRatio lists the allowed ratios as one space-separated attribute value.
    w.empty("TimingProperties",
            {{"SendClock", s("32")}, {"ReductionRatio", s("1 2 4 8 16 32 64 128 256 512")}});
    w.end();
    w.end();
    w.empty("PortSubmoduleItem", {{"ID", s("IDS_P1")},
                                  {"SubmoduleIdentNumber", s("0x00000002")},
                                  {"SubslotNumber", s("32769")},
                                  {"TextId", s("IDT_NAME_PS1")},
                                  {"MaxPortRxDelay", s("350")},
                                  {"MaxPortTxDelay", s("160")}});
    w.empty("PortSubmoduleItem", {{"ID", s("IDS_P2")},
                                  {"SubmoduleIdentNumber", s("0x00000002")},
                                  {"SubslotNumber", s("32770")},
                                  {"TextId", s("IDT_NAME_PS2")},
                                  {"MaxPortRxDelay", s("350")},
                                  {"MaxPortTxDelay", s("160")}});
    w.end();

    // These two are written as XML comments only; no FieldbusIntegrationSlots element is emitted.
    w.comment(" This element tells the engineering tool that the DAP supports fieldbus "
              "integration (slot clusters). ");
    w.comment(" FieldbusIntegrationSlots MaxSupported=\"127\" Range=\"100..9999\"/");
    // Closes DeviceAccessPointItem, then DeviceAccessPointList.
    w.end();
    w.end();
}

// Writes the one module, IDM_1, with its virtual submodule. The only inputs taken from p are the
// two data lengths.
void writeModuleList(Writer& w, const GsdmlParameters& p) {
    w.start("ModuleList");
    w.comment(" The \"normal\" module carrying the FAP. ");
    w.start("ModuleItem", {{"ID", s("IDM_1")}, {"ModuleIdentNumber", s("0x00000001")}});

    w.start("ModuleInfo");
    w.empty("Name", {{"TextId", s("IDT_NAME_M1")}});
    w.empty("InfoText", {{"TextId", s("IDT_INFO_M1")}});
    w.empty("OrderNumber", {{"Value", s("12345-0040-M")}});
    w.end();

    w.start("VirtualSubmoduleList");
    w.start("VirtualSubmoduleItem",
            {{"ID", s("IDM_1")}, {"SubmoduleIdentNumber", s("0x00000001")}});

    // Input is what the device sends to the controller: the converter's output bytes, and
    // the other way round.
    w.start("IOData", {{"IOPS_Length", s("1")}, {"IOCS_Length", s("1")}});
    // A zero length leaves out the whole Input element; with both lengths zero, IOData has no
    // children. Example: GSDML_NB_Out = 20 gives one Input DataItem of type OctetString with
    // Length 20.
    if (p.GSDML_NB_Out != 0) {
        w.start("Input");
        w.empty("DataItem", {{"DataType", s("OctetString")},
                             {"Length", QString::number(p.GSDML_NB_Out)},
                             {"TextId", s("IDT_Input_1")}});
        w.end();
    }
    if (p.GSDML_NB_In != 0) {
        w.start("Output");
        w.empty("DataItem", {{"DataType", s("OctetString")},
                             {"Length", QString::number(p.GSDML_NB_In)},
                             {"TextId", s("IDT_Output_1")}});
        w.end();
    }
    w.end();

    w.start("RecordDataList");
    // Record 128 is 2 bytes, zeroed by Const. The Ref places a 2-bit field at bit 0 of byte 0 with
    // default 2, whose meaning comes from the Assign with Content 2 in the ValueList named by
    // ValueItemTarget.
    w.start("ParameterRecordDataItem", {{"Index", s("128")}, {"Length", s("2")}});
    w.empty("Name", {{"TextId", s("IDT_NAME_M1_IDT_REF_channel")}});
    w.empty("Const", {{"ByteOffset", s("0")}, {"Data", s("0x00,0x00")}});
    w.empty("Ref", {{"TextId", s("IDT_REF_reaction_to_cpu_stop")},
                    {"Visible", s("true")},
                    {"DataType", s("BitArea")},
                    {"ByteOffset", s("0")},
                    {"BitOffset", s("0")},
                    {"BitLength", s("2")},
                    {"DefaultValue", s("2")},
                    {"AllowedValues", s("0..2")},
                    {"ValueItemTarget", s("IDV_reaction_to_cpu_stop")},
                    {"ID", s("IDT_REF_reaction_to_cpu_stop")}});
    // The first menu only points to the second, which lists the one parameter. MenuTarget and
    // ParameterTarget must match the IDs written above.
    w.start("MenuList");
    w.start("MenuItem", {{"ID", s("IDT_NAME_M1_IDT_REF_channel")}});
    w.empty("Name", {{"TextId", s("IDT_NAME_M1_IDT_REF_channel")}});
    w.empty("MenuRef", {{"MenuTarget", s("IDT_NAME_M1_Base_Parameters")}});
    w.end();
    w.start("MenuItem", {{"ID", s("IDT_NAME_M1_Base_Parameters")}});
    w.empty("Name", {{"TextId", s("IDT_NAME_M1_Base_Parameters")}});
    w.empty("ParameterRef", {{"ParameterTarget", s("IDT_REF_reaction_to_cpu_stop")}});
    w.end();
    w.end();
    // Closes ParameterRecordDataItem, then RecordDataList.
    w.end();
    w.end();

    w.start("ModuleInfo");
    w.empty("Name", {{"TextId", s("IDT_NAME_M1")}});
    w.empty("InfoText", {{"TextId", s("IDT_INFO_M1")}});
    w.end();

    // Closes VirtualSubmoduleItem, VirtualSubmoduleList, ModuleItem and ModuleList in that order.
    w.end();
    w.end();
    w.end();
    w.end();
}

// The three Assign contents 0, 1 and 2 cover exactly the AllowedValues 0..2 of the Ref in
// writeModuleList.
void writeValueAndCategoryLists(Writer& w) {
    w.start("ValueList");
    w.start("ValueItem", {{"ID", s("IDV_reaction_to_cpu_stop")}});
    w.start("Assignments");
    w.empty("Assign", {{"TextId", s("IDT_ASSIGN_do_set_substitude_values")}, {"Content", s("0")}});
    w.empty("Assign", {{"TextId", s("IDT_ASSIGN_do_values_will_hold")}, {"Content", s("1")}});
    w.empty("Assign", {{"TextId", s("IDT_ASSIGN_do_continue_counting")}, {"Content", s("2")}});
    w.end();
    w.end();
    w.end();

    w.start("CategoryList");
    w.start("CategoryItem", {{"ID", s("IDC_DI")}, {"TextId", s("IDT_CATEGORY_DI")}});
    w.empty("InfoText", {{"TextId", s("IDT_INFO_DI")}});
    w.end();
    w.start("CategoryItem", {{"ID", s("IDC_DO")}, {"TextId", s("IDT_CATEGORY_DO")}});
    w.empty("InfoText", {{"TextId", s("IDT_INFO_DO")}});
    w.end();
    w.end();
}

void writeExternalTexts(Writer& w) {
    w.start("ExternalTextList");
    w.start("PrimaryLanguage");
    const int count = int(std::size(ExternalTexts));
    for (int i = 0; i < count; ++i) {
        const TextRow& row = ExternalTexts[i];
        // Only the attribute order differs between the two branches; a parser sees the same TextId
        // and Value either way.
        if (i < count - ValueFirstRows)
            w.empty("Text", {{"TextId", s(row.textId)}, {"Value", s(row.value)}});
        else
            w.empty("Text", {{"Value", s(row.value)}, {"TextId", s(row.textId)}});
    }
    w.end();
    w.end();
}

} // namespace

QString fixedPart2(const QDate& date) {
    // The date becomes eight digits (year, month, day), preceded by "-" and followed by ".xml".
    return QLatin1Char('-') + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml");
}

QString fileName(const QString& fixedPart1, const QString& userPart, const QString& fixedPart2) {
    // Trimming is used only for the emptiness test; a non-blank part goes into the name untrimmed.
    if (userPart.trimmed().isEmpty())
        return fixedPart1 + fixedPart2;
    // An underscore is added only when the part lacks one, so the separator never appears twice.
    if (userPart.startsWith(QLatin1Char('_')))
        return fixedPart1 + userPart + fixedPart2;
    return fixedPart1 + QLatin1Char('_') + userPart + fixedPart2;
}

QString userPartFault(const QString& userPart, const LangTexts& texts) {
    if (userPart.trimmed().isEmpty())
        return QString();
    // The test runs on UTF-16 code units, so any non-ASCII character fails, including either half
    // of a surrogate pair.
    for (const QChar c : userPart) {
        const ushort u = c.unicode();
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                             (u >= '0' && u <= '9') || u == '-' || u == '_';
        if (!allowed)
            return texts[1710].arg(userPart);
    }
    return QString();
}

QString stationNameRefusal(const GsdmlParameters& parameters) {
    // The fallback name is never checked, so a missing or blank name always passes.
    if (!parameters.GSDML_Station_Name_Read)
        return QString();
    const QString& name = parameters.GSDML_Station_Name;
    // The warnings are the cut to the converter's field, when it applies, then the PROFINET
    // rule's; only the second keeps a name out of the file.
    QStringList warnings = ParGenRules::stationNameWarnings(name);
    // cut is true when the name is longer than the converter's field but the PROFINET rule finds
    // no fault. The first warning is then the truncation notice and is dropped, so a name that is
    // only too long is not refused.
    const bool cut = name.size() > BankLayout::ParameterBlock::StationNameWidth &&
                     ParGenRules::stationNameFault(name).isEmpty();
    if (cut && !warnings.isEmpty())
        warnings.removeFirst();
    // value(0) returns an empty string when no warning remains, meaning the name is accepted.
    return warnings.value(0);
}

FileOutcome Read_GSDML_Parameters(const QString& fileParGen, GsdmlParameters& parameters) {
    // Built in a local copy and assigned only at the end, so a failed load leaves the caller's
    // parameters unchanged.
    GsdmlParameters read;
    // Cleared so that a missing file ends with a blank name, and the test below then marks it not
    // read; the struct's default "SERIAL" would count as read.
    read.GSDML_Station_Name.clear();
    QDomDocument doc;
    const FileOutcome loaded = ProjectXml::loadDocument(fileParGen, doc);
    // Only a Missing file goes on; the lengths keep their default of 512, and the Missing outcome
    // is still returned at the end.
    if (!loaded && loaded.what() != FileOutcome::Missing)
        return loaded;
    if (loaded) {
        const QDomElement root = ProjectXml::root(doc);
        auto text = [&root](ParGenFile::Field field) {
            return ProjectXml::childText(root, ParGenFile::elementName(field));
        };
        auto length = [&text](ParGenFile::Field field) {
            const std::optional<QString> t = text(field);
            // A missing element gives 512 here, and 512 is also what NumberReader::readInt32 is
            // told to use for text that is no number.
            return t ? NumberReader::readInt32(*t, 512) : 512;
        };
        read.GSDML_NB_In = length(ParGenFile::PROFINET_NB_IN);
        read.GSDML_NB_Out = length(ParGenFile::PROFINET_NB_OUT);
        read.GSDML_Station_Name = text(ParGenFile::PROFINET_NAME_STA).value_or(QString());
    }
    // Only a non-blank name counts as read. A blank one is replaced by SERIAL with the flag false,
    // which keeps it out of stationNameRefusal's check.
    read.GSDML_Station_Name_Read = !read.GSDML_Station_Name.trimmed().isEmpty();
    if (!read.GSDML_Station_Name_Read)
        read.GSDML_Station_Name = QStringLiteral("SERIAL");
    parameters = read;
    return loaded;
}

QByteArray gsdmlDocument(const GsdmlParameters& parameters) {
    QByteArray body;
    {
        // The writer lives in its own scope, so it is gone before body's line ends are rewritten
        // below.
        Writer w(&body);
        w.xml().writeStartDocument();
        w.comment(" A fieldbus integration example. ");
        // The root is written straight through QXmlStreamWriter and stays open until the last
        // end() before writeEndDocument.
        w.xml().writeStartElement(QStringLiteral("ISO15745Profile"));
        w.xml().writeAttribute(QStringLiteral("xmlns"), DeviceProfileNamespace);
        w.xml().writeAttribute(QStringLiteral("xmlns:xsi"), SchemaInstanceNamespace);
        w.xml().writeAttribute(QStringLiteral("xsi:schemaLocation"),
                               DeviceProfileNamespace + QLatin1Char(' ') + SchemaFile);
        // The sections follow the root in this fixed order: header, then identity, function and
        // the application process with its four lists.
        writeProfileHeader(w);
        w.start("ProfileBody");
        w.start("DeviceIdentity", {{"VendorID", s("0x1111")}, {"DeviceID", s("0x020B")}});
        w.empty("InfoText", {{"TextId", s("IDT_INFO_Device")}});
        w.empty("VendorName", {{"Value", s("Velmar")}});
        w.end();
        w.start("DeviceFunction");
        w.empty("Family", {{"MainFamily", s("Gateway")}, {"ProductFamily", s("HD40518")}});
        w.end();
        w.start("ApplicationProcess");
        writeDeviceAccessPoint(w, parameters.GSDML_Station_Name);
        writeModuleList(w, parameters);
        writeValueAndCategoryLists(w);
        writeExternalTexts(w);
        // Closes ApplicationProcess, ProfileBody and ISO15745Profile.
        w.end();
        w.end();
        w.end();
        w.xml().writeEndDocument();
    }
    // The writer ends lines with LF only and escapes line breaks inside attribute values, so
    // every LF here is a line end; the last line must have one too.
    if (!body.endsWith('\n'))
        body.append('\n');
    // Example: "<a/>\n<b/>" first gains a final LF, then becomes "<a/>\r\n<b/>\r\n".
    body.replace("\n", "\r\n");
    // The UTF-8 byte-order mark is added after the line-end rewrite, as the first three bytes.
    return QByteArray("\xEF\xBB\xBF") + body;
}

FileOutcome Build_GSDML(const QString& fileParGen, const QString& path) {
    GsdmlParameters parameters;
    const FileOutcome read = Read_GSDML_Parameters(fileParGen, parameters);
    // As in Read_GSDML_Parameters, Missing is let through, so a document with the fallback values
    // is still written when the parameters file is absent.
    if (!read && read.what() != FileOutcome::Missing)
        return read;
    const QString refusal = stationNameRefusal(parameters);
    // The refusal is reported against the parameters file, where the name came from, not against
    // path.
    if (!refusal.isEmpty())
        return FileOutcome::malformed(fileParGen, refusal);
    // From here the returned outcome is SafeSave's; the read's Missing outcome is not passed on.
    return SafeSave::write(path, gsdmlDocument(parameters));
}

} // namespace ProfinetXml
