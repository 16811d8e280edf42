/*
 * Pins ConfigurationImage's bank output to stored golden files and checks its helpers and failure
 * paths. build copies a named fixture into a fresh temporary configuration, compiles ParGen.xml
 * and HART_Variables.xml with Compile_Banks, and writes bank1.bin and bank2.bin into bin. golden
 * compares whole banks, and fields spells out single byte ranges of the same golden files. The
 * other functions feed hand-made XML, odd station names, oversized parameter lists and blocked
 * paths, and check the FileOutcome kind, its message and the lengths the image keeps.
 */
#include "image/USaveBincc.h"

#include "ImageFixtures.h"
#include "TestFiles.h"
#include "pargen/ParGenFile.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

class TestUSaveBincc : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so each one gets a new, empty temporary directory.
    void init();
    void golden_data();
    void golden();
    void fields_data();
    void fields();
    void hexToBytes_data();
    void hexToBytes();
    void codes();
    void hartFileShapes_data();
    void hartFileShapes();
    void malformedXmlStops_data();
    void malformedXmlStops();
    void stationName_data();
    void stationName();
    void rebuildStartsFromScratch();
    void hartBankMustFitItsBuffer();
    void saveCreatesBinFolder();
    void saveMakesNoConfigurationFolder();
    void saveFailureNamesFileAndReason_data();
    void saveFailureNamesFileAndReason();

