// Start-up as a user sees it: from process start to the main window mapped in the X server and
// to its first paint reaching the X server, watched from outside through the server's own
// events (MapNotify on the root window, then a Damage report on the new window), against a
// bare QWidget window of the same size started the same way, alternated in one run. Also the
// time until the program is ready (the other windows created) and its peak memory by then.
// Run under a display, e.g.: xvfb-run -a build-rel/bin/bench_startup [runs]
#include "app/UQuorvinFirmWare.h"
#include "common/Workspace.h"
#include "ui/FontWarmUp.h"
#include "ui/FormKit.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <poll.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock; // CLOCK_MONOTONIC: the same in every process

double msSince(Clock::time_point t0, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - t0).count();
}

// Peak resident memory of this process in kB.
long peakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).simplified().split(' ').value(0).toLong();
        }
    }
    return 0;
}

// In the child: once the window has painted and ready() holds, prints
// "ready <monotonic ns> <peak kB>", waits for the end of its input and quits.
class ReadyReporter : public QObject {
public:
    ReadyReporter(QWidget* window, std::function<bool()> ready)
        : m_window(window), m_ready(std::move(ready)) {
        window->installEventFilter(this);
        m_poll.setInterval(1);
        connect(&m_poll, &QTimer::timeout, this, &ReadyReporter::check);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Paint && !m_poll.isActive())
            m_poll.start();
        return QObject::eventFilter(watched, event);
    }

private:
    void check() {
        if (!m_ready())
            return;
        m_poll.stop();
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count();
        std::printf("ready %lld %ld\n", static_cast<long long>(ns), peakMemory());
        std::fflush(stdout);
        // The window stays until the parent has seen what it needs (it closes our input).
        while (std::getchar() != EOF) {
        }
        QCoreApplication::quit();
    }

    QWidget* m_window;
    std::function<bool()> m_ready;
    QTimer m_poll;
};

int runChild(int argc, char* argv[], bool mainWindow, const QString& programFolder) {
    std::optional<FontWarmUp> fonts; // as the program's entry does it, the bare window not
    if (mainWindow)
        fonts.emplace();
    QApplication app(argc, argv);
    if (!mainWindow) {
        QWidget w;
        w.resize(694, 440);
        ReadyReporter reporter(&w, [] { return true; });
        w.show();
        return app.exec();
    }
    // As the program's entry does it.
    Workspace workspace(programFolder);
    MessageBoxes messages;
    TFQuorvinFirmWare w(workspace, messages);
    ReadyReporter reporter(&w, [&w] { return w.windowsCreated(); });
    w.start();
    const int rc = app.exec();
    w.Timer_Update->stop();
    return rc;
}

// The pieces of the start, each timed when it is the first of its kind in a fresh process,
// in the order the program meets them; printed as "name ms" lines. The icon theme and the
// flag image are not part of the start any more, shown for what they would cost.
int runPhases(int argc, char* argv[], const QString& programFolder) {
    Clock::time_point t = Clock::now();
    auto lap = [&t](const char* name) {
        const Clock::time_point now = Clock::now();
        std::printf("%s %.3f\n", name, msSince(t, now));
        t = now;
    };
    // QUORVIN_BENCH_NO_WARMUP=1 shows the fonts' cost without the warm-up.
    const bool warm = !qEnvironmentVariableIsSet("QUORVIN_BENCH_NO_WARMUP");
    std::optional<FontWarmUp> fonts;
    if (warm)
        fonts.emplace();
    QApplication app(argc, argv);
    lap(warm ? "application (fonts warmed meanwhile)" : "application");
    Workspace ws(programFolder);
    ws.setupFolders();
    ws.readSettings();
    lap("folders and settings");
    ws.loadLanguage();
    lap("language file");
    QFontMetrics(FormKit::formFont(8)).horizontalAdvance(QStringLiteral("Begin"));
    lap("fonts: first text measured");
    QFontMetrics(FormKit::formFont(8, true)).horizontalAdvance(QStringLiteral("Step 1"));
    QFontMetrics(FormKit::formFont(24)).horizontalAdvance(QStringLiteral("SW40518"));
    lap("fonts: bold and large");
    QImage(ws.Path_Language + QStringLiteral("/DefaultFlag.bmp")).isNull();
    lap("a flag image (Options window)");
    MessageBoxes messages;
    TFQuorvinFirmWare w(ws, messages);
    lap("main window built");
    bool painted = false;
    struct PaintSeen : QObject {
        bool* seen;
        explicit PaintSeen(bool* s) : seen(s) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                *seen = true;
            return false;
        }
    } paintSeen(&painted);
    w.installEventFilter(&paintSeen);
    w.show();
    while (!painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    lap("shown and painted");
    w.createWindows();
    lap("the other windows");
    w.style()->standardIcon(QStyle::SP_MessageBoxInformation);
    lap("an icon of the icon theme (not used)");
    w.Timer_Update->stop();
    return 0;
}

