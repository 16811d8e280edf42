#include "report/CommissioningReport.h"

#include "common/Constants.h"
#include "common/ProjectXml.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "gsdml/UProfinetXML.h"
#include "image/BankLayout.h"
#include "image/ImageReadBack.h"
#include "report/DataAreaPicture.h"
#include "texts/ULanguage.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int PictureObject = QTextFormat::UserObject + 1;
const QString PicturePlaceholder = QStringLiteral("[[data-area-picture]]");
const QString FontFamily = QStringLiteral("DejaVu Sans");

QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// The data-area picture as an object of the text document, drawn as vector graphics into the
// PDF and as wide as the text.
class PictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit PictureHandler(const DataAreaPicture& picture) : m_picture(picture) {}

    QSizeF intrinsicSize(QTextDocument* doc, int, const QTextFormat&) override {
        const QSizeF natural = DataAreaPicture::size();
        const QSizeF page = doc->pageSize();
        if (page.width() <= 0 || page.height() <= 0)
            return natural;
        // As wide as the text, and short enough to share its page with the heading.
        double width = page.width() - 2 * doc->documentMargin();
        double height = width * natural.height() / natural.width();
        if (height > 0.8 * page.height()) {
            height = 0.8 * page.height();
            width = height * natural.width() / natural.height();
        }
        return QSizeF(width, height);
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat&) override {
        m_picture.paint(*painter, rect);
    }

private:
    const DataAreaPicture& m_picture;
};

QString row2(const QString& label, const QString& value) {
    return QStringLiteral("<tr><td width=\"35%\">%1</td><td>%2</td></tr>\n")
        .arg(esc(label), esc(value));
}

QString dotted(const ParGenFile& p, ParGenFile::Field first) {
    QStringList octets;
    for (int i = 0; i < 4; ++i)
        octets << p.text(ParGenFile::Field(first + i));
    return octets.join(QLatin1Char('.'));
}

const char* const Style =
    "body { font-family: 'DejaVu Sans', Verdana, sans-serif; font-size: 9pt; color: #222; }\n"
    "h1 { font-size: 16pt; margin-bottom: 4pt; }\n"
    "h2 { font-size: 12pt; margin-top: 14pt; margin-bottom: 4pt; }\n"
    "h3 { font-size: 10pt; margin-top: 8pt; margin-bottom: 2pt; }\n"
    "table { border-collapse: collapse; }\n"
    "td, th { border: 1px solid #999; padding: 2px 4px; vertical-align: top; }\n"
    "th { background-color: #e4e4e4; text-align: left; }\n"
    "table.rules { font-size: 7pt; }\n"
    "td.hex { word-break: break-all; font-family: 'DejaVu Sans Mono', monospace; }\n"
    "tr.disabled td { background-color: #e8e8e8; color: #777; }\n"
    "p.note { color: #555; }\n";

} // namespace

