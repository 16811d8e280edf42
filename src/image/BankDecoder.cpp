/*
 * Checks a configuration image's two bank files and turns them back into editable values: bank1, a
 * fixed-size parameter block, becomes ParGenFile field texts, and bank2, a header followed by HART
 * variable records and their parameter bytes, becomes HartVariableRow rows. Every departure from
 * what the builder writes is added as a line to BankContents::problems rather than stopping the
 * decode, and when the contents are not damaged the decoded values are compiled again and compared
 * byte for byte. BankContents can then be written as JSON, in Qt's key order or in field order,
 * and as HART variables XML; readBanks loads both files under their folder's lock.
 */
#include "image/BankDecoder.h"

#include "common/ProjectXml.h"
#include "common/SafeSave.h"

#include "image/BankLayout.h"
#include "image/USaveBincc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace {

namespace Block = BankLayout::ParameterBlock;
namespace H = BankLayout::Header;
namespace R = BankLayout::Record;

// Writes digits from the right end of a 66-character buffer, pads with zeros up to digits (at most
// 64) and puts "0x" in front: hex(0x2A, 3) gives "0x02A", hex(0) gives "0x0".
QString hex(quint64 value, int digits = 0) {
    char text[2 + 64];
    char* const end = text + sizeof text;
    char* at = end;
    do {
        *--at = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value);
    while (end - at < qMin(digits, 64))
        *--at = '0';
    *--at = 'x';
    *--at = '0';
    return QString::fromLatin1(at, end - at);
}

// A 32-bit field that the builder reads as a signed 32-bit number: 5 -> "5", 0xFFFFFFFF -> "-1".
QString signedText(quint64 value) {
    return QString::number(qint32(quint32(value)));
}

struct Field {
    int offset, width;
};

// The parameter block of a build without files: the fixed values and the two device
// addresses that every block holds. Built once, as every decode compares with it.
const QByteArray& emptyBlock() {
    static const QByteArray block = [] {
        ConfigurationImage image;
        return image.compileXml(std::nullopt, std::nullopt) ? image.bank1() : QByteArray();
    }();
    return block;
}

// The bytes of the parameter block that belong to a field; every other byte is reserved.
const std::array<bool, Block::Size>& usedBytes() {
    static const std::array<bool, Block::Size> used = [] {
        const Field fields[] = {{Block::FixedBaud1, 8},
                                {Block::FixedBaud3, 4},
                                {Block::IpAddress, 12},
                                {Block::FixedPort1, 6},
                                {Block::StationName, Block::StationNameWidth},
                                {Block::TunnelPort, 2},
                                {Block::BytesIn, 8},
                                {Block::Diagnostic, 4},
                                {Block::FixedEights, Block::FixedEightsCount},
                                {Block::HartBankAddress, 4},
                                {Block::WebPagesAddress, 4},
                                {Block::WebUser, 2 * Block::WebFieldWidth},
                                {Block::Checksum, 4}};
        // A byte covered by more than one field simply stays true; a byte in no field stays false
        // and must be 0 in a valid block.
        std::array<bool, Block::Size> bytes{};
        for (const Field& f : fields) {
            for (int i = 0; i < f.width; ++i)
                bytes[size_t(f.offset + i)] = true;
        }
        return bytes;
    }();
    return used;
}

