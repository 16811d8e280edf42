/*
 * Checks the bank decoder and the read-back of banks into configuration folders, in process,
 * against golden fixture banks and against copies of them damaged on purpose. Each damage case
 * changes a fixture through putU32 and, where only one fault is wanted, stores a fresh checksum
 * with reseal. It then expects one exact problem text and a refused restore. Sound banks, whether
 * golden, built from hand-edited XML or randomly mutated without a problem, must restore to a
 * folder, and restored folders must build the same bytes again. The JSON printing and the row and
 * ParGen diffs are checked on small values built in the test itself.
 */
#include "image/BankDecoder.h"
#include "image/BankLayout.h"
#include "image/ImageReadBack.h"
#include "image/USaveBincc.h"

#include "ImageFixtures.h"
#include "TestFiles.h"

#include <QJsonDocument>
#include <QtTest>

// Reading banks back: the values of the golden fixtures, and every kind of damage reported as
// a problem without reading outside the files.
class TestBankDecoder : public QObject {
    Q_OBJECT
private slots:
    void goldenValues();
    void orderedJsonEscapes_data();
    void orderedJsonEscapes();
    void damage_data();
    void damage();
    void builtWithoutParGen();
    void handEditedRestored_data();
    void handEditedRestored();
    void unbuildableIsDamaged();
    void mutatedBanksNeverReadOutside();
    void diffLines();
};

namespace {

// Reads the named file of a fixture's expected output, such as its bank1.bin or bank2.bin.
QByteArray bank(const char* fixture, const char* name) {
    return ImageFixtures::expected(QLatin1String(fixture), QLatin1String(name));
}

// Writes value little-endian, low byte first: putU32(b, 4, 0x80000) stores 00 00 08 00 in bytes 4
// to 7. The caller must give at least four bytes from offset.
void putU32(QByteArray& bytes, int offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

// Stores a fresh checksum, so that a test shows one fault only.
void reseal(QByteArray& bank1) {
    // The sum runs over bytes 0 to 0x7FB as unsigned values and wraps at 32 bits. Its four bytes
    // fill 0x7FC to 0x7FF, the end of the 2048 bytes bank1.bin must hold, so bank1 must already
    // have that length.
    quint32 sum = 0;
    for (int i = 0; i < 0x7FC; ++i)
        sum += quint8(bank1.at(i));
    putU32(bank1, 0x7FC, sum);
}

// HART_Variables.xml with count rows, each with these attributes plus its own Device_Address
// (unless given) and Position.
QByteArray hartRows(int count, const QByteArray& attributes) {
    // hartRows(2, "Enable=\"Y\"") gives rows at Position 0 and 4 with Device_Address 0x1 and 0x2;
    // the address is written in lowercase hexadecimal without padding.
    QByteArray xml = "<HART><HART_Variables>";
    for (int i = 0; i < count; ++i) {
        xml += "<row " + attributes + " Position=\"" + QByteArray::number(4 * i) + "\"";
        // Any Device_Address among the given attributes suppresses the numbered one, so every row
        // then carries the given value.
        if (!attributes.contains("Device_Address"))
            xml += " Device_Address=\"0x" + QByteArray::number(i + 1, 16) + "\"";
        xml += "/>";
    }
    return xml + "</HART_Variables></HART>";
}

} // namespace

void TestBankDecoder::goldenValues() {
    // The gateway_on banks decode without problems and with their ParGen block, giving 23 ParGen
    // fields in the JSON.
    const BankContents c =
        BankDecoder::decode(bank("gateway_on", "bank1.bin"), bank("gateway_on", "bank2.bin"));
    QCOMPARE(c.problems, QStringList());
    QVERIFY(c.hasParGenFile);
    const QJsonObject json = c.toJson();
    // QJsonObject::keys lists keys alphabetically, so this checks only the set of keys; their
    // printed order is checked on the text below.
    QCOMPARE(json.keys(), (QStringList{"HART_Variables", "ParGen", "problems"}));
    QCOMPARE(json.value("ParGen").toObject().size(), 23);

    // The printed text is the same object, its keys in the files' order.
    const QByteArray text = c.toOrderedJson();
    QCOMPARE(QJsonDocument::fromJson(text).object(), json);
    const auto at = [&text](const char* key) { return text.indexOf(key); };
    QVERIFY(at("\"ParGen\"") < at("\"HART_Variables\"") &&
            at("\"HART_Variables\"") < at("\"problems\""));
    // Each field name is searched together with its closing quote, so a name that begins another
    // name matches only its own key. Comparing neighbours 0 and 1, 1 and 2, and so on proves the
    // whole order.
    for (int i = 1; i < ParGenFile::FieldCount; ++i) {
        QVERIFY(text.indexOf(ParGenFile::elementName(ParGenFile::Field(i - 1)).toUtf8() + "\"") <
                text.indexOf(ParGenFile::elementName(ParGenFile::Field(i)).toUtf8() + "\""));
    }

    // Hexadecimal and odd texts of the file come back in canonical form.
    const BankContents rows =
        BankDecoder::decode(bank("row_fields", "bank1.bin"), bank("row_fields", "bank2.bin"));
    QCOMPARE(rows.problems, QStringList());
    QCOMPARE(rows.rows.size(), 5);
    const QByteArray rowsText = rows.toOrderedJson();
    QCOMPARE(QJsonDocument::fromJson(rowsText).object(), rows.toJson());
    // The row attributes from Enable through Mnemonic must appear in column order, checked
    // pairwise as for the ParGen fields.
    for (int c = HartVariableTable::ColEnable + 1; c <= HartVariableTable::ColMnemonic; ++c) {
        QVERIFY(rowsText.indexOf(HartVariableTable::attributeName(c - 1).toUtf8() + "\"") <
                rowsText.indexOf(HartVariableTable::attributeName(c).toUtf8() + "\""));
    }
    const HartVariableRow& first = rows.rows.at(0);
    QCOMPARE(first.deviceAddress, QStringLiteral("0x1234567890"));
    QCOMPARE(first.preambleCount, QStringLiteral("20"));
    QCOMPARE(first.params, QStringLiteral("0010"));
    QCOMPARE(first.timeOut, QStringLiteral("4294967295"));
    QCOMPARE(rows.rows.at(2).params, QStringLiteral("0A1B"));
    QCOMPARE(rows.rows.at(3).operation, QStringLiteral("x 1000000"));
    QCOMPARE(rows.rows.at(4).deviceAddress, QStringLiteral("-0x1"));
}

void TestBankDecoder::orderedJsonEscapes_data() {
    // Texts that need escaping in JSON, among them surrogates without a partner and the empty
    // text, which must still print as two quotes.
    QTest::addColumn<QString>("text");
    QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c/d");
    QTest::newRow("control characters") << QStringLiteral("\b\f\n\r\t\x01\x1f\x7f|");
    QTest::newRow("beyond ASCII") << QStringLiteral("caf\u00E9 \u20AC \U0001F600");
    QTest::newRow("lone surrogates")
        << QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00) + QChar(0xDBFF);
    QTest::newRow("empty") << QString();
}