bool CommissioningReport::collect(const QString& configDir, const LangTexts& texts,
                                  QString* error) {
    const QDir dir(configDir);
    if (!dir.exists()) {
        if (error)
            *error = QDir::toNativeSeparators(configDir) + QStringLiteral(": no such folder");
        return false;
    }
    m_name = QFileInfo(QDir::cleanPath(dir.absolutePath())).fileName();
    m_panelCaptions[0] = QStringLiteral("1. ") + texts[406];
    m_panelCaptions[1] = QStringLiteral("2. ") + texts[649];
    m_panelCaptions[2] = QStringLiteral("3. ") + texts[913];

    const QString parGenPath = dir.filePath(QLatin1String(ParGenFile::FileName));
    QString reason;
    if (ParGenFile::load(parGenPath, m_parGen, &reason) == ParGenFile::LoadResult::Failed) {
        if (error)
            *error = QDir::toNativeSeparators(parGenPath) + QStringLiteral(": ") + reason;
        return false;
    }
    HartVariableTable table;
    const QString hartPath = dir.filePath(QLatin1String(HartVariableTable::FileName));
    const auto loaded = table.load(hartPath);
    if (loaded.status == HartVariableTable::LoadResult::Failed) {
        if (error)
            *error = QDir::toNativeSeparators(hartPath) + QStringLiteral(": ") + loaded.error;
        return false;
    }
    m_rows.clear();
    for (int r = 1; r <= HartVariableTable::RowCount; ++r)
        m_rows << table.row(r);
    m_gsdmlName = ProfinetXml::fileName(QString(), when.date());

    // The banks in bin/, and whether they are what the configuration builds today.
    m_banks.clear();
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QByteArray bank1, bank2;
    if (!BankDecoder::isBankFolder(bin)) {
        m_banks << QStringLiteral("No bank files in bin/: the configuration has not been built.");
        return true;
    }
    if (!BankDecoder::readBanks(bin, bank1, bank2, &reason)) {
        m_banks << QStringLiteral("The banks cannot be read: ") + reason;
        return true;
    }
    const quint32 checksum =
        bank1.size() >= 2048 ? quint32(BankLayout::get(bank1.constData(), 0x7FC, 4)) : 0;
    m_banks << QStringLiteral("bank1.bin: %1 bytes, checksum 0x%2")
                   .arg(bank1.size())
                   .arg(checksum, 8, 16, QLatin1Char('0'));
    m_banks << QStringLiteral("bank2.bin: %1 bytes").arg(bank2.size());
    QStringList differences;
    if (!ImageReadBack::compareFolders(bin, configDir, differences, &reason)) {
        m_banks << QStringLiteral("They cannot be compared with the configuration: ") + reason;
    } else if (differences.isEmpty()) {
        m_banks << QStringLiteral("They match the configuration.");
    } else {
        m_banks << QStringLiteral("They do not match the configuration (%1 difference(s), bin/ "
                                  "-> configuration):")
                       .arg(differences.size());
        m_banks += differences.mid(0, 30);
        if (differences.size() > 30)
            m_banks << QStringLiteral("...");
    }
    return true;
}