// A bank file's bytes with room checks: reads past the end give 0 and are never made.
class Bytes {
public:
    // Only a reference is kept, so the array must outlive this object.
    explicit Bytes(const QByteArray& data) : m_data(data) {}
    qint64 size() const { return m_data.size(); }
    bool has(qint64 offset, qint64 width) const {
        return offset >= 0 && width >= 0 && offset + width <= m_data.size();
    }
    quint64 get(qint64 offset, int width) const {
        return has(offset, width) ? BankLayout::get(m_data.constData() + offset, 0, width) : 0;
    }
    // Bytes past the end count as 0, and an empty range is all zero.
    bool zero(qint64 from, qint64 to) const {
        for (qint64 i = from; i < to && i < m_data.size(); ++i) {
            if (m_data.at(i) != 0)
                return false;
        }
        return true;
    }
    // The bytes as upper-case hexadecimal digits, for a range that has(): 0A 1B -> "0A1B".
    QString hexText(qint64 offset, qint64 width) const {
        static const char digits[] = "0123456789ABCDEF";
        QString text(2 * width, Qt::Uninitialized);
        QChar* out = text.data();
        const char* in = m_data.constData() + offset;
        for (qint64 i = 0; i < width; ++i) {
            *out++ = QLatin1Char(digits[quint8(in[i]) >> 4]);
            *out++ = QLatin1Char(digits[quint8(in[i]) & 0xF]);
        }
        return text;
    }

private:
    const QByteArray& m_data;
};

class Decoder {
public:
    Decoder(const QByteArray& bank1, const QByteArray& bank2)
        : m_bank1Data(bank1), m_bank2Data(bank2), m_bank1(bank1), m_bank2(bank2) {}

    // The block is decoded before the HART bank, which compares bank1 with the empty block and
    // sets the retry index in the same parGen; the rebuild needs both. m_c is moved out, so run()
    // serves one call.
    BankContents run() {
        decodeBlock();
        decodeHartBank();
        if (!m_c.damaged())
            checkRebuild();
        return std::move(m_c);
    }

private:
    // Problems only pile up; none of them stops the decode.
    void problem(const QString& text) { m_c.problems << text; }

