#pragma once

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace PdfText {

// The text of each page of a PDF that Qt wrote, in drawing order: each glyph mapped back
// through its font's ToUnicode table. Texts drawn one after the other run together:
// "Configurationplant".
inline QStringList pdfPages(const QByteArray& pdf) {
    QHash<QString, QString> objects; // number -> text between "obj" and "endobj"
    const QString file = QString::fromLatin1(pdf);
    static const QRegularExpression object(QStringLiteral("(\\d+) 0 obj\n(.*?)\nendobj"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QStringList pageObjects;
    for (auto m = object.globalMatch(file); m.hasNext();) {
        const QRegularExpressionMatch o = m.next();
        objects.insert(o.captured(1), o.captured(2));
        if (o.captured(2).contains(QRegularExpression(QStringLiteral("/Type /Page[\r\n]"))))
            pageObjects << o.captured(2);
    }
    auto reference = [&objects](const QString& in, const QString& key) {
        const QRegularExpressionMatch m =
            QRegularExpression(key + QStringLiteral(" (\\d+) 0 R")).match(in);
        return objects.value(m.captured(1));
    };
    auto stream = [](const QString& in) {
        const int start = int(in.indexOf(QLatin1String("stream\n"))) + 7;
        const QByteArray data =
            in.mid(start, in.lastIndexOf(QLatin1String("endstream")) - start).toLatin1();
        if (!in.left(start).contains(QLatin1String("/FlateDecode")))
            return data;
        const quint32 guess = quint32(data.size()) * 4;
        const char size[4] = {char(guess >> 24), char(guess >> 16), char(guess >> 8), char(guess)};
        return qUncompress(QByteArray(size, 4) + data);
    };
    auto hexText = [](const QString& hex) {
        QString text;
        for (int i = 0; i + 4 <= hex.size(); i += 4)
            text += QChar(hex.mid(i, 4).toUShort(nullptr, 16));
        return text;
    };
    static const QRegularExpression range(
        QStringLiteral("<(\\w+)> <(\\w+)> (?:\\[([^\\]]*)\\]|<(\\w+)>)"));
    static const QRegularExpression hexString(QStringLiteral("<(\\w*)>"));
    static const QRegularExpression drawing(QStringLiteral("/(\\w+) [\\d.]+ Tf|<(\\w*)> Tj"));
    QStringList pages;
    for (const QString& page : pageObjects) {
        QHash<QString, QHash<int, QString>> fonts; // resource name -> glyph -> text
        const QString resources = reference(page, QStringLiteral("/Resources"));
        const QString fontList =
            resources.section(QLatin1String("/Font <<"), 1).section(QLatin1String(">>"), 0, 0);
        for (auto f =
                 QRegularExpression(QStringLiteral("/(\\w+) (\\d+) 0 R")).globalMatch(fontList);
             f.hasNext();) {
            const QRegularExpressionMatch font = f.next();
            const QString cmap = QString::fromLatin1(
                stream(reference(objects.value(font.captured(2)), QStringLiteral("/ToUnicode"))));
            QHash<int, QString>& glyphs = fonts[font.captured(1)];
            for (auto r = range.globalMatch(cmap); r.hasNext();) {
                const QRegularExpressionMatch m = r.next();
                const int first = m.captured(1).toInt(nullptr, 16);
                const int last = m.captured(2).toInt(nullptr, 16);
                if (!m.captured(4).isEmpty()) {
                    const QString start = hexText(m.captured(4));
                    for (int g = first; g <= last; ++g)
                        glyphs[g] =
                            QString(start.chopped(1)) + QChar(start.back().unicode() + (g - first));
                    continue;
                }
                int g = first;
                for (auto u = hexString.globalMatch(m.captured(3)); u.hasNext() && g <= last;)
                    glyphs[g++] = hexText(u.next().captured(1));
            }
        }
        QString text;
        const QHash<int, QString>* glyphs = nullptr;
        const QString content = QString::fromLatin1(stream(reference(page, "/Contents")));
        for (auto d = drawing.globalMatch(content); d.hasNext();) {
            const QRegularExpressionMatch m = d.next();
            if (!m.captured(1).isEmpty()) {
                glyphs = &fonts[m.captured(1)];
                continue;
            }
            for (int i = 0; glyphs && i + 4 <= m.captured(2).size(); i += 4)
                text += glyphs->value(m.captured(2).mid(i, 4).toInt(nullptr, 16));
        }
        // Ligatures ("fi") as their letters; the blank's glyph is listed as a tab.
        pages << text.normalized(QString::NormalizationForm_KC).replace(QLatin1Char('\t'), ' ');
    }
    return pages;
}

} // namespace PdfText
