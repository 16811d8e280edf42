#include "cli/CliCommand.h"
#include "texts/ULanguage.h"

#include <QDir>

namespace {

int cannotRead(Cli::Io& io, const QString& path, const QString& reason) {
    return Cli::fail(io, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
}

} // namespace

// texts [--language FILE]: the text table after the defaults and that language file, one
// "index<TAB>text" line per index. texts --lng: the defaults as a language file.
// texts --missing FILE: "index<TAB>English text" for every text with an English default that
// FILE does not set, the translator's to-do list.
int cmdTexts(const QStringList& args, Cli::Io& io) {
    Cli::CommandLine line(io);
    const QCommandLineOption languageOption(
        QStringLiteral("language"), QStringLiteral("Apply this language file to the defaults."),
        QStringLiteral("FILE"));
    const QCommandLineOption lngOption(QStringLiteral("lng"),
                                       QStringLiteral("Print the defaults as a language file."));
    const QCommandLineOption missingOption(
        QStringLiteral("missing"),
        QStringLiteral("List the texts with an English default that this language file does "
                       "not set."),
        QStringLiteral("FILE"));
    line.addOption(languageOption);
    line.addOption(lngOption);
    line.addOption(missingOption);
    int rc = Cli::Ok;
    if (!line.parse(args, &rc, 0, 0))
        return rc;
    const int modes = int(line.isSet(lngOption)) + int(line.isSet(languageOption)) +
                      int(line.isSet(missingOption));
    if (modes > 1)
        return line.usageError(QStringLiteral("use only one of --language, --lng and --missing"));
    if (line.isSet(missingOption)) {
        const QString file = line.value(missingOption);
        QSet<int> set;
        QString reason;
        if (!LangTexts::indicesSetByFile(file, &set, &reason))
            return cannotRead(io, file, reason);
        LangTexts defaults;
        defaults.Set_Default_Texts();
        for (int i : LangTexts::untranslated(set))
            io.out << i << '\t' << Cli::printable(defaults.at(i)) << '\n';
        return Cli::Ok;
    }
    if (line.isSet(lngOption))
        return Cli::writeStdout(io, LangTexts::defaultsAsLanguageFile());
    const QString language = line.value(languageOption);
    LangTexts texts;
    texts.Set_Default_Texts();
    QString reason;
    if (!language.isEmpty() && !texts.Read_Language_File(language, &reason))
        return cannotRead(io, language, reason);
    for (int i = 0; i < texts.size(); ++i)
        io.out << i << '\t' << Cli::printable(texts.at(i)) << '\n';
    return Cli::Ok;
}
