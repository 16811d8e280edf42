/*
 * Checks Windows1252::decode, which turns each byte into one character. It is compared with Qt's
 * windows-1252 codec on a build that has one, and with fixed rows that every build must reproduce.
 * On a build without the codec the comparison is skipped, and the fixed rows are what always runs.
 */
#include "common/Windows1252.h"

#include <QStringDecoder>
#include <QtTest>

// Our Windows-1252 table against the codec of a Qt build that has one, and against the
// characters every build must give.
class TestWindows1252 : public QObject {
    Q_OBJECT
private slots:
    void everyByteAsTheCodec();
    void knownCharacters_data();
    void knownCharacters();
};

void TestWindows1252::everyByteAsTheCodec() {
    QStringDecoder codec("windows-1252");
    if (!codec.isValid())
        QSKIP("this Qt build has no windows-1252 codec");
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        // A fresh decoder per byte keeps each single-byte result independent of the bytes before
        // it. The whole 256-byte run is then compared once more in a single call.
        QCOMPARE(Windows1252::decode(one), QStringDecoder("windows-1252").decode(one));
        all.append(one);
    }
    QCOMPARE(Windows1252::decode(all), codec.decode(all));
    // The codec must report no error over all 256 byte values, including those the code page
    // leaves undefined.
    QVERIFY(!codec.hasError());
}

void TestWindows1252::knownCharacters_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII with NUL and DEL")
        << QByteArray("a\0b\x7F", 4) << QStringLiteral("a") + QChar(0) + QStringLiteral("b\u007F");
    QTest::newRow("0x80 to 0x9F ends") << QByteArray("\x80\x9F") << QStringLiteral("\u20AC\u0178");
    // The five bytes with no assigned character come out as the C1 control character of the same
    // number rather than a replacement character.
    QTest::newRow("undefined bytes")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
    QTest::newRow("quotes and dashes") << QByteArray("\x91\x92\x93\x94\x96\x97")
                                       << QStringLiteral("\u2018\u2019\u201C\u201D\u2013\u2014");
    QTest::newRow("Latin-1 half") << QByteArray("\xA0\xB6\xE8\xDF\xFF")
                                  << QStringLiteral("\u00A0\u00B6\u00E8\u00DF\u00FF");
    // Decoding goes byte by byte with no detection of UTF-8, so the three-byte mark becomes three
    // Latin characters.
    QTest::newRow("no UTF-8 byte-order mark")
        << QByteArray("\xEF\xBB\xBF") << QStringLiteral("\u00EF\u00BB\u00BF");
}

void TestWindows1252::knownCharacters() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Windows1252::decode(bytes), text);
}

QTEST_APPLESS_MAIN(TestWindows1252)
#include "tst_Windows1252.moc"
