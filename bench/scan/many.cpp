// Scans 20 simulated converters at once with quorvin-cli and compares the wall time with a
// scan of one of them alone, measured in the same run (runs alternate). The converters share
// one simulator process on 127.0.0.1 to 127.0.0.20.
#include "BenchDevices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Each converter has 8 devices of 4 variables, so one converter must print 32 rows and all 20
// print 160.
constexpr int Converters = 20;
constexpr int DevicesEach = 8;
constexpr int VariablesEach = 4;
constexpr int Runs = 7;

double median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs quorvin-cli scan on the addresses; the wall time in ms, or -1 when the scan failed or
// printed other than the rows expected.
double timeScan(const QStringList& addresses, quint16 port) {
    // The timer starts before the process does, so the time includes quorvin-cli's start-up.
    QProcess cli;
    QElapsedTimer t;
    t.start();
    cli.start(QStringLiteral(QUORVIN_BIN_DIR "/quorvin-cli"),
              QStringList{"scan"} + addresses + QStringList{"--port", QString::number(port)});
    // A scan that runs past 60 s, crashes or exits non-zero yields -1.
    if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit ||
        cli.exitCode() != 0)
        return -1;
    const double ms = t.nsecsElapsed() / 1e6;
    // Each line of output counts as one row; any extra or missing line makes the result -1.
    const qsizetype rows = cli.readAllStandardOutput().count('\n');
    return rows == addresses.size() * DevicesEach * VariablesEach ? ms : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString devicesFile = dir.filePath(QStringLiteral("devices.json"));
    QFile file(devicesFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(benchDevicesJson(DevicesEach)) < 0)
        return 1;
    file.close();

    QProcess sim;
    // A single process serves all converters; --count sets how many.
    sim.start(QStringLiteral(QUORVIN_BIN_DIR "/quorvin-converter-sim"),
              {"--port", "0", "--count", QString::number(Converters), "--devices", devicesFile});
    QByteArray out;
    // Reads until the simulator has printed one line per converter, or until 5 s pass with no
    // output.
    while (out.count('\n') < Converters && sim.waitForReadyRead(5000))
        out += sim.readAllStandardOutput();
    // Without the multiline option, ^ anchors to the start of the whole output, so the port comes
    // from the first line; every converter shares it and differs only by address.
    const auto match = QRegularExpression(QStringLiteral("^listening on [0-9.]+:(\\d+)"))
                           .match(QString::fromLatin1(out));
    if (out.count('\n') < Converters || !match.hasMatch()) {
        std::fprintf(stderr, "bench_scan_many: the simulator did not start: %s%s\n",
                     out.constData(), sim.readAllStandardError().constData());
        return 1;
    }
    const quint16 port = quint16(match.captured(1).toUInt());

    QStringList all;
    for (int i = 1; i <= Converters; ++i)
        all << QStringLiteral("127.0.0.%1").arg(i);
    QVector<double> alone;
    QVector<double> together;
    for (int run = 0; run < Runs; ++run) {
        const double one = timeScan({all.first()}, port);
        const double many = timeScan(all, port);
        if (one < 0 || many < 0) {
            std::fprintf(stderr, "bench_scan_many: scan %d failed\n", run + 1);
            return 1;
        }
        alone << one;
        together << many;
    }
    sim.kill();
    sim.waitForFinished();

    const double one = median(alone);
    const double many = median(together);
    std::printf("quorvin-cli scan, %d devices per converter, median of %d runs\n", DevicesEach,
                Runs);
    std::printf("  %-36s %8.1f ms\n", "baseline: 1 converter alone", one);
    const QByteArray label = QByteArray::number(Converters) + " converters at once";
    // A ratio near 1.0 means 20 converters at once take about as long as one alone.
    std::printf("  %-36s %8.1f ms  (%.3f x baseline)\n", label.constData(), many, many / one);
    return 0;
}