void TestBankDecoder::orderedJsonEscapes() {
    // Every text of the printed JSON is escaped as QJsonDocument escapes it.
    QFETCH(QString, text);
    // The same text goes into a ParGen field, a row's Mnemonic and a problem, three separate parts
    // of the printed JSON.
    BankContents c;
    c.parGen.setText(ParGenFile::PROFINET_NAME_STA, text);
    HartVariableRow row;
    row.mnemonic = text;
    c.rows << row;
    c.problems << text;
    // The reference escaping comes from printing a one-element array compactly and dropping its
    // brackets: for the text x the array prints as ["x"], and mid(1, size - 2) keeps "x" with its
    // quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    const QByteArray escaped = array.mid(1, array.size() - 2);
    const QByteArray ordered = c.toOrderedJson();
    // The indentation pins where each text sits: PROFINET_NAME_STA at depth two followed by a
    // comma, Mnemonic as the last key of a row object at depth three, and the problem as the only
    // entry of the array that ends the document.
    QVERIFY2(ordered.contains("\n        \"PROFINET_NAME_STA\": " + escaped + ",\n"),
             ordered.constData());
    QVERIFY2(ordered.contains("\n            \"Mnemonic\": " + escaped + "\n        }\n"),
             ordered.constData());
    QVERIFY2(ordered.contains("\"problems\": [\n        " + escaped + "\n    ]\n}\n"),
             ordered.constData());
}

