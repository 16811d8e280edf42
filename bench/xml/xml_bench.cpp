// Reading a project file in time linear in its size, whatever its shape: a 1 MB file of
// nested elements against a flat 1 MB file of the same element count, measured in the same
// run through the project-file reader (read and parse). Also a 1 MB file of elements nested
// exactly as deep as allowed, read whole, and the 64 MB limit with 300,000 HART rows.
// Run: build/bin/bench_xml [runs]
#include "../BenchCheck.h"
#include "common/ProjectXml.h"
#include "hart/HartVariableFile.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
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

// Median wall time in ms of runs calls.
double median(int runs, const std::function<void()>& work) {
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const int target = 1024 * 1024;

    // "<Par_Gen><a><a>...</a></a></Par_Gen>": 7 bytes per level.
    const int levels = (target - 19) / 7;
    const QByteArray nested = "<Par_Gen>" + QByteArray("<a>").repeated(levels) +
                              QByteArray("</a>").repeated(levels) + "</Par_Gen>";
    // "<Par_Gen><a/><a/>...</Par_Gen>": the same number of elements side by side (<a></a>).
    const QByteArray flat = "<Par_Gen>" + QByteArray("<a></a>").repeated(levels) + "</Par_Gen>";
    // Blocks of 31 levels below the root, as deep as is allowed, repeated to 1 MB.
    const QByteArray block = QByteArray("<a>").repeated(31) + QByteArray("</a>").repeated(31);
    const QByteArray deepest = "<Par_Gen>" + block.repeated(target / block.size()) + "</Par_Gen>";

    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"flat", flat}, {"nested", nested}, {"32 levels", deepest}};
    double flatMs = 0;
    std::printf("%-12s %10s %8s %10s %s\n", "file", "bytes", "result", "median ms", "vs flat");
    for (const auto& f : files) {
        const QString path = dir.filePath(QLatin1String(f.name) + QStringLiteral(".xml"));
        if (!writeFile(path, f.bytes))
            return 1;
        FileOutcome result;
        const double ms = median(runs, [&] {
            QDomDocument doc;
            result = ProjectXml::loadDocument(path, doc);
        });
        if (flatMs == 0)
            flatMs = ms;
        std::printf("%-12s %10lld %8s %10.1f %6.2f\n", f.name, qint64(f.bytes.size()),
                    result ? "read" : "refused", ms, ms / flatMs);
    }

    // The largest HART file the reader accepts in practice: 300,000 rows (about 60 MB).
    QByteArray rows;
    const QByteArray row = "<row Enable=\"Y\" Device_Address=\"0x0000000001\" Preamble_Count=\"5\" "
                           "Var_Cmd_Type=\"Var\" Var_Cmd_Number=\"246\" Cmd_Params=\"\" "
                           "Position=\"0\" Swap=\"N\" ConvInt=\"N\" Var_Operation=\"None\" "
                           "TimeOut=\"100\" Mnemonic=\"var row\"/>";
    rows = "<HART><HART_Variables>" + row.repeated(300000) + "</HART_Variables></HART>";
    const QString hartPath = dir.filePath(QStringLiteral("HART_Variables.xml"));
    if (!writeFile(hartPath, rows))
        return 1;
    int ignored = 0;
    const double hartMs = median(std::min(runs, 3), [&] {
        HartVariableTable table;
        mustSucceed(HartVariableFile::load(hartPath, table, &ignored));
    });
    std::printf("HART file of %lld bytes, 300000 rows: %.0f ms (%d rows beyond 100 reported)\n",
                qint64(rows.size()), hartMs, ignored);
    return 0;
}
