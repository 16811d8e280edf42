// Time of reading a full image back (100 records, 250 parameter bytes each) and of the
// commissioning report of the same configuration, against compiling it, measured in the same
// run: compile (baseline), decode, the restore check (values to XML, compiled again and
// compared), the report as HTML and as PDF.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_readback [runs]
#include "hart/HartVariableFile.h"
#include "image/BankDecoder.h"
#include "image/USaveBincc.h"
#include "report/CommissioningReport.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray hartXml() {
    QByteArray xml = "<HART><HART_Variables>";
    for (int i = 0; i < 100; ++i)
        xml += QStringLiteral("<row Enable=\"Y\" Device_Address=\"0x%1\" Preamble_Count=\"5\" "
                              "Var_Cmd_Type=\"Command\" Var_Cmd_Number=\"3\" Cmd_Params=\"%2\" "
                              "Position=\"%3\" Swap=\"Y\" ConvInt=\"N\" Var_Operation=\"None\" "
                              "TimeOut=\"500\" Mnemonic=\"Variable %4\"/>")
                   .arg(i + 1, 10, 16, QLatin1Char('0'))
                   .arg(QString(500, QLatin1Char('A')))
                   .arg(i * 14)
                   .arg(i + 1)
                   .toUtf8();
    return xml + "</HART_Variables></HART><!--SW_VERSION = 1.001-->";
}

double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("full"));
    const QByteArray parGen = "<Par_Gen><PROFINET_EN_GAT>1</PROFINET_EN_GAT></Par_Gen>"
                              "<!--SW_VERSION = 1.001-->";
    const QByteArray hart = hartXml();
    ConfigurationImage image;
    if (!dir.isValid() || !QDir().mkpath(folder) ||
        !writeFile(folder + QStringLiteral("/ParGen.xml"), parGen) ||
        !writeFile(folder + QStringLiteral("/HART_Variables.xml"), hart) ||
        !image.compileXml(parGen, hart) || !image.writeBanks(folder + QStringLiteral("/bin"))) {
        std::fprintf(stderr, "bench_readback: cannot prepare the configuration\n");
        return 1;
    }
    const QByteArray bank1 = image.bank1();
    const QByteArray bank2 = image.bank2();
    LangTexts texts;
    texts.Set_Default_Texts();

    struct Row {
        const char* name;
        double ms;
    };
    ConfigurationImage again;
    const Row rows[] = {
        {"compile (baseline)", medianMs(runs, [&] { again.compileXml(parGen, hart); })},
        {"decode", medianMs(runs, [&] { BankDecoder::decode(bank1, bank2); })},
        {"restore check", medianMs(runs,
                                   [&] {
                                       const BankContents c = BankDecoder::decode(bank1, bank2);
                                       again.compileXml(c.parGenXml(), c.hartXml());
                                       (void)(again.bank2() == bank2);
                                   })},
        {"report HTML", medianMs(runs,
                                 [&] {
                                     CommissioningReport r;
                                     r.collect(folder, texts);
                                     r.html();
                                 })},
        {"report PDF", medianMs(runs,
                                [&] {
                                    CommissioningReport r;
                                    r.collect(folder, texts);
                                    r.pdf();
                                })},
    };
    std::printf("%-20s %12s %10s\n", "step", "median ms", "x compile");
    for (const Row& r : rows)
        std::printf("%-20s %12.2f %10.1f\n", r.name, r.ms, r.ms / rows[0].ms);
    std::printf("(banks: %lld + %lld bytes, %d runs)\n", qint64(bank1.size()), qint64(bank2.size()),
                runs);
    return 0;
}