void TestBankDecoder::damage_data() {
    // Each row gives both banks and the exact problem the decoder must report. %1 and %2 in a text
    // stand for the stored and the computed checksum, which damage fills in.
    QTest::addColumn<QByteArray>("bank1");
    QTest::addColumn<QByteArray>("bank2");
    QTest::addColumn<QString>("problem");
    const QByteArray b1 = bank("gateway_on", "bank1.bin");
    // Two records with 3 parameter bytes, built without ParGen.xml: beside this bank1 that is a
    // fault of its own, which the rows below do not look at.
    const QByteArray b2 = bank("two_rows", "bank2.bin");

    QByteArray flipped = b1;
    // Flipping the low bit of one byte moves the byte sum by one, while the stored checksum stays
    // as it was.
    flipped[0x29] = char(flipped.at(0x29) ^ 0x01);
    QTest::newRow("flipped byte") << flipped << b2
                                  << "bank1.bin: checksum 0x%1 at 0x7FC, the bytes sum to 0x%2";
    QTest::newRow("cut bank1") << b1.left(2000) << b2 << "bank1.bin is 2000 bytes, not 2048";
    QTest::newRow("bank1 too long") << b1 + '\0' << b2 << "bank1.bin is 2049 bytes, not 2048";
    // Dropping the last byte of bank2 leaves row 2's single parameter byte, at bank address
    // 0x800BE, just past the end of the file.
    QTest::newRow("cut bank2") << b1 << b2.chopped(1)
                               << "bank2.bin: row 2: its 1 parameter byte(s) at 0x800BE lie "
                                  "outside the file";
    QTest::newRow("bank2 shorter than header")
        << b1 << b2.left(20) << "bank2.bin is 20 bytes, shorter than its 36-byte header";
    QByteArray more = b2;
    // A header count of 3 asks for a third record where the file holds only two records and their
    // parameters.
    putU32(more, 0, 3);
    QTest::newRow("count too high")
        << b1 << more << "bank2.bin: the header counts 3 record(s), the file has room for 2";
    QByteArray fewer = b2;
    // With a count of 1 the decoder expects row 1's parameters at 0x80070, right after one record,
    // so the address stored for a layout of two records does not match.
    putU32(fewer, 0, 1);
    QTest::newRow("count too low")
        << b1 << fewer << "bank2.bin: row 1: parameter address 0x800BC, expected 0x80070";
    QByteArray fixed = b1;
    fixed[0x36] = 0x12;
    // After reseal the checksum matches again, so the changed fixed value is the only fault; the
    // later bank1 rows reseal for the same reason.
    reseal(fixed);
    QTest::newRow("fixed value") << fixed << b2
                                 << "bank1.bin: fixed value at 0x036 is 10002, not 10001";
    QByteArray reserved = b1;
    reserved[0x100] = 1;
    reserved[0x101] = 1;
    reseal(reserved);
    QTest::newRow("reserved bytes")
        << reserved << b2 << "bank1.bin: 2 reserved byte(s) are not 0, the first at 0x100";
    QByteArray name = b1;
    // 0x5F lies inside the station name field that starts at 0x050, after the end of the name's
    // text.
    name[0x5F] = 'x';
    reseal(name);
    QTest::newRow("text after the end")
        << name << b2 << "bank1.bin: the station name at 0x050 holds bytes after its end";
    QByteArray type = b2;
    // Records start after the 36-byte header, so 36 + 12 is row 1's type code, 36 + 53 a byte of
    // its device-variable information and 36 + 72 its operation word.
    putU32(type, 36 + 12, 3);
    QTest::newRow("type code") << b1 << type << "bank2.bin: row 1: type code 3 is not 0, 1 or 2";
    QByteArray op = b2;
    // 1 | 2 gives 0x3 and 8 | 16 gives 0x18, the values the two messages name.
    putU32(op, 36 + 72, 1 | 2);
    QTest::newRow("operation bits")
        << b1 << op << "bank2.bin: row 1: operation 0x3 is no combination the configurator writes";
    QByteArray scales = b2;
    putU32(scales, 36 + 72, 8 | 16);
    QTest::newRow("two scales")
        << b1 << scales
        << "bank2.bin: row 1: operation 0x18 is no combination the configurator writes";
    QByteArray info = b2;
    info[36 + 53] = 7;
    QTest::newRow("device-variable information")
        << b1 << info << "bank2.bin: row 1: the device-variable information is not 0";
    QByteArray first = b2;
    // Offset 4 of the header holds the first record address; the decoder expects 0x80024 for 2
    // records, and 0x80000 differs from it.
    putU32(first, 4, 0x80000);
    QTest::newRow("first record address")
        << b1 << first
        << "bank2.bin: header's first record address is 0x80000, not 0x80024 for 2 record(s)";
    QByteArray hartType = b2;
    putU32(hartType, 16, 2);
    QTest::newRow("HART type") << b1 << hartType << "bank2.bin: header HART type is 2, not 1";
    QByteArray retry = b2;
    putU32(retry, 28, 4);
    QTest::newRow("retry limit") << b1 << retry
                                 << "bank2.bin: header's retry limit is 4, not 0 to 3";
    // The two_rows bank2 is 191 bytes, so one appended byte makes 192, which the header and
    // records do not account for.
    QByteArray trailing = b2 + "\x01";
    QTest::newRow("trailing byte")
        << b1 << trailing << "bank2.bin is 192 bytes, its header and records account for 191";
    // With both banks empty, only the bank1 length problem is required, since damage checks that
    // the problem is in the list, not the whole list.
    QTest::newRow("empty files") << QByteArray() << QByteArray()
                                 << "bank1.bin is 0 bytes, not 2048";
}

