#include "cli/CliCommand.h"
#include "common/Constants.h"
#include "common/NumberReader.h"
#include "common/UComon.h"
#include "hart/DeviceRecord.h"
#include "hart/UHART_Thread.h"
#include "texts/ULanguage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>
#include <QTimer>
#include <vector>

namespace {

// One converter of a scan command: its worker and what its scan brought. The prefixes mark
// its lines when several converters are scanned at once ("192.168.2.205: ", "192.168.2.205\t").
struct Converter {
    enum State { Running, Succeeded, Failed, TimedOut };

    QString address;
    QString statusPrefix;
    QString rowPrefix;
    THART_Thread* worker = nullptr;
    QVector<DeviceRecord::Row> rows;
    State state = Running;
};

// The owner's part of the stop for every worker at once: one grace period for all of them.
void stopAll(std::vector<Converter>& converters) {
    for (Converter& c : converters) {
        if (c.worker)
            c.worker->FExit = true;
    }
    QThread::msleep(50);
    for (Converter& c : converters) {
        delete c.worker;
        c.worker = nullptr;
    }
}

} // namespace

// scan IP [IP...] [--devices NN] [--port PORT] [--timeout SECONDS]: runs one scan worker per
// converter, all at once; status texts to stderr as they are published, then one line per
// result row (grid columns 2 to 7, TAB-separated) on stdout, converter after converter in the
// order given. With several converters every line starts with the converter's address. The
// scan machine keeps polling a converter that keeps accepting the search, so the command
// bounds the whole scan by --timeout.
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
    line.addPositional(QStringLiteral("IP"),
                       QStringLiteral("The converter's IPv4 address; several are scanned at once, "
                                      "each line of the output starting with the address."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 1))
        return rc;
    const QStringList addresses = line.positional();
    const int devices = NumberReader::readInt32(line.value(devicesOption), -1);
    const int port = NumberReader::readInt32(line.value(portOption), -1);
    if (devices < 1 || devices > 64)
        return line.usageError(QStringLiteral("--devices takes 1 to 64"));
    if (port < 1 || port > 65535)
        return line.usageError(QStringLiteral("--port takes 1 to 65535"));
    const int timeout = NumberReader::readInt32(line.value(timeoutOption), -1);
    if (timeout < 1 || timeout > 86400)
        return line.usageError(QStringLiteral("--timeout takes 1 to 86400 seconds"));
    // Every address is checked before any converter is asked: one that is no address, or one
    // given twice (also written otherwise: "10.0.0.01"), is wrong usage.
    QSet<quint32> seen;
    for (const QString& address : addresses) {
        const std::optional<quint32> host = UComon::ipv4Address(address);
        if (!host)
            return line.usageError(Cli::notAnAddress(address));
        if (seen.contains(*host))
            return line.usageError(QStringLiteral("%1 is given twice").arg(address));
        seen.insert(*host);
    }
    const bool several = addresses.size() > 1;

    LangTexts texts;
    texts.Set_Default_Texts();
    QEventLoop loop;
    std::vector<Converter> converters(size_t(addresses.size()));
    int running = int(converters.size());
    size_t printed = 0;
    // Prints the rows of the converters that are done, as far as the order given allows.
    auto printDone = [&] {
        while (printed < converters.size() && converters[printed].state != Converter::Running) {
            const Converter& c = converters[printed++];
            for (const DeviceRecord::Row& row : c.rows) {
                io.out << c.rowPrefix << row.address << '\t' << row.preambles << '\t'
                       << Cli::printable(row.name) << '\t' << row.variable << '\t'
                       << row.classification << '\t' << row.unit << '\n';
            }
        }
        io.out.flush();
    };
    auto finish = [&](Converter& c, Converter::State state) {
        c.state = state;
        printDone();
        if (--running == 0)
            loop.exit();
    };

    const QString numDevs = QStringLiteral("%1").arg(devices, 2, 10, QLatin1Char('0'));
    for (size_t i = 0; i < converters.size(); ++i) {
        Converter& c = converters[i];
        c.address = addresses.at(int(i));
        if (several) {
            c.statusPrefix = Cli::printable(c.address) + QStringLiteral(": ");
            c.rowPrefix = Cli::printable(c.address) + QLatin1Char('\t');
        }
        THART_Thread::Calls calls;
        calls.showStatus = [&io, &c](const QString& text) {
            io.err << c.statusPrefix << Cli::printable(text) << "\n";
            io.err.flush();
        };
        calls.showResult = [&c, &finish](int numDevices, const QVector<QByteArray>& records) {
            c.rows = DeviceRecord::decode(numDevices, records);
            finish(c, Converter::Succeeded);
        };
        calls.showFailure = [&c, &finish] { finish(c, Converter::Failed); };
        c.worker = new THART_Thread(texts, calls, quint16(port));
    }
    for (Converter& c : converters)
        c.worker->HART_Discovery(c.address, numDevs);
    QTimer::singleShot(timeout * 1000, &loop, [&loop] { loop.exit(); });
    if (running > 0)
        loop.exec();
    stopAll(converters);

    for (Converter& c : converters) {
        if (c.state == Converter::Running) {
            c.state = Converter::TimedOut;
            Cli::fail(io, QStringLiteral("scan: the converter at %1 did not finish the scan "
                                         "within %2 s")
                              .arg(c.address)
                              .arg(timeout));
        }
        if (c.state != Converter::Succeeded)
            rc = Cli::Failed;
    }
    printDone();
    return rc;
}
