/*
 * Compiles a configuration's ParGen.xml and HART_Variables.xml into two byte banks and writes them
 * to a bin folder. A ConfigurationImage holds a parameter block and a HART bank. Compile_Banks
 * reads them from files under a settled folder lock, and compileXml reads them from XML in memory.
 * Both reset the image, fill the parameter block from ParGen values over built-in defaults, store
 * the HART bank and web page base addresses, and then build one record per enabled HART row.
 * Copy_Parameter_Block and Copy_Hart_Bank serialize these into Bank1_Image and Bank2_Image,
 * storing -1 as a length when the data does not fit. writeBanks saves both banks as one pair.
 */
#include "image/USaveBincc.h"

#include "image/BankLayout.h"

#include "common/NumberReader.h"
#include "common/ProjectXml.h"
#include "common/SafeSave.h"
#include "common/UComon.h"
#include "hart/HartVariablesFormat.h"
#include "pargen/ParGenFile.h"
#include "pargen/ParGenRules.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

namespace {

namespace Block = BankLayout::ParameterBlock;
namespace Hart = HartVariablesFormat;

QString word(const char* latin1) {
    return QString::fromLatin1(latin1);
}

std::optional<QString> attribute(const QDomElement& row, const char* name) {
    const QString key = word(name);
    if (!row.hasAttribute(key))
        return std::nullopt;
    // Only an absent attribute gives nullopt; an empty attribute gives empty text, which the
    // number readers then treat as text.
    return row.attribute(key);
}

// A flag attribute: set only by the exact text "Y"; a missing attribute is not set.
bool flag(const QDomElement& row, const char* name) {
    return row.attribute(word(name)) == QLatin1String(Hart::Yes);
}

// A row's 32-bit number: "12" -> 12, "0x1F" -> 31, "-1" -> 0xFFFFFFFF, "abc" -> fallback.
quint32 rowInt32(const QDomElement& row, const char* name, quint32 fallback) {
    const auto text = attribute(row, name);
    // An absent attribute gives the fallback without parsing; the cast to quint32 wraps negative
    // values.
    return text ? quint32(NumberReader::readInt32(*text, qint32(fallback))) : fallback;
}

// A row's unsigned 32-bit field read wide, so the whole range up to 4294967295 arrives
// unchanged; a value that fits no 32-bit field (beyond -2147483648..4294967295) gives the
// fallback.
quint32 rowWideU32(const QDomElement& row, const char* name, quint32 fallback) {
    const auto text = attribute(row, name);
    if (!text)
        return fallback;
    const auto v = NumberReader::readInt64(*text);
    // Bounds checked in 64 bits: "-1" is kept and becomes 0xFFFFFFFF through the cast, while
    // "4294967296" gives the fallback.
    if (!v || *v < std::numeric_limits<qint32>::min() ||
        *v > qint64(std::numeric_limits<quint32>::max()))
        return fallback;
    return quint32(*v);
}

} // namespace

void TParameter_Block::putU16(int offset, quint16 value) {
    // Each put writes the value at the byte offset over the given number of bytes, 2 here and 4
    // below.
    BankLayout::put(reinterpret_cast<char*>(bytes.data()), offset, value, 2);
}

void TParameter_Block::putU32(int offset, quint32 value) {
    BankLayout::put(reinterpret_cast<char*>(bytes.data()), offset, value, 4);
}

quint32 TParameter_Block::u32(int offset) const {
    return quint32(BankLayout::get(reinterpret_cast<const char*>(bytes.data()), offset, 4));
}

void TParameter_Block::putText(int offset, int width, const QString& text) {
    for (int i = 0; i < width; ++i)
        putU8(offset + i, i < text.size() ? quint8(text.at(i).unicode()) : 0);
}

quint32 TParameter_Block::sum() const {
    // The sum is taken over the block's current bytes; Copy_Parameter_Block stores it just before
    // copying.
    return BankLayout::checksum(reinterpret_cast<const char*>(bytes.data()));
}

