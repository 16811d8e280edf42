// Time of reading a full image back (100 records, 250 parameter bytes each) and of the
// commissioning report of the same configuration, against compiling it, measured in the same
// run: compile (baseline), decode, the restore check (values to XML, compiled again and
// compared), the report as HTML and as PDF. The report is also timed for 100 everyday rows
// (variables, a few short commands); the PDF is compared with the HTML of the same rows.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_readback [runs]
#include "../BenchCheck.h"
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

// 100 rows; full: each a command with 250 parameter bytes, else variables with every seventh
// row a command of 2 bytes.
QByteArray hartXml(bool full = true) {
    QByteArray xml = "<HART><HART_Variables>";
    for (int i = 0; i < 100; ++i) {
        const bool command = full || i % 7 == 6;
        xml += QStringLiteral("<row Enable=\"Y\" Device_Address=\"0x%1\" Preamble_Count=\"5\" "
                              "Var_Cmd_Type=\"%2\" Var_Cmd_Number=\"3\" Cmd_Params=\"%3\" "
                              "Position=\"%4\" Swap=\"Y\" ConvInt=\"N\" Var_Operation=\"None\" "
                              "TimeOut=\"500\" Mnemonic=\"Variable %5\"/>")
                   .arg(i + 1, 10, 16, QLatin1Char('0'))
                   .arg(command ? QStringLiteral("Command") : QStringLiteral("Var"))
                   .arg(full      ? QString(500, QLatin1Char('A'))
                        : command ? QStringLiteral("0A1B")
                                  : QString())
                   .arg(i * 14)
                   .arg(i + 1)
                   .toUtf8();
    }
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
    const QString everyday = dir.filePath(QStringLiteral("everyday"));
    ConfigurationImage image;
    if (!dir.isValid() || !QDir().mkpath(folder) || !QDir().mkpath(everyday) ||
        !writeFile(folder + QStringLiteral("/ParGen.xml"), parGen) ||
        !writeFile(folder + QStringLiteral("/HART_Variables.xml"), hart) ||
        !writeFile(everyday + QStringLiteral("/ParGen.xml"), parGen) ||
        !writeFile(everyday + QStringLiteral("/HART_Variables.xml"), hartXml(false)) ||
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
        int html = -1; // for a PDF: the row of the HTML of the same rows
    };
    auto html = [&](const QString& config) {
        return medianMs(runs, [&] {
            CommissioningReport r;
            mustSucceed(r.collect(config, texts));
            r.html();
        });
    };
    auto pdf = [&](const QString& config) {
        return medianMs(runs, [&] {
            CommissioningReport r;
            mustSucceed(r.collect(config, texts));
            r.pdf();
        });
    };
    ConfigurationImage again;
    const Row rows[] = {
        {"compile (baseline)",
         medianMs(runs, [&] { mustSucceed(again.compileXml(parGen, hart)); })},
        {"decode", medianMs(runs, [&] { BankDecoder::decode(bank1, bank2); })},
        {"restore check", medianMs(runs,
                                   [&] {
                                       const BankContents c = BankDecoder::decode(bank1, bank2);
                                       mustSucceed(again.compileXml(c.parGenXml(), c.hartXml()));
                                       (void)(again.bank2() == bank2);
                                   })},
        {"report HTML", html(folder)},
        {"report PDF", pdf(folder), 3},
        {"everyday HTML", html(everyday)},
        {"everyday PDF", pdf(everyday), 5},
    };
    std::printf("%-20s %12s %10s %8s\n", "step", "median ms", "x compile", "x HTML");
    for (const Row& r : rows) {
        std::printf("%-20s %12.2f %10.1f", r.name, r.ms, r.ms / rows[0].ms);
        if (r.html >= 0)
            std::printf(" %8.1f", r.ms / rows[r.html].ms);
        std::printf("\n");
    }
    std::printf("(banks: %lld + %lld bytes, %d runs)\n", qint64(bank1.size()), qint64(bank2.size()),
                runs);
    return 0;
}