// The parent's view of the X server: every new top-level window gets a Damage object, so the
// first drawing into the window after it is mapped is seen as it reaches the server.
class XWatch {
public:
    ~XWatch() {
        if (m_conn)
            xcb_disconnect(m_conn);
    }
    bool open() {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn))
            return false;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_conn, &xcb_damage_id);
        if (!damage || !damage->present)
            return false;
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            m_conn, xcb_damage_query_version(m_conn, XCB_DAMAGE_MAJOR_VERSION, 1), nullptr));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_conn);
        return true;
    }

    struct Seen {
        double mapped = -1;
        double painted = -1;
    };

    // Follows the server's events from t0 until the child's window has been mapped and
    // painted, or the child has ended, or timeoutMs has passed. On a busy machine this process
    // may see the window's creation only after its first paint; the paint is then missed and
    // the child, ready without it, is given up after a while.
    Seen follow(QProcess& child, Clock::time_point t0, int timeoutMs) {
        Seen seen;
        std::map<xcb_window_t, xcb_damage_damage_t> damages;
        xcb_window_t mapped = XCB_NONE;
        pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
        double childReady = -1;
        while (seen.painted < 0 && msSince(t0, Clock::now()) < timeoutMs) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_conn);
            if (!event) {
                if (child.state() == QProcess::NotRunning)
                    break;
                if (childReady < 0 && child.waitForReadyRead(0))
                    childReady = msSince(t0, Clock::now());
                if (childReady >= 0 && msSince(t0, Clock::now()) - childReady > 1000)
                    break;
                ::poll(&fd, 1, 20);
                continue;
            }
            const Clock::time_point now = Clock::now();
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (e->parent == m_root && !e->override_redirect) {
                    const xcb_damage_damage_t d = xcb_generate_id(m_conn);
                    xcb_damage_create(m_conn, d, e->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(m_conn);
                    damages[e->window] = d;
                }
            } else if (type == XCB_MAP_NOTIFY) {
                auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (mapped == XCB_NONE && !e->override_redirect && damages.count(e->window)) {
                    mapped = e->window;
                    seen.mapped = msSince(t0, now);
                }
            } else if (type == m_damageEvent) {
                auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (e->drawable == mapped && mapped != XCB_NONE)
                    seen.painted = msSince(t0, now);
            }
            std::free(event);
        }
        for (const auto& [window, damage] : damages)
            xcb_damage_destroy(m_conn, damage); // an error when the window is gone: ignored
        xcb_flush(m_conn);
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn))
            std::free(event);
        return seen;
    }

private:
    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = XCB_NONE;
    uint8_t m_damageEvent = 0;
};

struct Sample {
    double mapped = -1;
    double painted = -1;
    double ready = -1;
    double kb = 0;
};

