#pragma once

#include <QStringList>
#include <QTextStream>

// Exit codes of quorvin-cli.
namespace Cli {
constexpr int Ok = 0;
constexpr int Failed = 1;
constexpr int Usage = 2;

// Streams of one command run; both write UTF-8.
struct Io {
    QTextStream& out;
    QTextStream& err;
};
} // namespace Cli

// One function per subcommand: args are the words after the subcommand's name.
int cmdTexts(const QStringList& args, Cli::Io& io);
int cmdBuild(const QStringList& args, Cli::Io& io);
int cmdGsdml(const QStringList& args, Cli::Io& io);
int cmdGsdmlName(const QStringList& args, Cli::Io& io);
int cmdJob(const QStringList& args, Cli::Io& io);
int cmdCheck(const QStringList& args, Cli::Io& io);
int cmdCheckVersion(const QStringList& args, Cli::Io& io);
int cmdScan(const QStringList& args, Cli::Io& io);
