#include "ConverterSim.h"

#include "common/Console.h"
#include "common/NumberReader.h"

#include <QCoreApplication>
#include <QTextStream>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char Usage[] =
    "usage: quorvin-converter-sim --port P [--bind ADDRESS | --count N] --devices FILE.json\n"
    "                             [--search-polls K] [faults]\n"
    "                             [--bind ADDRESS [--devices FILE.json] [--search-polls K]\n"
    "                              [faults]]...\n"
    "  --port P            UDP port to answer on (0: one the system chooses)\n"
    "  --bind ADDRESS      local address of a converter (default 127.0.0.1); each --bind\n"
    "                      adds one, and the options after it, up to the next --bind,\n"
    "                      are its own; those before the first are every converter's\n"
    "  --count N           N converters on 127.0.0.1 to 127.0.0.N, all alike\n"
    "  --devices FILE      the devices, as JSON\n"
    "  --search-polls K    the search finishes at the K-th status poll (default 1);\n"
    "                      never: it goes on for ever\n"
    "faults (KIND is search, status, record or all):\n"
    "  --drop KIND:K       send no reply to the first K requests of KIND\n"
    "  --line-end KIND[:K] end the first K replies of KIND (all without K) with CR LF\n"
    "  --delay KIND:MS     send every reply of KIND MS milliseconds late\n"
    "  --wrong-prefix K    give the first K record replies the prefix of another device\n"
    "  --status-prefix P   begin every status reply with P instead of \"SEARCH STATUS=\"\n"
    "All converters answer on the same port. Prints \"listening on ADDRESS:PORT\" for each\n"
    "converter, in the order given, once they all answer.\n";

// What one simulated converter is told: its address, devices, search length and faults.
struct Setup {
    QString bind;
    QString devicesFile;
    // 1: the search finishes at the first status poll; 0, from "never": it never finishes.
    int polls = 1;
    ConverterSim::Faults faults;
};