QString CommissioningReport::body(const QString& picture) const {
    const ParGenFile& p = m_parGen;
    QString h;
    h += QStringLiteral("<h1>Commissioning report</h1>\n<table width=\"100%\" cellspacing=\"0\" "
                        "cellpadding=\"3\" border=\"1\">\n");
    h += row2(QStringLiteral("Configuration"), m_name);
    h += row2(QStringLiteral("Device"),
              Quorvin::Software_Code + QStringLiteral(" ") + Quorvin::Converter_Description);
    h += row2(QStringLiteral("Date"), when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    h += row2(QStringLiteral("Program version"), Quorvin::ProgramVersion);
    h += QStringLiteral("</table>\n");

    h += QStringLiteral("<h2>Communication parameters</h2>\n");
    auto panel = [&h](const QString& caption, const QString& rows) {
        h += QStringLiteral("<h3>%1</h3>\n<table width=\"100%\" cellspacing=\"0\" "
                            "cellpadding=\"3\" border=\"1\">\n%2</table>\n")
                 .arg(esc(caption), rows);
    };
    panel(m_panelCaptions[0],
          row2(QStringLiteral("Master address"), p.text(ParGenFile::HART_Master_Address)) +
              row2(QStringLiteral("Retry limit"), p.text(ParGenFile::HART_Master_Retry_Limit)));
    const bool gateway = p.flag(ParGenFile::PROFINET_EN_GAT);
    const bool diagnostic = p.flag(ParGenFile::PROFINET_ENABLE_DIAGNOSTIC);
    panel(
        m_panelCaptions[1],
        row2(QStringLiteral("IP address"), dotted(p, ParGenFile::PROFINET_IP1)) +
            row2(QStringLiteral("Subnet mask"), dotted(p, ParGenFile::PROFINET_SM1)) +
            row2(QStringLiteral("Default gateway"),
                 gateway
                     ? dotted(p, ParGenFile::PROFINET_GAT1)
                     : QStringLiteral("disabled (%1)").arg(dotted(p, ParGenFile::PROFINET_GAT1))) +
            row2(QStringLiteral("Tunneling port"), p.text(ParGenFile::PROFINET_PORT)) +
            row2(QStringLiteral("Name of station"), p.text(ParGenFile::PROFINET_NAME_STA)) +
            row2(QStringLiteral("Input data bytes"), p.text(ParGenFile::PROFINET_NB_IN)) +
            row2(QStringLiteral("Output data bytes"), p.text(ParGenFile::PROFINET_NB_OUT)) +
            row2(QStringLiteral("Diagnostic"),
                 diagnostic ? QStringLiteral("enabled, address %1")
                                  .arg(p.text(ParGenFile::PROFINET_DIAGNOSTIC_ADDRESS))
                            : QStringLiteral("disabled")));
    panel(m_panelCaptions[2],
          row2(QStringLiteral("User"), p.text(ParGenFile::Web_Pages_User)) +
              row2(QStringLiteral("Password"), p.text(ParGenFile::Web_Pages_Password)));

    h += QStringLiteral("<h2>PROFINET GSDML file</h2>\n<p>%1</p>\n").arg(esc(m_gsdmlName));
    h += QStringLiteral("<h2>Banks in bin/</h2>\n");
    for (const QString& line : m_banks)
        h += QStringLiteral("<p style=\"margin: 1pt 0\">%1</p>\n").arg(esc(line));

    // The data area, on a page of its own.
    const DataAreaPicture area(m_rows);
    h += QStringLiteral("<h2 style=\"page-break-before: always\">PROFINET data area (bytes 0 "
                        "to 1439)</h2>\n<p>%1</p>\n")
             .arg(picture);
    if (!area.outside().isEmpty())
        h += QStringLiteral("<p class=\"note\">Outside the data area: %1</p>\n")
                 .arg(esc(area.outside().join(QStringLiteral("; "))));
    if (!area.marks().isEmpty()) {
        h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" "
                            "border=\"1\" class=\"rules\">\n<tr><th>Position</th><th>Rule "
                            "(row: Mnemonic)</th></tr>\n");
        for (const DataAreaPicture::Mark& m : area.marks()) {
            const QString shade = m.shared() ? QStringLiteral(" bgcolor=\"#fc9272\"") : QString();
            h += QStringLiteral("<tr><td%1>%2</td><td%1>%3</td></tr>\n")
                     .arg(shade)
                     .arg(m.position)
                     .arg(esc(m.label()) +
                          (m.shared() ? QStringLiteral(" (used %1 times)").arg(m.rows.size())
                                      : QString()));
        }
        h += QStringLiteral("</table>\n");
    }

    h += QStringLiteral("<h2 style=\"page-break-before: always\">HART rules</h2>\n");
    QString rules;
    int count = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const HartVariableRow& r = m_rows.at(i);
        if (r == HartVariableRow())
            continue;
        ++count;
        rules += r.enable ? QStringLiteral("<tr>")
                          : QStringLiteral("<tr class=\"disabled\" bgcolor=\"#e8e8e8\">");
        rules += QStringLiteral("<td>%1</td>").arg(i + 1);
        for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c) {
            QString text = r.text(c);
            if (c == HartVariableTable::ColEnable)
                text = r.enable ? QStringLiteral("Y") : QStringLiteral("N");
            rules += c == HartVariableTable::ColParams
                         ? QStringLiteral("<td class=\"hex\">%1</td>").arg(esc(text))
                         : QStringLiteral("<td>%1</td>").arg(esc(text));
        }
        rules += QStringLiteral("</tr>\n");
    }
    if (count == 0) {
        h += QStringLiteral("<p>No HART rules.</p>\n");
    } else {
        h += QStringLiteral("<p class=\"note\">%1 rule(s); disabled rows are shaded and marked "
                            "N.</p>\n")
                 .arg(count);
        h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" "
                            "border=\"1\" class=\"rules\">\n<thead><tr><th width=\"4%\">N</th>");
        // Column widths in percent, Enable to Mnemonic.
        const int widths[] = {4, 14, 6, 9, 6, 17, 6, 4, 5, 7, 8, 10};
        for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c)
            h += QStringLiteral("<th width=\"%1%\">%2</th>")
                     .arg(widths[c - HartVariableTable::ColEnable])
                     .arg(esc(HartVariableTable::attributeName(c))
                              .replace(QLatin1Char('_'), QStringLiteral("_&#8203;")));
        h += QStringLiteral("</tr></thead>\n") + rules + QStringLiteral("</table>\n");
    }
    return h;
}

