// Time from process start to the main window shown, against a bare Qt window started the same
// way in the same run. Run under a display, e.g.: xvfb-run -a build/bin/bench_startup [runs]
#include "app/UQuorvinFirmWare.h"
#include "common/Workspace.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {

// Peak resident memory of this process in kB.
QByteArray peakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).simplified().split(' ').value(0);
        }
    }
    return "0";
}

// Reports "shown <peak kB>" once the window first paints, then quits.
class ShownReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("shown %s\n", peakMemory().constData());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

int runChild(int argc, char* argv[], bool mainWindow) {
    QApplication app(argc, argv);
    ShownReporter reporter;
    if (!mainWindow) {
        QWidget w;
        w.resize(694, 440);
        w.installEventFilter(&reporter);
        w.show();
        return app.exec();
    }
    QTemporaryDir folder;
    Workspace workspace(folder.path());
    MessageBoxes messages;
    TFQuorvinFirmWare w(workspace, messages);
    w.createWindows();
    w.installEventFilter(&reporter);
    w.show();
    const int rc = app.exec();
    w.Timer_Update->stop();
    return rc;
}

struct Sample {
    double ms;
    long kb;
};

Sample runOnce(const QString& self, const QString& mode) {
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    child.start(self, {QStringLiteral("--child"), mode});
    child.waitForFinished(60000);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const QList<QByteArray> words = child.readAllStandardOutput().simplified().split(' ');
    if (words.value(0) != "shown") {
        std::fprintf(stderr, "child %s did not show a window\n", qPrintable(mode));
        return {-1, 0};
    }
    return {ms, words.value(1).toLong()};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv, QByteArray(argv[2]) == "main");

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> bare, main, bareKb, mainKb;
    for (int i = 0; i < runs; ++i) {
        // Alternate the two so drift of the machine touches both alike.
        const Sample b = runOnce(self, QStringLiteral("bare"));
        const Sample m = runOnce(self, QStringLiteral("main"));
        if (b.ms < 0 || m.ms < 0)
            return 1;
        bare.push_back(b.ms);
        main.push_back(m.ms);
        bareKb.push_back(double(b.kb));
        mainKb.push_back(double(m.kb));
    }
    std::printf("start to window shown, median of %d runs\n", runs);
    std::printf("  bare Qt window : %8.1f ms  peak %6.0f kB\n", median(bare), median(bareKb));
    std::printf("  Quorvin main   : %8.1f ms  peak %6.0f kB\n", median(main), median(mainKb));
    std::printf("  ratio          : %8.2f      memory ratio %.2f\n", median(main) / median(bare),
                median(mainKb) / median(bareKb));
    return 0;
}
