#pragma once

#include "common/FileOutcome.h"
#include "report/CommissioningReport.h"
#include "report/ReportPages.h"
#include "texts/ULanguage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// How a plant dossier is written.
struct DossierOptions {
    DossierOptions(const QString& language = QStringLiteral("English"),
                   const QString& dossierName = QString(),
                   const ReportFields::Overrides& given = {})
        : languageName(language), name(dossierName), fields(given) {}

    // The language file's name without ".lng", for the HTML lang attribute.
    QString languageName;
    // In the title: the dossier file's name, "plant" for plant.pdf.
    QString name;
    // Head fields that take the place of those in each configuration's Report.xml.
    ReportFields::Overrides fields;
};

// The plant dossier of a projects folder: a summary row for each configuration (station, IP
// address, enabled rows, the state of its image in bin/, its faults), the IP addresses and
// names of station used more than once, a table of contents and
// then the commissioning sheet of each configuration from a page of its own, in one language and
// never with the password. Written as A4 PDF pages numbered through, each footer naming the
// configuration of its section, or as one self-contained HTML page. Needs a QGuiApplication
// (fonts).
class PlantDossier {
public:
    using Options = DossierOptions;

    PlantDossier(const QString& projectsDir, const LangTexts& texts,
                 const Options& options = Options());

    // The configurations of projectsDir (its sub-folders, hidden ones too) in the order the
    // Open window lists them: by name, ignoring letter case.
    static QStringList configurations(const QString& projectsDir);

    QByteArray html() const;
    QByteArray pdf() const;

    // Writes the dossier of projectsDir to out, as PDF or HTML by out's suffix, through SafeSave;
    // Missing when projectsDir is no folder.
    static FileOutcome write(const QString& projectsDir, const QString& out, const LangTexts& texts,
                             const Options& options = Options());

    QDateTime when = QDateTime::currentDateTime();

private:
    // How each configuration's sheet is written inside the dossier.
    CommissioningReport::Options dossierSheet() const;
    // Gathers the configuration's sheet; its overview says when a file cannot be read.
    CommissioningReport collect(const QString& name) const;
    // The sub-folders whose names are not valid UTF-8, which cannot be opened: a summary row
    // each, the name with \xNN for its bytes that are no text, and why; no sheet.
    QList<CommissioningReport::Overview> unreadableNames() const;
    ReportDocument section(const CommissioningReport& report) const;
    // Title, summary and contents; the first sheets overviews have a sheet, the others only
    // their summary row; pages: where each section starts (none in HTML, whose contents link
    // to the sections).
    ReportDocument front(const QList<CommissioningReport::Overview>& overviews, int sheets,
                         const QList<int>& pages) const;
    // The projects folder's own name, never its path: "PROJECTS".
    QString folderName() const;
    ReportFooter footer(const QString& name, int page, int pages) const;
    // After the summary: the IP addresses and names of station that more than one of the
    // configurations uses (by their ParGen.xml), each with the configurations; nothing when
    // there are none.
    void duplicates(ReportDocument& doc,
                    const QList<CommissioningReport::Overview>& overviews) const;

    QString m_dir;
    LangTexts m_texts;
    Options m_options;
};