private:
    // Compiles fixture name and writes its banks into the temporary configuration's bin.
    FileOutcome build(const QString& name);
    // Every path hangs off conf inside the temporary directory, which is only created once a
    // fixture or file is written there.
    QString config() const { return m_dir->filePath(QStringLiteral("conf")); }
    QString bin() const { return config() + QStringLiteral("/bin"); }
    QString parGen() const { return config() + QStringLiteral("/ParGen.xml"); }
    QString hartVariables() const { return config() + QStringLiteral("/HART_Variables.xml"); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestUSaveBincc::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Returns the first failure among copying, compiling and writing, so a compile error is never
// hidden by a write.
FileOutcome TestUSaveBincc::build(const QString& name) {
    if (!ImageFixtures::copyInto(name, config()))
        return FileOutcome::cannotWrite(config(), 0, QStringLiteral("fixture not copied"));
    ConfigurationImage image;
    const FileOutcome built = image.Compile_Banks(parGen(), hartVariables());
    return built ? image.writeBanks(bin()) : built;
}

void TestUSaveBincc::golden_data() {
    QTest::addColumn<QString>("name");
    // These fixtures cover no input files, an empty root, gateway on and off, a long name with
    // diagnostics off, and row layouts.
    for (const char* name : {"no_files", "empty_root", "gateway_on", "gateway_off",
                             "diag_off_long_name", "two_rows", "row_selection", "row_fields"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestUSaveBincc::golden() {
    QFETCH(QString, name);
    const FileOutcome built = build(name);
    QVERIFY2(built, qPrintable(built.message()));
    for (const char* bank : {"bank1.bin", "bank2.bin"}) {
        const QByteArray expected = ImageFixtures::expected(name, QLatin1String(bank));
        // Guards against a missing golden file, which would otherwise compare equal to an empty
        // bank.
        QVERIFY(!expected.isEmpty());
        // Comparing spaced hex makes a failure show which bytes differ rather than just two opaque
        // arrays.
        QCOMPARE(TestFiles::read(bin() + QLatin1Char('/') + QLatin1String(bank)).toHex(' '),
                 expected.toHex(' '));
    }
    // The checksum at 2044 (0x7FC) is the byte sum of everything before it, checked separately
    // from the golden bytes.
    const QByteArray bank1 = TestFiles::read(bin() + QStringLiteral("/bank1.bin"));
    quint32 sum = 0;
    for (int i = 0; i < 2044; ++i)
        sum += quint8(bank1.at(i));
    QCOMPARE(qFromLittleEndian<quint32>(bank1.constData() + 2044), sum);
}

// The edge cases the golden files hold, spelt out byte by byte.
void TestUSaveBincc::fields_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("hex");
    // Each row names a fixture, a bank, a byte offset and the bytes expected there; fromHex skips
    // the blanks, which only group the bytes for reading.
    auto row = [](const char* tag, const char* name, int bank, int offset, const char* hex) {
        QTest::newRow(tag) << QString::fromLatin1(name) << QStringLiteral("bank%1.bin").arg(bank)
                           << offset << QByteArray(hex);
    };
    row("no file: fixed values", "no_files", 1, 0x000, "90d00300 90d00300 00000000 80250000");
    row("no file: fixed ports", "no_files", 1, 0x034, "1027 1127 1127");
    row("no file: fixed eights", "no_files", 1, 0x1B4, "0808080808080808");
    row("no file: addresses", "no_files", 1, 0x028, "c0a802cd ffffff00 ffffffff");
    row("no file: port and counts", "no_files", 1, 0x068, "0000");
    row("no file: bank address", "no_files", 1, 0x600, "00000800");
    row("no file: web pages address", "no_files", 1, 0x70C, "00000c00");
    row("no file: checksum 3478", "no_files", 1, 0x7FC, "960d0000");
    // The bank2 header of a build with no rows; its 36 bytes match the header size that every
    // record offset builds on.
    row("no file: header", "no_files", 2, 0,
        "00000000 00000000 00000000 00000000 01000000 0000000000000000 00000000 00000000");
    row("empty root: addresses", "empty_root", 1, 0x028, "c0a80005 ffffff00 ffffffff");
    row("empty root: port", "empty_root", 1, 0x068, "d007");
    row("empty root: byte counts", "empty_root", 1, 0x074, "9e050000 9e050000");
    row("empty root: station", "empty_root", 1, 0x050, "6465766963656e616d653100000000 00");
    row("empty root: diagnostic off", "empty_root", 1, 0x180, "00000000");
    row("empty root: address 1, retry 0", "empty_root", 2, 20, "0100000000000000 00000000");
    row("IP 300 is 0x2C", "gateway_on", 1, 0x028, "2c");
    row("gateway enabled", "gateway_on", 1, 0x030, "c0a80001");
    row("diagnostic at 0", "gateway_on", 1, 0x180, "01000000");
    row("station missing", "gateway_on", 1, 0x050, "6465766963656e616d653100000000 00");
    row("user", "gateway_on", 1, 0x724, "61646d696e000000");
    row("password cut to 8", "gateway_on", 1, 0x72C, "7365637265743132 00");
    row("retry \" 5 \"", "gateway_on", 2, 28, "03000000");
    // One row with no parameters gives a count of 1, then the first record's address at offset 36
    // (0x24) inside the 0x80000 bank.
    row("one row, empty params", "gateway_on", 2, 0, "01000000 24000800");
    // Offset 60 of a record holds its parameter pointer, and 64 holds the parameter length.
    row("one row: params_add", "gateway_on", 2, 36 + 60, "70000800 00000000");
    row("IP non-number", "gateway_off", 1, 0x028, "c00a0102");
    row("gateway disabled", "gateway_off", 1, 0x030, "ffffffff");
    row("diagnostic non-number", "gateway_off", 1, 0x180, "01000000");
    row("station empty", "gateway_off", 1, 0x050, "00000000000000000000000000000000");
    row("hex port", "gateway_off", 1, 0x068, "901f");
    row("user of 8", "gateway_off", 1, 0x724, "6f70657261746f72 0000000000000000 00");
    row("retry 2", "gateway_off", 2, 28, "00000000");
    row("diagnostic off", "diag_off_long_name", 1, 0x180, "00000000");
    row("station cut to 16", "diag_off_long_name", 1, 0x050,
        "73746174696f6e2d6e616d652d6f662d 0000");
    row("trailing blank, element child, $ prefix", "diag_off_long_name", 1, 0x068, "d007");
    row("unreadable count", "diag_off_long_name", 1, 0x074, "9e050000 20000000");
    row("gateway \"true\"", "diag_off_long_name", 1, 0x030, "ffffffff");
    row("user cut to 8", "diag_off_long_name", 1, 0x724, "757365726e616d65 00");
    row("retry 4", "diag_off_long_name", 2, 28, "02000000");
    // Records start at 36, 112 and 188, each 76 bytes apart; with two rows, offset 188 is already
    // the packed parameter bytes.
    row("two rows: header", "two_rows", 2, 0, "02000000 24000800");
    row("two rows: first params", "two_rows", 2, 36 + 60, "bc000800 02000000");
    row("two rows: second params", "two_rows", 2, 112 + 60, "be000800 01000000");
    row("two rows: file end", "two_rows", 2, 188, "01020a");
    row("selection: count", "row_selection", 2, 0, "03000000");
    row("selection: Y row", "row_selection", 2, 36, "0100000000000000");
    // A row without an Enable attribute still becomes a record.
    row("selection: no Enable", "row_selection", 2, 112, "0400000000000000");
    row("selection: bare row", "row_selection", 2, 188,
        "0000000000000000 05000000 00000000 00000000");
    row("selection: bare row's params", "row_selection", 2, 188 + 60,
        "0a010800 00000000 00000000 00000000 0104");
    // Within a record: address at 0, preamble at 8, type code at 12, number at 16, timeout at 48,
    // position at 68 and operation code at 72.
    row("hex address, 0x14 preamble, command", "row_fields", 2, 36,
        "9078563412000000 14000000 02000000 ffff0000");
    row("TimeOut 4294967295", "row_fields", 2, 36 + 48, "ffffffff");
    row("ZZ10", "row_fields", 2, 36 + 60, "a0010800 02000000 9f050000 00000000");
    row("ZZ10 bytes", "row_fields", 2, 416, "0010 0a1b");
    row("decimal address", "row_fields", 2, 112, "9078563412000000");
    row("single character, operation 22", "row_fields", 2, 112 + 64, "00000000 00000000 16000000");
    row("non-number address, missing preamble, var", "row_fields", 2, 188,
        "0000000000000000 05000000 02000000 fa000000");
    row("TimeOut -1", "row_fields", 2, 188 + 48, "ffffffff");
    row("operation 1", "row_fields", 2, 188 + 72, "01000000");
    row("Var Burst, x preamble", "row_fields", 2, 264, "ffffffffff000000 05000000 01000000");
    row("TimeOut 4294967296", "row_fields", 2, 264 + 48, "00000000");
    row("operation 258, position \" 12\"", "row_fields", 2, 264 + 68, "0c000000 02010000");
    row("address -1, missing type", "row_fields", 2, 340, "ffffffffffffffff 06000000 00000000");
    row("TimeOut $FF", "row_fields", 2, 340 + 48, "ff000000");
    row("missing Swap and ConvInt, x 10", "row_fields", 2, 340 + 72, "08000000");
}

// Reads only the golden file and never builds, so these rows document the stored bytes
// independently of the compiler.
void TestUSaveBincc::fields() {
    QFETCH(QString, name);
    QFETCH(QString, bank);
    QFETCH(int, offset);
    QFETCH(QByteArray, hex);
    const QByteArray golden = ImageFixtures::expected(name, bank);
    const QByteArray want = QByteArray::fromHex(hex);
    // Keeps mid from silently returning fewer bytes than expected.
    QVERIFY(offset + want.size() <= golden.size());
    QCOMPARE(golden.mid(offset, want.size()).toHex(' '), want.toHex(' '));
}

// Characters are read in pairs from the start of the text. A pair that is not two hex digits gives
// 0, and an odd last character is dropped. " 0A " therefore reads as the pairs " 0" and "A ",
// giving two zero bytes.
void TestUSaveBincc::hexToBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("blanks") << "   " << QByteArray();
    QTest::newRow("pairs") << "0102" << QByteArray("0102");
    QTest::newRow("either case") << "0a1BfF" << QByteArray("0a1bff");
    QTest::newRow("no hex pair") << "ZZ10" << QByteArray("0010");
    QTest::newRow("half hex pair") << "0G1x" << QByteArray("0000");
    QTest::newRow("single character") << "A" << QByteArray();
    QTest::newRow("odd last ignored") << "0A1" << QByteArray("0a");
    QTest::newRow("pairs from the untrimmed start") << " 0A " << QByteArray("0000");
    QTest::newRow("sign is no digit") << "+1" << QByteArray("00");
}

void TestUSaveBincc::hexToBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, hex);
    QCOMPARE(ConfigurationImage::Hex_To_Bytes(text).toHex(), hex);
}