ConfigurationImage::ConfigurationImage()
    : Bank1_Image(BankLayout::Bank1Capacity, Qt::Uninitialized),
      Bank2_Image(BankLayout::Bank2Capacity, Qt::Uninitialized) {
    Init_Parameter_Block();
    Init_Hart_Bank();
}

void ConfigurationImage::Init_Parameter_Block() {
    TParameter_Block& b = Parameter_Block;
    // Zeroing first leaves the station name, web fields and Diagnostic at 0 unless ParGen.xml sets
    // them.
    b.bytes.fill(0);
    b.putU32(Block::FixedBaud1, 250000);
    b.putU32(Block::FixedBaud2, 250000);
    b.putU32(Block::FixedBaud3, 9600);
    const quint8 ip[4] = {192, 168, 2, 205};
    const quint8 mask[4] = {255, 255, 255, 0};
    for (int i = 0; i < 4; ++i) {
        b.putU8(Block::IpAddress + i, ip[i]);
        b.putU8(Block::SubnetMask + i, mask[i]);
        // Gateway octets of 255 are also what loadParGen writes when the gateway is not enabled.
        b.putU8(Block::Gateway + i, 255);
    }
    b.putU16(Block::FixedPort1, 10000);
    b.putU16(Block::FixedPort2, 10001);
    b.putU16(Block::FixedPort3, 10001);
    for (int i = 0; i < Block::FixedEightsCount; ++i)
        b.putU8(Block::FixedEights + i, 8);
}

FileOutcome ConfigurationImage::Load_Par_Gen(const QString& fileParGen) {
    QDomDocument doc;
    const FileOutcome read = ProjectXml::loadDocument(fileParGen, doc);
    if (read.what() == FileOutcome::Missing)
        return FileOutcome::done(fileParGen);
    if (!read)
        return read;
    return loadParGen(doc, fileParGen);
}

FileOutcome ConfigurationImage::loadParGen(const QDomDocument& doc, const QString& fileParGen) {
    const QDomElement root = ProjectXml::root(doc);
    TParameter_Block& b = Parameter_Block;
    using F = ParGenFile;
    auto text = [&root](ParGenFile::Field field) {
        return ProjectXml::childText(root, ParGenFile::elementName(field));
    };
    auto number = [&text](ParGenFile::Field field, qint32 fallback) {
        const auto t = text(field);
        return t ? NumberReader::readInt32(*t, fallback) : fallback;
    };
    const QString station = text(F::PROFINET_NAME_STA).value_or(QStringLiteral("devicename1"));
    // A bad station name, whether from the file or the default, fails the file before any byte of
    // the block changes.
    const QString stationFault = ParGenRules::stationNameFault(station);
    if (!stationFault.isEmpty())
        return FileOutcome::malformed(fileParGen, stationFault);

    // The master address is not configurable in the converter: any file gives 1.
    Hart_Bank.address = 1;
    const auto retry = text(F::HART_Master_Retry_Limit);
    // Without a retry entry the limit is 0; otherwise the text goes through UComon's index lookup.
    Hart_Bank.retry_limit =
        retry ? quint32(UComon::Get_HART_Retry_Limit_Index(*retry)) : quint32(0);

    struct Octet {
        ParGenFile::Field field;
        int offset;
        qint32 fallback;
    };
    // These fallbacks apply only when ParGen.xml exists but lacks an entry. They overwrite the
    // Init_Parameter_Block octets, which stand only when there is no file.
    const Octet octets[] = {
        {F::PROFINET_IP1, Block::IpAddress, 192},
        {F::PROFINET_IP2, Block::IpAddress + 1, 168},
        {F::PROFINET_IP3, Block::IpAddress + 2, 0},
        {F::PROFINET_IP4, Block::IpAddress + 3, 5},
        {F::PROFINET_SM1, Block::SubnetMask, 255},
        {F::PROFINET_SM2, Block::SubnetMask + 1, 255},
        {F::PROFINET_SM3, Block::SubnetMask + 2, 255},
        {F::PROFINET_SM4, Block::SubnetMask + 3, 0},
        {F::PROFINET_GAT1, Block::Gateway, 192},
        {F::PROFINET_GAT2, Block::Gateway + 1, 168},
        {F::PROFINET_GAT3, Block::Gateway + 2, 0},
        {F::PROFINET_GAT4, Block::Gateway + 3, 1},
    };
    for (const Octet& o : octets)
        b.putU8(o.offset, quint8(number(o.field, o.fallback)));
    // The gateway is switched on only by the exact text "1"; anything else, or no entry, sets all
    // four octets to 255.
    if (text(F::PROFINET_EN_GAT).value_or(QString()) != QLatin1String("1")) {
        for (int i = 0; i < 4; ++i)
            b.putU8(Block::Gateway + i, 255);
    }

    b.putU16(Block::TunnelPort, quint16(number(F::PROFINET_PORT, 2000)));
    b.putText(Block::StationName, Block::StationNameWidth, station);
    b.putU32(Block::BytesIn, quint32(number(F::PROFINET_NB_IN, 1438)));
    b.putU32(Block::BytesOut, quint32(number(F::PROFINET_NB_OUT, 1438)));

    // 0 means no diagnostic block; otherwise its address in the output data plus one.
    if (text(F::PROFINET_ENABLE_DIAGNOSTIC).value_or(QString()) == QLatin1String("1")) {
        const auto address = text(F::PROFINET_DIAGNOSTIC_ADDRESS);
        // A diagnostic address "10" is stored as 11, and unreadable text reads as 0 and is stored
        // as 1. Without an address, or with diagnostics not enabled, the field keeps 0.
        if (address)
            b.putU32(Block::Diagnostic, quint32(NumberReader::readInt32(*address, 0)) + 1u);
    }

    b.putText(Block::WebUser, Block::WebFieldWidth, text(F::Web_Pages_User).value_or(QString()));
    b.putText(Block::WebPassword, Block::WebFieldWidth,
              text(F::Web_Pages_Password).value_or(QString()));
    return FileOutcome::done(fileParGen);
}

