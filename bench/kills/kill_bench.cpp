// Kills `quorvin-cli build` and `quorvin-cli restore --force` at random moments on a 100-row
// configuration that alternates between two versions, runs the next command that reads the
// pair (`inspect` on the banks, `check` on the restored files), and counts what the disk held
// before and after it: a mixed pair (one file of each version), an unfinished replacement (the
// journal), hidden leftovers. Exit 1 when a mixed pair or a stray file survives the next command.
// Run: build/bin/bench_kills [kills-per-command]   (default 200)
#include "hart/HartVariableFile.h"
#include "pargen/ParGenFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString cli;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Version 0 or 1 of a full configuration: 100 enabled command rows with 250 parameter bytes.
bool writeConfiguration(const QString& folder, int version) {
    ParGenFile parGen;
    parGen.setFlag(ParGenFile::PROFINET_EN_GAT, version == 1);
    parGen.setText(ParGenFile::Web_Pages_User, QStringLiteral("user%1").arg(version));
    HartVariableTable table;
    for (int i = 0; i < HartVariableTable::RowCount; ++i) {
        QByteArray params(250, '\0');
        for (int b = 0; b < params.size(); ++b)
            params[b] = char((i * 31 + b * 7 + version) & 0xFF);
        HartVariableRow& row = table.row(i + 1);
        row.enable = true;
        row.deviceAddress =
            QStringLiteral("0x%1").arg(0x1A2B000000ull + i, 10, 16, QLatin1Char('0'));
        row.preambleCount = QStringLiteral("5");
        row.type = HartVariableTable::commandType();
        row.number = QString::number(i);
        row.params = QString::fromLatin1(params.toHex().toUpper());
        row.position = QString::number(i * 14);
        row.operation = QStringLiteral("None");
        row.timeOut = QStringLiteral("1000");
        row.mnemonic = QStringLiteral("Command %1.%2").arg(i).arg(version);
    }
    QDir().mkpath(folder);
    return parGen.save(folder + QStringLiteral("/ParGen.xml")) &&
           HartVariableFile::save(folder + QStringLiteral("/HART_Variables.xml"), table);
}