// Only exact spellings match: "Var" gives 0 and "Var Burst" gives 1, while anything else,
// including other case or a trailing blank, gives 2.
void TestUSaveBincc::codes() {
    QCOMPARE(ConfigurationImage::Var_Type_Code(QStringLiteral("Var")), 0u);
    QCOMPARE(ConfigurationImage::Var_Type_Code(QStringLiteral("Var Burst")), 1u);
    for (const char* other : {"Command", "var", "Var ", ""})
        QCOMPARE(ConfigurationImage::Var_Type_Code(QLatin1String(other)), 2u);
    const char* const scales[] = {"x 10", "x 100", "x 1000", "x 10000", "x 100000", "x 1000000"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(ConfigurationImage::Operation_Code(QLatin1String(scales[i])), 8u << i);
    for (const char* other : {"None", "x10", "X 10", "x 10 ", ""})
        QCOMPARE(ConfigurationImage::Operation_Code(QLatin1String(other)), 0u);
}

// Files the editor never writes still build, as having no variables or with the rows they
// hold; var_number always equals the records written.
void TestUSaveBincc::hartFileShapes_data() {
    // Rows count only under a HART root with a HART_Variables child; other nodes are skipped, and
    // any element name without Enable "N" becomes a record.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("records");
    const QByteArray row = "<row Enable=\"Y\" Device_Address=\"1\"/>";
    QTest::newRow("other root") << "<Other><HART_Variables>" + row + "</HART_Variables></Other>"
                                << 0;
    QTest::newRow("no HART_Variables") << "<HART><Rows>" + row + "</Rows></HART>" << 0;
    QTest::newRow("empty HART_Variables") << QByteArray("<HART><HART_Variables/></HART>") << 0;
    QTest::newRow("declaration and comment first")
        << "<?xml version=\"1.0\"?><!--x--><HART><HART_Variables>" + row +
               "</HART_Variables></HART>"
        << 1;
    QTest::newRow("text, comment, instruction and CDATA skipped")
        << "<HART><HART_Variables>text<!--c--><?pi x?><![CDATA[y]]>" + row + row +
               "</HART_Variables></HART>"
        << 2;
    QTest::newRow("any element name is a row")
        << QByteArray("<HART><HART_Variables><line/><row Enable=\"N\"/></HART_Variables></HART>")
        << 1;
}

void TestUSaveBincc::hartFileShapes() {
    QFETCH(QByteArray, xml);
    QFETCH(int, records);
    // Only HART_Variables.xml is written; the build still succeeds without ParGen.xml.
    QVERIFY(TestFiles::write(hartVariables(), xml));
    ConfigurationImage image;
    const FileOutcome built = image.Compile_Banks(parGen(), hartVariables());
    QVERIFY2(built, qPrintable(built.message()));
    QCOMPARE(int(image.Hart_Bank.var_number), records);
    QCOMPARE(image.Hart_Bank.hart_var_place.size(), records);
    // With no parameters in these rows, the length is the 36-byte header plus 76 bytes per record.
    QCOMPARE(image.Bank2_Length, 36 + 76 * records);
    QCOMPARE(qFromLittleEndian<quint32>(image.Bank2_Image.constData()), quint32(records));
}

void TestUSaveBincc::malformedXmlStops_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("position");
    QTest::newRow("ParGen.xml") << "broken_pargen"
                                << "ParGen.xml"
                                << "(line 2, column 30)";
    QTest::newRow("HART_Variables.xml") << "broken_hart"
                                        << "HART_Variables.xml"
                                        << "(line 4, column 1)";
}