    // A zero-filled text field: "abc\0\0..." -> "abc"; bytes after the first zero are a fault.
    QString textField(int offset, int width, const char* name) {
        QString text;
        int i = 0;
        // Bytes are taken as Latin-1 code points. With width 6 and the bytes "ab\0c\0\0" the text
        // is "ab" and the 'c' after the terminator gives one problem.
        for (; i < width && m_bank1.get(offset + i, 1) != 0; ++i)
            text += QChar(ushort(m_bank1.get(offset + i, 1)));
        if (!m_bank1.zero(offset + i, offset + width))
            problem(QStringLiteral("bank1.bin: the %1 at %2 holds bytes after its end")
                        .arg(QLatin1String(name), hex(quint64(offset), 3)));
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                problem(QStringLiteral("bank1.bin: the %1 at %2 holds a control character")
                            .arg(QLatin1String(name), hex(quint64(offset), 3)));
                break;
            }
        }
        return text;
    }

    void decodeBlock() {
        // A wrong size is reported, but decoding goes on, with reads past the end giving 0.
        if (m_bank1.size() != Block::Size)
            problem(QStringLiteral("bank1.bin is %1 bytes, not %2")
                        .arg(m_bank1.size())
                        .arg(Block::Size));
        // The checksum is checked only when at least a whole block is there.
        if (m_bank1.has(0, Block::Size)) {
            const quint32 sum = BankLayout::checksum(m_bank1Data.constData());
            const quint64 stored = m_bank1.get(Block::Checksum, 4);
            if (stored != sum)
                problem(QStringLiteral("bank1.bin: checksum %1 at %2, the bytes sum to %3")
                            .arg(hex(stored, 8), hex(quint64(Block::Checksum), 3), hex(sum, 8)));
        }

        // Fixed values and the two device addresses, as every build writes them.
        const QByteArray& fixed = emptyBlock();
        const Field fixedFields[] = {{Block::FixedBaud1, 4},      {Block::FixedBaud2, 4},
                                     {Block::FixedBaud3, 4},      {Block::FixedPort1, 2},
                                     {Block::FixedPort2, 2},      {Block::FixedPort3, 2},
                                     {Block::HartBankAddress, 4}, {Block::WebPagesAddress, 4}};
        // A field past the end of a short file is not reported here; the size problem already
        // covers it. Values are shown in decimal.
        for (const Field& f : fixedFields) {
            const quint64 want = BankLayout::get(fixed.constData(), f.offset, f.width);
            const quint64 got = m_bank1.get(f.offset, f.width);
            if (m_bank1.has(f.offset, f.width) && got != want)
                problem(QStringLiteral("bank1.bin: fixed value at %1 is %2, not %3")
                            .arg(hex(quint64(f.offset), 3))
                            .arg(got)
                            .arg(want));
        }
        for (int i = 0; i < Block::FixedEightsCount; ++i) {
            const int at = Block::FixedEights + i;
            if (m_bank1.has(at, 1) && m_bank1.get(at, 1) != 8)
                problem(QStringLiteral("bank1.bin: fixed value at %1 is %2, not 8")
                            .arg(hex(quint64(at), 3))
                            .arg(m_bank1.get(at, 1)));
        }

        // Every byte outside the fields is reserved and 0.
        const std::array<bool, Block::Size>& isUsed = usedBytes();
        int reserved = 0;
        int first = -1;
        // Counts every nonzero reserved byte but names only the first offset, so a badly filled
        // block gives a single problem line.
        for (int i = 0; i < Block::Size; ++i) {
            if (!isUsed[size_t(i)] && m_bank1.get(i, 1) != 0) {
                ++reserved;
                if (first < 0)
                    first = i;
            }
        }
        if (reserved > 0)
            problem(QStringLiteral("bank1.bin: %1 reserved byte(s) are not 0, the first at %2")
                        .arg(reserved)
                        .arg(hex(quint64(first), 3)));

        ParGenFile& p = m_c.parGen;
        // Each octet of the address fields is one byte, shown in decimal.
        auto octet = [this](int offset) { return QString::number(m_bank1.get(offset, 1)); };
        for (int i = 0; i < 4; ++i) {
            p.setText(ParGenFile::Field(ParGenFile::PROFINET_IP1 + i), octet(Block::IpAddress + i));
            p.setText(ParGenFile::Field(ParGenFile::PROFINET_SM1 + i),
                      octet(Block::SubnetMask + i));
        }
        // A disabled gateway is 255.255.255.255 and keeps no octets of its own.
        if (m_bank1.get(Block::Gateway, 4) != 0xFFFFFFFFu) {
            p.setFlag(ParGenFile::PROFINET_EN_GAT, true);
            for (int i = 0; i < 4; ++i)
                p.setText(ParGenFile::Field(ParGenFile::PROFINET_GAT1 + i),
                          octet(Block::Gateway + i));
        }
        p.setText(ParGenFile::PROFINET_PORT, QString::number(m_bank1.get(Block::TunnelPort, 2)));
        p.setText(ParGenFile::PROFINET_NAME_STA,
                  textField(Block::StationName, Block::StationNameWidth, "station name"));
        p.setText(ParGenFile::PROFINET_NB_IN, signedText(m_bank1.get(Block::BytesIn, 4)));
        p.setText(ParGenFile::PROFINET_NB_OUT, signedText(m_bank1.get(Block::BytesOut, 4)));
        // 0 is no diagnostic block, anything else its address plus one.
        if (const quint64 diagnostic = m_bank1.get(Block::Diagnostic, 4)) {
            // A stored 5 gives diagnostic address "4"; a stored 0 sets neither the flag nor the
            // address.
            p.setFlag(ParGenFile::PROFINET_ENABLE_DIAGNOSTIC, true);
            p.setText(ParGenFile::PROFINET_DIAGNOSTIC_ADDRESS, signedText(diagnostic - 1));
        }
        p.setText(ParGenFile::Web_Pages_User,
                  textField(Block::WebUser, Block::WebFieldWidth, "web pages user"));
        p.setText(ParGenFile::Web_Pages_Password,
                  textField(Block::WebPassword, Block::WebFieldWidth, "web pages password"));
    }

    // Compares a 4-byte header field with the one value every build writes there.
    void header(int offset, quint64 want, const char* name) {
        const quint64 got = m_bank2.get(offset, 4);
        if (got != want)
            problem(QStringLiteral("bank2.bin: header %1 is %2, not %3")
                        .arg(QLatin1String(name))
                        .arg(got)
                        .arg(want));
    }

    void decodeHartBank() {
        // Without a whole header nothing else of bank2 can be read, so no rows are produced.
        if (!m_bank2.has(0, H::Size)) {
            problem(QStringLiteral("bank2.bin is %1 bytes, shorter than its %2-byte header")
                        .arg(m_bank2.size())
                        .arg(H::Size));
            return;
        }
        const quint64 count = m_bank2.get(H::VarNumber, 4);
        // No records means no first record address, and the header holds 0; with any records they
        // start right after the header, at HartBankBase + H::Size.
        const quint64 firstRecord = count ? BankLayout::HartBankBase + H::Size : 0;
        if (m_bank2.get(H::VarPlaceAdd, 4) != firstRecord)
            problem(QStringLiteral("bank2.bin: header's first record address is %1, not %2 for "
                                   "%3 record(s)")
                        .arg(hex(m_bank2.get(H::VarPlaceAdd, 4)), hex(firstRecord))
                        .arg(count));
        header(H::RoutingRulesNumber, 0, "routing rules number");
        header(H::RoutingRulesAdd, 0, "routing rules address");
        header(H::HartType, 1, "HART type");
        header(H::SlaveInfoAddress, 0, "slave information address");
        const quint64 master = m_bank2.get(H::Address, 8);
        const quint64 retry = m_bank2.get(H::RetryLimit, 4);
        if (master > 1)
            problem(
                QStringLiteral("bank2.bin: header's HART master address is %1, not 1").arg(master));
        // An out-of-range limit is reported and not stored, so parGen keeps the retry index it
        // had.
        if (retry > 3)
            problem(QStringLiteral("bank2.bin: header's retry limit is %1, not 0 to 3").arg(retry));
        else
            m_c.parGen.setRetryLimitIndex(int(retry));
        if (master == 0) {
            // Built without ParGen.xml: the block is the one of an empty configuration.
            m_c.hasParGenFile = false;
            // Besides retry 0, the whole block up to but not including the checksum must equal the
            // empty configuration's.
            if (retry != 0 ||
                m_bank1Data.left(Block::Checksum) != emptyBlock().left(Block::Checksum))
                problem(QStringLiteral("bank2.bin: header's HART master address 0 says no "
                                       "ParGen.xml, but the banks hold communication parameters"));
        }

        const qint64 size = m_bank2.size();
        // Whole records that fit after the header; a trailing part of a record is not counted.
        const qint64 room = (size - H::Size) / R::Size;
        if (qint64(count) > room)
            problem(QStringLiteral("bank2.bin: the header counts %1 record(s), the file has room "
                                   "for %2")
                        .arg(count)
                        .arg(room));
        const qint64 records = qMin(qint64(count), room);
        // Parameter bytes follow all the counted records, one row's after another, so the first
        // row's must start here; each record() call moves this past that row's bytes.
        qint64 nextParams = H::Size + R::Size * qint64(count);
        m_c.rows.reserve(records);
        for (qint64 k = 0; k < records; ++k)
            m_c.rows << record(k, nextParams);
        // Only when every counted record was read: then the last row's parameters must end exactly
        // at the end of the file.
        if (records == qint64(count) && nextParams != size)
            problem(QStringLiteral("bank2.bin is %1 bytes, its header and records account for %2")
                        .arg(size)
                        .arg(nextParams));
    }

    // What restore writes must build these very bytes.
    void checkRebuild() {
        // Compiles from the decoded texts: the ParGen XML, or none when hasParGenFile is false,
        // and the XML of the rows.
        ConfigurationImage image;
        const FileOutcome built = image.compileXml(m_c.parGenXml(), m_c.hartXml());
        if (!built) {
            // A failed compile names the bank whose values did not build: bank1 when ParGen.xml
            // failed, bank2 for anything else.
            const bool parGen = built.path() == QLatin1String(ParGenFile::FileName);
            problem(QStringLiteral("%1: its values do not build: %2")
                        .arg(QLatin1String(parGen ? BankLayout::Bank1FileName
                                                  : BankLayout::Bank2FileName),
                             built.reason()));
            return;
        }
        // The result is compared with the raw bytes, so any byte the decoded texts cannot bring
        // back shows up here.
        if (image.bank1() != m_bank1Data)
            problem(QStringLiteral("bank1.bin: its values build other bytes"));
        if (image.bank2() != m_bank2Data)
            problem(QStringLiteral("bank2.bin: its values build other bytes"));
    }

    HartVariableRow record(qint64 k, qint64& nextParams) {
        // Record k starts after the header and k earlier records; its parameter bytes lie
        // elsewhere, at its ParamsAdd.
        const qint64 at = H::Size + R::Size * k;
        auto rowProblem = [this, k](const QString& text) {
            QString line = QStringLiteral("bank2.bin: row ");
            line.reserve(line.size() + 24 + text.size());
            line += QString::number(k + 1);
            line += QLatin1String(": ");
            line += text;
            problem(line);
        };
        auto field = [&](int offset, int width) { return m_bank2.get(at + offset, width); };
        HartVariableRow r;
        // Every decoded row is enabled; no record field is read for it.
        r.enable = true;
        r.deviceAddress = BankDecoder::deviceAddressText(field(R::DeviceAddress, 8));
        r.preambleCount = signedText(field(R::PreambleCount, 4));
        const quint64 type = field(R::VarType, 4);
        if (type > 2)
            rowProblem(QStringLiteral("type code %1 is not 0, 1 or 2").arg(type));
        // A type above 2 is reported and shown as type 2, so the table lookup stays in range.
        r.type = HartVariableTable::Type_SL().at(int(qMin<quint64>(type, 2)));
        r.number = signedText(field(R::VariableNumber, 4));
        // Both ranges are half-open: from TransducerSerial up to TimeOut and from Units up to
        // ParamsAdd, all of which must be 0.
        if (!m_bank2.zero(at + R::TransducerSerial, at + R::TimeOut) ||
            !m_bank2.zero(at + R::Units, at + R::ParamsAdd))
            rowProblem(QStringLiteral("the device-variable information is not 0"));
        r.timeOut = QString::number(field(R::TimeOut, 4));

        const quint64 paramsAdd = field(R::ParamsAdd, 4);
        const quint64 length = field(R::ParamsLength, 4);
        const quint64 expected = BankLayout::HartBankBase + quint64(nextParams);
        if (paramsAdd != expected)
            rowProblem(QStringLiteral("parameter address %1, expected %2")
                           .arg(hex(paramsAdd), hex(expected)));
        // The bytes are read where the record points, even when that differs from the expected
        // address; a negative or too-long range leaves params empty.
        const qint64 offset = qint64(paramsAdd) - qint64(BankLayout::HartBankBase);
        if (!m_bank2.has(offset, qint64(length)))
            rowProblem(QStringLiteral("its %1 parameter byte(s) at %2 lie outside the file")
                           .arg(length)
                           .arg(hex(paramsAdd)));
        else
            r.params = m_bank2.hexText(offset, qint64(length));
        // Advances by the stored length whatever happened above, so each later row is checked
        // against the sum of all earlier lengths.
        nextParams += qint64(length);
        r.position = signedText(field(R::Position, 4));

        const quint32 op = quint32(field(R::Operation, 4));
        namespace Op = BankLayout::Operation;
        r.convInt = op & Op::ConvInt;
        // The swap flag sits in a different bit for converted-integer variables, so which bit
        // counts depends on convInt.
        r.swap = op & (r.convInt ? Op::SwapConverted : Op::Swap);
        // What is left once the three flag bits are cleared should be at most one scale bit.
        const quint32 scale = op & ~(Op::Swap | Op::ConvInt | Op::SwapConverted);
        r.operation = HartVariableTable::Operations_SL().at(0);
        int scales = 0;
        // Scale bits from FirstScale upward map to Operations_SL() entries 1, 2 and so on, entry 0
        // being no scale; if several are set the last one wins and a problem is reported.
        for (quint32 bit = Op::FirstScale, i = 1; bit <= Op::LastScale; bit <<= 1, ++i) {
            if (scale & bit) {
                r.operation = HartVariableTable::Operations_SL().at(int(i));
                ++scales;
            }
        }
        const bool wrongSwap = r.convInt ? (op & Op::Swap) : (op & Op::SwapConverted);
        // (LastScale << 1) - FirstScale has every bit from FirstScale to LastScale set when both
        // are single bits; for instance 4 and 32 give 64 - 4 = 60, binary 111100. A scale bit
        // outside that range is reported.
        if (wrongSwap || scales > 1 || (scale & ~((Op::LastScale << 1) - Op::FirstScale)))
            rowProblem(QStringLiteral("operation %1 is no combination the configurator writes")
                           .arg(hex(op)));
        return r;
    }

    // The raw arrays serve whole-block comparisons; the Bytes views of the same data serve checked
    // reads.
    const QByteArray& m_bank1Data;
    const QByteArray& m_bank2Data;
    Bytes m_bank1;
    Bytes m_bank2;
    BankContents m_c;
};

} // namespace

