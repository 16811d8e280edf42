/*
 * Checks the options, resolves the configuration and program folders, fills an UpdateJob::Settings
 * with absolute paths and writes it as the job file inside the program folder. Every option check
 * runs before any folder is looked at, so wrong usage is reported before a missing folder.
 */
#include "cli/CliCommand.h"
#include "common/UComon.h"
#include "update/UpdateJob.h"

#include <QDir>
#include <QFileInfo>

// job CONFIG_DIR PROGRAM_DIR --ip A.B.C.D [--option 0|1|2] [--read-back 0|1]: writes
// PROGRAM_DIR/Ethernet_Update.xml as the update window would for that configuration, with
// the firmware and web pages taken from PROGRAM_DIR/MASTER. Defaults: option 0, read back 1.
int cmdJob(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption ipOption(QStringLiteral("ip"),
                                      QStringLiteral("The converter's IPv4 address."),
                                      QStringLiteral("A.B.C.D"));
    const QCommandLineOption optionOption(
        QStringLiteral("option"),
        QStringLiteral(
            "0: firmware and configuration (default), 1: firmware only, 2: configuration only."),
        QStringLiteral("0|1|2"), QStringLiteral("0"));
    const QCommandLineOption readBackOption(QStringLiteral("read-back"),
                                            QStringLiteral("1: read the banks back (default)."),
                                            QStringLiteral("0|1"), QStringLiteral("1"));
    line.addOption(ipOption);
    line.addOption(optionOption);
    line.addOption(readBackOption);
    line.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("The configuration folder."));
    line.addPositional(QStringLiteral("PROGRAM_DIR"),
                       QStringLiteral("The program folder (with MASTER/) that gets the job."));
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 2, 2))
        return rc;
    const QString ip = line.value(ipOption);
    const QString option = line.value(optionOption);
    const QString readBack = line.value(readBackOption);
    const QStringList positional = line.positional();
    const QStringList options{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    const QStringList flags{QStringLiteral("0"), QStringLiteral("1")};
    // Each value must match one of the listed strings exactly, so "01" or " 1" is refused. An
    // empty ip means --ip was not given, since that option has no default.
    if (ip.isEmpty() || !options.contains(option) || !flags.contains(readBack))
        return line.usageError();
    // The form of the address is checked only once the option is known to be present.
    if (!UComon::ipv4Address(ip))
        return line.usageError(Cli::notAnAddress(ip));
    const QString configDir = Cli::configurationFolder(io, positional.at(0), &rc);
    if (configDir.isEmpty())
        return rc;
    const QFileInfo config(configDir);
    const QFileInfo program(QDir::fromNativeSeparators(positional.at(1)));
    // Only the program folder itself must exist; its MASTER/ is not checked here.
    if (!program.isDir())
        return Cli::fail(io, QDir::toNativeSeparators(positional.at(1)) +
                                 QStringLiteral(": no such program folder"));

    UpdateJob::Settings job;
    job.ipAddress = ip;
    // toInt cannot fail here, because the value is one of "0", "1" or "2".
    job.option = option.toInt();
    job.readBack = readBack == QLatin1String("1");
    // Absolute paths make the job independent of the working folder this command ran in.
    job.pathMaster = program.absoluteFilePath() + QStringLiteral("/MASTER");
    job.pathProject = config.absoluteFilePath();
    // The job goes straight into the program folder, beside MASTER/, under UpdateJob::FileName.
    const FileOutcome written =
        UpdateJob::write(program.absoluteFilePath() + QLatin1Char('/') + UpdateJob::FileName, job);
    if (!written)
        return Cli::fail(io, written);
    return Cli::Ok;
}
