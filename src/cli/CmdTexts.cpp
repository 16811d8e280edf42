#include "cli/CliCommand.h"
#include "texts/ULanguage.h"

#include <cstdio>

// texts [--language FILE]: the text table after the defaults and that language file, one
// "index<TAB>text" line per index. texts --lng: the defaults as a language file.
int cmdTexts(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption languageOption(
        QStringLiteral("language"), QStringLiteral("Apply this language file to the defaults."),
        QStringLiteral("FILE"));
    const QCommandLineOption lngOption(QStringLiteral("lng"),
                                       QStringLiteral("Print the defaults as a language file."));
    line.addOption(languageOption);
    line.addOption(lngOption);
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 0, 0))
        return rc;
    if (line.isSet(lngOption)) {
        if (line.isSet(languageOption))
            return line.usageError();
        io.out.flush();
        const QByteArray bytes = LangTexts::defaultsAsLanguageFile();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        return Cli::Ok;
    }
    const QString language = line.value(languageOption);
    LangTexts texts;
    texts.Set_Default_Texts();
    QString reason;
    if (!language.isEmpty() && !texts.Read_Language_File(language, &reason)) {
        io.err << "quorvin-cli: cannot read " << Cli::printable(language) << ": "
               << Cli::printable(reason) << "\n";
        return Cli::Failed;
    }
    for (int i = 0; i < texts.size(); ++i)
        io.out << i << '\t' << Cli::printable(texts.at(i)) << '\n';
    return Cli::Ok;
}
