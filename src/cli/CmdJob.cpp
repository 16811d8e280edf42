#include "cli/CliCommand.h"
#include "update/IcmpEchoClient.h"
#include "update/UpdateJob.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const Usage = "usage: quorvin-cli job CONFIG_DIR PROGRAM_DIR --ip A.B.C.D "
                          "[--option 0|1|2] [--read-back 0|1]\n";

} // namespace

// job CONFIG_DIR PROGRAM_DIR --ip A.B.C.D [--option 0|1|2] [--read-back 0|1]: writes
// PROGRAM_DIR/Ethernet_Update.xml as the update window would for that configuration, with
// the firmware and web pages taken from PROGRAM_DIR/MASTER. Defaults: option 0, read back 1.
int cmdJob(const QStringList& args, Cli::Io& io) {
    QStringList positional;
    QString ip;
    QString option = QStringLiteral("0");
    QString readBack = QStringLiteral("1");
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        QString* value = nullptr;
        if (arg == QLatin1String("--ip"))
            value = &ip;
        else if (arg == QLatin1String("--option"))
            value = &option;
        else if (arg == QLatin1String("--read-back"))
            value = &readBack;
        if (value) {
            if (i + 1 >= args.size()) {
                io.err << Usage;
                return Cli::Usage;
            }
            *value = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--"))) {
            io.err << Usage;
            return Cli::Usage;
        } else {
            positional << arg;
        }
    }
    const QStringList options{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    const QStringList flags{QStringLiteral("0"), QStringLiteral("1")};
    if (positional.size() != 2 || ip.isEmpty() || !options.contains(option) ||
        !flags.contains(readBack)) {
        io.err << Usage;
        return Cli::Usage;
    }
    if (!IcmpEchoClient::parseAddress(ip)) {
        io.err << "quorvin-cli: \"" << ip << "\" is no IPv4 address\n";
        return Cli::Usage;
    }
    const QFileInfo config(positional.at(0));
    const QFileInfo program(positional.at(1));
    if (!config.isDir()) {
        io.err << "quorvin-cli: no configuration folder " << positional.at(0) << "\n";
        return Cli::Failed;
    }
    if (!program.isDir()) {
        io.err << "quorvin-cli: no program folder " << positional.at(1) << "\n";
        return Cli::Failed;
    }

    UpdateJob::Settings job;
    job.ipAddress = ip;
    job.option = option.toInt();
    job.readBack = readBack == QLatin1String("1");
    job.pathMaster = program.absoluteFilePath() + QStringLiteral("/MASTER");
    job.pathProject = config.absoluteFilePath();
    QString error;
    if (!UpdateJob::write(program.absoluteFilePath() + QLatin1Char('/') + UpdateJob::FileName, job,
                          &error)) {
        io.err << "quorvin-cli: " << error << "\n";
        return Cli::Failed;
    }
    return Cli::Ok;
}
