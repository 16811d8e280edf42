// Scans 64 simulated devices with the real worker over loopback and compares the wall time
// with the protocol's floor: the ticks a scan needs when every reply comes at once, times
// the 10 ms tick. The baseline is the same number of bare 10 ms sleeps, measured here.
#include "BenchDevices.h"

#include "hart/ScanMachine.h"
#include "hart/UHART_Thread.h"
#include "texts/ULanguage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Devices = 64;
constexpr int Runs = 5;

// Ticks from HART_Discovery to the result when every reply arrives before the next tick.
int protocolTicks(const LangTexts& texts) {
    // Holds the one reply queued by send; it is handed over after the next step, which models
    // every reply arriving before the next tick.
    QByteArray reply;
    bool done = false;
    ScanMachine::Hooks hooks;
    // The fake send answers by request: F_FULL_ gets the search-started reply, the status request
    // gets a status naming Devices, and anything else is a record request whose number starts at
    // byte 6, answered with that record's prefix and 1000 zero bytes.
    hooks.send = [&reply](const QString&, const QByteArray& request) {
        if (request.startsWith("F_FULL_"))
            reply = ScanMachine::searchStartedReply();
        else if (request == ScanMachine::statusRequest())
            reply = "SEARCH STATUS=0 now " + QByteArray::number(Devices) + " devices";
        else
            reply = ScanMachine::recordPrefix(request.mid(6).toInt()) + QByteArray(1000, '\0');
        return true;
    };
    hooks.showResult = [&done](int, const QVector<QByteArray>&) { done = true; };
    ScanMachine machine(texts, hooks);
    machine.HART_Discovery(QStringLiteral("127.0.0.1"), QStringLiteral("64"));
    int ticks = 0;
    // Each step counts as one tick; a reply queued during a step is received before the next one.
    // The loop ends only when showResult fires and has no tick limit.
    while (!done) {
        machine.step();
        ++ticks;
        if (!reply.isEmpty()) {
            machine.receive(reply);
            reply.clear();
        }
    }
    return ticks;
}

// values is taken by value; with Runs = 5 the middle element is index 2.
double median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    LangTexts texts;
    texts.Set_Default_Texts();

    QTemporaryDir dir;
    const QString devicesFile = dir.filePath(QStringLiteral("devices.json"));
    QFile file(devicesFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(benchDevicesJson(Devices)) < 0)
        return 1;
    file.close();

    // Port 0 lets the simulator choose a port; its first output line carries the address, and the
    // digits after ":" and before a space are taken as the port.
    QProcess sim;
    sim.start(QStringLiteral(QUORVIN_BIN_DIR "/quorvin-converter-sim"),
              {"--port", "0", "--bind", "127.0.0.1", "--devices", devicesFile});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_scan: the simulator did not start\n");
        return 1;
    }
    const auto match = QRegularExpression(QStringLiteral(":(\\d+) "))
                           .match(QString::fromLatin1(sim.readAllStandardOutput()));
    const quint16 port = quint16(match.captured(1).toUInt());

    const int ticks = protocolTicks(texts);
    // The floor is ticks times the 10 ms tick: 150 ticks, for example, give 1500 ms.
    const double floorMs = ticks * 10.0;

    // The same tick count in bare sleeps shows how much this machine stretches each 10 ms sleep,
    // apart from any protocol work.
    QVector<double> baseline;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < ticks; ++i)
            QThread::msleep(10);
        baseline << t.nsecsElapsed() / 1e6;
    }

    QEventLoop loop;
    int found = -1;
    THART_Thread::Calls calls;
    // A result stores the count and ends loop.exec() with 0, and a failure ends it with 1, so one
    // exec() call waits for one scan.
    calls.showResult = [&](int n, const QVector<QByteArray>&) {
        found = n;
        loop.exit(0);
    };
    calls.showFailure = [&loop] { loop.exit(1); };
    // One worker serves all runs and is stopped only after the last.
    auto* worker = new THART_Thread(texts, calls, port);
    QVector<double> scans;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        // Each scan's timer starts before the request is issued.
        worker->HART_Discovery(QStringLiteral("127.0.0.1"), QStringLiteral("64"));
        // A run counts only if it ended by showResult with every device found.
        if (loop.exec() != 0 || found != Devices) {
            std::fprintf(stderr, "bench_scan: scan %d failed\n", run + 1);
            return 1;
        }
        scans << t.nsecsElapsed() / 1e6;
    }
    THART_Thread::stop(worker);
    sim.kill();
    sim.waitForFinished();

    const double wall = median(scans);
    const double sleeps = median(baseline);
    std::printf("scan of %d devices, median of %d runs\n", Devices, Runs);
    const QByteArray floorLabel = "protocol floor: " + QByteArray::number(ticks) + " ticks x 10 ms";
    const QByteArray baselineLabel = "baseline: " + QByteArray::number(ticks) + " bare sleeps";
    std::printf("  %-36s %8.1f ms\n", floorLabel.constData(), floorMs);
    std::printf("  %-36s %8.1f ms  (%.3f x floor)\n", baselineLabel.constData(), sleeps,
                sleeps / floorMs);
    std::printf("  %-36s %8.1f ms  (%.3f x floor, %.3f x baseline)\n",
                "worker + simulator: wall time", wall, wall / floorMs, wall / sleeps);
    return 0;
}