void TestBankDecoder::damage() {
    QFETCH(QByteArray, bank1);
    QFETCH(QByteArray, bank2);
    QFETCH(QString, problem);
    const BankContents c = BankDecoder::decode(bank1, bank2);
    // Only the flipped-byte row has %1, so the checksum is recomputed only for a bank1 of full
    // length; the cut and empty banks never reach bank1.at past their end.
    if (problem.contains(QLatin1String("%1"))) {
        quint32 sum = 0;
        for (int i = 0; i < 0x7FC; ++i)
            sum += quint8(bank1.at(i));
        auto hex = [](quint32 v) {
            // Both values print as eight uppercase hexadecimal digits, the form the decoder's
            // message uses.
            return QString::number(v, 16).rightJustified(8, u'0').toUpper();
        };
        problem = problem.arg(hex(qFromLittleEndian<quint32>(bank1.constData() + 0x7FC)), hex(sum));
    }
    // The problem must be among those reported, and the decoder may report more, such as the
    // two_rows bank2 beside a bank1 built with ParGen.xml.
    QVERIFY2(c.problems.contains(problem), qPrintable(c.problems.join(u'\n')));
    QVERIFY(c.damaged());
    QTemporaryDir dir;
    // Restore without force must refuse damaged banks and create nothing: the conf folder, absent
    // before, must still be absent.
    const ImageReadBack::Outcome restored =
        ImageReadBack::restore(bank1, bank2, dir.filePath("conf"), false);
    QVERIFY(restored.file);
    QVERIFY(restored.refusal.startsWith(QLatin1String("damaged banks are not restored: ")));
    QVERIFY(!QFileInfo::exists(dir.filePath("conf")));
}

