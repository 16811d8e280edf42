#include "cli/CliCommand.h"
#include "texts/ULanguage.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

// texts [--language FILE]: the text table after the defaults and that language file, one
// "index<TAB>text" line per index. texts --lng: the defaults as a language file.
int cmdTexts(const QStringList& args, Cli::Io& io) {
    if (args == QStringList{QStringLiteral("--lng")}) {
        io.out.flush();
        const QByteArray bytes = LangTexts::defaultsAsLanguageFile();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        return Cli::Ok;
    }
    QString language;
    if (args.size() == 2 && args.at(0) == QLatin1String("--language")) {
        language = args.at(1);
    } else if (!args.isEmpty()) {
        io.err << "usage: quorvin-cli texts [--language FILE | --lng]\n";
        return Cli::Usage;
    }
    LangTexts texts;
    texts.Set_Default_Texts();
    if (!language.isEmpty() && !texts.Read_Language_File(language)) {
        QFile file(language);
        file.open(QIODevice::ReadOnly);
        io.err << "quorvin-cli: cannot read " << language << ": " << file.errorString() << "\n";
        return Cli::Failed;
    }
    for (int i = 0; i < texts.size(); ++i)
        io.out << i << '\t' << texts.at(i) << '\n';
    return Cli::Ok;
}
