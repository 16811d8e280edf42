#include "cli/CliCommand.h"
#include "common/Constants.h"
#include "common/NumberReader.h"
#include "hart/DeviceRecord.h"
#include "hart/UHART_Thread.h"
#include "texts/ULanguage.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

const char ScanUsage[] = "usage: quorvin-cli scan IP [--devices NN] [--port PORT]\n";

// The device name with every character below 32 written as \xNN: "PT\0\0" -> "PT\x00\x00".
QString printableName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        if (c.unicode() < 32)
            out += QStringLiteral("\\x") +
                   QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace

// scan IP [--devices NN] [--port PORT]: runs the scan worker against the converter at IP;
// status texts to stderr as they are published, then one line per result row (grid columns
// 2 to 7, TAB-separated) on stdout.
int cmdScan(const QStringList& args, Cli::Io& io) {
    QString address;
    int devices = 64;
    int port = Quorvin::ScanPort;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--devices") || arg == QLatin1String("--port")) {
            if (i + 1 >= args.size()) {
                io.err << ScanUsage;
                return Cli::Usage;
            }
            const int value = NumberReader::readInt32(args.at(++i), -1);
            const bool isDevices = arg == QLatin1String("--devices");
            if (isDevices ? value < 1 || value > 64 : value < 1 || value > 65535) {
                io.err << "quorvin-cli: "
                       << (isDevices ? "--devices takes 1 to 64" : "--port takes 1 to 65535")
                       << "\n"
                       << ScanUsage;
                return Cli::Usage;
            }
            (isDevices ? devices : port) = value;
        } else if (address.isNull() && !arg.startsWith(QLatin1String("--"))) {
            address = arg;
        } else {
            io.err << ScanUsage;
            return Cli::Usage;
        }
    }
    if (address.isNull()) {
        io.err << ScanUsage;
        return Cli::Usage;
    }

    LangTexts texts;
    texts.Set_Default_Texts();
    QEventLoop loop;
    QVector<DeviceRecord::Row> rows;
    THART_Thread::Calls calls;
    calls.showStatus = [&io](const QString& text) {
        io.err << text << "\n";
        io.err.flush();
    };
    calls.showResult = [&](int numDevices, const QVector<QByteArray>& records) {
        rows = DeviceRecord::decode(numDevices, records);
        loop.exit(Cli::Ok);
    };
    calls.showFailure = [&loop] { loop.exit(Cli::Failed); };

    auto* worker = new THART_Thread(texts, calls, quint16(port));
    worker->HART_Discovery(address, QStringLiteral("%1").arg(devices, 2, 10, QLatin1Char('0')));
    const int rc = loop.exec();
    THART_Thread::stop(worker);

    if (rc == Cli::Ok) {
        for (const DeviceRecord::Row& row : rows) {
            io.out << row.address << '\t' << row.preambles << '\t' << printableName(row.name)
                   << '\t' << row.variable << '\t' << row.classification << '\t' << row.unit
                   << '\n';
        }
    }
    return rc;
}
