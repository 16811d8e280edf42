#include "cli/CliCommand.h"
#include "common/Constants.h"
#include "texts/VersionCheck.h"

#include <QUrl>

// check-version [--base http://HOST:PORT]: asks the maker's site, or the given base address,
// whether a newer version exists; prints "newer" or "current". A failed request is "current".
int cmdCheckVersion(const QStringList& args, Cli::Io& io) {
    QString base = Quorvin::MakerSite;
    if (args.size() == 2 && args.at(0) == QLatin1String("--base")) {
        base = args.at(1);
        const QUrl url(base, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
            io.err << "quorvin-cli: not an http://HOST[:PORT] address: " << base << "\n";
            return Cli::Usage;
        }
    } else if (!args.isEmpty()) {
        io.err << "usage: quorvin-cli check-version [--base http://HOST:PORT]\n";
        return Cli::Usage;
    }
    io.out << (VersionCheck(base).Check_Version() ? "newer" : "current") << "\n";
    return Cli::Ok;
}