void TestBankDecoder::builtWithoutParGen() {
    // Without ParGen.xml the block keeps its initial values and the master address is 0: the
    // restored configuration has no ParGen.xml either, and a changed block is a fault.
    const QByteArray b1 = bank("two_rows", "bank1.bin");
    const QByteArray b2 = bank("two_rows", "bank2.bin");
    const BankContents c = BankDecoder::decode(b1, b2);
    QCOMPARE(c.problems, QStringList());
    QVERIFY(!c.hasParGenFile);
    QCOMPARE(c.parGen.text(ParGenFile::PROFINET_IP4), QStringLiteral("205"));

    QByteArray port = b1;
    // After reseal the checksum holds, so the single expected problem comes from the changed byte
    // alone. Comparing the whole list shows nothing else is reported.
    port[0x68] = 1;
    reseal(port);
    QCOMPARE(BankDecoder::decode(port, b2).problems,
             QStringList{"bank2.bin: header's HART master address 0 says no ParGen.xml, but the "
                         "banks hold communication parameters"});

    QTemporaryDir dir;
    const QString conf = dir.filePath("conf");
    // An existing ParGen.xml blocks restore without force even though these banks restore no
    // ParGen.xml. With force it is removed, so the folder matches the banks.
    QVERIFY(TestFiles::write(conf + "/ParGen.xml", "<Par_Gen/>"));
    const ImageReadBack::Outcome refused = ImageReadBack::restore(b1, b2, conf, false);
    QVERIFY(!refused);
    QCOMPARE(refused.message(), QDir::toNativeSeparators(conf + "/ParGen.xml") +
                                    QStringLiteral(": exists (--force replaces it)"));
    QVERIFY(ImageReadBack::restore(b1, b2, conf, true));
    QVERIFY(!QFileInfo::exists(conf + "/ParGen.xml"));
    QVERIFY(QFileInfo(conf + "/bin").isDir());
    // The restored table writes the attributes in a fixed order, addresses as 0x and ten
    // hexadecimal digits, and ends with the version comment.
    QCOMPARE(TestFiles::read(conf + "/HART_Variables.xml"),
             QByteArray("<HART><HART_Variables><row Enable=\"Y\" Device_Address=\"0x0000000064\" "
                        "Preamble_Count=\"5\" Var_Cmd_Type=\"Command\" Var_Cmd_Number=\"3\" "
                        "Cmd_Params=\"0102\" Position=\"10\" Swap=\"N\" ConvInt=\"N\" "
                        "Var_Operation=\"None\" TimeOut=\"500\" Mnemonic=\"\"/><row Enable=\"Y\" "
                        "Device_Address=\"0x00000000C8\" Preamble_Count=\"5\" "
                        "Var_Cmd_Type=\"Command\" Var_Cmd_Number=\"3\" Cmd_Params=\"0A\" "
                        "Position=\"10\" Swap=\"N\" ConvInt=\"N\" Var_Operation=\"None\" "
                        "TimeOut=\"500\" Mnemonic=\"\"/></HART_Variables></HART>"
                        "<!--SW_VERSION = 1.001-->"));
}

void TestBankDecoder::handEditedRestored_data() {
    // Each row is XML that the editor would not write, such as 101 rows or values outside their
    // ranges, yet it still builds.
    QTest::addColumn<QByteArray>("parGen"); // empty: no ParGen.xml
    QTest::addColumn<QByteArray>("hart");
    QTest::newRow("101 rows") << QByteArray() << hartRows(101, "Enable=\"Y\"");
    QTest::newRow("enabled row without address")
        << QByteArray("<Par_Gen/>") << hartRows(3, "Enable=\"Y\" Device_Address=\"\"");
    QTest::newRow("negative byte count")
        << QByteArray("<Par_Gen><PROFINET_NB_IN>-5</PROFINET_NB_IN><PROFINET_NB_OUT>-1"
                      "</PROFINET_NB_OUT></Par_Gen>")
        << hartRows(1, "Preamble_Count=\"-3\"");
    QTest::newRow("address beyond 40 bits")
        << QByteArray("<Par_Gen/>") << hartRows(2, "Device_Address=\"0x123456789ABC\"");
}

void TestBankDecoder::handEditedRestored() {
    // Banks that a hand-edited configuration builds are sound, and restore gives back a folder
    // that builds them again.
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, hart);
    ConfigurationImage built;
    // An empty parGen is passed as std::nullopt, the build without ParGen.xml.
    QVERIFY(built.compileXml(parGen.isEmpty() ? std::nullopt : std::optional<QByteArray>(parGen),
                             hart));
    QCOMPARE(BankDecoder::decode(built.bank1(), built.bank2()).problems, QStringList());

    QTemporaryDir dir;
    QVERIFY(ImageReadBack::restore(built.bank1(), built.bank2(), dir.path(), false));
    // Restore writes ParGen.xml exactly when the banks were built with one.
    QCOMPARE(QFileInfo::exists(dir.filePath("ParGen.xml")), !parGen.isEmpty());
    ConfigurationImage again;
    // The rebuild reads the restored files from disk, including the ParGen.xml path even when no
    // such file was restored, and must give both banks byte for byte.
    QVERIFY(again.Compile_Banks(dir.filePath("ParGen.xml"), dir.filePath("HART_Variables.xml")));
    QCOMPARE(again.bank1(), built.bank1());
    QCOMPARE(again.bank2(), built.bank2());
}

