#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// A PDF as a reader sees it, through poppler's pdftotext: only what lies on a page is read,
// glyphs are mapped back to text as a search or a copy would.
struct Word {
    QString text;
    QRectF box; // in points, from the page's top left corner
};
struct Page {
    QSizeF size; // in points
    QList<Word> words;
};

// Whether program (pdftotext, qpdf) can be started here. The Windows build's tests under Wine
// cannot start them: there the checks through them are skipped (the cross-check of the two
// builds compares the PDFs' text on Linux). scripts/test installs them and sets
// QUORVIN_PDF_TOOLS, so that a missing program fails there.
inline bool canStart(const QString& program) {
    QProcess run;
    run.start(program, {QStringLiteral("--help")});
    if (!run.waitForStarted(10000))
        return false;
    run.waitForFinished(10000);
    return true;
}

#define PDF_TOOL_OR_SKIP(program)                                                                  \
    do {                                                                                           \
        if (!PdfText::canStart(QStringLiteral(program))) {                                         \
            if (qEnvironmentVariableIsSet("QUORVIN_PDF_TOOLS"))                                    \
                QFAIL(program " is needed");                                                       \
            QSKIP(program " cannot be started here");                                              \
        }                                                                                          \
    } while (false)

// Runs program (pdftotext, qpdf) on pdf with args before the file's name and after it; its
// standard output, or a null array when it cannot run.
inline QByteArray runOn(const QByteArray& pdf, const QString& program, const QStringList& args,
                        const QStringList& after = {}, int* exitCode = nullptr) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("in.pdf"));
    if (!TestFiles::write(file, pdf))
        return QByteArray();
    QProcess run;
    run.start(program, args + QStringList{file} + after);
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit)
        return QByteArray();
    if (exitCode)
        *exitCode = run.exitCode();
    QByteArray out = run.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

// The plain text pdftotext reads, in UTF-8; pages end in a form feed.
inline QString readerText(const QByteArray& pdf) {
    return QString::fromUtf8(runOn(pdf, QStringLiteral("pdftotext"),
                                   {QStringLiteral("-enc"), QStringLiteral("UTF-8")},
                                   {QStringLiteral("-")}));
}

// The words of each page with their boxes.
inline QList<Page> readerPages(const QByteArray& pdf) {
    const QString xhtml = QString::fromUtf8(
        runOn(pdf, QStringLiteral("pdftotext"),
              {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8")},
              {QStringLiteral("-")}));
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.-]+)\" "
        "yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    QList<Page> pages;
    for (auto m = tag.globalMatch(xhtml); m.hasNext();) {
        const QRegularExpressionMatch t = m.next();
        if (!t.captured(1).isEmpty()) {
            pages << Page{QSizeF(t.captured(1).toDouble(), t.captured(2).toDouble()), {}};
            continue;
        }
        if (pages.isEmpty())
            continue;
        QString text = t.captured(7);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        pages.last().words << Word{
            text, QRectF(QPointF(t.captured(3).toDouble(), t.captured(4).toDouble()),
                         QPointF(t.captured(5).toDouble(), t.captured(6).toDouble()))};
    }
    return pages;
}

// The words of page that lie outside its text area (the report's margins: 18 mm left and
// right, 15 mm above, 12 mm below), as "word@x,y".
inline QStringList outsideTextArea(const Page& page) {
    const double mm = 72 / 25.4;
    const QRectF area(
        QPointF(18 * mm - 0.5, 15 * mm - 0.5),
        QPointF(page.size.width() - 18 * mm + 0.5, page.size.height() - 12 * mm + 0.5));
    QStringList outside;
    for (const Word& w : page.words) {
        if (!area.contains(w.box))
            outside << QStringLiteral("%1@%2,%3").arg(w.text).arg(w.box.x()).arg(w.box.y());
    }
    return outside;
}

} // namespace PdfText
