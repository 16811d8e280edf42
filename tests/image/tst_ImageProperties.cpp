/*
 * Builds many random ParGen and HART configurations from one seed and checks the compiled banks
 * byte by byte, then decodes, restores and recompiles them. Generator draws each configuration
 * inside the editors' ranges. parGenFile and hartFile turn it into the XML that ConfigurationImage
 * compiles. u32, u64 and field read or rebuild the expected bytes. randomConfigurations compiles
 * from files and checks bank1 and bank2 offsets against the drawn values. restoreRebuildsSameBanks
 * compiles from bytes, compares the decoded contents with canonical, writes a configuration back
 * with ImageReadBack::restore, and requires that recompiling it gives identical banks.
 */
#include "common/ProjectXml.h"
#include "image/ImageReadBack.h"
#include "image/USaveBincc.h"

#include "TestFiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

// Random configurations within the editors' limits: whatever they hold, the banks keep their
// invariants and every value the editors accept arrives unchanged.
class TestImageProperties : public QObject {
    Q_OBJECT
private slots:
    void randomConfigurations();
    // Decoding gives back every value the image holds in canonical form, and the restored
    // configuration builds the very same banks.
    void restoreRebuildsSameBanks();
};

namespace {

// One drawn set of general parameters; ip, mask and gateway each hold four octets in written
// order, and parGen fixes the ranges of the other values.
struct ParGen {
    quint8 ip[4], mask[4], gateway[4];
    bool gatewayOn, diagnosticOn;
    int retry, port, bytesIn, bytesOut, diagnosticAddress;
    QString station, user, password;
};

// One drawn HART row; params holds the raw command bytes and paramsText their hex form as written
// to the file, both left empty unless type is Command.
struct Row {
    bool enabled;
    quint64 address;
    int preamble, number, position;
    QString type, operation, mnemonic, paramsText;
    QByteArray params;
    bool swap, convert;
    quint32 timeOut;
};

class Generator {
public:
    // A fixed seed replays the same sequence of configurations, which is what makes a reported
    // seed reproducible.
    explicit Generator(quint32 seed) : m_random(seed) {}

    // Inclusive at both ends, because bounded excludes its upper limit: between(2, 5) yields 2, 3,
    // 4 or 5.
    int between(int low, int high) { return int(m_random.bounded(low, high + 1)); }
    bool coin() { return m_random.bounded(2) == 1; }
    template <typename T> T pick(std::initializer_list<T> items) {
        return *(items.begin() + m_random.bounded(int(items.size())));
    }
    // The length is drawn from 0 to maxLength, so the text can be empty.
    QString text(int maxLength, const QString& alphabet) {
        QString s;
        for (int n = between(0, maxLength); n > 0; --n)
            s += alphabet.at(between(0, int(alphabet.size()) - 1));
        return s;
    }