int ConfigurationImage::Copy_Parameter_Block(int position, QByteArray& destination) {
    // The check is done in 64 bits, so a position near INT_MAX cannot overflow; -1 tells the
    // caller that nothing was copied.
    if (position < 0 || qint64(position) + Block::Size > destination.size())
        return -1;
    // The checksum is refreshed at every copy, so it matches the block's bytes as they are now.
    Parameter_Block.putU32(Block::Checksum, Parameter_Block.sum());
    std::memcpy(destination.data() + position, Parameter_Block.bytes.data(), Block::Size);
    return position + Block::Size;
}

void ConfigurationImage::Init_Hart_Bank() {
    // This resets every header field and empties the record list, which the failure paths rely on.
    Hart_Bank = THart_Bank();
}

bool ConfigurationImage::isEnabledRow(const QDomElement& row) {
    // A row with no Enable attribute counts as enabled; a row that has one is enabled only by "Y".
    return !row.hasAttribute(word(Hart::Enable)) || flag(row, Hart::Enable);
}

int ConfigurationImage::Count_Enabled_Variables(const QDomElement& variables) {
    int count = 0;
    for (QDomElement row = variables.firstChildElement(); !row.isNull();
         row = row.nextSiblingElement()) {
        if (isEnabledRow(row))
            ++count;
    }
    return count;
}

quint32 ConfigurationImage::Var_Type_Code(const QString& text) {
    if (text == QLatin1String("Var"))
        return 0;
    if (text == QLatin1String("Var Burst"))
        return 1;
    // Any other text, including empty, gives 2.
    return 2;
}

quint32 ConfigurationImage::Operation_Code(const QString& text) {
    static const char* const scales[] = {"x 10",    "x 100",    "x 1000",
                                         "x 10000", "x 100000", "x 1000000"};
    // Each scale is the next bit up from FirstScale: "x 10" gives FirstScale and "x 1000" gives
    // FirstScale shifted left by 2. Unknown text gives 0.
    quint32 bit = BankLayout::Operation::FirstScale;
    for (const char* scale : scales) {
        if (text == QLatin1String(scale))
            return bit;
        bit <<= 1;
    }
    return 0;
}