QJsonObject BankContents::toJson() const {
    // QJsonObject sorts its keys, so this form loses field order; toOrderedJson keeps it.
    QJsonObject parGenObject;
    for (int i = 0; i < ParGenFile::FieldCount; ++i)
        parGenObject.insert(ParGenFile::elementName(ParGenFile::Field(i)),
                            parGen.text(ParGenFile::Field(i)));
    QJsonArray rowArray;
    for (const HartVariableRow& r : rows) {
        QJsonObject o;
        // Columns ColEnable through ColMnemonic, each keyed by its XML attribute name.
        for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c)
            o.insert(HartVariableTable::attributeName(c), r.text(c));
        rowArray.append(o);
    }
    return QJsonObject{{QStringLiteral("ParGen"), parGenObject},
                       {QStringLiteral("HART_Variables"), rowArray},
                       {QStringLiteral("problems"), QJsonArray::fromStringList(problems)}};
}

namespace {

// Appends text as a JSON string in UTF-8, quotes included, escaped as QJsonDocument escapes
// it: '"' and '\\' with a backslash, control characters as \b \f \n \r \t or \u001f, a lone
// surrogate as \udc00. (Written out here: a QJsonDocument per text made long rows slow.)
void appendJsonString(QByteArray& out, QStringView text) {
    static const char hex[] = "0123456789abcdef";
    // Printable ASCII but '"' and '\\': the characters that go as they are.
    static const std::array<bool, 0x80> asIs = [] {
        // Covers 0x20 through 0x7F, so DEL is copied unescaped as well.
        std::array<bool, 0x80> table{};
        for (char16_t c = 0x20; c < 0x80; ++c)
            table[c] = c != u'"' && c != u'\\';
        return table;
    }();
    out += '"';
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p != end) {
        const char16_t* const plain = p;
        // A run of plain characters is copied with one resize, as each UTF-16 unit below 0x80 is
        // the same byte.
        while (p != end && *p < 0x80 && asIs[*p])
            ++p;
        if (p != plain) {
            const qsizetype at = out.size();
            out.resize(at + (p - plain));
            std::copy(plain, p, out.data() + at);
            continue;
        }
        const char16_t c = *p;
        const bool pair = QChar::isHighSurrogate(c) && p + 1 != end && QChar::isLowSurrogate(p[1]);
        if (c >= 0x80 && (pair || !QChar::isSurrogate(c))) {
            out += QStringView(p, pair ? 2 : 1).toUtf8();
            p += pair ? 2 : 1;
            continue;
        }
        ++p;
        out += '\\';
        // What reaches here is '"', '\\', a control character or a lone surrogate.
        switch (c) {
        case u'"':
        case u'\\':
            out += char(c);
            break;
        case u'\b':
            out += 'b';
            break;
        case u'\f':
            out += 'f';
            break;
        case u'\n':
            out += 'n';
            break;
        case u'\r':
            out += 'r';
            break;
        case u'\t':
            out += 't';
            break;
        default:
            out += 'u';
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        }
    }
    out += '"';
}

