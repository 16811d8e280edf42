#include "ConverterSim.h"

#include "common/Console.h"
#include "common/NumberReader.h"

#include <QCoreApplication>
#include <QTextStream>
#include <climits>
#include <cstdio>

namespace {

const char Usage[] =
    "usage: quorvin-converter-sim --port P [--bind ADDRESS] --devices FILE.json\n"
    "                             [--search-polls K] [faults]\n"
    "  --port P            UDP port to answer on (0: one the system chooses)\n"
    "  --bind ADDRESS      local address (default 127.0.0.1)\n"
    "  --devices FILE      the devices, as JSON\n"
    "  --search-polls K    the search finishes at the K-th status poll (default 1);\n"
    "                      never: it goes on for ever\n"
    "faults (KIND is search, status, record or all):\n"
    "  --drop KIND:K       send no reply to the first K requests of KIND\n"
    "  --line-end KIND[:K] end the first K replies of KIND (all without K) with CR LF\n"
    "  --delay KIND:MS     send every reply of KIND MS milliseconds late\n"
    "  --wrong-prefix K    give the first K record replies the prefix of another device\n"
    "  --status-prefix P   begin every status reply with P instead of \"SEARCH STATUS=\"\n"
    "Prints \"listening on ADDRESS:PORT\" once it answers.\n";

// "KIND" or "KIND:N" -> the kinds it names and N (fallback when absent).
bool readKindValue(const QString& text, int fallback, QList<ConverterSim::Kind>* kinds,
                   int* value) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return false;
    kinds->clear();
    for (int k = 0; k < ConverterSim::KindCount; ++k) {
        const auto kind = ConverterSim::Kind(k);
        if (parts.at(0) == QLatin1String("all") || parts.at(0) == ConverterSim::kindName(kind))
            kinds->push_back(kind);
    }
    if (kinds->isEmpty())
        return false;
    if (parts.size() == 1) {
        *value = fallback;
        return fallback >= 0;
    }
    const auto n = NumberReader::readInt32(parts.at(1));
    if (!n || *n < 0)
        return false;
    *value = *n;
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    Console::useBinaryUtf8();
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);

    auto usage = [&err](const QString& problem) {
        err << "quorvin-converter-sim: " << problem << "\n" << Usage;
        return 2;
    };

    int port = -1;
    QString bind = QStringLiteral("127.0.0.1");
    QString devicesFile;
    int polls = 1;
    ConverterSim::Faults faults;
    for (int i = 0; i < args.size(); ++i) {
        const QString& option = args.at(i);
        if (i + 1 >= args.size())
            return usage(QStringLiteral("%1 needs a value").arg(option));
        const QString value = args.at(++i);
        QList<ConverterSim::Kind> kinds;
        int n = 0;
        if (option == QLatin1String("--port")) {
            port = NumberReader::readInt32(value, -1);
            if (port < 0 || port > 65535)
                return usage(QStringLiteral("bad port %1").arg(value));
        } else if (option == QLatin1String("--bind")) {
            bind = value;
        } else if (option == QLatin1String("--devices")) {
            devicesFile = value;
        } else if (option == QLatin1String("--search-polls")) {
            polls = value == QLatin1String("never") ? 0 : NumberReader::readInt32(value, 0);
            if (polls < 1 && value != QLatin1String("never"))
                return usage(QStringLiteral("bad poll count %1").arg(value));
        } else if (option == QLatin1String("--drop") && readKindValue(value, -1, &kinds, &n)) {
            for (auto kind : kinds)
                faults.drop[kind] = n;
        } else if (option == QLatin1String("--line-end") &&
                   readKindValue(value, INT_MAX, &kinds, &n)) {
            for (auto kind : kinds)
                faults.lineEnd[kind] = n;
        } else if (option == QLatin1String("--delay") && readKindValue(value, -1, &kinds, &n)) {
            for (auto kind : kinds)
                faults.delayMs[kind] = n;
        } else if (option == QLatin1String("--wrong-prefix")) {
            faults.wrongPrefix = NumberReader::readInt32(value, -1);
            if (faults.wrongPrefix < 0)
                return usage(QStringLiteral("bad count %1").arg(value));
        } else if (option == QLatin1String("--status-prefix")) {
            faults.statusPrefix = value.toLatin1();
        } else {
            return usage(QStringLiteral("bad option %1 %2").arg(option, value));
        }
    }
    if (port < 0 || devicesFile.isEmpty())
        return usage(QStringLiteral("--port and --devices are needed"));
    const QHostAddress address(bind);
    if (address.isNull())
        return usage(QStringLiteral("bad address %1").arg(bind));

    ConverterSim sim;
    QString error;
    if (!sim.loadDevices(devicesFile, &error) || !sim.listen(address, quint16(port), &error)) {
        err << "quorvin-converter-sim: " << error << "\n";
        return 1;
    }
    sim.setSearchPolls(polls);
    sim.setFaults(faults);
    std::printf("listening on %s:%u (%d devices)\n", qPrintable(address.toString()),
                unsigned(sim.port()), sim.deviceCount());
    std::fflush(stdout);
    return app.exec();
}