QByteArray ConfigurationImage::Hex_To_Bytes(const QString& text) {
    if (text.trimmed().isEmpty())
        return QByteArray();
    auto digit = [](QChar c) {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    };
    // Only whole digit pairs count, so a trailing odd character is ignored: "ABC" gives one byte,
    // 0xAB.
    const int n = int(text.size() / 2);
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i) {
        const int high = digit(text.at(2 * i));
        const int low = digit(text.at(2 * i + 1));
        // A pair containing a non-hex character leaves its byte 0, so "1Fz0" gives 0x1F, 0x00.
        if (high >= 0 && low >= 0)
            bytes[i] = char(high * 16 + low);
    }
    return bytes;
}

FileOutcome ConfigurationImage::Build_Hart_Var_Place(const QString& fileHartVariables,
                                                     quint32 base) {
    QDomDocument doc;
    const FileOutcome read = ProjectXml::loadDocument(fileHartVariables, doc);
    if (read.what() == FileOutcome::Missing)
        return FileOutcome::done(fileHartVariables);
    if (!read)
        return read;
    return buildHartVarPlace(doc, base, fileHartVariables);
}

FileOutcome ConfigurationImage::buildHartVarPlace(const QDomDocument& doc, quint32 base,
                                                  const QString& fileHartVariables) {
    const QDomElement hart = doc.documentElement();
    if (hart.tagName() != QLatin1String(Hart::RootName))
        return FileOutcome::done(fileHartVariables);
    const QDomElement variables = hart.firstChildElement(word(Hart::ListName));
    const int count = Count_Enabled_Variables(variables);
    Hart_Bank.var_number = quint32(count);
    if (count == 0)
        return FileOutcome::done(fileHartVariables);

    // Records and parameter bytes must fit the bank's buffer; stop before building more.
    constexpr int Capacity = BankLayout::Bank2Capacity;
    // At first only the header and the fixed-size records are counted; each row's parameter bytes
    // are added below as they are read, and any step past Capacity resets the bank.
    qint64 size = THart_Bank::HeaderSize + qint64(THart_Var_Place::Size) * count;
    auto tooLarge = [&]() {
        Init_Hart_Bank();
        return FileOutcome::tooLarge(
            fileHartVariables, Capacity,
            QStringLiteral("the HART bank would exceed %1 bytes").arg(Capacity));
    };
    if (size > Capacity)
        return tooLarge();

    // The records follow the header, and the parameter bytes follow all records: the first row's
    // params_add is base plus header plus Size times count.
    Hart_Bank.hart_var_place_add = base + THart_Bank::HeaderSize;
    Hart_Bank.hart_var_place.reserve(count);
    quint32 nextParams = base + quint32(size);
    for (QDomElement row = variables.firstChildElement(); !row.isNull();
         row = row.nextSiblingElement()) {
        if (!isEnabledRow(row))
            continue;
        THart_Var_Place place;
        const auto address = attribute(row, Hart::DeviceAddress);
        place.device_address = quint64(address ? NumberReader::readInt64(*address, 0) : 0);
        place.preamble_count = rowInt32(row, Hart::PreambleCount, 5);
        place.Var_Type = Var_Type_Code(attribute(row, Hart::Type).value_or(QStringLiteral("Var")));
        place.variable_number = rowInt32(row, Hart::Number, 0);
        // This is the address where this row's bytes will land in the bank, since Copy_Hart_Bank
        // packs them in record order.
        place.params_add = nextParams;
        place.params = Hex_To_Bytes(attribute(row, Hart::Params).value_or(QString()));
        place.params_length = quint32(place.params.size());
        size += place.params.size();
        if (size > Capacity)
            return tooLarge();
        nextParams += place.params_length;
        place.position = rowInt32(row, Hart::Position, 0);

        const bool convert = flag(row, Hart::ConvInt);
        const bool swap = flag(row, Hart::Swap);
        // ConvInt sets its bit; Swap adds the converted or the plain swap bit depending on it; a
        // scale bit is then ORed in.
        place.operation = convert ? BankLayout::Operation::ConvInt : 0u;
        if (swap)
            place.operation |=
                convert ? BankLayout::Operation::SwapConverted : BankLayout::Operation::Swap;
        place.operation |= Operation_Code(row.attribute(word(Hart::Operation)));
        place.TimeOut = rowWideU32(row, Hart::TimeOut, 0);
        Hart_Bank.hart_var_place.append(place);
    }
    return FileOutcome::done(fileHartVariables);
}