// The keys of the ordered JSON as JSON strings with their colon: "\"PROFINET_IP1\": ".
QList<QByteArray> jsonKeys(const QStringList& names) {
    QList<QByteArray> keys;
    for (const QString& name : names) {
        QByteArray key;
        appendJsonString(key, name);
        keys << key + ": ";
    }
    return keys;
}

const QList<QByteArray>& parGenKeys() {
    // Built on first use and kept, since every field and every row looks its key up here.
    static const QList<QByteArray> keys = [] {
        QStringList names;
        for (int i = 0; i < ParGenFile::FieldCount; ++i)
            names << ParGenFile::elementName(ParGenFile::Field(i));
        return jsonKeys(names);
    }();
    return keys;
}

const QList<QByteArray>& rowKeys() {
    static const QList<QByteArray> keys = [] {
        QStringList names;
        // Kept at index c - ColEnable, which is how toOrderedJson looks them up.
        for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c)
            names << HartVariableTable::attributeName(c);
        return jsonKeys(names);
    }();
    return keys;
}

// Writes indented JSON text as QJsonDocument::Indented lays it out (four spaces a level), with
// members in the order they are written.
class JsonWriter {
public:
    explicit JsonWriter(qsizetype capacity) { m_out.reserve(capacity); }
    QByteArray& out() { return m_out; }

