/*
 * Checks NumberReader's integer readers. readInt64 and readInt32 accept leading spaces, a sign and
 * hexadecimal written with $, x, X or 0x. They give an empty optional, or the fallback passed as
 * second argument, for any other text or a value outside their type. readDecimal is the strict
 * form: an optional sign and ASCII digits within the int range only. Each data row gives the text,
 * whether it is valid, and the expected value.
 */
#include "common/NumberReader.h"

#include <QtTest>

class TestNumberReader : public QObject {
    Q_OBJECT
private slots:
    void read64_data();
    void read64();
    void read32Range();
    void readDecimal_data();
    void readDecimal();
};

void TestNumberReader::read64_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("value");
    QTest::newRow("decimal") << "42" << true << qint64(42);
    // Spaces may lead, but not a tab (the "tab before" row) and not a trailing space.
    QTest::newRow("leading blanks and sign") << "   -17" << true << qint64(-17);
    QTest::newRow("plus") << "+5" << true << qint64(5);
    QTest::newRow("dollar hex") << "$1F" << true << qint64(31);
    QTest::newRow("x hex") << "x1f" << true << qint64(31);
    QTest::newRow("X hex") << "Xff" << true << qint64(255);
    // Ten hex digits go beyond 32 bits, so this only passes if the 64-bit reader keeps all of
    // them.
    QTest::newRow("0x hex") << "0x26061234AB" << true << qint64(0x26061234ABLL);
    QTest::newRow("0X hex") << "0XFFFFFFFFFF" << true << qint64(0xFFFFFFFFFFLL);
    // The sign comes before the prefix: "-$10" is minus hex 10, that is -16.
    QTest::newRow("signed hex") << "-$10" << true << qint64(-16);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blanks only") << "   " << false << qint64(0);
    QTest::newRow("trailing blank") << "12 " << false << qint64(0);
    QTest::newRow("letter after digits") << "12G" << false << qint64(0);
    QTest::newRow("prefix without digits") << "0x" << false << qint64(0);
    QTest::newRow("sign alone") << "-" << false << qint64(0);
    QTest::newRow("decimal point") << "1.5" << false << qint64(0);
    QTest::newRow("tab before") << "\t1" << false << qint64(0);
    QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    // The one value whose magnitude is above the maximum must still be read when it is negative.
    QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
    QTest::newRow("overflow") << "9223372036854775808" << false << qint64(0);
    // A 1 followed by sixteen hex zeros is 2 to the 64th, one digit past 64 bits, and is refused
    // rather than wrapped.
    QTest::newRow("hex overflow") << "0x10000000000000000" << false << qint64(0);
}

void TestNumberReader::read64() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    const auto result = NumberReader::readInt64(text);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, value);
    // With a fallback the reader returns it for any invalid row. -99 is no valid row's value, so a
    // mix-up would show.
    QCOMPARE(NumberReader::readInt64(text, -99), valid ? value : qint64(-99));
}

void TestNumberReader::read32Range() {
    QCOMPARE(NumberReader::readInt32(QStringLiteral("2147483647")).value(), 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 is not an int.
    QCOMPARE(NumberReader::readInt32(QStringLiteral("-2147483648")).value(), -2147483647 - 1);
    QVERIFY(!NumberReader::readInt32(QStringLiteral("2147483648")));
    // Fits an unsigned 32-bit value but not an int, and is refused rather than wrapped to -1.
    QVERIFY(!NumberReader::readInt32(QStringLiteral("4294967295")));
    QCOMPARE(NumberReader::readInt32(QStringLiteral("abc"), -1), -1);
}

// The strict reader: no blank, no hexadecimal, nothing after the digits.
void TestNumberReader::readDecimal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "42" << true << 42;
    QTest::newRow("minus") << "-2" << true << -2;
    QTest::newRow("plus") << "+7" << true << 7;
    // Leading zeros are read as decimal, not octal.
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("min") << "-2147483648" << true << -2147483647 - 1;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("two signs") << "+-1" << false << 0;
    QTest::newRow("leading blank") << " 4" << false << 0;
    QTest::newRow("trailing blank") << "4 " << false << 0;
    QTest::newRow("letter after digits") << "3a" << false << 0;
    QTest::newRow("dollar hex") << "$10" << false << 0;
    QTest::newRow("0x hex") << "0x10" << false << 0;
    // A Unicode decimal digit outside ASCII is refused, although QChar counts it as a digit.
    QTest::newRow("Arabic-Indic digit") << QString(QChar(0x0663)) << false << 0;
    QTest::newRow("overflow") << "2147483648" << false << 0;
}

void TestNumberReader::readDecimal() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<int> result = NumberReader::readDecimal(text);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, value);
}

QTEST_GUILESS_MAIN(TestNumberReader)
#include "tst_NumberReader.moc"
