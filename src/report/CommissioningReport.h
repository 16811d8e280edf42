#pragma once

#include "common/FileOutcome.h"
#include "common/ReportFields.h"
#include "hart/HartVariableTable.h"
#include "pargen/ParGenFile.h"
#include "plant/ConfigurationCheck.h"
#include "texts/ULanguage.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DataAreaPicture;
struct ReportDocument;
struct ReportTable;
struct ReportFooter;

// How a commissioning sheet is written.
struct ReportOptions {
    ReportOptions(const QString& language = QStringLiteral("English"), bool secrets = false,
                  const ReportFields::Overrides& given = {})
        : languageName(language), showSecrets(secrets), fields(given) {}

    // The language file's name without ".lng" ("Deutsch"), for the HTML lang attribute.
    QString languageName;
    // The web pages' password in clear, for the engineer's own copy.
    bool showSecrets;
    // Head fields of the record that take the place of those in the configuration's
    // Report.xml (plant, customer, order, document number, engineer); blank fields print as
    // lines to fill in by hand.
    ReportFields::Overrides fields;
    // A sheet inside a plant dossier: its head shows only the fields that are filled in, and it
    // has no sign-off of its own (the dossier's front carries one).
    bool inDossier = false;
};

// The commissioning sheet of a configuration, written in one language from the text table: its
// name, the date, the program's version and the record's head fields, every fault and warning
// the full check finds, the communication parameters by the editor's three panels (the web
// pages' password only as set or not; beside a value the converter does not get as written,
// what it gets), the state of the configuration image in bin/, the picture of the PROFINET data
// area, the HART variables, the fingerprints of the banks and the GSDML file, and the sign-off.
// Written as A4 PDF pages with page numbers or as one self-contained HTML file. Needs a
// QGuiApplication (fonts).
class CommissioningReport {
public:
    using Options = ReportOptions;

    // Gathers the sheet of configDir as the editors load it; the outcome of ParGen.xml,
    // HART_Variables.xml or Report.xml when one cannot be read or is not well-formed XML (a
    // missing one gives the defaults, blank head fields). The sheet then says so where that
    // file's values would be.
    FileOutcome collect(const QString& configDir, const LangTexts& texts,
                        const Options& options = Options());

    QByteArray html() const;
    QByteArray pdf() const;

    ReportDocument document() const;
    DataAreaPicture picture() const;
    // NAME and "page 2 of 5"
    ReportFooter footer(int page, int pages) const;

    // The configuration image in bin/ against what the configuration builds today: the banks
    // equal it, there are none, they differ (or the configuration cannot be built to compare
    // them), or they cannot be read (or are damaged).
    enum class Image { Matches, NotBuilt, Differs, Unreadable };
    // What the plant dossier sums up of a configuration.
    struct Overview {
        QString name;
        QString station; // station and ipAddress: empty when ParGen.xml cannot be read
        QString ipAddress;
        int enabledRules = -1; // enabled rows with a Device Address; -1: HART_Variables.xml
                               // cannot be read
        Image image = Image::NotBuilt;
        // The faults check --all finds (the sheet's Findings), in the sheet's language; for a
        // file that cannot be read, why: "ParGen.xml cannot be read: line 1: ...".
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

    // The rows of the record's head fields (plant to engineer), a blank one as a line to fill;
    // with skipBlank, only the fields that are filled in.
    static void addHeadFields(ReportTable& table, const ReportFields& fields,
                              const LangTexts& texts, bool skipBlank = false);
    // The sign-off block: performed, witnessed and accepted by, with name, date and signature
    // lines; the engineer's name fills "performed by" when given.
    static void addSignOff(ReportDocument& doc, const QString& engineer, const LangTexts& texts);

    QDateTime when = QDateTime::currentDateTime();

private:
    void heading(ReportDocument& doc) const;
    void findings(ReportDocument& doc) const;
    void communicationParameters(ReportDocument& doc) const;
    void image(ReportDocument& doc) const;
    void dataArea(ReportDocument& doc) const;
    void hartVariables(ReportDocument& doc) const;
    void fingerprint(ReportDocument& doc) const;
    void signOff(ReportDocument& doc) const;
    // " [2, 5]": the numbers of the findings in refs, to print beside the value they concern.
    static QString references(const QList<int>& refs);
    void collectFindings(const QString& configDir, const HartVariableTable& table);

    LangTexts m_texts;
    Options m_options;
    QString m_name;
    QString m_dir;
    ReportFields m_fields; // Report.xml with the options' fields in place
    ParGenFile m_parGen;
    QList<HartVariableRow> m_rows; // 100 slots
    QString m_gsdmlName;
    QStringList m_image;    // the lines on bin/
    QString m_parGenUnread; // why ParGen.xml cannot be read, in the sheet's words; or empty
    QString m_hartUnread;
    bool m_hasParGen = true;
    QList<ConfigurationCheck::Finding> m_findings;
    QHash<int, QList<int>> m_fieldFindings; // ParGenFile::Field -> numbers of its findings
    QHash<int, QList<int>> m_rowFindings;   // editor row -> numbers of its findings
    std::optional<ParGenFile> m_converter;  // what the built banks hold, decoded
    QString m_refused;                      // why the build refuses the configuration
    QStringList m_fingerprint;              // "bank1.bin", hash, ... in pairs
    Overview m_overview;
};