    // Opens an object ('{') or an array ('[') as the next value.
    void open(char bracket) {
        m_out += bracket;
        // One entry per open bracket; the number of entries sets the indent.
        m_empty.push_back(true);
    }
    void close(char bracket) {
        // An empty object or array closes right after its bracket, as {} or []; otherwise the
        // bracket goes on a new line at the parent's indent, taken after the pop.
        const bool empty = m_empty.back();
        m_empty.pop_back();
        if (!empty)
            newLine();
        m_out += bracket;
    }
    // Starts the next member of the open object (key: "\"name\": ") or element of the array.
    void next(const QByteArray& key = QByteArray()) {
        // The comma ends the previous member's line, before the new line starts.
        if (!m_empty.back())
            m_out += ',';
        m_empty.back() = false;
        newLine();
        m_out += key;
    }
    void string(QStringView text) { appendJsonString(m_out, text); }

private:
    void newLine() {
        m_out += '\n';
        // Called with the stack as it is, so members sit one level deeper than their bracket.
        m_out.append(4 * m_empty.size(), ' ');
    }

    QByteArray m_out;
    QVarLengthArray<bool, 4> m_empty; // per open object or array: nothing written in it yet
};

} // namespace

QByteArray BankContents::toOrderedJson() const {
    // Room for the usual texts, so that long tables are not copied as they grow.
    JsonWriter json(2048 + 512 * rows.size() + 128 * problems.size());
    json.open('{');
    json.next("\"ParGen\": ");
    json.open('{');
    // Keys come precomputed in field order, so each member costs one append for its key and one
    // for its value.
    for (int i = 0; i < ParGenFile::FieldCount; ++i) {
        json.next(parGenKeys().at(i));
        json.string(parGen.text(ParGenFile::Field(i)));
    }
    json.close('}');
    json.next("\"HART_Variables\": ");
    json.open('[');
    for (const HartVariableRow& r : rows) {
        json.next();
        json.open('{');
        for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c) {
            json.next(rowKeys().at(c - HartVariableTable::ColEnable));
            json.string(r.text(c));
        }
        json.close('}');
    }
    json.close(']');
    json.next("\"problems\": ");
    json.open('[');
    for (const QString& p : problems) {
        json.next();
        json.string(p);
    }
    json.close(']');
    json.close('}');
    // The text ends with a newline after the closing brace.
    return json.out() + '\n';
}