// A parse error must name the broken file and end with its line and column, and must leave both
// bank lengths at 0.
void TestUSaveBincc::malformedXmlStops() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QString, position);
    QVERIFY(ImageFixtures::copyInto(name, config()));
    ConfigurationImage image;
    const FileOutcome built = image.Compile_Banks(parGen(), hartVariables());
    QCOMPARE(built.what(), FileOutcome::Malformed);
    QCOMPARE(built.path(), config() + QLatin1Char('/') + file);
    QVERIFY2(built.reason().endsWith(position), qPrintable(built.message()));
    QCOMPARE(image.Bank1_Length, 0);
    QCOMPARE(image.Bank2_Length, 0);
}

// The field holds one byte per character: a name with a character beyond U+00FF stops the
// build (from the files and from their bytes alike) instead of reaching the bank cut to 8 bits.
void TestUSaveBincc::stationName_data() {
    // Each name is built both from a file and from the same XML bytes, so both entry points must
    // refuse it and build the same bank.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("hex"); // the 16 bytes at 0x050; empty when refused
    QTest::newRow("Cyrillic") << QStringLiteral("станция-1") << QByteArray();
    QTest::newRow("U+0100, the first beyond a byte") << QStringLiteral("plc\u0100") << QByteArray();
    QTest::newRow("beyond the BMP") << QStringLiteral("plc\U0001F600") << QByteArray();
    QTest::newRow("U+FFFD among ASCII") << QStringLiteral("plc-\uFFFD-1") << QByteArray();
    // The check covers the whole name before it is cut to 16 bytes, so a character after the 16th
    // is refused too.
    QTest::newRow("unstorable beyond the 16th")
        << QStringLiteral("station-name-of-ж") << QByteArray();
    QTest::newRow("ASCII") << QStringLiteral("plc-1.hall")
                           << QByteArray("706c632d312e68616c6c000000000000");
    QTest::newRow("Latin-1, one byte each")
        << QStringLiteral("caf\u00E9\u00FF") << QByteArray("636166e9ff0000000000000000000000");
    QTest::newRow("16 characters fill the field")
        << QStringLiteral("abcdefghijklmnop") << QByteArray("6162636465666768696a6b6c6d6e6f70");
    QTest::newRow("longer: cut to 16")
        << QStringLiteral("abcdefghijklmnopq") << QByteArray("6162636465666768696a6b6c6d6e6f70");
    QTest::newRow("tab") << QStringLiteral("a\tb")
                         << QByteArray("61096200000000000000000000000000");
}