QByteArray CommissioningReport::html() const {
    const DataAreaPicture area(m_rows);
    const QString page =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Commissioning report: %1</title>\n<style>\n%2</style>\n</head>\n"
                       "<body>\n%3</body>\n</html>\n")
            .arg(esc(m_name), QLatin1String(Style), body(area.svg()));
    return page.toUtf8();
}

QByteArray CommissioningReport::pdf() const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 15, 18, 12), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Commissioning report: ") + m_name);
    writer.setCreator(QStringLiteral("Quorvin ") + Quorvin::ProgramVersion);
    const QRectF paper = writer.pageLayout().paintRectPixels(writer.resolution());
    const double footer = writer.resolution() * 10 / 25.4; // 10 mm for the page number
    const QSizeF page(paper.width(), paper.height() - footer);

    // Everything that shapes the layout is set before the content, so it is laid out once.
    const DataAreaPicture area(m_rows);
    PictureHandler handler(area);
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.documentLayout()->registerHandler(PictureObject, &handler);
    doc.setDocumentMargin(0);
    doc.setPageSize(page);
    QFont font(FontFamily);
    font.setPointSizeF(8.5);
    doc.setDefaultFont(font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(wrap);
    doc.setDefaultStyleSheet(QLatin1String(Style));
    doc.setHtml(body(PicturePlaceholder));
    QTextCursor at = doc.find(PicturePlaceholder);
    if (!at.isNull()) {
        QTextCharFormat object;
        object.setObjectType(PictureObject);
        at.insertText(QString(QChar::ObjectReplacementCharacter), object);
    }

    const int pages = doc.pageCount();
    QPainter painter(&writer);
    QFont small(FontFamily);
    small.setPointSizeF(8);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.translate(0, -page.height() * i);
        doc.drawContents(&painter, QRectF(QPointF(0, page.height() * i), page));
        painter.restore();
        painter.setFont(small);
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(QRectF(0, page.height(), page.width(), footer),
                         int(Qt::AlignBottom | Qt::AlignHCenter),
                         QStringLiteral("%1 - page %2 of %3").arg(m_name).arg(i + 1).arg(pages));
    }
    painter.end();
    buffer.close();
    return buffer.data();
}

bool CommissioningReport::isReportFile(const QString& out) {
    const QString suffix = QFileInfo(out).suffix().toLower();
    return suffix == QLatin1String("pdf") || suffix == QLatin1String("html") ||
           suffix == QLatin1String("htm");
}

bool CommissioningReport::write(const QString& configDir, const QString& out,
                                const LangTexts& texts, QString* error) {
    if (!isReportFile(out)) {
        if (error)
            *error = QDir::toNativeSeparators(out) +
                     QStringLiteral(": the report is written as .pdf or .html");
        return false;
    }
    CommissioningReport report;
    if (!report.collect(configDir, texts, error))
        return false;
    const bool pdf = QFileInfo(out).suffix().toLower() == QLatin1String("pdf");
    QString reason;
    if (!saveReportFile(out, pdf ? report.pdf() : report.html(), &reason)) {
        if (error)
            *error = reason; // "PATH: REASON"
        return false;
    }
    return true;
}

bool saveReportFile(const QString& path, const QByteArray& bytes, QString* error) {
    return ProjectXml::saveFile(path, bytes, error);
}

void Commissioning_Report(Workspace& workspace, UserMessages& messages) {
    const LangTexts& t = workspace.Lang_Texts;
    if (workspace.Path_Project.isEmpty()) {
        messages.error(t[18]);
        return;
    }
    QString chosen =
        messages.saveFileName(workspace.Path_Project,
                              workspace.Name_Project + QStringLiteral("_commissioning.pdf"), t[41]);
    if (chosen.isEmpty())
        return;
    if (!CommissioningReport::isReportFile(chosen))
        chosen += QStringLiteral(".pdf");
    QString error;
    if (!CommissioningReport::write(workspace.Path_Project, chosen, t, &error))
        messages.error(t[42] + error);
}

#include "CommissioningReport.moc"