qint64 ConfigurationImage::hartBankSize() const {
    qint64 size = THart_Bank::HeaderSize;
    for (const THart_Var_Place& place : Hart_Bank.hart_var_place)
        size += THart_Var_Place::Size + place.params.size();
    return size;
}

int ConfigurationImage::Copy_Hart_Bank(int position, QByteArray& destination) const {
    const qint64 size = hartBankSize();
    // A failed bounds check writes nothing and returns -1.
    if (position < 0 || position + size > destination.size())
        return -1;
    namespace H = BankLayout::Header;
    namespace R = BankLayout::Record;
    using BankLayout::put;
    const THart_Bank& h = Hart_Bank;
    char* const at = destination.data() + position;
    put(at, H::VarNumber, h.var_number, 4);
    put(at, H::VarPlaceAdd, h.hart_var_place_add, 4);
    put(at, H::RoutingRulesNumber, h.routing_rules_number, 4);
    put(at, H::RoutingRulesAdd, h.routing_rules_add, 4);
    put(at, H::HartType, h.Hart_type, 4);
    put(at, H::Address, h.address, 8);
    put(at, H::RetryLimit, h.retry_limit, 4);
    put(at, H::SlaveInfoAddress, h.slave_info_address, 4);
    // Floats are stored by their bit pattern, copied into a 32-bit integer, and then written like
    // any other field.
    auto bits = [](float v) {
        quint32 pattern;
        std::memcpy(&pattern, &v, sizeof pattern);
        return pattern;
    };
    char* record = at + H::Size;
    for (const THart_Var_Place& p : h.hart_var_place) {
        put(record, R::DeviceAddress, p.device_address, 8);
        put(record, R::PreambleCount, p.preamble_count, 4);
        put(record, R::VarType, p.Var_Type, 4);
        put(record, R::VariableNumber, p.variable_number, 4);
        put(record, R::TransducerSerial, p.variable_transducer_serial_number, 3);
        put(record, R::Limits, p.variable_limits, 1);
        put(record, R::UpperRange, bits(p.variable_upper_range), 4);
        put(record, R::LowerRange, bits(p.variable_lower_range), 4);
        put(record, R::UpperTransducerLimit, bits(p.variable_upper_transducer_limit), 4);
        put(record, R::LowerTransducerLimit, bits(p.variable_lower_transducer_limit), 4);
        put(record, R::DampingValue, bits(p.variable_damping_value), 4);
        put(record, R::MinimumSpan, bits(p.variable_minimum_span), 4);
        put(record, R::TimeOut, p.TimeOut, 4);
        put(record, R::Units, p.variable_units, 1);
        put(record, R::Classification, p.variable_classification, 1);
        put(record, R::Family, p.variable_family, 1);
        put(record, R::Properties, p.variable_properties, 1);
        put(record, R::Status, p.variable_status, 1);
        for (int i = 0; i < int(p.spare.size()); ++i)
            put(record, R::Spare + i, p.spare[size_t(i)], 1);
        put(record, R::ParamsAdd, p.params_add, 4);
        put(record, R::ParamsLength, p.params_length, 4);
        put(record, R::Position, p.position, 4);
        put(record, R::Operation, p.operation, 4);
        record += R::Size;
    }
    // Parameter bytes go after the last record, in record order, which matches the params_add
    // values assigned while building.
    for (const THart_Var_Place& p : h.hart_var_place) {
        std::memcpy(record, p.params.constData(), size_t(p.params.size()));
        record += p.params.size();
    }
    return position + int(size);
}