Sample runOnce(XWatch& x, const QString& self, const QString& mode, const QString& folder) {
    QProcess child;
    const Clock::time_point t0 = Clock::now();
    child.start(self, {QStringLiteral("--child"), mode, folder});
    const XWatch::Seen seen = x.follow(child, t0, 60000);
    child.closeWriteChannel();
    if (!child.waitForFinished(60000))
        child.kill();
    const QList<QByteArray> words = child.readAllStandardOutput().simplified().split(' ');
    Sample s;
    s.mapped = seen.mapped;
    s.painted = seen.painted;
    if (words.value(0) == "ready") {
        const Clock::time_point ready{std::chrono::nanoseconds(words.value(1).toLongLong())};
        s.ready = msSince(t0, ready);
        s.kb = double(words.value(2).toLong());
    }
    if (s.mapped < 0 || s.painted < 0 || s.ready < 0)
        std::fprintf(stderr, "%s window: mapped %.1f painted %.1f ready %.1f (ms, -1: not seen)\n",
                     qPrintable(mode), s.mapped, s.painted, s.ready);
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A program folder as an installation has it: the shipped languages and a settings file.
bool makeProgramFolder(const QString& folder) {
    const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/LANGUAGE"));
    QDir(folder).mkpath(QStringLiteral("LANGUAGE"));
    for (const QString& name : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(name), folder + QStringLiteral("/LANGUAGE/") + name);
    Workspace ws(folder);
    ws.setupFolders();
    return ws.Save_Setting();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && QByteArray(argv[1]) == "--phases")
        return runPhases(argc, argv, QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv, QByteArray(argv[2]) == "main", QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 11;
    const QString self = QCoreApplication::applicationFilePath();
    XWatch x;
    if (!x.open()) {
        std::fprintf(stderr, "needs an X display with the DAMAGE extension (xvfb-run -a)\n");
        return 1;
    }
    QTemporaryDir folder;
    if (!makeProgramFolder(folder.path())) {
        std::fprintf(stderr, "cannot prepare the program folder %s\n", qPrintable(folder.path()));
        return 1;
    }
    std::vector<Sample> bare, main;
    int missed = 0;
    auto complete = [](const Sample& s) { return s.mapped >= 0 && s.painted >= 0 && s.ready >= 0; };
    while (int(bare.size()) < runs) {
        // Alternate the two so drift of the machine touches both alike; a pair with a missed
        // event is run again.
        const Sample b = runOnce(x, self, QStringLiteral("bare"), folder.path());
        const Sample m = runOnce(x, self, QStringLiteral("main"), folder.path());
        if (!complete(b) || !complete(m)) {
            if (++missed > runs)
                return 1;
            continue;
        }
        bare.push_back(b);
        main.push_back(m);
    }
    auto med = [](const std::vector<Sample>& v, double Sample::*field) {
        std::vector<double> values;
        for (const Sample& s : v)
            values.push_back(s.*field);
        return median(values);
    };
    std::printf("start-up from process start, median of %d runs each, alternated\n", runs);
    std::printf("                      mapped ms  painted ms   ready ms   peak kB\n");
    std::printf("  bare Qt window      %9.1f  %10.1f  %9.1f  %8.0f\n", med(bare, &Sample::mapped),
                med(bare, &Sample::painted), med(bare, &Sample::ready), med(bare, &Sample::kb));
    std::printf("  Quorvin main window %9.1f  %10.1f  %9.1f  %8.0f\n", med(main, &Sample::mapped),
                med(main, &Sample::painted), med(main, &Sample::ready), med(main, &Sample::kb));
    std::printf("  ratio               %9.2f  %10.2f  %9.2f  %8.2f\n",
                med(main, &Sample::mapped) / med(bare, &Sample::mapped),
                med(main, &Sample::painted) / med(bare, &Sample::painted),
                med(main, &Sample::ready) / med(bare, &Sample::ready),
                med(main, &Sample::kb) / med(bare, &Sample::kb));
    std::printf("(mapped, painted: seen by the X server; ready: the other windows created)\n");
    if (missed)
        std::printf("(%d pairs run again: an event was missed on the busy machine)\n", missed);

    // Where the main window's start goes, in separate processes.
    std::vector<QByteArray> names;
    std::map<QByteArray, std::vector<double>> phases;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(self, {QStringLiteral("--phases"), QStringLiteral("main"), folder.path()});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            return 1;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const int space = line.lastIndexOf(' ');
            if (space <= 0)
                continue;
            const QByteArray name = line.left(space);
            if (!phases.count(name))
                names.push_back(name);
            phases[name].push_back(line.mid(space + 1).toDouble());
        }
    }
    std::printf("\npieces of the start, each the first of its kind, median of %d\n", runs);
    for (const QByteArray& name : names)
        std::printf("  %-38s %7.2f ms\n", name.constData(), median(phases[name]));
    return 0;
}
