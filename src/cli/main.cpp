#include "cli/CliCommand.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList&, Cli::Io&);
};

const Command Commands[] = {
    {"texts", "texts [--language FILE | --lng]", cmdTexts},
    {"build", "build CONFIG_DIR", cmdBuild},
    {"gsdml", "gsdml CONFIG_DIR OUT_FILE", cmdGsdml},
    {"gsdml-name", "gsdml-name [USER_PART]", cmdGsdmlName},
    {"job", "job CONFIG_DIR PROGRAM_DIR --ip A.B.C.D [--option 0|1|2] [--read-back 0|1]", cmdJob},
    {"check", "check CONFIG_DIR", cmdCheck},
    {"check-version", "check-version [--base http://HOST:PORT]", cmdCheckVersion},
    {"scan", "scan IP [--devices NN] [--port PORT]", cmdScan},
};

void printUsage(QTextStream& err) {
    err << "usage: quorvin-cli COMMAND [ARGS]\ncommands:\n";
    for (const Command& c : Commands)
        err << "  " << c.usage << "\n";
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    Cli::Io io{out, err};

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printUsage(err);
        return Cli::Usage;
    }
    const QString name = args.takeFirst();
    for (const Command& c : Commands) {
        if (name == QLatin1String(c.name)) {
            const int rc = c.run(args, io);
            out.flush();
            err.flush();
            return rc;
        }
    }
    err << "quorvin-cli: unknown command \"" << name << "\"\n";
    printUsage(err);
    return Cli::Usage;
}