FileOutcome ConfigurationImage::compileXml(const std::optional<QByteArray>& parGenXml,
                                           const std::optional<QByteArray>& hartXml) {
    // Lengths are cleared and the image reset first, so a failure leaves no bank from an earlier
    // compile.
    Bank1_Length = 0;
    Bank2_Length = 0;
    Init_Parameter_Block();
    Init_Hart_Bank();
    const QString parGenName = QString::fromLatin1(ParGenFile::FileName);
    const QString hartName = word(Hart::FileName);
    QDomDocument doc;
    if (parGenXml) {
        const FileOutcome parsed = ProjectXml::parseDocument(*parGenXml, doc);
        if (!parsed)
            return parsed.at(parGenName);
        const FileOutcome loaded = loadParGen(doc, parGenName);
        if (!loaded)
            return loaded;
    }
    // The two base addresses are stored even when no ParGen text was given.
    Parameter_Block.putU32(Block::HartBankAddress, BankLayout::HartBankBase);
    Parameter_Block.putU32(Block::WebPagesAddress, BankLayout::WebPagesBase);
    if (hartXml) {
        const FileOutcome parsed = ProjectXml::parseDocument(*hartXml, doc);
        if (!parsed)
            return parsed.at(hartName);
        const FileOutcome built = buildHartVarPlace(doc, BankLayout::HartBankBase, hartName);
        if (!built)
            return built;
    }
    // Bank lengths are set only after both parts have been built.
    Bank1_Length = Copy_Parameter_Block(0, Bank1_Image);
    Bank2_Length = Copy_Hart_Bank(0, Bank2_Image);
    return FileOutcome::done();
}

FileOutcome ConfigurationImage::Compile_Banks(const QString& fileParGen,
                                              const QString& fileHartVariables) {
    // The same reset as compileXml: a failure below leaves both lengths at 0.
    Bank1_Length = 0;
    Bank2_Length = 0;
    Init_Parameter_Block();
    Init_Hart_Bank();
    // Both files are read in one settled state of their folder, under its lock.
    const SafeSave::Settled settled(QFileInfo(fileParGen).absolutePath());
    if (!settled.outcome())
        return settled.outcome();
    // The ParGen outcome is checked first, so with both files faulty the ParGen.xml failure is
    // reported.
    const FileOutcome parGen = Load_Par_Gen(fileParGen);
    if (!parGen)
        return parGen;
    Parameter_Block.putU32(Block::HartBankAddress, BankLayout::HartBankBase);
    Parameter_Block.putU32(Block::WebPagesAddress, BankLayout::WebPagesBase);
    const FileOutcome hart = Build_Hart_Var_Place(fileHartVariables, BankLayout::HartBankBase);
    if (!hart)
        return hart;
    Bank1_Length = Copy_Parameter_Block(0, Bank1_Image);
    Bank2_Length = Copy_Hart_Bank(0, Bank2_Image);
    return FileOutcome::done();
}

FileOutcome ConfigurationImage::writeBanks(const QString& binFolder) const {
    return writeBanks(binFolder, bank1(), bank2());
}

FileOutcome ConfigurationImage::writeBanks(const QString& binFolder, const QByteArray& bank1,
                                           const QByteArray& bank2) {
    const QFileInfo folder(binFolder);
    // A dangling link and a non-folder are refused with their own messages before anything is
    // created.
    if (!folder.isDir()) {
        if (folder.isSymLink())
            return FileOutcome::cannotWrite(binFolder, 0,
                                            QStringLiteral("a link to a folder that is not there"));
        if (folder.exists())
            return FileOutcome::cannotWrite(binFolder, ENOTDIR);
        // Only bin itself, inside a configuration folder that is there: a folder removed
        // meanwhile stays removed (ENOENT), and no folder above is ever made.
        std::error_code failure;
        std::filesystem::create_directory(binFolder.toStdU16String(), failure);
        if (failure)
            return FileOutcome::cannotWrite(binFolder, failure.value());
    }
    // Both files are written and synced before either replaces its old version, so a failure
    // leaves the previous pair whole rather than a new bank beside an old one.
    const QString bin = binFolder + QLatin1Char('/');
    return SafeSave::writePair(bin + word(BankLayout::Bank1FileName), bank1,
                               bin + word(BankLayout::Bank2FileName), bank2);
}
