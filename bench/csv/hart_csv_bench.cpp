// Time of the HART table's CSV import and export against loading and writing the same table as
// HART_Variables.xml, measured in the same run: a full table (100 command rows, 500 Params
// characters, a quoted Mnemonic), and the largest file the import reads (8 MiB, long quoted
// Mnemonics with line breaks).
// Run: build/bin/bench_hart_csv [runs]
#include "../BenchCheck.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

HartVariableTable fullTable(int mnemonicLength) {
    HartVariableTable table;
    for (int r = 1; r <= HartVariableTable::RowCount; ++r) {
        HartVariableRow& x = table.row(r);
        x.deviceAddress = QStringLiteral("0x%1").arg(0x1A2B000000ull + r, 10, 16, QLatin1Char('0'));
        x.preambleCount = QStringLiteral("5");
        x.type = QStringLiteral("Command");
        x.number = QString::number(r);
        x.params = QString(500, QLatin1Char('A'));
        x.position = QString::number(r * 14);
        x.timeOut = QStringLiteral("1000");
        QString mnemonic = QStringLiteral("Tank %1, \"north\"\r\n").arg(r);
        while (mnemonic.size() < mnemonicLength)
            mnemonic += QStringLiteral("Füllstand, \"Süd\"\r\n");
        x.mnemonic = mnemonic.left(std::max(mnemonicLength, 20));
    }
    return table;
}

double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void measure(const char* name, const HartVariableTable& table, int runs) {
    const QByteArray csv = HartCsv::write(table);
    const QByteArray xml = HartVariableFile::toXml(table);
    HartVariableTable sink;
    const double csvRead = medianMs(runs, [&] { mustSucceed(HartCsv::read(csv, sink)); });
    const double xmlRead =
        medianMs(runs, [&] { mustSucceed(HartVariableFile::loadXml(xml, sink)); });
    const double csvWrite = medianMs(runs, [&] { (void)HartCsv::write(table); });
    const double xmlWrite = medianMs(runs, [&] { (void)HartVariableFile::toXml(table); });
    std::printf("%s: CSV %lld bytes, XML %lld bytes\n", name, static_cast<long long>(csv.size()),
                static_cast<long long>(xml.size()));
    std::printf("  import  CSV %8.2f ms   baseline XML load %8.2f ms\n", csvRead, xmlRead);
    std::printf("  export  CSV %8.2f ms   baseline XML write %7.2f ms\n", csvWrite, xmlWrite);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    std::printf("median of %d runs\n", runs);
    measure("full table", fullTable(40), runs);
    // About 8 MiB of CSV: 100 Mnemonics of about 68,000 characters each.
    measure("largest file", fullTable(68000), std::max(1, runs / 3));
    return 0;
}