void TestBankDecoder::unbuildableIsDamaged() {
    // Well laid out, but more records than the builder's buffer holds: no configuration builds
    // it, so it is a problem and restore refuses it.
    namespace H = BankLayout::Header;
    namespace R = BankLayout::Record;
    // count is one record more than Bank2Capacity holds, the smallest count the builder cannot
    // place.
    const int count = BankLayout::Bank2Capacity / R::Size + 1;
    QByteArray b2 = bank("gateway_on", "bank2.bin").left(H::Size);
    putU32(b2, H::VarNumber, quint32(count));
    // The first record follows the header directly, and each record's parameter address points
    // just past the last record, at the end of the file. The only expected problem is therefore
    // that no configuration builds these banks.
    putU32(b2, H::VarPlaceAdd, BankLayout::HartBankBase + H::Size);
    b2.append(QByteArray(qsizetype(count) * R::Size, '\0'));
    const quint32 params = BankLayout::HartBankBase + quint32(b2.size());
    for (int k = 0; k < count; ++k)
        putU32(b2, H::Size + k * R::Size + R::ParamsAdd, params);
    const QByteArray b1 = bank("gateway_on", "bank1.bin");
    QCOMPARE(BankDecoder::decode(b1, b2).problems,
             QStringList{"bank2.bin: its values do not build: the HART bank would exceed 524288 "
                         "bytes"});
    QTemporaryDir dir;
    const ImageReadBack::Outcome refused = ImageReadBack::restore(b1, b2, dir.path(), false);
    QVERIFY(!refused);
    QVERIFY(refused.message().startsWith("damaged banks are not restored: bank2.bin: its values"));
    // Restore refuses before writing, so no HART_Variables.xml appears in the target.
    QVERIFY(!QFileInfo::exists(dir.filePath("HART_Variables.xml")));
}

void TestBankDecoder::mutatedBanksNeverReadOutside() {
    // Random bytes changed in golden banks, some cut: whatever the fields say (huge counts,
    // addresses and lengths), decoding stays inside the files (the sanitizers watch) and a
    // change that alters the bytes is a problem unless it rebuilds the same banks.
    QRandomGenerator random(16);
    const QByteArray b1 = bank("gateway_on", "bank1.bin");
    const QByteArray b2 = bank("row_fields", "bank2.bin");
    for (int run = 0; run < 400; ++run) {
        QByteArray m1 = b1;
        QByteArray m2 = b2;
        // target refers to one of the two copies, so the byte changes and the cut hit one bank per
        // run.
        QByteArray& target = random.bounded(2) ? m1 : m2;
        // bounded(1, 4) gives 1 to 3 changed bytes, and a changed byte may get its old value back.
        for (int n = random.bounded(1, 4); n > 0; --n)
            target[random.bounded(int(target.size()))] = char(random.bounded(256));
        // One run in four also cuts the bank to a random length below its size, possibly to
        // nothing.
        if (random.bounded(4) == 0)
            target.truncate(random.bounded(int(target.size())));
        const BankContents c = BankDecoder::decode(m1, m2);
        // Only banks decoded without problems are restored, and that restore must succeed; the
        // failure message carries the run number.
        if (c.problems.isEmpty()) {
            QTemporaryDir dir;
            const ImageReadBack::Outcome restored =
                ImageReadBack::restore(m1, m2, dir.filePath("conf"), false);
            QVERIFY2(restored,
                     qPrintable(QStringLiteral("run %1: %2").arg(run).arg(restored.message())));
        }
    }
}

void TestBankDecoder::diffLines() {
    HartVariableRow a;
    a.deviceAddress = QStringLiteral("1");
    a.mnemonic = QStringLiteral("PV");
    HartVariableRow b = a;
    // b differs from a in Swap and Mnemonic, giving one line per field with its old and new text.
    b.swap = true;
    b.mnemonic = QStringLiteral("SV");
    // Only row 1 is named in the expected list: the default row between the two a rows and the
    // extra third row give no line.
    QCOMPARE(ImageReadBack::diffRows({a, HartVariableRow(), a}, {b, a}),
             (QStringList{"row 1 Swap: N -> Y", "row 1 Mnemonic: PV -> SV"}));
    ParGenFile pa, pb;
    pb.setText(ParGenFile::PROFINET_IP4, QStringLiteral("6"));
    // A default ParGenFile reads 5 for PROFINET_IP4, so setting 6 on one side gives exactly one
    // line.
    QCOMPARE(ImageReadBack::diffParGen(pa, pb), QStringList{"PROFINET_IP4: 5 -> 6"});
}

QTEST_GUILESS_MAIN(TestBankDecoder)
#include "tst_BankDecoder.moc"
