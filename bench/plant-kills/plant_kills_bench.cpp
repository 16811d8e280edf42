// `quorvin-cli plant` against kills and against a second run on the same folder.
//
// Kill loop: starts from an empty PROJECTS folder (every configuration created) or from one
// that another inventory made (every configuration updated), runs plant and kills it at a
// random moment, one to three times in a row, then lets a last run finish; the whole tree must
// then be byte for byte what an uninterrupted run makes from the same start: the same files,
// folders and bytes, no temporary file, backup or journal left.
//
// Together: from the configurations inventory A made, starts plant with inventory B, then with
// A a random moment later while B still runs; afterwards every configuration's banks must be
// what `quorvin-cli build` makes of its two files.
//
// Exit 1 on any mismatch. QUORVIN_CLI=PROGRAM runs another quorvin-cli.
// Run: build/bench-bin/bench_plant_kills [kills] [rounds-together]   (default 150 and 30)
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The program under test; QUORVIN_CLI names another build of it (an older one, to compare).
const QString Cli =
    qEnvironmentVariable("QUORVIN_CLI", QStringLiteral(QUORVIN_BIN_DIR "/quorvin-cli"));
// Configurations in the kill loop, and in the runs together (more rows, more moments at which
// one run can find another half-way through a configuration).
constexpr int Rows = 8;
constexpr int RowsTogether = 30;

bool writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray hartTable(int seed) {
    QByteArray csv = "Enable,Device Address,Preamble Count,Type,Var/Cmd Number,Params,Position,"
                     "Swap,Conv Int,Operations,TimeOut,Mnemonic\r\n";
    for (int r = 0; r < 100; ++r)
        csv +=
            QStringLiteral("Y,0x%1,5,Command,%2,%3,%4,N,N,None,1000,Rule %5.%6\r\n")
                .arg(0x1A00000000ull + quint64(seed) * 256 + quint64(r), 10, 16, QLatin1Char('0'))
                .arg(r)
                .arg(QStringLiteral("0A0B0C0D0E0F1011").repeated(4))
                .arg(r * 14)
                .arg(seed)
                .arg(r)
                .toUtf8();
    return csv;
}

// Inventory version v: every row names a HART table, or (withoutTables) every other row, the
// others keeping theirs (a new configuration gets an empty one); addresses differ between the
// versions, and version 1 lists the rows the other way round, so that two runs together meet
// in the middle.
QByteArray inventory(int v, int rows, bool withoutTables) {
    QByteArray csv = "Name,Station Name,IP Address,Subnet Mask,Gateway,HART Table\r\n";
    for (int n = 1; n <= rows; ++n) {
        const int i = v == 0 ? n : rows + 1 - n;
        csv +=
            QStringLiteral("Unit %1,unit-%1,10.%2.0.%1,255.255.0.0,%3,%4\r\n")
                .arg(i)
                .arg(v + 1)
                .arg(v == 0 ? QStringLiteral("10.1.0.254") : QString())
                .arg(i % 2 || !withoutTables ? QStringLiteral("tables/t%1.csv").arg(v) : QString())
                .toUtf8();
    }
    return csv;
}

struct Run {
    int exitCode = -1;
    QByteArray err;
};

Run plant(const QString& projects, const QString& inventoryFile) {
    QProcess p;
    p.start(Cli, {QStringLiteral("plant"), projects, inventoryFile});
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

// Starts plant and kills it after delayUs; true when the kill found it running.
bool killedPlant(const QString& projects, const QString& inventoryFile, qint64 delayUs) {
    QProcess p;
    p.start(Cli, {QStringLiteral("plant"), projects, inventoryFile});
    p.waitForStarted(-1);
    QThread::usleep(quint64(delayUs));
    p.kill();
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::CrashExit;
}

// Everything below root: each file's bytes, "/" for a folder, "?" for anything else.
QMap<QString, QByteArray> tree(const QString& root) {
    QMap<QString, QByteArray> all;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        all.insert(base.relativeFilePath(path), info.isDir()    ? QByteArray("/")
                                                : info.isFile() ? readAll(path)
                                                                : QByteArray("?"));
    }
    return all;
}

