/*
 * Builds a plant dossier from a projects folder, either as one HTML page or as numbered PDF pages.
 * collect() gathers each sub-folder into a CommissioningReport: its overview feeds a summary row,
 * and its document, retitled by section(), becomes that configuration's section. Sub-folders whose
 * names are not valid UTF-8 get only a summary row, added after all the sheets' overviews. front()
 * builds the title table, the summary, the duplicates and the contents; in HTML its rows link to
 * section ids, and in PDF its contents give start pages. pdf() counts the sheets' pages before
 * painting them, because the contents depend on how many pages the front part takes.
 */
#include "report/PlantDossier.h"

#include "common/Constants.h"
#include "common/SafeSave.h"
#include "common/UComon.h"
#include "plant/PlantDuplicates.h"
#include "report/DataAreaPicture.h"
#include "report/ReportDocument.h"
#include "report/ReportPages.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>

#include <vector>

namespace {

// The dossier's own texts, in the block of messages shared by file writers, after the sheet's and
// the PROFINET panel's.
enum Text {
    // Each value is a key passed to m_texts[...]; the numbers are not a sequence, so each one must
    // match the entry of that number in the loaded texts.
    Configuration = 29,
    Date = 31,
    ProgramVersion = 32,
    PageNOfM = 98,
    IpAddress = 650,
    NameOfStation = 668,
    DossierTitle = 1106,
    ProjectsFolder = 1107,
    ConfigurationCount = 1108,
    Summary = 1109,
    Contents = 1110,
    EnabledRows = 1111,
    ImageInBin = 1112,
    Faults = 1113,
    ImageMatches = 1114,
    NotBuilt = 1115,
    ImageDiffers = 1116,
    ImageUnreadable = 1157,
    NoFaults = 1117,
    NoConfigurations = 1118,
    Page = 1119,
    MoreFaults = 1121,
    NameNotUtf8 = 1122,
    RowContinues = 1170,
    RowContinued = 1171,
    Continued = 1172,
    Duplicates = 1187,
    DuplicatesNote = 1188,
    Setting = 1189,
    Value = 1190,
    UsedBy = 1191,
};

// Faults listed in a summary row; the rest are counted.
constexpr int MostFaults = 5;
// An en dash, shown in a summary cell whose value was not read, so that the cell is never left
// blank.
const QString Unknown = QStringLiteral("\u2013");
// Pages added to the contents are taken into account again until the numbers stand.
constexpr int MostContentsRounds = 8;

// The id of the section of the configuration at index i in the HTML page.
QString sectionId(int i) {
    // Numbered from 1: index 0 gives "configuration-1". html() gives a section its id, and front()
    // builds its links, from the same index into configurations(), so both must keep that order.
    return QStringLiteral("configuration-%1").arg(i + 1);
}

// Added after the sheet's own style, so each configuration's section starts a printed page and its
// links keep the text colour.
const char* const DossierStyle = "section { break-before: page; }\n"
                                 "a { color: inherit; }\n";

} // namespace

PlantDossier::PlantDossier(const QString& projectsDir, const LangTexts& texts,
                           const Options& options)
    : m_dir(QDir::fromNativeSeparators(projectsDir)), m_texts(texts), m_options(options) {}

