#pragma once

#include "common/FileOutcome.h"
#include "hart/HartVariableTable.h"
#include "pargen/ParGenFile.h"
#include "texts/ULanguage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class DataAreaPicture;
struct ReportDocument;
struct ReportFooter;

// How a commissioning sheet is written.
struct ReportOptions {
    // The language file's name without ".lng" ("Deutsch"), for the HTML lang attribute.
    QString languageName = QStringLiteral("English");
    // The web pages' password in clear, for the engineer's own copy.
    bool showSecrets = false;
};

// The commissioning sheet of a configuration, written in one language from the text table: its
// name, the date and the program's version, the communication parameters by the editor's three
// panels (the web pages' password only as set or not), the state of the configuration image in
// bin/, the picture of the PROFINET data area and the HART variables. Written as A4 PDF pages
// with page numbers or as one self-contained HTML file. Needs a QGuiApplication (fonts).
class CommissioningReport {
public:
    using Options = ReportOptions;

    // Gathers the sheet of configDir as the editors load it; the outcome of ParGen.xml or
    // HART_Variables.xml when one cannot be read or is not well-formed XML (a missing one
    // gives the defaults). The sheet then says so where that file's values would be.
    FileOutcome collect(const QString& configDir, const LangTexts& texts,
                        const Options& options = Options());

    QByteArray html() const;
    QByteArray pdf() const;

    ReportDocument document() const;
    DataAreaPicture picture() const;
    // NAME and "page 2 of 5"
    ReportFooter footer(int page, int pages) const;

    // The configuration image in bin/ against what the configuration builds today.
    enum class Image { Matches, NotBuilt, DiffersOrUnreadable };
    // What the plant dossier sums up of a configuration.
    struct Overview {
        QString name;
        QString station; // station and ipAddress: empty when ParGen.xml cannot be read
        QString ipAddress;
        int enabledRules = -1; // enabled rows with a Device Address; -1: HART_Variables.xml
                               // cannot be read
        Image image = Image::NotBuilt;
        // The faults check --all finds, in the sheet's language; for a file that cannot be
        // read, why: "ParGen.xml cannot be read: line 1: ...".
        QStringList faults;
    };
    const Overview& overview() const { return m_overview; }

    // Writes the sheet of configDir to out, as PDF or HTML by out's suffix (.pdf, .html or
    // .htm, any letter case), through SafeSave.
    static FileOutcome write(const QString& configDir, const QString& out, const LangTexts& texts,
                             const Options& options = Options());
    static bool isReportFile(const QString& out);

    // The HTML lang of a sheet in languageName with texts: the language a name such as
    // "Deutsch", "Italiano" or "French" stands for, else text 21 when it is a language tag
    // ("en", "pt-BR"), else "en", the language of the defaults.
    static QString languageTag(const QString& languageName, const LangTexts& texts);

    QDateTime when = QDateTime::currentDateTime();

private:
    void heading(ReportDocument& doc) const;
    void communicationParameters(ReportDocument& doc) const;
    void image(ReportDocument& doc) const;
    void dataArea(ReportDocument& doc) const;
    void hartVariables(ReportDocument& doc) const;

    LangTexts m_texts;
    Options m_options;
    QString m_name;
    ParGenFile m_parGen;
    QList<HartVariableRow> m_rows; // 100 slots
    QString m_gsdmlName;
    QStringList m_image;    // the lines on bin/
    QString m_parGenUnread; // why ParGen.xml cannot be read, in the sheet's words; or empty
    QString m_hartUnread;
    Overview m_overview;
};
