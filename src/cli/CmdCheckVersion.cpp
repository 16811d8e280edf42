#include "cli/CliCommand.h"
#include "common/Constants.h"
#include "texts/VersionCheck.h"

#include <QUrl>

// check-version [--base http://HOST:PORT]: asks the maker's site, or the given base address,
// whether a newer version exists; prints "newer" or "current". A failed request is "current".
int cmdCheckVersion(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption baseOption(
        QStringLiteral("base"), QStringLiteral("Ask this address instead of the maker's site."),
        QStringLiteral("http://HOST:PORT"));
    line.addOption(baseOption);
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 0, 0))
        return rc;
    QString base = Quorvin::MakerSite;
    if (line.isSet(baseOption)) {
        base = line.value(baseOption);
        const QUrl url(base, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
            io.err << "quorvin-cli: not an http://HOST[:PORT] address: " << Cli::printable(base)
                   << "\n";
            return Cli::Usage;
        }
    }
    io.out << (VersionCheck(base).Check_Version() ? "newer" : "current") << "\n";
    return Cli::Ok;
}
