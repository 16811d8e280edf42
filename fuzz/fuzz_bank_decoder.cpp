// A pair of bank files as inspect, diff and restore decode them: every fault is a problem that
// names its file, the ordered JSON says what was decoded, and banks found sound come
// back as a configuration that builds these very bytes.

#include "FuzzSupport.h"

#include "hart/HartVariablesFormat.h"
#include "image/BankDecoder.h"
#include "image/BankLayout.h"
#include "image/USaveBincc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

namespace Block = BankLayout::ParameterBlock;

constexpr unsigned LengthBits = 0x1FFF;
constexpr unsigned FixChecksum = 0x8000;
constexpr unsigned FieldsOnly = 0x4000;
constexpr unsigned LaidOut = 0x2000;

struct Field {
    int offset, width;
};
// The block's value fields, in the order a FieldsOnly input gives their bytes: IP address,
// subnet mask and gateway, tunnel port, station name, bytes in and out, diagnostic, web user
// and password.
constexpr Field ValueFields[] = {
    {Block::IpAddress, 12}, {Block::TunnelPort, 2}, {Block::StationName, Block::StationNameWidth},
    {Block::BytesIn, 8},    {Block::Diagnostic, 4}, {Block::WebUser, 2 * Block::WebFieldWidth}};

// The block of a build without files: the fixed values every block holds.
const QByteArray& emptyBlock() {
    static const QByteArray block = [] {
        ConfigurationImage image;
        FUZZ_CHECK(image.compileXml(std::nullopt, std::nullopt).ok(), "an empty build succeeds");
        return image.bank1();
    }();
    return block;
}

// Lays bank2.bin out as the builder does, keeping its values: the header's fixed values, a
// record count that fits the file, zero device-variable information, parameter bytes that
// follow each other inside the file, nothing after the last of them.
void layOut(QByteArray& bank2) {
    namespace H = BankLayout::Header;
    namespace R = BankLayout::Record;
    if (bank2.size() < H::Size)
        return;
    char* const b = bank2.data();
    const qint64 count =
        qMin(qint64(BankLayout::get(b, H::VarNumber, 4)), (bank2.size() - H::Size) / R::Size);
    BankLayout::put(b, H::VarNumber, quint64(count), 4);
    BankLayout::put(b, H::VarPlaceAdd, count ? BankLayout::HartBankBase + H::Size : 0, 4);
    BankLayout::put(b, H::RoutingRulesNumber, 0, 4);
    BankLayout::put(b, H::RoutingRulesAdd, 0, 4);
    BankLayout::put(b, H::HartType, 1, 4);
    BankLayout::put(b, H::Address, BankLayout::get(b, H::Address, 8) & 1, 8);
    BankLayout::put(b, H::SlaveInfoAddress, 0, 4);
    qint64 next = H::Size + R::Size * count;
    for (qint64 k = 0; k < count; ++k) {
        char* const record = b + H::Size + R::Size * k;
        std::fill(record + R::TransducerSerial, record + R::TimeOut, 0);
        std::fill(record + R::Units, record + R::ParamsAdd, 0);
        const qint64 length =
            qMin(qint64(BankLayout::get(record, R::ParamsLength, 4)), bank2.size() - next);
        BankLayout::put(record, R::ParamsAdd, BankLayout::HartBankBase + quint64(next), 4);
        BankLayout::put(record, R::ParamsLength, quint64(length), 4);
        next += length;
    }
    bank2.truncate(next);
}

