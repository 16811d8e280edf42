/*
 * Checks ParGenRules::Controllo_Dati, which takes a ParGenFile and the language texts. It returns
 * an empty string when every rule passes, or else the message of the first failing rule, sometimes
 * with a number appended. Each row starts from the defaults, applies "ELEMENT=text" edits through
 * edited, and expects the text at a message index plus a tail.
 */
#include "pargen/ParGenRules.h"

#include "texts/ULanguage.h"

#include <QtTest>

class TestParGenRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstFailingRule_data();
    void firstFailingRule();

private:
    // Filled with the default texts once in initTestCase and shared by every row.
    LangTexts m_texts;
};

namespace {

// Applies "ELEMENT=text" edits to the default values.
ParGenFile edited(const QStringList& edits) {
    ParGenFile values;
    for (const QString& edit : edits) {
        // Without an '=' indexOf gives -1, so left and mid both return the whole edit; each edit
        // in the rows contains one.
        const int eq = int(edit.indexOf(QLatin1Char('=')));
        const QString name = edit.left(eq);
        bool found = false;
        for (int i = 0; i < ParGenFile::FieldCount && !found; ++i) {
            if (ParGenFile::elementName(ParGenFile::Field(i)) == name) {
                values.setText(ParGenFile::Field(i), edit.mid(eq + 1));
                found = true;
            }
        }
        if (!found)
            qFatal("no field %s", qPrintable(name));
    }
    return values;
}

} // namespace

void TestParGenRules::initTestCase() {
    m_texts.Set_Default_Texts();
}

void TestParGenRules::firstFailingRule_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("text");     // expected message index, -1 when valid
    QTest::addColumn<QString>("tail"); // number appended to the message

    auto row = [](const char* name, QStringList edits, int text, const char* tail = "") {
        QTest::newRow(name) << edits << text << QString::fromLatin1(tail);
    };
    row("defaults pass", {}, -1);
    // Hex written with "$", "0x", "0X" or "x" and a leading sign with blanks are all accepted.
    row("hex and sign forms pass",
        {"PROFINET_IP1=$C0", "PROFINET_IP2=0xA8", "PROFINET_IP3= +0", "PROFINET_SM1=xFF",
         "PROFINET_NB_IN=0X10"},
        -1);
    row("IP1 256", {"PROFINET_IP1=256"}, 883);
    row("IP2 negative", {"PROFINET_IP2=-1"}, 884);
    row("IP3 empty", {"PROFINET_IP3="}, 885);
    // A trailing blank fails even though a leading blank passes.
    row("IP4 trailing blank", {"PROFINET_IP4=5 "}, 886);
    row("IP4 blanks only", {"PROFINET_IP4=   "}, 886);
    row("SM1 letters", {"PROFINET_SM1=abc"}, 887);
    row("SM2 hex 256", {"PROFINET_SM2=0x100"}, 888);
    row("SM3 decimal point", {"PROFINET_SM3=25.5"}, 889);
    row("SM4 huge", {"PROFINET_SM4=99999999999"}, 890);
    // Gateway octets are only checked once PROFINET_EN_GAT is 1.
    row("gateway off: letters pass", {"PROFINET_GAT1=abc", "PROFINET_GAT4=999"}, -1);
    row("gateway on: GAT1 letters", {"PROFINET_EN_GAT=1", "PROFINET_GAT1=abc"}, 891);
    row("gateway on: GAT2", {"PROFINET_EN_GAT=1", "PROFINET_GAT2=256"}, 892);
    row("gateway on: GAT3", {"PROFINET_EN_GAT=1", "PROFINET_GAT3="}, 893);
    row("gateway on: GAT4", {"PROFINET_EN_GAT=1", "PROFINET_GAT4=-5"}, 894);
    // Each refused port sits beside an accepted neighbour in the next list: 4999 and 5001 pass
    // around 5000, and 34961 and 34965 pass around 34962 to 34964.
    for (const char* port :
         {"0", "5000", "10000", "10001", "34962", "34963", "34964", "65536", "abc", "", "-2000"})
        row(qPrintable(QStringLiteral("port %1 refused").arg(QLatin1String(port))),
            {QStringLiteral("PROFINET_PORT=") + QLatin1String(port)}, 895);
    for (const char* port : {"1", "4999", "5001", "34961", "34965", "65535", "$FFFF"})
        row(qPrintable(QStringLiteral("port %1 passes").arg(QLatin1String(port))),
            {QStringLiteral("PROFINET_PORT=") + QLatin1String(port)}, -1);
    // The tail is the 1438-byte limit appended to the message.
    row("input bytes 1439", {"PROFINET_NB_IN=1439"}, 896, "1438");
    row("input bytes 0 and output 1438 pass", {"PROFINET_NB_IN=0", "PROFINET_NB_OUT=1438"}, -1);
    row("output bytes empty", {"PROFINET_NB_OUT="}, 897, "1438");
    row("diagnostic off: letters pass", {"PROFINET_DIAGNOSTIC_ADDRESS=abc"}, -1);
    row("diagnostic 92 of 100 passes",
        {"PROFINET_ENABLE_DIAGNOSTIC=1", "PROFINET_NB_OUT=100", "PROFINET_DIAGNOSTIC_ADDRESS=92"},
        -1);
    // The accepted limit is the output bytes minus 8. With 100 output bytes that is 92, so 93
    // fails with tail "92"; with 5 it is -3; with the default 1438 it is 1430.
    row("diagnostic 93 of 100",
        {"PROFINET_ENABLE_DIAGNOSTIC=1", "PROFINET_NB_OUT=100", "PROFINET_DIAGNOSTIC_ADDRESS=93"},
        898, "92");
    row("diagnostic with 5 output bytes",
        {"PROFINET_ENABLE_DIAGNOSTIC=1", "PROFINET_NB_OUT=5", "PROFINET_DIAGNOSTIC_ADDRESS=0"}, 898,
        "-3");
    row("diagnostic negative", {"PROFINET_ENABLE_DIAGNOSTIC=1", "PROFINET_DIAGNOSTIC_ADDRESS=-1"},
        898, "1430");
    // Three edits fail, yet SM4's message is expected, not the port's or the input bytes'. The
    // rules run in a fixed order and only the first failure is returned.
    row("first failing rule wins", {"PROFINET_PORT=0", "PROFINET_SM4=x", "PROFINET_NB_IN=5000"},
        890);
}

void TestParGenRules::firstFailingRule() {
    QFETCH(QStringList, edits);
    QFETCH(int, text);
    QFETCH(QString, tail);
    // A valid row expects the empty string.
    const QString expected = text < 0 ? QString() : m_texts[text] + tail;
    QCOMPARE(ParGenRules::Controllo_Dati(edited(edits), m_texts), expected);
}

QTEST_GUILESS_MAIN(TestParGenRules)
#include "tst_ParGenRules.moc"