std::optional<QByteArray> BankContents::parGenXml() const {
    // No ParGen.xml when the header said so, so the rebuild compiles without one.
    return hasParGenFile ? std::optional<QByteArray>(parGen.toXml()) : std::nullopt;
}

QByteArray BankContents::hartXml() const {
    namespace Format = HartVariablesFormat;
    ProjectXml::FileBuilder builder{QLatin1String(Format::RootName)};
    QXmlStreamWriter& xml = builder.xml();
    xml.writeStartElement(QLatin1String(Format::ListName));
    for (const HartVariableRow& row : rows) {
        // One empty element per row, with all its columns as attributes; rows keep their bank
        // order.
        xml.writeEmptyElement(QLatin1String(Format::RowName));
        for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c)
            xml.writeAttribute(HartVariableTable::attributeName(c), row.text(c));
    }
    xml.writeEndElement();
    return builder.finish();
}

namespace BankDecoder {

BankContents decode(const QByteArray& bank1, const QByteArray& bank2) {
    return Decoder(bank1, bank2).run();
}

QString deviceAddressText(quint64 address) {
    // A set top bit means a negative number, shown as a minus and its magnitude:
    // 0xFFFFFFFFFFFFFFFF gives "-0x1". Others get at least 10 digits: 0x1234 gives "0x0000001234".
    if (address >> 63)
        return QStringLiteral("-") + hex(~address + 1);
    return hex(address, 10);
}

bool isBankFolder(const QString& folder) {
    const QDir dir(folder);
    // Either bank file is enough for the folder to count as a bank folder.
    return QFileInfo::exists(dir.filePath(QLatin1String(BankLayout::Bank1FileName))) ||
           QFileInfo::exists(dir.filePath(QLatin1String(BankLayout::Bank2FileName)));
}

QString banksOf(const QString& folder) {
    // Otherwise a project folder's banks are looked for in its bin subfolder.
    return isBankFolder(folder) ? folder : QDir(folder).filePath(QStringLiteral("bin"));
}

FileOutcome readBanks(const QString& folder, QByteArray& bank1, QByteArray& bank2) {
    const QDir dir(banksOf(folder));
    // bank1 is filled first and bank2 second, so a failure on the second leaves the first already
    // filled.
    QByteArray* const targets[] = {&bank1, &bank2};
    const char* const names[] = {BankLayout::Bank1FileName, BankLayout::Bank2FileName};
    // Both banks are read in one settled state of their folder, under its lock.
    const SafeSave::Settled settled(dir.absolutePath());
    // When settled.outcome() reports a failure, it is returned and no file is read.
    if (!settled.outcome())
        return settled.outcome();
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(QLatin1String(names[i]));
        // Larger than any bank the builder can write: not a bank file.
        constexpr qint64 Limit = 1 << 20;
        const FileOutcome read = ProjectXml::readBytes(path, Limit, *targets[i]);
        // An oversized file gets its own outcome, with the file's actual size in the text.
        if (read.what() == FileOutcome::TooLarge)
            return FileOutcome::tooLarge(
                path, Limit,
                QStringLiteral("%1 bytes, larger than any bank").arg(QFileInfo(path).size()));
        if (!read)
            return read;
    }
    return FileOutcome::done();
}

} // namespace BankDecoder