void TestUSaveBincc::stationName() {
    QFETCH(QString, name);
    QFETCH(QByteArray, hex);
    ParGenFile values;
    values.setText(ParGenFile::PROFINET_NAME_STA, name);
    QVERIFY(TestFiles::write(parGen(), values.toXml()));
    ConfigurationImage image;
    const FileOutcome built = image.Compile_Banks(parGen(), hartVariables());
    ConfigurationImage fromBytes;
    const FileOutcome compiled = fromBytes.compileXml(values.toXml(), std::nullopt);
    // An empty hex marks a refused name. The file path is prefixed in native form, the byte path
    // with just ParGen.xml, and neither image keeps a bank1.
    if (hex.isEmpty()) {
        const QString reason =
            QStringLiteral("station name \"%1\" holds characters the converter cannot store")
                .arg(name);
        QCOMPARE(built.what(), FileOutcome::Malformed);
        QCOMPARE(built.message(),
                 QDir::toNativeSeparators(parGen()) + QStringLiteral(": ") + reason);
        QCOMPARE(image.Bank1_Length, 0);
        QCOMPARE(compiled.what(), FileOutcome::Malformed);
        QCOMPARE(compiled.message(), QStringLiteral("ParGen.xml: ") + reason);
        QCOMPARE(fromBytes.Bank1_Length, 0);
    } else {
        QVERIFY2(built, qPrintable(built.message()));
        QVERIFY2(compiled, qPrintable(compiled.message()));
        QCOMPARE(image.bank1().mid(0x050, 16).toHex(), hex);
        QCOMPARE(fromBytes.bank1(), image.bank1());
    }
}

// One object builds project after project; nothing of an earlier build survives.
void TestUSaveBincc::rebuildStartsFromScratch() {
    ConfigurationImage image;
    QVERIFY(ImageFixtures::copyInto(QStringLiteral("gateway_on"), config()));
    QVERIFY(image.Compile_Banks(parGen(), hartVariables()));
    // One row without parameters gives 36 + 76 = 112 bytes, a length that must not survive into
    // the next build.
    QCOMPARE(image.Bank2_Length, 112);
    QVERIFY(ImageFixtures::copyInto(QStringLiteral("no_files"), config()));
    QVERIFY(image.Compile_Banks(parGen(), hartVariables()));
    QVERIFY(image.writeBanks(bin()));
    QCOMPARE(TestFiles::read(bin() + QStringLiteral("/bank1.bin")),
             ImageFixtures::expected(QStringLiteral("no_files"), QStringLiteral("bank1.bin")));
    QCOMPARE(TestFiles::read(bin() + QStringLiteral("/bank2.bin")),
             ImageFixtures::expected(QStringLiteral("no_files"), QStringLiteral("bank2.bin")));
}