// The tree as a start: PROJECTS emptied, then given the files of start.
bool reset(const QString& projects, const QMap<QString, QByteArray>& start) {
    if (!QDir(projects).removeRecursively() || !QDir().mkpath(projects))
        return false;
    for (auto it = start.cbegin(); it != start.cend(); ++it) {
        const QString path = projects + QLatin1Char('/') + it.key();
        if (it.value() == "/" ? !QDir().mkpath(path) : !writeAll(path, it.value()))
            return false;
    }
    return true;
}

// What differs between two trees, by path.
QStringList differences(const QMap<QString, QByteArray>& got,
                        const QMap<QString, QByteArray>& want) {
    QStringList names;
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        if (!want.contains(it.key()))
            names << QStringLiteral("+") + it.key();
        else if (want.value(it.key()) != it.value())
            names << QStringLiteral("~") + it.key();
    }
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        if (!got.contains(it.key()))
            names << QStringLiteral("-") + it.key();
    }
    return names;
}

// The configurations whose banks are not what build makes of their two files.
QStringList banksNotOfTheirFiles(const QString& projects, const QString& scratch) {
    QDir(scratch).removeRecursively();
    QStringList folders;
    const QStringList names = QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString copy = scratch + QLatin1Char('/') + name;
        QDir().mkpath(copy);
        for (const char* file : {"/ParGen.xml", "/HART_Variables.xml"}) {
            const QString from = projects + QLatin1Char('/') + name + QLatin1String(file);
            if (QFileInfo::exists(from))
                writeAll(copy + QLatin1String(file), readAll(from));
        }
        folders << copy;
    }
    QProcess build;
    build.start(Cli, QStringList{QStringLiteral("build")} + folders);
    build.waitForFinished(-1);
    QStringList wrong;
    for (const QString& name : names) {
        for (const char* bank : {"/bin/bank1.bin", "/bin/bank2.bin"}) {
            const QByteArray there = readAll(projects + QLatin1Char('/') + name + bank);
            if (there.isEmpty() || there != readAll(scratch + QLatin1Char('/') + name + bank)) {
                wrong << name;
                break;
            }
        }
    }
    return wrong;
}

