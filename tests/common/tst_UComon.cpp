/*
 * Table-driven checks of UComon's text helpers: the HART master-address and retry-limit lookups,
 * the IPv4 parser with its three entry points, the HART code tables and the control-character
 * trim. Each _data slot lists rows, and Qt Test feeds them one at a time into the slot of the same
 * name through QFETCH. The IPv4 test runs each text through parseIPv4, ipv4Address and
 * Check_IP_Address, so all three must agree on every row.
 */
#include "common/UComon.h"

#include <QtTest>

class TestUComon : public QObject {
    Q_OBJECT
private slots:
    void masterAddress_data();
    void masterAddress();
    void retryLimit_data();
    void retryLimit();
    void ipAddress_data();
    void ipAddress();
    void codeTables();
    void trimControl_data();
    void trimControl();
};

void TestUComon::masterAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("secondary") << "Secondary Master" << 1;
    QTest::newRow("lower case with blanks") << "  secondary master " << 1;
    // Only the two-word form maps to 1, ignoring case and outer blanks. A lone word, the primary
    // master and empty text all give 0.
    QTest::newRow("one word") << "Secondary" << 0;
    QTest::newRow("primary") << "Primary Master" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestUComon::masterAddress() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QCOMPARE(UComon::Get_HART_Master_Address_Index(text), index);
}

void TestUComon::retryLimit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    // Retry counts 2 to 5 map to indices 0 to 3, so text 5 gives 3. A value outside that range,
    // such as 7, and empty text fall back to 0.
    QTest::newRow("2") << "2" << 0;
    QTest::newRow("3") << "3" << 1;
    QTest::newRow("4") << "4" << 2;
    QTest::newRow("5 with blanks") << " 5 " << 3;
    QTest::newRow("7") << "7" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestUComon::retryLimit() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QCOMPARE(UComon::Get_HART_Retry_Limit_Index(text), index);
}

// The one IPv4 rule of the program: every command and window that takes an address uses it.
void TestUComon::ipAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("octets"); // the four parts as read; empty when refused
    QTest::newRow("plain") << "192.168.2.205"
                           << "192 168 2 205";
    QTest::newRow("limits") << "0.0.0.255"
                            << "0 0 0 255";
    // Leading zeros are read as decimal, not octal, so 010 gives 10. A fourth digit is refused
    // even when its value would fit.
    QTest::newRow("leading zeros are decimal") << "010.001.000.009"
                                               << "10 1 0 9";
    QTest::newRow("three digits at most") << "0001.2.3.4"
                                          << "";
    QTest::newRow("above 255") << "192.168.2.256"
                               << "";
    QTest::newRow("three parts") << "192.168.2"
                                 << "";
    // Shorthand and numeric-base forms are refused. Only exactly four dot-separated parts of one
    // to three digits are accepted.
    QTest::newRow("short form") << "127.1"
                                << "";
    QTest::newRow("five parts") << "1.2.3.4.5"
                                << "";
    QTest::newRow("empty part") << "1..2.3"
                                << "";
    QTest::newRow("trailing dot") << "1.2.3.4."
                                  << "";
    // Nothing is trimmed: a blank or line end anywhere makes the text invalid.
    QTest::newRow("blank before") << " 1.2.3.4"
                                  << "";
    QTest::newRow("blanks around parts") << "10. 0 .0.1"
                                         << "";
    QTest::newRow("line end") << "1.2.3.4\n"
                              << "";
    QTest::newRow("dollar hexadecimal") << "$7F.0.0.1"
                                        << "";
    QTest::newRow("0x hexadecimal") << "0x7F.0.0.1"
                                    << "";
    QTest::newRow("sign") << "+1.2.3.4"
                          << "";
    QTest::newRow("negative") << "192.168.-1.2"
                              << "";
    QTest::newRow("letters") << "a.b.c.d"
                             << "";
    // Only ASCII 0-9 count as digits. Other Unicode decimal digits are refused.
    QTest::newRow("other digits") << QStringLiteral("\u0661.2.3.4") << ""; // ARABIC-INDIC ONE
    QTest::newRow("full-width digit") << QStringLiteral("\uFF11.2.3.4") << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUComon::ipAddress() {
    QFETCH(QString, text);
    QFETCH(QString, octets);
    // The array is filled with 7s, so a refused text can be shown to leave the output untouched.
    quint8 read[4] = {7, 7, 7, 7};
    const bool valid = UComon::parseIPv4(text, read);
    QCOMPARE(valid, !octets.isEmpty());
    const QString shown =
        QStringLiteral("%1 %2 %3 %4").arg(read[0]).arg(read[1]).arg(read[2]).arg(read[3]);
    QCOMPARE(shown, valid ? octets : QStringLiteral("7 7 7 7")); // untouched when refused
    // The other forms of the same rule.
    const std::optional<quint32> address = UComon::ipv4Address(text);
    QCOMPARE(address.has_value(), valid);
    if (valid)
        QCOMPARE(*address,
                 quint32(read[0]) << 24 | quint32(read[1]) << 16 | quint32(read[2]) << 8 | read[3]);
    QStringList parts;
    QCOMPARE(UComon::Check_IP_Address(text, &parts), valid);
    if (valid) // the parts as written
        QCOMPARE(parts, text.split(QLatin1Char('.')));
}