// A hand-made file can ask for more than the 524288 bytes of the bank's buffer: the build
// stops with a message instead of writing past it.
void TestUSaveBincc::hartBankMustFitItsBuffer() {
    // Every "aa" pair in Cmd_Params becomes one 0xAA byte, so the file asks for exactly bytes
    // parameter bytes.
    auto fileWithParams = [this](int bytes) {
        return TestFiles::write(hartVariables(), "<HART><HART_Variables><row Cmd_Params=\"" +
                                                     QByteArray(2 * bytes, 'a') +
                                                     "\"/></HART_Variables></HART>");
    };
    // The room left for parameters after the header and a single record.
    const int room = BankLayout::Bank2Capacity - 36 - 76;
    ConfigurationImage image;
    QVERIFY(fileWithParams(room));
    QVERIFY(image.Compile_Banks(parGen(), hartVariables()));
    QCOMPARE(image.Bank2_Length, BankLayout::Bank2Capacity);
    // Filling the buffer exactly is accepted, and the last parameter byte lands in the last slot.
    QCOMPARE(quint8(image.Bank2_Image.back()), quint8(0xAA));

    QVERIFY(fileWithParams(room + 1));
    const FileOutcome built = image.Compile_Banks(parGen(), hartVariables());
    QCOMPARE(built.what(), FileOutcome::TooLarge);
    QCOMPARE(built.message(), QDir::toNativeSeparators(hartVariables()) +
                                  QStringLiteral(": the HART bank would exceed 524288 bytes"));
    // One byte more is refused. The length drops to 0 while the buffer keeps its full capacity, so
    // nothing was written past it.
    QCOMPARE(image.Bank2_Length, 0);
    QCOMPARE(image.Bank2_Image.size(), BankLayout::Bank2Capacity);
}

void TestUSaveBincc::saveCreatesBinFolder() {
    // bin does not exist beforehand, so writing the banks must create it.
    QVERIFY(!QFileInfo::exists(bin()));
    const FileOutcome built = build(QStringLiteral("two_rows"));
    QVERIFY2(built, qPrintable(built.message()));
    QCOMPARE(QFileInfo(bin() + QStringLiteral("/bank1.bin")).size(), 2048);
    // Two records and three parameter bytes from the two_rows fixture.
    QCOMPARE(QFileInfo(bin() + QStringLiteral("/bank2.bin")).size(), 36 + 2 * 76 + 3);
    // Hidden files are listed as well, so a leftover temporary file would show up here.
    QCOMPARE(QDir(bin()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
}

// Only bin/ itself is made: a configuration folder that is gone (removed while a build ran)
// stays gone.
void TestUSaveBincc::saveMakesNoConfigurationFolder() {
    const QString gone = m_dir->filePath(QStringLiteral("gone"));
    // The static overload writes given bank bytes directly; its parent folder does not exist, so
    // it must fail with the system's reason instead of creating the path.
    const FileOutcome written =
        ConfigurationImage::writeBanks(gone + QStringLiteral("/bin"), QByteArray(2048, '\0'), "x");
    QCOMPARE(written.what(), FileOutcome::CannotWrite);
    QCOMPARE(written.message(), QDir::toNativeSeparators(gone + QStringLiteral("/bin")) +
                                    QStringLiteral(": No such file or directory"));
    // The missing configuration folder is not created as a side effect.
    QVERIFY(!QFileInfo::exists(gone));
}

// A bank that cannot be written is reported with the file and the system's reason; the
// files already there stay whole and no new bank is written beside them.
void TestUSaveBincc::saveFailureNamesFileAndReason_data() {
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("reason");
    QTest::newRow("bin is a file") << "bin"
                                   << "Not a directory";
    QTest::newRow("bank1.bin read-only") << "bin/bank1.bin"
                                         << "Permission denied";
    QTest::newRow("bank2.bin read-only") << "bin/bank2.bin"
                                         << "Permission denied";
}

void TestUSaveBincc::saveFailureNamesFileAndReason() {
    QFETCH(QString, blocked);
    QFETCH(QString, reason);
    // Blocking bin itself puts a file where the folder should be; blocking a bank makes that one
    // file read-only.
    const QString path = config() + QLatin1Char('/') + blocked;
    QVERIFY(TestFiles::write(path, "old"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    const FileOutcome built = build(QStringLiteral("two_rows"));
    QCOMPARE(built.what(), FileOutcome::CannotWrite);
    QCOMPARE(built.message(), QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    // The blocked file keeps its old contents.
    QCOMPARE(TestFiles::read(path), QByteArray("old"));
    // Neither bank, nor a temporary file, is left beside the blocked one.
    if (blocked != QLatin1String("bin"))
        QCOMPARE(QDir(bin()).entryList(QDir::Files | QDir::Hidden),
                 QStringList(QFileInfo(path).fileName()));
    // Gives write permission back to the owner, so the temporary directory can remove the file
    // afterwards.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QTEST_GUILESS_MAIN(TestUSaveBincc)
#include "tst_USaveBincc.moc"
