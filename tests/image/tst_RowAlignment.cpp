#include "image/ImageReadBack.h"
#include "image/RowAlignment.h"

#include <QtTest>

Q_DECLARE_METATYPE(ImageReadBack::Numbers)

// Rows are aligned as a text diff aligns lines before they are compared: a row deleted,
// inserted, disabled, changed or moved is named once, and the rows around it are not named.
class TestRowAlignment : public QObject {
    Q_OBJECT
private slots:
    void diffLines_data();
    void diffLines();
    void slotsWithEmptyRows();
};

namespace {

using ImageReadBack::Numbers;
using RowAlignment::Row;

// A list of rows written as words: "3" is a row of device 3 at position 4 * 3, "3'" the same
// row at position 99, "~3" that row disabled (Enable "N", not in the compared image). Rows
// are numbered 1, 2, ... in the order written.
QList<Row> rows(const QString& words) {
    QList<Row> list;
    for (QString word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        Row row;
        row.number = int(list.size()) + 1;
        if (word.startsWith(QLatin1Char('~'))) {
            row.present = false;
            row.values.enable = false;
            word.remove(0, 1);
        }
        const bool changed = word.endsWith(QLatin1Char('\''));
        if (changed)
            word.chop(1);
        row.values.deviceAddress = QStringLiteral("0x") + word;
        row.values.preambleCount = QStringLiteral("5");
        row.values.type = QStringLiteral("Var");
        row.values.position = changed ? QStringLiteral("99") : QString::number(4 * word.toInt());
        list << row;
    }
    return list;
}

// "1 2 3 ... count", leaving out the rows in skip and writing those in tilde with a "~".
QString counted(int count, const QList<int>& skip = {}, const QList<int>& tilde = {}) {
    QStringList words;
    for (int n = 1; n <= count; ++n) {
        if (!skip.contains(n))
            words << (tilde.contains(n) ? QStringLiteral("~") : QString()) + QString::number(n);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

void TestRowAlignment::diffLines_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<Numbers>("na");
    QTest::addColumn<QString>("b");
    QTest::addColumn<Numbers>("nb");
    QTest::addColumn<QStringList>("lines");
    const Numbers rowsOf = Numbers::Rows;
    const Numbers places = Numbers::Places;

    QTest::newRow("identical") << "1 2 3" << rowsOf << "1 2 3" << rowsOf << QStringList();
    QTest::newRow("both empty") << "" << rowsOf << "" << places << QStringList();
    QTest::newRow("one side empty")
        << "" << rowsOf << "1 2" << rowsOf << QStringList{"row 1: only in B", "row 2: only in B"};
    QTest::newRow("deleted") << "1 2 3 4 5 6" << rowsOf << "1 3 4 5 6" << rowsOf
                             << QStringList{"row 2: only in A"};
    QTest::newRow("inserted") << "1 2 3" << rowsOf << "1 9 2 3" << rowsOf
                              << QStringList{"row 2: only in B"};
    QTest::newRow("changed") << "1 2 3" << rowsOf << "1 2' 3" << rowsOf
                             << QStringList{"row 2 Position: 8 -> 99"};
    QTest::newRow("deleted and inserted at one place: changed")
        << "1 2 3" << rowsOf << "1 7 3" << rowsOf
        << QStringList{"row 2 Device_Address: 0x2 -> 0x7", "row 2 Position: 8 -> 28"};
    QTest::newRow("deleted before a changed row: the closer pair")
        << "1 2 3 4" << rowsOf << "1 3' 4" << rowsOf
        << QStringList{"row 2: only in A", "row 3 Position: 12 -> 99"};
    QTest::newRow("moved") << "1 2 3 4" << rowsOf << "1 3 4 2" << rowsOf
                           << QStringList{"row 2: moved to row 4"};
    QTest::newRow("swapped neighbours")
        << "1 2" << rowsOf << "2 1" << rowsOf << QStringList{"row 1: moved to row 2"};

    // A configuration (rows) against an image (places): a disabled row is no record.
    QTest::newRow("disabled after the build") << counted(6, {}, {2}) << rowsOf << counted(6)
                                              << places << QStringList{"row 2 Enable: N -> Y"};
    QTest::newRow("disabled before the build")
        << counted(6, {}, {2}) << rowsOf << counted(6, {2}) << places << QStringList();
    QTest::newRow("deleted after the build: the image's place")
        << "1 3 4" << rowsOf << "1 2 3 4" << places << QStringList{"row 2 of B: only in B"};
    QTest::newRow("image first: named by the configuration's row")
        << "1 2 3" << places << "~7 1 2' 3" << rowsOf << QStringList{"row 3 Position: 8 -> 99"};
    QTest::newRow("image first, a record only in the image")
        << "1 2 3 4" << places << "1 3 4" << rowsOf << QStringList{"row 2 of A: only in A"};
    QTest::newRow("two images: places")
        << "1 2 3" << places << "1 3" << places << QStringList{"row 2: only in A"};

    QTest::newRow("100 rows, row 50 deleted") << counted(100) << rowsOf << counted(100, {50})
                                              << rowsOf << QStringList{"row 50: only in A"};
    QTest::newRow("100 rows, row 2 disabled after the build")
        << counted(100, {}, {2}) << rowsOf << counted(100) << places
        << QStringList{"row 2 Enable: N -> Y"};
    QTest::newRow("100 rows, row 1 deleted and row 100 changed")
        << counted(100) << rowsOf << counted(99, {1}) + " 100'" << rowsOf
        << QStringList{"row 1: only in A", "row 100 Position: 400 -> 99"};
}

void TestRowAlignment::diffLines() {
    QFETCH(QString, a);
    QFETCH(Numbers, na);
    QFETCH(QString, b);
    QFETCH(Numbers, nb);
    QFETCH(QStringList, lines);
    QCOMPARE(ImageReadBack::diffRows(rows(a), na, rows(b), nb), lines);
}

// The editors' 100 slots: an empty slot is no row, so a gap in the slots names nothing.
void TestRowAlignment::slotsWithEmptyRows() {
    HartVariableRow a;
    a.deviceAddress = QStringLiteral("1");
    a.mnemonic = QStringLiteral("PV");
    HartVariableRow b = a;
    b.swap = true;
    b.mnemonic = QStringLiteral("SV");
    QCOMPARE(ImageReadBack::diffRows({a, HartVariableRow(), a}, {b, a}),
             (QStringList{"row 1 Swap: N -> Y", "row 1 Mnemonic: PV -> SV"}));
}

QTEST_GUILESS_MAIN(TestRowAlignment)
#include "tst_RowAlignment.moc"