int run(const QStringList& args) {
    QProcess p;
    p.start(cli, args);
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

double medianMs(const QStringList& args) {
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        run(args);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Starts the command and kills it after delayUs; true when the kill found it running.
bool killAfter(const QStringList& args, qint64 delayUs) {
    QProcess p;
    p.start(cli, args);
    p.waitForStarted(-1);
    QThread::usleep(quint64(delayUs));
    p.kill();
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::CrashExit;
}

// The files of a pair in one folder, each of two known versions.
struct Pair {
    QString folder;
    QString names[2];
    QByteArray versions[2][2]; // [version][file]
    QStringList allowed;       // what else may stand in the folder

    // 0 or 1 when both files are of that version, -1 for a mixed or unknown pair.
    int version() const {
        const QByteArray a = readAll(folder + QLatin1Char('/') + names[0]);
        const QByteArray b = readAll(folder + QLatin1Char('/') + names[1]);
        for (int v = 0; v < 2; ++v) {
            if (a == versions[v][0] && b == versions[v][1])
                return v;
        }
        return -1;
    }
    QStringList strays() const {
        QStringList found;
        for (const QString& name :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name != names[0] && name != names[1] && !allowed.contains(name))
                found << name;
        }
        return found;
    }
};

struct Tally {
    int kills = 0, finishedFirst = 0, pending = 0, mixedBefore = 0, straysBefore = 0;
    int mixedAfter = 0, straysAfter = 0, newAfter = 0;
};

// Until kills runs are killed: runs command (the version alternates), kills it at a random
// moment, runs next; tallies the pair before and after next, for every run.
template <typename Command, typename Next>
Tally killLoop(int kills, double medianMsOfCommand, const Pair& pair, Command command, Next next) {
    Tally t;
    auto* random = QRandomGenerator::global();
    const qint64 span = qint64(medianMsOfCommand * 1100); // microseconds, a little beyond the end
    for (int trial = 0; t.kills < kills; ++trial) {
        const int version = trial % 2;
        const int before = pair.version();
        if (killAfter(command(version), random->bounded(span)))
            ++t.kills;
        else
            ++t.finishedFirst;
        const QStringList leftBehind = pair.strays();
        if (leftBehind.contains(QStringLiteral(".pair-journal")))
            ++t.pending;
        if (pair.version() < 0)
            ++t.mixedBefore;
        if (!leftBehind.isEmpty())
            ++t.straysBefore;
        run(next());
        const int after = pair.version();
        if (after < 0)
            ++t.mixedAfter;
        else if (after == version && before != version)
            ++t.newAfter;
        const QStringList stray = pair.strays();
        if (!stray.isEmpty()) {
            ++t.straysAfter;
            std::printf("    trial %d leaves %s\n", trial,
                        qPrintable(stray.join(QLatin1Char(' '))));
        }
    }
    return t;
}

void print(const char* what, double ms, const Tally& t) {
    std::printf("%s (median %.1f ms a run): %d runs killed, %d more ended before their kill\n",
                what, ms, t.kills, t.finishedFirst);
    std::printf("  right after the kill: %d with a replacement under way (journal), %d mixed "
                "pairs on disk, %d with hidden files\n",
                t.pending, t.mixedBefore, t.straysBefore);
    std::printf("  after the next command: %d mixed pairs, %d with stray files, %d turned new\n",
                t.mixedAfter, t.straysAfter, t.newAfter);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int kills = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    cli = QCoreApplication::applicationDirPath() + QStringLiteral("/quorvin-cli");
    QTemporaryDir dir;
    const QString source[2] = {dir.filePath(QStringLiteral("a")),
                               dir.filePath(QStringLiteral("b"))};
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString restored = dir.filePath(QStringLiteral("restored"));
    for (int v = 0; v < 2; ++v) {
        if (!writeConfiguration(source[v], v) || run({QStringLiteral("build"), source[v]}) != 0) {
            std::fprintf(stderr, "cannot build %s\n", qPrintable(source[v]));
            return 2;
        }
    }

    Pair banks{work + QStringLiteral("/bin"),
               {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")},
               {},
               {}};
    Pair files{restored,
               {QStringLiteral("ParGen.xml"), QStringLiteral("HART_Variables.xml")},
               {},
               {QStringLiteral("bin")}};
    QByteArray xml[2][2];
    for (int v = 0; v < 2; ++v) {
        for (int f = 0; f < 2; ++f) {
            banks.versions[v][f] = readAll(source[v] + QStringLiteral("/bin/") + banks.names[f]);
            xml[v][f] = readAll(source[v] + QLatin1Char('/') + files.names[f]);
        }
        // What restore writes for each version.
        const QString back = dir.filePath(QStringLiteral("back%1").arg(v));
        run({QStringLiteral("restore"), source[v] + QStringLiteral("/bin"), back});
        for (int f = 0; f < 2; ++f)
            files.versions[v][f] = readAll(back + QLatin1Char('/') + files.names[f]);
    }
    QDir().mkpath(work);
    for (int f = 0; f < 2; ++f)
        writeAll(work + QLatin1Char('/') + files.names[f], xml[1][f]);
    run({QStringLiteral("build"), work});
    run({QStringLiteral("restore"), source[1] + QStringLiteral("/bin"), restored});
    if (banks.version() != 1 || files.version() != 1) {
        std::fprintf(stderr, "the starting pairs are not whole\n");
        return 2;
    }

    const double buildMs = medianMs({QStringLiteral("build"), work});
    const Tally built = killLoop(
        kills, buildMs, banks,
        [&](int v) {
            for (int f = 0; f < 2; ++f)
                writeAll(work + QLatin1Char('/') + files.names[f], xml[v][f]);
            return QStringList{QStringLiteral("build"), work};
        },
        [&] {
            return QStringList{QStringLiteral("inspect"), work};
        });
    print("build, then inspect", buildMs, built);

    const double restoreMs = medianMs({QStringLiteral("restore"), QStringLiteral("--force"),
                                       source[1] + QStringLiteral("/bin"), restored});
    const Tally back = killLoop(
        kills, restoreMs, files,
        [&](int v) {
            return QStringList{QStringLiteral("restore"), QStringLiteral("--force"),
                               source[v] + QStringLiteral("/bin"), restored};
        },
        [&] {
            return QStringList{QStringLiteral("check"), restored};
        });
    print("restore --force, then check", restoreMs, back);

    const bool whole =
        built.mixedAfter + built.straysAfter + back.mixedAfter + back.straysAfter == 0;
    std::printf("%s\n", whole ? "every pair whole, no stray file" : "FAILED");
    return whole ? 0 : 1;
}