    ParGen parGen() {
        ParGen p;
        for (int i = 0; i < 4; ++i) {
            p.ip[i] = quint8(between(0, 255));
            p.mask[i] = quint8(between(0, 255));
            p.gateway[i] = quint8(between(0, 255));
        }
        p.gatewayOn = coin();
        p.diagnosticOn = coin();
        p.retry = between(2, 5);
        p.port = between(1, 65535);
        p.bytesIn = between(0, 1438);
        // bytesOut starts at 8 so that the diagnostic range 0 to bytesOut - 8 is never empty; with
        // bytesOut 8 the address is always 0.
        p.bytesOut = between(8, 1438);
        p.diagnosticAddress = between(0, p.bytesOut - 8);
        p.station = text(15, QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-."));
        const QString printable = QStringLiteral("ABCxyz019 &<>\"'!$%");
        // The XML reader drops text made of blanks only, so such a text reads back empty;
        // a visible character keeps these comparable with what was written.
        p.user = text(7, printable) + QLatin1Char('u');
        p.password = QLatin1Char('p') + text(7, printable);
        return p;
    }

    Row row() {
        Row r;
        // Enabled three times in four: between(0, 3) gives 1, 2 or 3 for enabled and 0 for
        // disabled.
        r.enabled = between(0, 3) > 0;
        // Keeps the low 40 bits, which are exactly the ten hex digits that hartFile and canonical
        // pad the address to.
        r.address = m_random.generate64() & 0xFFFFFFFFFFull;
        r.preamble = between(5, 20);
        r.type = pick({"Var", "Var Burst", "Command"});
        // Commands take numbers up to 65535, while variables stay within 0 to 250.
        r.number = r.type == QLatin1String("Command") ? between(0, 65535) : between(0, 250);
        r.position = between(0, 1439);
        r.swap = coin();
        r.convert = coin();
        r.operation = pick({"None", "x 10", "x 100", "x 1000", "x 10000", "x 100000", "x 1000000"});
        r.timeOut = m_random.generate();
        r.mnemonic = text(20, QStringLiteral("PV SV &<>\"temp"));
        if (r.type == QLatin1String("Command")) {
            // Only commands carry parameters, 0 to 250 random bytes; the hex text is sometimes
            // upper-cased so that both cases must decode to the same bytes.
            r.params.resize(between(0, 250));
            for (char& c : r.params)
                c = char(between(0, 255));
            r.paramsText = QString::fromLatin1(r.params.toHex());
            if (coin())
                r.paramsText = r.paramsText.toUpper();
        }
        return r;
    }

private:
    QRandomGenerator m_random;
};

// Writes every value as a text element under a Par_Gen root; the lambda turns booleans into 0 or 1
// through int conversion.
QByteArray parGenFile(const ParGen& p) {
    ProjectXml::FileBuilder file(QStringLiteral("Par_Gen"));
    auto number = [&file](const char* name, int v) {
        file.textElement(QLatin1String(name), QString::number(v));
    };
    file.textElement(QStringLiteral("HART_Master_Address"), QStringLiteral("Primary Master"));
    number("HART_Master_Retry_Limit", p.retry);
    // Rows of element names line up with values by index, so group 1 octet 2 writes p.mask[2]
    // under PROFINET_SM3.
    const char* const octets[3][4] = {
        {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"},
        {"PROFINET_SM1", "PROFINET_SM2", "PROFINET_SM3", "PROFINET_SM4"},
        {"PROFINET_GAT1", "PROFINET_GAT2", "PROFINET_GAT3", "PROFINET_GAT4"}};
    const quint8* values[3] = {p.ip, p.mask, p.gateway};
    for (int group = 0; group < 3; ++group) {
        for (int i = 0; i < 4; ++i)
            number(octets[group][i], values[group][i]);
    }
    number("PROFINET_EN_GAT", p.gatewayOn);
    number("PROFINET_PORT", p.port);
    file.textElement(QStringLiteral("PROFINET_NAME_STA"), p.station);
    number("PROFINET_NB_IN", p.bytesIn);
    number("PROFINET_NB_OUT", p.bytesOut);
    number("PROFINET_ENABLE_DIAGNOSTIC", p.diagnosticOn);
    number("PROFINET_DIAGNOSTIC_ADDRESS", p.diagnosticAddress);
    file.textElement(QStringLiteral("Web_Pages_User"), p.user);
    file.textElement(QStringLiteral("Web_Pages_Password"), p.password);
    return file.finish();
}

// Writes one row element per Row, holding every value as an attribute; hexAddresses chooses
// between zero-padded hex and decimal addresses, so both forms reach the parser.
QByteArray hartFile(const QList<Row>& rows, bool hexAddresses) {
    ProjectXml::FileBuilder file(QStringLiteral("HART"));
    QXmlStreamWriter& xml = file.xml();
    xml.writeStartElement(QStringLiteral("HART_Variables"));
    auto flag = [](bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); };
    for (const Row& r : rows) {
        xml.writeStartElement(QStringLiteral("row"));
        xml.writeAttribute(QStringLiteral("Enable"), flag(r.enabled));
        xml.writeAttribute(QStringLiteral("Device_Address"),
                           hexAddresses
                               ? QStringLiteral("0x%1").arg(r.address, 10, 16, QLatin1Char('0'))
                               : QString::number(r.address));
        xml.writeAttribute(QStringLiteral("Preamble_Count"), QString::number(r.preamble));
        xml.writeAttribute(QStringLiteral("Var_Cmd_Type"), r.type);
        xml.writeAttribute(QStringLiteral("Var_Cmd_Number"), QString::number(r.number));
        xml.writeAttribute(QStringLiteral("Cmd_Params"), r.paramsText);
        xml.writeAttribute(QStringLiteral("Position"), QString::number(r.position));
        xml.writeAttribute(QStringLiteral("Swap"), flag(r.swap));
        xml.writeAttribute(QStringLiteral("ConvInt"), flag(r.convert));
        xml.writeAttribute(QStringLiteral("Var_Operation"), r.operation);
        xml.writeAttribute(QStringLiteral("TimeOut"), QString::number(r.timeOut));
        xml.writeAttribute(QStringLiteral("Mnemonic"), r.mnemonic);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return file.finish();
}

// Reads four little-endian bytes at offset; nothing checks that offset + 4 lies within bytes.
quint32 u32(const QByteArray& bytes, qint64 offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint64 u64(const QByteArray& bytes, qint64 offset) {
    return qFromLittleEndian<quint64>(bytes.constData() + offset);
}

// Encodes as Latin-1, cuts the result to width and pads it with NULs: "abc" with width 8 gives 61
// 62 63 followed by five zero bytes.
QByteArray field(const QString& text, int width) {
    QByteArray bytes = text.toLatin1().left(width);
    bytes.append(width - bytes.size(), '\0');
    return bytes;
}

} // namespace

void TestImageProperties::randomConfigurations() {
    // QUORVIN_IMAGE_SEED replays a failing seed; without it every run draws a new one and reports
    // it in each message.
    const QByteArray seedText = qgetenv("QUORVIN_IMAGE_SEED");
    const quint32 seed =
        seedText.isEmpty() ? QRandomGenerator::global()->generate() : seedText.toUInt();
    Generator gen(seed);
    QTemporaryDir dir;
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    const QString hart = dir.filePath(QStringLiteral("HART_Variables.xml"));
    const QString bin = dir.filePath(QStringLiteral("bin"));
    // One image compiles every run, so any state left over from an earlier build would show up as
    // a mismatch.
    ConfigurationImage image;

    for (int run = 0; run < 150; ++run) {
        const QString where =
            QStringLiteral("seed %1 (QUORVIN_IMAGE_SEED), run %2").arg(seed).arg(run);
        const ParGen p = gen.parGen();
        QList<Row> rows;
        // Initializer lists evaluate every element, so both between calls draw each time; the
        // count is 0, 1, 2 to 20 or 90 to 100 rows.
        for (int n = gen.pick({0, 1, gen.between(2, 20), gen.between(90, 100)}); n > 0; --n)
            rows << gen.row();
        QVERIFY(TestFiles::write(parGen, parGenFile(p)));
        QVERIFY(TestFiles::write(hart, hartFile(rows, gen.coin())));
        FileOutcome built = image.Compile_Banks(parGen, hart);
        // Banks are written only after a successful compile, and the first failure's message is
        // the one reported.
        if (built)
            built = image.writeBanks(bin);
        QVERIFY2(built, qPrintable(where + QStringLiteral(": ") + built.message()));

        const QByteArray bank1 = TestFiles::read(bin + QStringLiteral("/bank1.bin"));
        QVERIFY2(bank1.size() == 2048, qPrintable(where));
        // The checksum is the byte sum of the first 2044 bytes, stored little-endian in the last
        // four bytes at 0x7FC.
        quint32 sum = 0;
        for (int i = 0; i < 2044; ++i)
            sum += quint8(bank1.at(i));
        QVERIFY2(u32(bank1, 0x7FC) == sum, qPrintable(where));
        QVERIFY2(u32(bank1, 0x600) == 0x80000 && u32(bank1, 0x70C) == 0xC0000, qPrintable(where));
        const QByteArray ip(reinterpret_cast<const char*>(p.ip), 4);
        const QByteArray mask(reinterpret_cast<const char*>(p.mask), 4);
        // A disabled gateway is stored as four 0xFF bytes instead of the drawn octets.
        const QByteArray gateway = p.gatewayOn
                                       ? QByteArray(reinterpret_cast<const char*>(p.gateway), 4)
                                       : QByteArray(4, '\xFF');
        QVERIFY2(bank1.mid(0x28, 12) == ip + mask + gateway, qPrintable(where));
        QVERIFY2(qFromLittleEndian<quint16>(bank1.constData() + 0x68) == p.port, qPrintable(where));
        QVERIFY2(bank1.mid(0x50, 16) == field(p.station, 16), qPrintable(where));
        QVERIFY2(u32(bank1, 0x74) == quint32(p.bytesIn) && u32(bank1, 0x78) == quint32(p.bytesOut),
                 qPrintable(where));
        // An enabled diagnostic stores its address plus one, so address 0 is stored as 1 and a
        // disabled diagnostic as 0.
        QVERIFY2(u32(bank1, 0x180) == (p.diagnosticOn ? quint32(p.diagnosticAddress) + 1 : 0u),
                 qPrintable(where));
        QVERIFY2(bank1.mid(0x724, 16) == field(p.user, 8) + field(p.password, 8),
                 qPrintable(where));

        // Only enabled rows become records, in file order, so record k is the k-th enabled row.
        QList<Row> enabled;
        qint64 paramBytes = 0;
        for (const Row& r : rows) {
            if (r.enabled) {
                enabled << r;
                paramBytes += r.params.size();
            }
        }
        const QByteArray bank2 = TestFiles::read(bin + QStringLiteral("/bank2.bin"));
        const qint64 n = enabled.size();
        // 36 header bytes, 76 per record, then every parameter byte: two records with 3 and 0
        // parameter bytes give 36 + 152 + 3 = 191.
        QVERIFY2(bank2.size() == 36 + 76 * n + paramBytes, qPrintable(where));
        // With records present, the header's second word is 0x80024, which is 0x80000 plus the
        // 36-byte header offset of the first record.
        QVERIFY2(u32(bank2, 0) == n && u32(bank2, 4) == (n ? 0x80024u : 0u), qPrintable(where));
        // Retry is stored minus 2, so the drawn range 2 to 5 becomes 0 to 3.
        QVERIFY2(u64(bank2, 20) == 1 && u32(bank2, 28) == quint32(p.retry - 2), qPrintable(where));
        // Parameters are packed right after the last record in record order; each record's pointer
        // must continue where the previous one's bytes ended.
        qint64 nextParams = 36 + 76 * n;
        for (qint64 k = 0; k < n; ++k) {
            const Row& r = enabled.at(k);
            const qint64 at = 36 + 76 * k;
            const QString record = where + QStringLiteral(", record %1").arg(k);
            // Record layout as checked here: address at 0, preamble at 8, number at 16, timeout at
            // 48, parameter pointer at 60, length at 64, position at 68, operation at 72. The
            // pointer is 0x80000 plus the offset inside bank2.
            const qint64 paramsAt = qint64(u32(bank2, at + 60)) - 0x80000;
            const qint64 length = u32(bank2, at + 64);
            QVERIFY2(paramsAt == nextParams, qPrintable(record));
            QVERIFY2(paramsAt + length <= bank2.size(), qPrintable(record));
            QVERIFY2(bank2.mid(paramsAt, length) == r.params, qPrintable(record));
            nextParams += length;
            QVERIFY2(u64(bank2, at) == r.address, qPrintable(record));
            QVERIFY2(u32(bank2, at + 8) == quint32(r.preamble), qPrintable(record));
            QVERIFY2(u32(bank2, at + 16) == quint32(r.number), qPrintable(record));
            QVERIFY2(u32(bank2, at + 48) == r.timeOut, qPrintable(record));
            QVERIFY2(u32(bank2, at + 68) == quint32(r.position), qPrintable(record));
            const quint32 op = u32(bank2, at + 72);
            // Bit 2 carries convert; swap sets bit 1 or bit 4 of mask 5, never both.
            QVERIFY2(bool(op & 2) == r.convert, qPrintable(record));
            QVERIFY2(bool(op & 5) == r.swap && (op & 5) != 5, qPrintable(record));
        }
        // No bytes may follow the last parameter block.
        QVERIFY2(nextParams == bank2.size(), qPrintable(where));
    }
}

namespace {

// The values a configuration's banks decode to: its own texts in canonical form, the editor's
// defaults for what the image does not hold, enabled rows only.
BankContents canonical(const ParGen& p, const QList<Row>& rows) {
    BankContents c;
    ParGenFile& v = c.parGen;
    v.setText(ParGenFile::HART_Master_Retry_Limit, QString::number(p.retry));
    for (int i = 0; i < 4; ++i) {
        v.setText(ParGenFile::Field(ParGenFile::PROFINET_IP1 + i), QString::number(p.ip[i]));
        v.setText(ParGenFile::Field(ParGenFile::PROFINET_SM1 + i), QString::number(p.mask[i]));
        // Gateway octets are set only when the gateway is on, because the image then holds 0xFF
        // bytes and decoding falls back to the editor's defaults.
        if (p.gatewayOn)
            v.setText(ParGenFile::Field(ParGenFile::PROFINET_GAT1 + i),
                      QString::number(p.gateway[i]));
    }
    v.setFlag(ParGenFile::PROFINET_EN_GAT, p.gatewayOn);
    v.setText(ParGenFile::PROFINET_PORT, QString::number(p.port));
    v.setText(ParGenFile::PROFINET_NAME_STA, p.station);
    v.setText(ParGenFile::PROFINET_NB_IN, QString::number(p.bytesIn));
    v.setText(ParGenFile::PROFINET_NB_OUT, QString::number(p.bytesOut));
    v.setFlag(ParGenFile::PROFINET_ENABLE_DIAGNOSTIC, p.diagnosticOn);
    // A disabled diagnostic is stored as 0, so its address is left at the default instead of the
    // drawn value.
    if (p.diagnosticOn)
        v.setText(ParGenFile::PROFINET_DIAGNOSTIC_ADDRESS, QString::number(p.diagnosticAddress));
    v.setText(ParGenFile::Web_Pages_User, p.user);
    v.setText(ParGenFile::Web_Pages_Password, p.password);
    // Rows are built in the same order as the records; row mnemonics are left unset.
    for (const Row& r : rows) {
        if (!r.enabled)
            continue;
        HartVariableRow x;
        // Upper-casing also turns the prefix into 0X, so the next line restores the lower-case x:
        // address 0x12ab becomes 0x00000012AB.
        x.deviceAddress = QStringLiteral("0x%1").arg(r.address, 10, 16, QLatin1Char('0')).toUpper();
        x.deviceAddress[1] = QLatin1Char('x');
        x.preambleCount = QString::number(r.preamble);
        x.type = r.type;
        x.number = QString::number(r.number);
        // Parameters are expected as upper-case hex of the bytes, whatever case the file used.
        x.params = QString::fromLatin1(r.params.toHex().toUpper());
        x.position = QString::number(r.position);
        x.swap = r.swap;
        x.convInt = r.convert;
        x.operation = r.operation;
        x.timeOut = QString::number(r.timeOut);
        c.rows << x;
    }
    return c;
}

} // namespace

void TestImageProperties::restoreRebuildsSameBanks() {
    const QByteArray seedText = qgetenv("QUORVIN_IMAGE_SEED");
    const quint32 seed =
        seedText.isEmpty() ? QRandomGenerator::global()->generate() : seedText.toUInt();
    Generator gen(seed);
    QTemporaryDir dir;
    ConfigurationImage image;
    ConfigurationImage rebuilt;
    for (int run = 0; run < 60; ++run) {
        const QString where =
            QStringLiteral("seed %1 (QUORVIN_IMAGE_SEED), run %2").arg(seed).arg(run);
        const ParGen p = gen.parGen();
        QList<Row> rows;
        for (int n = gen.pick({0, 1, gen.between(2, 20), gen.between(90, 100)}); n > 0; --n)
            rows << gen.row();
        // Compiles straight from the XML bytes, with no files on disk.
        const FileOutcome built = image.compileXml(parGenFile(p), hartFile(rows, gen.coin()));
        QVERIFY2(built, qPrintable(where + QStringLiteral(": ") + built.message()));

        // Decoding must report no problems, must find the general parameters, and must agree field
        // by field with canonical.
        const BankContents decoded = BankDecoder::decode(image.bank1(), image.bank2());
        const BankContents expected = canonical(p, rows);
        QVERIFY2(decoded.problems.isEmpty(),
                 qPrintable(where + QStringLiteral(": ") + decoded.problems.join(u'\n')));
        QVERIFY2(decoded.hasParGenFile, qPrintable(where));
        QVERIFY2(ImageReadBack::diffContents(expected, decoded).isEmpty(),
                 qPrintable(where + QStringLiteral(":\n") +
                            ImageReadBack::diffContents(expected, decoded).join(u'\n')));

        // Each run restores into its own folder, so files from an earlier run cannot leak into a
        // later rebuild.
        const QString config = dir.filePath(QStringLiteral("restored%1").arg(run));
        const ImageReadBack::Outcome restored =
            ImageReadBack::restore(image.bank1(), image.bank2(), config, false);
        QVERIFY2(restored, qPrintable(where + QStringLiteral(": ") + restored.message()));
        const FileOutcome again = rebuilt.Compile_Banks(
            config + QStringLiteral("/ParGen.xml"), config + QStringLiteral("/HART_Variables.xml"));
        QVERIFY2(again, qPrintable(where + QStringLiteral(": ") + again.message()));
        // The round trip must be exact: rebuilding from the restored files reproduces both banks
        // byte for byte.
        QVERIFY2(rebuilt.bank1() == image.bank1() && rebuilt.bank2() == image.bank2(),
                 qPrintable(where));
    }
}

QTEST_GUILESS_MAIN(TestImageProperties)
#include "tst_ImageProperties.moc"