// "KIND" or "KIND:N" -> the kinds it names and N (fallback when absent).
bool readKindValue(const QString& text, int fallback, QList<ConverterSim::Kind>* kinds,
                   int* value) {
    // The fallback -1 makes a bare KIND invalid, as for --drop and --delay; INT_MAX makes it mean
    // every reply, as for --line-end. Example: "record:3" gives Record and 3, and "all" with
    // INT_MAX gives all three kinds and INT_MAX. "foo", "a:b:c" and "status:-2" give false.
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

    // A bad command line exits with 2; a devices file that fails to load or an address that cannot
    // be bound exits with 1.
    auto usage = [&err](const QString& problem) {
        err << "quorvin-converter-sim: " << problem << "\n" << Usage;
        return 2;
    };

    int port = -1;
    int count = 0;
    Setup defaults;
    defaults.bind = QStringLiteral("127.0.0.1");
    QList<Setup> setups;
    for (int i = 0; i < args.size(); ++i) {
        const QString& option = args.at(i);
        // Every option takes a value, so an option given last with nothing after it is an error.
        if (i + 1 >= args.size())
            return usage(QStringLiteral("%1 needs a value").arg(option));
        const QString value = args.at(++i);
        // Until the first --bind, options change the defaults; after it, they change the converter
        // most recently added. --port and --count are read for the whole run.
        Setup& setup = setups.isEmpty() ? defaults : setups.last();
        QList<ConverterSim::Kind> kinds;
        int n = 0;
        if (option == QLatin1String("--port")) {
            port = NumberReader::readInt32(value, -1);
            if (port < 0 || port > 65535)
                return usage(QStringLiteral("bad port %1").arg(value));
        } else if (option == QLatin1String("--bind")) {
            // Options given before this --bind are copied into the new converter now; defaults set
            // later would not reach it.
            setups.push_back(defaults);
            setups.last().bind = value;
        } else if (option == QLatin1String("--count")) {
            count = NumberReader::readInt32(value, 0);
            if (count < 1 || count > 254)
                return usage(QStringLiteral("bad count %1 (1 to 254)").arg(value));
        } else if (option == QLatin1String("--devices")) {
            setup.devicesFile = value;
        } else if (option == QLatin1String("--search-polls")) {
            // Anything but "never" must read as at least 1; the fallback 0 makes text that is not
            // a number fail.
            setup.polls = value == QLatin1String("never") ? 0 : NumberReader::readInt32(value, 0);
            if (setup.polls < 1 && value != QLatin1String("never"))
                return usage(QStringLiteral("bad poll count %1").arg(value));
        } else if (option == QLatin1String("--drop") && readKindValue(value, -1, &kinds, &n)) {
            for (auto kind : kinds)
                setup.faults.drop[kind] = n;
        } else if (option == QLatin1String("--line-end") &&
                   readKindValue(value, INT_MAX, &kinds, &n)) {
            for (auto kind : kinds)
                setup.faults.lineEnd[kind] = n;
        } else if (option == QLatin1String("--delay") && readKindValue(value, -1, &kinds, &n)) {
            for (auto kind : kinds)
                setup.faults.delayMs[kind] = n;
        } else if (option == QLatin1String("--wrong-prefix")) {
            setup.faults.wrongPrefix = NumberReader::readInt32(value, -1);
            if (setup.faults.wrongPrefix < 0)
                return usage(QStringLiteral("bad count %1").arg(value));
        } else if (option == QLatin1String("--status-prefix")) {
            setup.faults.statusPrefix = value.toLatin1();
        } else {
            return usage(QStringLiteral("bad option %1 %2").arg(option, value));
        }
    }
    if (count > 0 && !setups.isEmpty())
        return usage(QStringLiteral("--count and --bind exclude each other"));
    for (int i = 1; i <= count; ++i) {
        setups.push_back(defaults);
        setups.last().bind = QStringLiteral("127.0.0.%1").arg(i);
    }
    // With neither --bind nor --count, one converter runs on the defaults at 127.0.0.1.
    if (setups.isEmpty())
        setups.push_back(defaults);
    // Checked for each converter, since every --bind may name its own devices file.
    for (const Setup& setup : setups) {
        if (port < 0 || setup.devicesFile.isEmpty())
            return usage(QStringLiteral("--port and --devices are needed"));
    }

    // The first converter takes the port (the system's choice for 0); the others share it.
    std::vector<std::unique_ptr<ConverterSim>> sims;
    for (const Setup& setup : setups) {
        const QHostAddress address(setup.bind);
        if (address.isNull())
            return usage(QStringLiteral("bad address %1").arg(setup.bind));
        auto sim = std::make_unique<ConverterSim>();
        QString error;
        // front()->port() is the port actually bound, so with --port 0 the first converter's
        // choice is reused by all the others.
        const quint16 onPort = sims.empty() ? quint16(port) : sims.front()->port();
        // Devices load before binding. On failure, the converters already made are destroyed with
        // the vector as main returns.
        if (!sim->loadDevices(setup.devicesFile, &error) || !sim->listen(address, onPort, &error)) {
            err << "quorvin-converter-sim: " << error << "\n";
            return 1;
        }
        sim->setSearchPolls(setup.polls);
        sim->setFaults(setup.faults);
        sims.push_back(std::move(sim));
    }
    for (size_t i = 0; i < sims.size(); ++i) {
        // The address is printed in QHostAddress's own text form, not as typed.
        std::printf("listening on %s:%u (%d devices)\n",
                    qPrintable(QHostAddress(setups.at(int(i)).bind).toString()),
                    unsigned(sims[i]->port()), sims[i]->deviceCount());
    }
    // Printed and flushed only after every converter has bound, so a caller reading the pipe can
    // wait for these lines before sending requests.
    std::fflush(stdout);
    return app.exec();
}