double medianMs(const QString& projects, const QMap<QString, QByteArray>& start,
                const QString& inventoryFile) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        reset(projects, start);
        QElapsedTimer t;
        t.start();
        plant(projects, inventoryFile);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int kills = argc > 1 ? std::max(1, atoi(argv[1])) : 150;
    const int rounds = argc > 2 ? std::max(0, atoi(argv[2])) : 30;
    auto* random = QRandomGenerator::global();
    QTemporaryDir dir;
    const QString projects = dir.filePath(QStringLiteral("PROJECTS"));
    const QString scratch = dir.filePath(QStringLiteral("scratch"));
    QString inventories[2];
    QString together[2];
    for (int v = 0; v < 2; ++v) {
        inventories[v] = dir.filePath(QStringLiteral("inventory%1.csv").arg(v));
        together[v] = dir.filePath(QStringLiteral("together%1.csv").arg(v));
        if (!writeAll(dir.filePath(QStringLiteral("tables/t%1.csv").arg(v)), hartTable(v)) ||
            !writeAll(inventories[v], inventory(v, Rows, true)) ||
            !writeAll(together[v], inventory(v, RowsTogether, false))) {
            std::fprintf(stderr, "cannot write the inventories\n");
            return 2;
        }
    }

    // The two starts and what an uninterrupted run of inventory 0 makes of each.
    QMap<QString, QByteArray> starts[2];
    QMap<QString, QByteArray> expected[2];
    reset(projects, {});
    if (const Run first = plant(projects, inventories[1]); first.exitCode != 0) {
        std::fprintf(stderr, "plant fails without a kill: %s\n", first.err.constData());
        return 2;
    }
    starts[1] = tree(projects);
    for (int s = 0; s < 2; ++s) {
        reset(projects, starts[s]);
        if (const Run first = plant(projects, inventories[0]); first.exitCode != 0) {
            std::fprintf(stderr, "plant fails without a kill: %s\n", first.err.constData());
            return 2;
        }
        expected[s] = tree(projects);
    }
    const double ms[2] = {medianMs(projects, starts[0], inventories[0]),
                          medianMs(projects, starts[1], inventories[0])};

    int killed = 0, finishedFirst = 0, trials = 0, mismatches = 0, failedReruns = 0;
    for (; killed < kills; ++trials) {
        const int s = trials % 2;
        reset(projects, starts[s]);
        const int inARow = int(random->bounded(1, 4));
        for (int k = 0; k < inARow; ++k) {
            const qint64 span = qint64(ms[s] * 1100); // microseconds, a little beyond the end
            if (killedPlant(projects, inventories[0], random->bounded(span)))
                ++killed;
            else
                ++finishedFirst;
        }
        const Run rerun = plant(projects, inventories[0]);
        if (rerun.exitCode != 0) {
            ++failedReruns;
            std::printf("  trial %d: the rerun failed: %s\n", trials, rerun.err.constData());
        }
        const QStringList wrong = differences(tree(projects), expected[s]);
        if (!wrong.isEmpty()) {
            ++mismatches;
            std::printf("  trial %d (%s): %s\n", trials, s ? "update" : "create",
                        qPrintable(wrong.join(QLatin1Char(' '))));
        }
    }
    std::printf("kill loop: %d configurations, median run %.0f ms creating, %.0f ms updating\n",
                Rows, ms[0], ms[1]);
    std::printf("  %d trials, %d runs killed, %d ended before their kill; after the rerun: %d "
                "trees unlike an uninterrupted run, %d reruns failed\n",
                trials, killed, finishedFirst, mismatches, failedReruns);

    // Two runs together, from the configurations inventory 0 made.
    reset(projects, {});
    if (const Run first = plant(projects, together[0]); first.exitCode != 0) {
        std::fprintf(stderr, "plant fails alone: %s\n", first.err.constData());
        return 2;
    }
    const QMap<QString, QByteArray> made = tree(projects);
    const double togetherMs = medianMs(projects, made, together[1]);
    int overlapped = 0, wrongRounds = 0, failedRuns = 0;
    for (int round = 0; round < rounds; ++round) {
        reset(projects, made);
        QProcess runs[2];
        runs[1].start(Cli, {QStringLiteral("plant"), projects, together[1]});
        runs[1].waitForStarted(-1);
        QThread::msleep(quint64(random->bounded(qMax(1, int(togetherMs * 0.8)))));
        runs[0].start(Cli, {QStringLiteral("plant"), projects, together[0]});
        runs[0].waitForStarted(-1);
        if (runs[1].state() == QProcess::Running)
            ++overlapped;
        for (QProcess& run : runs) {
            run.waitForFinished(-1);
            if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
                ++failedRuns;
                std::printf("  round %d: a run failed: %s\n", round,
                            run.readAllStandardError().constData());
            }
        }
        const QStringList wrong = banksNotOfTheirFiles(projects, scratch);
        if (!wrong.isEmpty()) {
            ++wrongRounds;
            std::printf("  round %d: banks not of their files: %s\n", round,
                        qPrintable(wrong.join(QStringLiteral(", "))));
        }
    }
    if (rounds > 0)
        std::printf("together: %d configurations, median run %.0f ms; %d rounds (%d with the "
                    "second run started while the first ran), %d with banks not of their "
                    "files, %d runs failed\n",
                    RowsTogether, togetherMs, rounds, overlapped, wrongRounds, failedRuns);

    const bool whole = mismatches + failedReruns + wrongRounds + failedRuns == 0;
    std::printf("%s\n",
                whole ? "every tree as an uninterrupted run, every bank of its files" : "FAILED");
    return whole ? 0 : 1;
}
