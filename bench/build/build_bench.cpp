// Time of `quorvin-cli build` on a full configuration (100 enabled rows, 250 parameter bytes
// each) against reading the same two XML files alone, measured in the same run: as whole
// processes (start-up included), in-process with the banks saved, and in-process compiling
// alone (saving is two atomic, synced file replacements). Then 20 such configurations built by
// one `quorvin-cli build` call against 20 calls one after the other.
// Run: build/bin/bench_build [runs]
#include "common/ProjectXml.h"
#include "hart/HartVariableFile.h"
#include "image/USaveBincc.h"
#include "pargen/ParGenFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A full configuration: the editor's defaults with every value set, and 100 enabled command
// rows with 250 parameter bytes each.
bool writeConfiguration(const QString& folder) {
    ParGenFile parGen;
    parGen.setRetryLimitIndex(1);
    parGen.setFlag(ParGenFile::PROFINET_EN_GAT, true);
    parGen.setFlag(ParGenFile::PROFINET_ENABLE_DIAGNOSTIC, true);
    parGen.setText(ParGenFile::PROFINET_DIAGNOSTIC_ADDRESS, QStringLiteral("100"));
    parGen.setText(ParGenFile::Web_Pages_User, QStringLiteral("admin"));
    parGen.setText(ParGenFile::Web_Pages_Password, QStringLiteral("password"));

    HartVariableTable table;
    // The loop index runs from 0 while rows are addressed as i + 1, so table.row takes numbers
    // from 1 to RowCount here.
    for (int i = 0; i < HartVariableTable::RowCount; ++i) {
        QByteArray params(250, '\0');
        for (int b = 0; b < params.size(); ++b)
            params[b] = char((i * 31 + b * 7) & 0xFF);
        HartVariableRow& row = table.row(i + 1);
        row.enable = true;
        // The address is 0x1A2B000000 plus the index, written as ten zero-padded hex digits. For
        // example, index 5 gives "0x1a2b000005".
        row.deviceAddress =
            QStringLiteral("0x%1").arg(0x1A2B000000ull + i, 10, 16, QLatin1Char('0'));
        row.preambleCount = QStringLiteral("5");
        row.type = HartVariableTable::commandType();
        row.number = QString::number(i);
        // The 250 bytes become 500 uppercase hex characters.
        row.params = QString::fromLatin1(params.toHex().toUpper());
        row.position = QString::number(i * 14);
        row.swap = true;
        row.convInt = false;
        row.operation = QStringLiteral("None");
        row.timeOut = QStringLiteral("1000");
        row.mnemonic = QStringLiteral("Command ") + QString::number(i);
    }
    // Because of the short-circuit, a failed ParGen.xml save leaves HART_Variables.xml unwritten
    // and returns false.
    return parGen.save(folder + QStringLiteral("/ParGen.xml")) &&
           HartVariableFile::save(folder + QStringLiteral("/HART_Variables.xml"), table);
}

