#include "cli/CliCommand.h"
#include "common/Constants.h"
#include "common/NumberReader.h"
#include "hart/DeviceRecord.h"
#include "hart/UHART_Thread.h"
#include "texts/ULanguage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

// scan IP [--devices NN] [--port PORT] [--timeout SECONDS]: runs the scan worker against the
// converter at IP; status texts to stderr as they are published, then one line per result row
// (grid columns 2 to 7, TAB-separated) on stdout. The scan machine keeps polling a converter
// that keeps accepting the search, so the command bounds the whole scan by --timeout.
int cmdScan(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption devicesOption(
        QStringLiteral("devices"),
        QStringLiteral("Ask for at most NN devices, 1 to 64 (default 64)."), QStringLiteral("NN"),
        QStringLiteral("64"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The converter's UDP port (default 10000)."),
                                        QStringLiteral("PORT"), QString::number(Quorvin::ScanPort));
    const QCommandLineOption timeoutOption(
        QStringLiteral("timeout"),
        QStringLiteral("Give up when the scan has not finished after SECONDS, 1 to 86400 "
                       "(default 120)."),
        QStringLiteral("SECONDS"), QStringLiteral("120"));
    line.addOption(devicesOption);
    line.addOption(portOption);
    line.addOption(timeoutOption);
    line.addPositional(QStringLiteral("IP"), QStringLiteral("The converter's IPv4 address."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1, 1))
        return rc;
    const QString address = line.positional().at(0);
    const int devices = NumberReader::readInt32(line.value(devicesOption), -1);
    const int port = NumberReader::readInt32(line.value(portOption), -1);
    if (devices < 1 || devices > 64)
        return line.usageError(QStringLiteral("--devices takes 1 to 64"));
    if (port < 1 || port > 65535)
        return line.usageError(QStringLiteral("--port takes 1 to 65535"));
    const int timeout = NumberReader::readInt32(line.value(timeoutOption), -1);
    if (timeout < 1 || timeout > 86400)
        return line.usageError(QStringLiteral("--timeout takes 1 to 86400 seconds"));

    LangTexts texts;
    texts.Set_Default_Texts();
    QEventLoop loop;
    QVector<DeviceRecord::Row> rows;
    THART_Thread::Calls calls;
    calls.showStatus = [&io](const QString& text) {
        io.err << Cli::printable(text) << "\n";
        io.err.flush();
    };
    calls.showResult = [&](int numDevices, const QVector<QByteArray>& records) {
        rows = DeviceRecord::decode(numDevices, records);
        loop.exit(Cli::Ok);
    };
    calls.showFailure = [&loop] { loop.exit(Cli::Failed); };
    bool timedOut = false;
    QTimer::singleShot(timeout * 1000, &loop, [&loop, &timedOut] {
        timedOut = true;
        loop.exit(Cli::Failed);
    });

    auto* worker = new THART_Thread(texts, calls, quint16(port));
    worker->HART_Discovery(address, QStringLiteral("%1").arg(devices, 2, 10, QLatin1Char('0')));
    rc = loop.exec();
    THART_Thread::stop(worker);
    if (timedOut) {
        Cli::fail(io,
                  QStringLiteral("scan: the converter at %1 did not finish the scan within %2 s")
                      .arg(address)
                      .arg(timeout));
    }

    if (rc == Cli::Ok) {
        for (const DeviceRecord::Row& row : rows) {
            io.out << row.address << '\t' << row.preambles << '\t' << Cli::printable(row.name)
                   << '\t' << row.variable << '\t' << row.classification << '\t' << row.unit
                   << '\n';
        }
    }
    return rc;
}
