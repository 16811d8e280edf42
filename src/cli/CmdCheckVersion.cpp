#include "cli/CliCommand.h"
#include "common/Constants.h"
#include "common/UComon.h"
#include "texts/VersionCheck.h"

#include <QUrl>

namespace {

// A longer answer (a web page) is cut to this many characters in the message.
constexpr int MaxShownAnswer = 40;

} // namespace

// check-version [--base http://HOST:PORT]: asks the maker's site, or the given base address,
// whether a newer version exists; prints "newer" or "current". Without a usable answer it
// prints nothing on stdout and one line on stderr, the address asked and the reason:
//   quorvin-cli: http://h:9/home/download/GetversionSW.asp?nomesw=SW40518: Connection refused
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
            Cli::fail(io, QStringLiteral("not an http://HOST[:PORT] address: ") + base);
            return Cli::Usage;
        }
    }
    const VersionCheck check(base);
    const VersionCheck::Answer answer = check.fetch();
    if (!answer.ok)
        return Cli::fail(io, check.address() + QStringLiteral(": ") + answer.failure);
    switch (VersionCheck::judge(answer.body)) {
    case VersionCheck::Verdict::Newer:
        io.out << "newer\n";
        return Cli::Ok;
    case VersionCheck::Verdict::Current:
        io.out << "current\n";
        return Cli::Ok;
    case VersionCheck::Verdict::NoVersion:
        break;
    }
    const QString body = UComon::trimControl(answer.body);
    if (body.isEmpty())
        return Cli::fail(io, check.address() + QStringLiteral(": the answer is empty"));
    const QString shown = body.size() > MaxShownAnswer ? body.left(MaxShownAnswer) + "..." : body;
    return Cli::fail(io, check.address() + QStringLiteral(": the answer is no version: \"") +
                             shown + QLatin1Char('"'));
}