// For a code with no entry, each lookup falls back to the number itself as text, and the name
// lookup clears listed. The name-to-code lookup ignores case and reads a bare number as its own
// code.
void TestUComon::codeTables() {
    bool listed = false;
    QCOMPARE(UComon::Get_HART_Var_Name(246, &listed), QStringLiteral("Primary Variable"));
    QVERIFY(listed);
    QCOMPARE(UComon::Get_HART_Var_Name(5, &listed), QStringLiteral("5"));
    QVERIFY(!listed);
    QCOMPARE(UComon::Get_HART_Var_Name(251, &listed), QStringLiteral("251"));
    QCOMPARE(UComon::Get_HART_Var_Code(QStringLiteral("Not Used")), 250);
    QCOMPARE(UComon::Get_HART_Var_Code(QStringLiteral("primary variable")), 0);
    QCOMPARE(UComon::Get_HART_Var_Code(QStringLiteral("17")), 17);
    QCOMPARE(UComon::Get_HART_Classification_Text(0),
             QStringLiteral("Device Variable Not Classified"));
    // Unassigned classification codes inside the table, such as 63 and 92, read Reserved. Code
    // 112, past the last entry, comes back as its number.
    QCOMPARE(UComon::Get_HART_Classification_Text(63), QStringLiteral("Reserved"));
    QCOMPARE(UComon::Get_HART_Classification_Text(64), QStringLiteral("Temperature"));
    QCOMPARE(UComon::Get_HART_Classification_Text(92), QStringLiteral("Reserved"));
    QCOMPARE(UComon::Get_HART_Classification_Text(111), QStringLiteral("Miscellaneous"));
    QCOMPARE(UComon::Get_HART_Classification_Text(112), QStringLiteral("112"));
    // Unit code 0 has no entry and comes back as its number. Unit texts are compared character for
    // character, including the degree signs, which is why that row is built with fromUtf8.
    QCOMPARE(UComon::Get_HART_Unit_Text(0), QStringLiteral("0"));
    QCOMPARE(UComon::Get_HART_Unit_Text(1),
             QString::fromUtf8("inH2O (inches of water at 68 °F / 20 °C)"));
    QCOMPARE(UComon::Get_HART_Unit_Text(38), QStringLiteral("Hk (hertz)"));
    QCOMPARE(UComon::Get_HART_Unit_Text(44), QStringLiteral("fl (feet)"));
    QCOMPARE(UComon::Get_HART_Unit_Text(156), QStringLiteral("dB (Decibel)"));
    QCOMPARE(UComon::Get_HART_Unit_Text(157), QStringLiteral("157"));
}

void TestUComon::trimControl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    // Every character up to U+0020 is stripped from both ends, which covers blanks, tab, CR, LF
    // and NUL. Inner blanks are kept.
    QTest::newRow("blanks and line end") << " \t VER. 1.002\r\n"
                                         << "VER. 1.002";
    QTest::newRow("inner blanks stay") << "  a  b  "
                                       << "a  b";
    QTest::newRow("NUL and unit separator")
        << QStringLiteral("\x01\x1f") + QChar(0) + "x" + QChar(0) << "x";
    // These rows mark the edges of the rule: '!' at 0x21 and DEL at 0x7F lie just outside the
    // removed range, and the no-break space U+00A0 is not treated as a blank.
    QTest::newRow("exclamation mark stays") << "!x!"
                                            << "!x!";
    QTest::newRow("DEL stays") << "\x7fx\x7f"
                               << "\x7fx\x7f";
    QTest::newRow("no-break space stays")
        << QString(QChar(0xA0)) + "x" << QString(QChar(0xA0)) + "x";
    QTest::newRow("only control characters") << "\r\n \t"
                                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUComon::trimControl() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(UComon::trimControl(text), trimmed);
}

QTEST_GUILESS_MAIN(TestUComon)
#include "tst_UComon.moc"