// The input: a little-endian u16, bank1.bin's part, then bank2.bin. The u16's low 13 bits are
// the length of bank1.bin's part (cut to what follows); its top bit asks for the block's
// checksum to be made right; the next says that the part holds only the bytes of the value
// fields, written in order over the empty block (whose checksum is then made right); the
// next has bank2.bin laid out. The last two make most inputs sound banks.
//   "\x00\x88" + 2048 bytes + 36 bytes -> that block with its checksum, and a header
//   "\x3A\x60" + 58 bytes + 36 bytes   -> the empty block with these values, and a header
void split(const QByteArray& input, QByteArray& bank1, QByteArray& bank2) {
    const unsigned prefix =
        input.size() < 2 ? 0 : unsigned(quint8(input.at(0))) | unsigned(quint8(input.at(1))) << 8;
    const QByteArray rest = input.mid(2);
    const QByteArray part = rest.left(qsizetype(prefix & LengthBits));
    bank2 = rest.mid(part.size());
    bank1 = part;
    if (prefix & FieldsOnly) {
        bank1 = emptyBlock();
        qsizetype at = 0;
        for (const Field& f : ValueFields) {
            for (int i = 0; i < f.width && at < part.size(); ++i)
                bank1[f.offset + i] = part.at(at++);
        }
    }
    if ((prefix & (FixChecksum | FieldsOnly)) && bank1.size() >= Block::Size)
        BankLayout::put(bank1.data(), Block::Checksum, BankLayout::checksum(bank1.constData()), 4);
    if (prefix & LaidOut)
        layOut(bank2);
}

// A member of the parsed JSON is the string text.
bool isText(const QJsonValue& value, const QString& text) {
    return value.isString() && value.toString() == text;
}

// The ordered JSON holds the decoded values and nothing else: the ParGen elements, one object
// of attributes per row, the problems. (Value by value: a QJsonObject of the contents, as
// toJson() builds it, cost more than all the rest of an input.)
bool holdsContents(const QJsonObject& json, const BankContents& contents) {
    const QJsonObject parGen = json.value(QLatin1String("ParGen")).toObject();
    const QJsonArray rows = json.value(QLatin1String("HART_Variables")).toArray();
    const QJsonArray problems = json.value(QLatin1String("problems")).toArray();
    if (json.size() != 3 || parGen.size() != ParGenFile::FieldCount ||
        rows.size() != contents.rows.size() || problems.size() != contents.problems.size())
        return false;
    for (int i = 0; i < ParGenFile::FieldCount; ++i) {
        const auto field = ParGenFile::Field(i);
        if (!isText(parGen.value(ParGenFile::elementName(field)), contents.parGen.text(field)))
            return false;
    }
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const QJsonObject row = rows.at(k).toObject();
        if (row.size() != HartVariablesFormat::AttributeCount)
            return false;
        for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c) {
            const QLatin1String name(
                HartVariablesFormat::Attributes[c - HartVariableTable::ColEnable]);
            if (!isText(row.value(name), contents.rows.at(k).text(c)))
                return false;
        }
    }
    for (qsizetype i = 0; i < problems.size(); ++i) {
        if (!isText(problems.at(i), contents.problems.at(i)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    QByteArray bank1, bank2;
    split(Fuzz::bytes(data, size), bank1, bank2);
    // The files in buffers of exactly their sizes, without QByteArray's terminating zero, so
    // that a read one byte past either end is one that ASan sees.
    const std::vector<char> raw1(bank1.cbegin(), bank1.cend());
    const std::vector<char> raw2(bank2.cbegin(), bank2.cend());
    const BankContents contents =
        BankDecoder::decode(QByteArray::fromRawData(raw1.data(), qsizetype(raw1.size())),
                            QByteArray::fromRawData(raw2.data(), qsizetype(raw2.size())));

    for (const QString& problem : contents.problems)
        FUZZ_CHECK(problem.startsWith(QLatin1String("bank1.bin")) ||
                       problem.startsWith(QLatin1String("bank2.bin")),
                   "a problem names its file");
    QJsonParseError error;
    const QJsonDocument ordered = QJsonDocument::fromJson(contents.toOrderedJson(), &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError, "the ordered JSON parses");
    FUZZ_CHECK(holdsContents(ordered.object(), contents), "the ordered JSON holds the contents");
    if (contents.damaged())
        return 0;

    // What restore writes, built in memory.
    ConfigurationImage image;
    const FileOutcome built = image.compileXml(contents.parGenXml(), contents.hartXml());
    FUZZ_CHECK(built.ok(), "the values of sound banks build");
    FUZZ_CHECK(image.bank1() == bank1, "sound banks give back bank1.bin byte for byte");
    FUZZ_CHECK(image.bank2() == bank2, "sound banks give back bank2.bin byte for byte");
    return 0;
}