// Reads and parses the two files, as the build does before it compiles anything.
bool readBoth(const QString& folder) {
    // Both documents are thrown away, so only the read and parse are timed, and only their success
    // is returned.
    QDomDocument a, b;
    return ProjectXml::loadDocument(folder + QStringLiteral("/ParGen.xml"), a) &&
           ProjectXml::loadDocument(folder + QStringLiteral("/HART_Variables.xml"), b);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // The vector is taken by value, so sorting leaves the caller's order alone. With an even count
    // this picks the upper middle: four values give v[2]. An empty vector gives 0.
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeMs(const std::function<bool()>& work) {
    QElapsedTimer clock;
    clock.start();
    // A failed run returns -1 instead of a time. The callers treat any negative value as a failed
    // run and stop.
    if (!work())
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

bool runProcess(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // The wait is 60 seconds at most. A timeout, a crash or a nonzero exit code all count as a
    // failure.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // In child mode the bench runs itself with --read, so the read-only baseline also pays for
    // process start-up, just like the quorvin-cli build process it is compared with.
    if (argc == 3 && QByteArray(argv[1]) == "--read") {
        QCoreApplication app(argc, argv);
        return readBoth(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    // A missing or non-numeric count gives toInt 0, which becomes 1. With no argument, 15 runs are
    // made.
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    const QString self = QCoreApplication::applicationFilePath();
    // quorvin-cli must stand in the same folder as this binary.
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/quorvin-cli");
    QTemporaryDir dir;
    const QString folder = dir.path();
    if (!writeConfiguration(folder)) {
        std::fprintf(stderr, "cannot write the configuration\n");
        return 1;
    }

    std::vector<double> cliMs, readProcMs, buildMs, compileMs, readMs;
    // One image is reused by both in-process measures, and each run recompiles the same two files.
    ConfigurationImage image;
    for (int i = 0; i < runs; ++i) {
        // Alternate the measures so drift of the machine touches all alike.
        cliMs.push_back(timeMs([&] { return runProcess(cli, {QStringLiteral("build"), folder}); }));
        readProcMs.push_back(timeMs([&] {
            return runProcess(self, {QStringLiteral("--read"), folder});
        }));
        buildMs.push_back(timeMs([&] {
            // The && means saving happens only after a successful compile. The banks go to
            // folder/bin, the same place the quorvin-cli build step of each round writes to.
            return image.Compile_Banks(folder + QStringLiteral("/ParGen.xml"),
                                       folder + QStringLiteral("/HART_Variables.xml")) &&
                   image.writeBanks(folder + QStringLiteral("/bin"));
        }));
        compileMs.push_back(timeMs([&] {
            return image
                .Compile_Banks(folder + QStringLiteral("/ParGen.xml"),
                               folder + QStringLiteral("/HART_Variables.xml"))
                .ok();
        }));
        readMs.push_back(timeMs([&] { return readBoth(folder); }));
        // The five times of a round are checked together, and one failure ends the bench. A -1
        // therefore never reaches a median.
        for (const auto* v : {&cliMs, &readProcMs, &buildMs, &compileMs, &readMs}) {
            if (v->back() < 0) {
                std::fprintf(stderr, "a run failed\n");
                return 1;
            }
        }
    }
    // These sizes are read after the last round, from the files the final build step left behind.
    const qint64 bank2 = QFileInfo(folder + QStringLiteral("/bin/bank2.bin")).size();
    const qint64 xmlBytes = QFileInfo(folder + QStringLiteral("/HART_Variables.xml")).size();
    std::printf("full configuration: 100 rows x 250 parameter bytes, HART_Variables.xml %lld "
                "bytes, bank2.bin %lld bytes; median of %d runs\n",
                xmlBytes, bank2, runs);
    std::printf("  processes:  quorvin-cli build %8.2f ms   read the two files %8.2f ms   "
                "ratio %.2f\n",
                median(cliMs), median(readProcMs), median(cliMs) / median(readProcMs));
    std::printf("  in-process: compile and save  %8.2f ms   read the two files %8.2f ms   "
                "ratio %.2f\n",
                median(buildMs), median(readMs), median(buildMs) / median(readMs));
    std::printf("  in-process: compile alone     %8.2f ms   read the two files %8.2f ms   "
                "ratio %.2f\n",
                median(compileMs), median(readMs), median(compileMs) / median(readMs));

    // Many folders: the same configuration in 20 folders.
    constexpr int Folders = 20;
    QStringList folders;
    for (int f = 0; f < Folders; ++f) {
        // The folders get two-digit names, plant/00 to plant/19, inside the temporary folder, so
        // they are removed with it.
        folders << folder + QStringLiteral("/plant/%1").arg(f, 2, 10, QLatin1Char('0'));
        if (!QDir().mkpath(folders.last()) || !writeConfiguration(folders.last())) {
            std::fprintf(stderr, "cannot write the configurations\n");
            return 1;
        }
    }
    std::vector<double> oneCallMs, singleCallsMs;
    for (int i = 0; i < runs; ++i) {
        oneCallMs.push_back(timeMs(
            [&] { return runProcess(cli, QStringList{QStringLiteral("build")} + folders); }));
        singleCallsMs.push_back(timeMs([&] {
            for (const QString& f : folders) {
                if (!runProcess(cli, {QStringLiteral("build"), f}))
                    return false;
            }
            return true;
        }));
        if (oneCallMs.back() < 0 || singleCallsMs.back() < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
    }
    // The core count is printed next to the ratio because the one-call figure is set against it.
    std::printf("%d full configurations, %d cores: one call %8.2f ms   %d calls %8.2f ms   "
                "ratio %.2f\n",
                Folders, QThread::idealThreadCount(), median(oneCallMs), Folders,
                median(singleCallsMs), median(oneCallMs) / median(singleCallsMs));
    return 0;
}