QStringList PlantDossier::configurations(const QString& projectsDir) {
    // Only directories, hidden ones included, without "." and "..". A missing or unreadable folder
    // gives an empty list, and the dossier then has no sections.
    return QDir(projectsDir)
        .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QList<CommissioningReport::Overview> PlantDossier::unreadableNames() const {
    QList<CommissioningReport::Overview> overviews;
    // These overviews come after all the sheets' overviews, so their index is at least sheets;
    // front() gives them an empty link and no contents row.
    for (const QString& name : UComon::undecodableFolders(m_dir)) {
        CommissioningReport::Overview o;
        o.name = name;
        o.faults << m_texts[NameNotUtf8];
        overviews << o;
    }
    return overviews;
}

CommissioningReport::Options PlantDossier::dossierSheet() const {
    // The dossier's field overrides take the place of each configuration's own head fields;
    // inDossier marks the sheet as one part of the dossier.
    CommissioningReport::Options options(m_options.languageName, false, m_options.fields);
    options.inDossier = true;
    return options;
}

CommissioningReport PlantDossier::collect(const QString& name) const {
    CommissioningReport report;
    // Every sheet takes the dossier's time, so the sections and the front page show one moment.
    report.when = when;
    // A file that cannot be read is no reason to stop the dossier: the sheet and the summary
    // row say so where its values would be.
    [[maybe_unused]] const FileOutcome collected =
        report.collect(QDir(m_dir).filePath(name), m_texts, dossierSheet());
    return report;
}

ReportDocument PlantDossier::section(const CommissioningReport& report) const {
    ReportDocument doc = report.document();
    // The sheet's title names its configuration among the others.
    if (!doc.blocks.isEmpty() && doc.blocks.first().kind == ReportBlock::Title)
        doc.blocks.first().text = doc.title;
    return doc;
}

ReportDocument PlantDossier::front(const QList<CommissioningReport::Overview>& overviews,
                                   int sheets, const QList<int>& pages) const {
    const LangTexts& t = m_texts;
    ReportDocument doc;
    doc.add(ReportBlock::Title, t[DossierTitle]);
    ReportTable about;
    // Two untitled columns at 35% and 65%; with no titles, hasHead() is false and the table has no
    // head row.
    about.columns = {{{}, 35, false}, {{}, 65, false}};
    about.addRow({t[ProjectsFolder], folderName()});
    about.addRow({t[ConfigurationCount], QString::number(overviews.size())});
    about.addRow({t[Date], when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
    about.addRow({t[ProgramVersion], Quorvin::ProgramVersion});
    // head starts empty and takes only the options' overrides; addHeadFields adds its rows, and
    // its Engineer value is reused for the sign-off at the end.
    ReportFields head;
    head.override(m_options.fields);
    CommissioningReport::addHeadFields(about, head, t);
    doc.addTable(about);

    doc.add(ReportBlock::Heading, t[Summary]);
    // With no overviews at all, the front part stops after the summary heading: no duplicates, no
    // contents and no sign-off.
    if (overviews.isEmpty()) {
        doc.add(ReportBlock::Paragraph, t[NoConfigurations]);
        return doc;
    }
    // HTML calls pass an empty list; then rows link to section ids and the contents have no page
    // column.
    const bool html = pages.isEmpty();
    ReportTable summary;
    summary.small = true;
    for (int text : {Configuration, NameOfStation, IpAddress, EnabledRows, ImageInBin, Faults})
        summary.columns << ReportTable::Column{t[text], 0, false};
    for (int i = 0; i < overviews.size(); ++i) {
        const CommissioningReport::Overview& o = overviews.at(i);
        // An empty IP address is taken to mean the values were not read, and then station and
        // address both show Unknown.
        const bool parGenRead = !o.ipAddress.isEmpty();
        QString image = t[NotBuilt];
        if (o.image == CommissioningReport::Image::Matches)
            image = t[ImageMatches];
        else if (o.image == CommissioningReport::Image::Differs)
            image = t[ImageDiffers];
        else if (o.image == CommissioningReport::Image::Unreadable)
            image = t[ImageUnreadable];
        // At most MostFaults faults are listed, then one line counts the rest: with 8 faults, 5
        // are shown and MoreFaults is filled with "3".
        QStringList faults = o.faults.mid(0, MostFaults);
        if (o.faults.size() > MostFaults)
            faults << ReportDocument::fill(t[MoreFaults],
                                           {QString::number(o.faults.size() - MostFaults)});
        // The faults share one cell, joined by U+2028: the HTML writer turns it into <br>, and
        // QTextLayout breaks the line there in PDF. A negative enabledRules shows Unknown.
        summary.addRow({o.name, parGenRead ? o.station : Unknown,
                        parGenRead ? o.ipAddress : Unknown,
                        o.enabledRules < 0 ? Unknown : QString::number(o.enabledRules), image,
                        faults.isEmpty() ? t[NoFaults] : faults.join(QChar(QChar::LineSeparator))});
        // links must stay parallel to rows. Rows past sheets (unreadable names) get an empty link,
        // which table() writes without an anchor.
        if (html)
            summary.links << (i < sheets ? sectionId(i) : QString());
    }
    doc.addTable(summary);
    duplicates(doc, overviews);

    // true starts the contents on a new page.
    doc.add(ReportBlock::Heading, t[Contents], true);
    ReportTable contents;
    contents.columns << ReportTable::Column{t[Configuration], 0, false};
    if (!html)
        contents.columns << ReportTable::Column{t[Page], 0, false};
    // Only the first sheets overviews have sections; pages.value(i) gives 0 when fewer start pages
    // were passed.
    for (int i = 0; i < sheets; ++i) {
        if (html) {
            contents.addRow({overviews.at(i).name});
            contents.links << sectionId(i);
        } else {
            contents.addRow({overviews.at(i).name, QString::number(pages.value(i))});
        }
    }
    doc.addTable(contents);
    CommissioningReport::addSignOff(doc, head.value(ReportFields::Engineer).trimmed(), t);
    return doc;
}

QString PlantDossier::folderName() const {
    // The path is cleaned so that a trailing separator does not leave an empty file name. A root
    // folder still has none, and then the whole path is shown.
    const QString path = QDir::cleanPath(QDir(m_dir).absolutePath());
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

ReportFooter PlantDossier::footer(const QString& name, int page, int pages) const {
    // %1 takes the page and %2 the total, filled in one pass.
    return {name, ReportDocument::fill(m_texts[PageNOfM],
                                       {QString::number(page), QString::number(pages)})};
}

void PlantDossier::duplicates(ReportDocument& doc,
                              const QList<CommissioningReport::Overview>& overviews) const {
    QList<PlantDuplicates::Entry> entries;
    for (const CommissioningReport::Overview& o : overviews) {
        // Folders for which entryOfFolder gives no entry are left out of the comparison.
        if (const auto entry = PlantDuplicates::entryOfFolder(o.name, QDir(m_dir).filePath(o.name)))
            entries << *entry;
    }
    const QList<PlantDuplicates::Duplicate> found = PlantDuplicates::find(entries);
    // Without any shared setting, neither the heading nor the table is written.
    if (found.isEmpty())
        return;
    const LangTexts& t = m_texts;
    doc.add(ReportBlock::Heading, t[Duplicates]);
    doc.add(ReportBlock::Note, t[DuplicatesNote]);
    ReportTable table;
    table.small = true;
    for (int text : {Setting, Value, UsedBy})
        table.columns << ReportTable::Column{t[text], 0, false};
    for (const PlantDuplicates::Duplicate& d : found)
        table.addRow({t[d.kind == PlantDuplicates::Kind::IpAddress ? IpAddress : NameOfStation],
                      d.value, d.configurations.join(QStringLiteral(", "))});
    doc.addTable(table);
}

QByteArray PlantDossier::html() const {
    QList<CommissioningReport::Overview> overviews;
    QByteArray sections;
    // A section's index here is the same index that front() links to.
    const QStringList names = configurations(m_dir);
    for (int i = 0; i < names.size(); ++i) {
        const CommissioningReport report = collect(names.at(i));
        overviews << report.overview();
        sections += QStringLiteral("<section id=\"%1\">\n").arg(sectionId(i)).toUtf8();
        sections += section(report).body(report.picture().svg()).toUtf8();
        sections += "</section>\n";
    }
    // Added after the loop, so the first names.size() overviews are exactly the ones with
    // sections.
    overviews += unreadableNames();
    // DossierTitle alone, or followed by ": " and the dossier's name when one is given.
    const QString title = m_options.name.isEmpty()
                              ? m_texts[DossierTitle]
                              : m_texts[DossierTitle] + QStringLiteral(": ") + m_options.name;
    // The page is put together from pieces: the head with the dossier style, the front part (which
    // has no picture), the sections, then the closing tags.
    return ReportDocument::pageHead(
               CommissioningReport::languageTag(m_options.languageName, m_texts), title,
               QLatin1String(DossierStyle)) +
           front(overviews, int(names.size()), {}).body(QString()).toUtf8() + sections +
           ReportDocument::pageEnd();
}

QByteArray PlantDossier::pdf() const {
    // The writer and the page writer live in the inner block. Leaving it destroys the page writer,
    // which ends its painter, so the PDF is complete in buffer before buffer.data() is read.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        const QString title = m_options.name.isEmpty()
                                  ? m_texts[DossierTitle]
                                  : m_texts[DossierTitle] + QStringLiteral(": ") + m_options.name;
        // Metadata and the marks of split rows, shared by the front part and every section.
        const ReportPdf about{title,
                              QString(),
                              m_texts[DossierTitle] + QStringLiteral(": ") + folderName(),
                              CommissioningReport::languageTag(m_options.languageName, m_texts),
                              m_texts[RowContinues],
                              m_texts[RowContinued]};
        ReportPageWriter pages(writer, about);

        // The sheets are laid out once to count their pages, then again to be painted: only
        // their values are kept in between.
        const QStringList names = configurations(m_dir);
        // Kept so that the sheets painted later are the very ones whose pages were counted.
        std::vector<CommissioningReport> reports;
        reports.reserve(size_t(names.size()));
        QList<CommissioningReport::Overview> overviews;
        QList<int> counts;
        for (const QString& name : names) {
            reports.push_back(collect(name));
            overviews << reports.back().overview();
            counts << pages.count(section(reports.back()));
        }
        const int sheets = int(names.size());
        overviews += unreadableNames();
        // The contents' page numbers depend on how many pages the front part takes.
        auto starts = [&counts](int frontPages) {
            QList<int> first;
            int page = frontPages + 1;
            for (int n : counts) {
                first << page;
                page += n;
            }
            return first;
        };
        // Starts from a guess of one front page and lays the front part out again until its page
        // count equals the guess, since more front pages shift every start page. After
        // MostContentsRounds, the last count is kept.
        int frontPages = 1;
        for (int round = 0; round < MostContentsRounds; ++round) {
            const int laidOut = pages.count(front(overviews, sheets, starts(frontPages)));
            if (laidOut == frontPages)
                break;
            frontPages = laidOut;
        }
        int total = frontPages;
        for (int n : counts)
            total += n;

        // The front pages say whose dossier they are, a section's pages whose sheet.
        int first = 1;
        // first is the absolute number of the part's first page; paint() returns the pages it
        // made, so each footer counts on from the previous part.
        first +=
            pages.paint(front(overviews, sheets, starts(frontPages)), nullptr, [&](int page, int) {
                return footer(m_texts[DossierTitle] + QStringLiteral(": ") + folderName(),
                              first + page - 1, total);
            });
        for (const CommissioningReport& report : reports) {
            // Each report's own picture, drawn into the Picture block of its section.
            const DataAreaPicture picture = report.picture();
            const QString name = report.overview().name;
            first += pages.paint(section(report), &picture, [&](int page, int) {
                // A section's first page names its configuration; its later pages add the
                // Continued text.
                return footer(page == 1 ? name : name + QLatin1Char(' ') + m_texts[Continued],
                              first + page - 1, total);
            });
        }
    }
    buffer.close();
    return buffer.data();
}

FileOutcome PlantDossier::write(const QString& projectsDir, const QString& out,
                                const LangTexts& texts, const Options& options) {
    // Checked before any layout, so a wrong suffix costs no work.
    if (!CommissioningReport::isReportFile(out))
        return FileOutcome::cannotWrite(out, 0,
                                        QStringLiteral("the dossier is written as .pdf or .html"));
    if (!QFileInfo(projectsDir).isDir())
        return FileOutcome::missing(projectsDir);
    const PlantDossier dossier(projectsDir, texts, options);
    // A suffix of "pdf" in any letter case selects PDF; any other accepted suffix writes HTML.
    const bool pdf = QFileInfo(out).suffix().toLower() == QLatin1String("pdf");
    return SafeSave::write(out, pdf ? dossier.pdf() : dossier.html());
}
