// Time and peak memory of `quorvin-cli plant` on a 200-row inventory whose rows each name a
// 100-row HART table: the run that creates every configuration, and a second run that finds
// nothing to change. The baseline, in the same run, is one `quorvin-cli build` of the same 200
// configurations. With a third argument "report", also `quorvin-cli plant-report` of them, as
// PDF (seven pages a configuration, some 1400 in all) and as HTML.
// Run: build/bench-bin/bench_plant [runs] [rows] [report]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Result of one child run: wall time from before fork to after wait4, the child's own peak
// resident size from rusage (kB on Linux), and its exit code, or -1 when it did not exit normally,
// such as when a signal killed it.
struct Run {
    double ms = 0;
    long peakKb = 0;
    int exitCode = -1;
};

// Runs the program to its end with its output thrown away; wait4 gives its own peak memory.
Run run(const QStringList& args) {
    // The byte arrays in words own the argument text and argv only points into them, so words is
    // filled completely before any pointer is taken and must stay alive until execv.
    std::vector<QByteArray> words;
    words.push_back(QByteArrayLiteral(QUORVIN_BIN_DIR "/quorvin-cli"));
    for (const QString& a : args)
        words.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    // execv needs argv to end with a null pointer; argv[0] is the program path itself.
    argv.push_back(nullptr);
    // The clock starts before fork, so the time includes forking, exec and the program's own
    // start-up.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only stdout is sent to /dev/null; stderr still reaches the terminal.
        FILE* null = std::fopen("/dev/null", "w");
        dup2(fileno(null), 1);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the parent's copied destructors and atexit
        // handlers, and the parent sees exit code 127.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 on this pid reports the usage of this one child, so each Run gets its own peak rather
    // than a total over all children so far.
    wait4(pid, &status, 0, &usage);
    Run r;
    r.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.peakKb = usage.ru_maxrss;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Each of the 100 rows gets 32 parameter bytes as 64 hex digits taken from seed and row, so every
// table differs: seed 0, row 0 gives 00 01 … 1F. The address is 0x1A00000000 + seed*256 + row as
// 10 hex digits, so seed 1, row 2 gives 1a00000102. Position is row*14.
QByteArray hartTable(int seed) {
    QByteArray csv = "Enable,Device Address,Preamble Count,Type,Var/Cmd Number,Params,Position,"
                     "Swap,Conv Int,Operations,TimeOut,Mnemonic\r\n";
    for (int r = 0; r < 100; ++r) {
        QByteArray params;
        for (int b = 0; b < 32; ++b)
            params += QByteArray::number((seed * 7 + r * 13 + b) & 0xFF, 16).rightJustified(2, '0');
        csv += QStringLiteral("Y,0x%1,5,Command,%2,%3,%4,Y,N,None,1000,Plant %5 rule %6\r\n")
                   .arg(0x1A00000000ull + quint64(seed) * 256 + r, 10, 16, QLatin1Char('0'))
                   .arg(r)
                   .arg(QString::fromLatin1(params.toUpper()))
                   .arg(r * 14)
                   .arg(seed)
                   .arg(r)
                   .toUtf8();
    }
    return csv;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// runs is taken by value, so sorting leaves the caller's vector alone. The median is the element
// at size/2: index 1 of 3 runs, or the upper of the two middle ones for an even count. Peak memory
// is the highest over all runs, while the exit code shown is the median run's.
void print(const char* what, std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    const Run& median = runs.at(runs.size() / 2);
    long peak = 0;
    for (const Run& r : runs)
        peak = std::max(peak, r.peakKb);
    std::printf("%-44s %9.1f ms  %8ld kB  (exit %d)\n", what, median.ms, peak, median.exitCode);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Clamped to at least 1, so a non-numeric argument, which atoi reads as 0, gives one run; the
    // default is 3.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int rows = argc > 2 ? std::max(1, atoi(argv[2])) : 200;
    // The reports are timed only when the third argument is exactly "report".
    const bool report = argc > 3 && QByteArray(argv[3]) == "report";
    // Everything written below lives in this folder, which is removed when dir is destroyed at the
    // end of main.
    QTemporaryDir dir;
    const QString tables = dir.filePath(QStringLiteral("tables"));
    QDir().mkpath(tables);
    QByteArray inventory = "Name,Station Name,IP Address,Subnet Mask,Gateway,HART Table\r\n";
    QStringList folders;
    for (int i = 0; i < rows; ++i) {
        // Zero-padded to three digits: i = 0 gives "Converter 001".
        const QString name = QStringLiteral("Converter %1").arg(i + 1, 3, 10, QLatin1Char('0'));
        write(tables + QStringLiteral("/t%1.csv").arg(i), hartTable(i));
        inventory += QStringLiteral("%1,conv-%2,10.1.%3.%4,255.255.0.0,10.1.0.1,tables/t%5.csv\r\n")
                         .arg(name)
                         .arg(i + 1)
                         .arg(i / 250)
                         .arg(i % 250 + 2)
                         .arg(i)
                         .toUtf8();
        // One path per inventory row, in row order; these are the folders the build baseline is
        // handed.
        folders << dir.filePath(QStringLiteral("PROJECTS/") + name);
    }
    const QString inventoryFile = dir.filePath(QStringLiteral("inventory.csv"));
    write(inventoryFile, inventory);

    std::vector<Run> create, unchanged, build, plantReport, plantHtml;
    for (int i = 0; i < runs; ++i) {
        // Each round empties PROJECTS, so the first plant call creates everything. The second call
        // runs over what the first left, and build and the reports then see the same folder.
        QDir(dir.filePath(QStringLiteral("PROJECTS"))).removeRecursively();
        QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS")));
        const QStringList plant{QStringLiteral("plant"), dir.filePath(QStringLiteral("PROJECTS")),
                                inventoryFile};
        create.push_back(run(plant));
        unchanged.push_back(run(plant));
        // A single build call receives every folder.
        build.push_back(run(QStringList{QStringLiteral("build")} + folders));
        // The PDF and HTML calls differ only in the output file's name.
        if (report)
            plantReport.push_back(
                run({QStringLiteral("plant-report"), dir.filePath(QStringLiteral("PROJECTS")),
                     dir.filePath(QStringLiteral("plant.pdf"))}));
        if (report)
            plantHtml.push_back(
                run({QStringLiteral("plant-report"), dir.filePath(QStringLiteral("PROJECTS")),
                     dir.filePath(QStringLiteral("plant.html"))}));
    }
    std::printf("%d configurations, 100 HART rows each; median of %d runs, peak memory\n", rows,
                runs);
    print("baseline: build of all, one call", build);
    print("plant, creating everything", create);
    print("plant, nothing to change", unchanged);
    if (report) {
        print("plant-report (PDF)", plantReport);
        print("plant-report (HTML)", plantHtml);
    }
    return 0;
}
