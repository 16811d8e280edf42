#include "JobCheck.h"

#include "common/Console.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Ethernet_Update [JOB_FILE]: checks the job (by default Ethernet_Update.xml beside this
// program) and prints what it would load where. Loads nothing. Exit 0 when every operation
// could be loaded, 1 otherwise.
int main(int argc, char* argv[]) {
    Console::useBinaryUtf8();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() > 1) {
        err << "usage: Ethernet_Update [JOB_FILE]\n";
        return 1;
    }
    const QString job = args.isEmpty() ? QCoreApplication::applicationDirPath() +
                                             QStringLiteral("/Ethernet_Update.xml")
                                       : args.first();
    out << "Ethernet_Update (stand-in): job " << QDir::toNativeSeparators(job) << "\n";
    const JobCheck::Report report = JobCheck::checkJob(job);
    for (const QString& line : report.loads)
        out << line << "\n";
    out.flush();
    for (const QString& line : report.errors)
        err << "Ethernet_Update: " << line << "\n";
    err.flush();
    out << (report.ok() ? "job checked: nothing loaded (stand-in)\n" : "job refused\n");
    return report.ok() ? 0 : 1;
}
