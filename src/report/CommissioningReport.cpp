/*
 * Builds a commissioning report for one configuration folder and writes it as PDF or HTML.
 * collect() reads ParGen.xml and HART_Variables.xml in one settled state of the folder, gathers
 * the check's findings and ties them to the parameter lines and table rows they concern, compares
 * the banks in bin/ with what the configuration builds, and records SHA-256 fingerprints, all kept
 * in members. document() turns those members into report blocks in a fixed order, and html() or
 * pdf() render that document, so they read what the last collect() left. A file that cannot be
 * read is carried as a worded message that each section prints in place of its content.
 */
#include "report/CommissioningReport.h"

#include "common/ConfigurationFolder.h"

#include "common/Constants.h"
#include "common/FileMessages.h"
#include "common/SafeSave.h"
#include "gsdml/UProfinetXML.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"
#include "image/BankLayout.h"
#include "image/ImageReadBack.h"
#include "pargen/ParGenRules.h"
#include "plant/ConfigurationCheck.h"
#include "report/DataAreaPicture.h"
#include "report/ReportDocument.h"
#include "report/ReportPages.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The sheet's own texts, in the main window's block of the text table.
enum Text {
    // Indices into the language text table, read as t[...]; entries whose comment says "to" are
    // followed by consecutive indices that the code reaches by adding an offset, as t[FieldPlant +
    // k] and t[PerformedBy + role] do.
    LanguageTag = 21,
    ReportTitle = 25,
    Configuration = 29,
    Device = 30,
    Date = 31,
    ProgramVersion = 32,
    CommunicationParameters = 35,
    AddressN = 36,
    NotUsed = 37,
    PasswordSet = 38,
    PasswordNotSet = 39,
    ProposedGsdmlName = 43,
    ImageHeading = 44,
    NoImage = 45,
    ImageUnreadable = 46,
    Bank1Line = 47,
    Bank2Line = 48,
    ImageMatches = 49,
    ImageNotComparable = 50,
    ImageDamaged = 51,
    ImageDiffers = 52,
    OnlyInImage = 53,
    OnlyInConfiguration = 54,
    RowN = 55,
    PasswordChanged = 56,
    DataAreaHeading = 57,
    OutsideDataArea = 58,
    KeyUsed = 59,
    KeyShared = 95,
    NoVariables = 96,
    RowsInUse = 97,
    PageNOfM = 98,
    CannotRead = 1120,
    ImageRecordN = 1123,
    BuiltRecordN = 1124,
    MovedFromTo = 1125,
    RowContinues = 1170,
    RowContinued = 1171,
    Findings = 1130,
    FaultKind = 1131,
    WarningKind = 1132,
    NoFindings = 1133,
    ConverterGets = 1134,
    ConverterKeepsFirst = 1135,
    MatchesButFaulty = 1136,
    FaultsAsWell = 1137,
    BuildRefuses = 1138,
    NoParGen = 1139,
    DefaultValue = 1140,
    FieldPlant = 1141, // to 1145: customer, order, document number, engineer
    SignOff = 1146,
    PerformedBy = 1147, // to 1149: witnessed by, accepted by
    SignName = 1151,
    Signature = 1152,
    Fingerprint = 1153,
    FingerprintLead = 1154,
    GsdmlFileOf = 1155,
    NoBanksToFingerprint = 1156,
    ConverterDescription = 1158,
    // Texts of other windows.
    HartVariables = 27,
    HartMaster = 406,
    MasterAddress = 407,
    RetryLimit = 409,
    Profinet = 649,
    IpAddress = 650,
    SubnetMask = 655,
    Gateway = 660,
    TunnelingPort = 666,
    NameOfStation = 668,
    InputBytes = 670,
    OutputBytes = 672,
    Diagnostic = 674,
    WebPages = 913,
    WebUser = 914,
    WebPassword = 916,
    // The HART editor's column titles: N, then Enable to Operations, TimeOut and Mnemonic.
    ColumnN = 1214,
    ColumnTimeOut = 1250,
    ColumnMnemonic = 1225,
};

// imageLines() lists at most this many differences: with 45 found, the count line says 45, the
// first 30 are printed, then an ellipsis line.
constexpr int MostDifferences = 30;
// The arrow stands between the image's value and the configuration's value; the dash stands
// between a panel's caption and a line's label.
const QString Arrow = QStringLiteral(" \u2192 ");
const QString Dash = QStringLiteral(" \u2013 ");
// A field left blank, to fill in by hand.
const QString Blank = QString(32, QLatin1Char('_'));

QString fill(const QString& text, const QStringList& values) {
    return ReportDocument::fill(text, values);
}

QString number(qint64 n) {
    return QString::number(n);
}

QString dotted(const ParGenFile& p, ParGenFile::Field first) {
    QStringList octets;
    for (int i = 0; i < 4; ++i)
        octets << p.text(ParGenFile::Field(first + i));
    return octets.join(QLatin1Char('.'));
}

// The title of a column of the HART editor's grid (0 to 12).
QString columnTitle(const LangTexts& t, int column) {
    // TimeOut and Mnemonic are looked up by their own indices; every other column's title is
    // ColumnN plus the column index, so column 0 gives ColumnN itself.
    if (column == HartVariableTable::ColTimeOut)
        return t[ColumnTimeOut];
    if (column == HartVariableTable::ColMnemonic)
        return t[ColumnMnemonic];
    return t[ColumnN + column];
}

// A cell of the rules table as printed: check boxes as a tick or a dash, the rest as typed.
QString cellText(const HartVariableRow& row, int column) {
    // A check box cell prints a tick only for exactly "Y"; any other text, an empty one included,
    // prints as a dash.
    if (HartVariableTable::isCheckBoxColumn(column)) {
        const QString flag = row.text(column);
        return flag == QLatin1String("Y") ? QStringLiteral("\u2713") : QStringLiteral("\u2013");
    }
    return row.text(column);
}

// One line of a parameter panel: the label, the value as printed, and whether it is a secret.
struct Entry {
    QString label;
    QString value;
    // Set only on the web password line, so a password change stays visible when the printed value
    // shows just PasswordSet.
    QString raw; // of a secret
};

// The lines of panel 0 (HART master), 1 (PROFINET) or 2 (web pages) for p.
QList<Entry> panelEntries(int panel, const ParGenFile& p, const LangTexts& t, bool showSecrets) {
    // The lines must stay in the order of panelFields(panel): callers pair entries.at(i) with
    // fields.at(i), and differences() compares line i of two files as the same setting.
    switch (panel) {
    case 0:
        return {{t[MasterAddress], p.text(ParGenFile::HART_Master_Address), {}},
                {t[RetryLimit], p.text(ParGenFile::HART_Master_Retry_Limit), {}}};
    case 1: {
        // A switched-off gateway still prints its octets in parentheses after the NotUsed word, so
        // a change to the stored octets still shows as a difference.
        const QString gateway = dotted(p, ParGenFile::PROFINET_GAT1);
        return {{t[IpAddress], dotted(p, ParGenFile::PROFINET_IP1), {}},
                {t[SubnetMask], dotted(p, ParGenFile::PROFINET_SM1), {}},
                {t[Gateway],
                 p.flag(ParGenFile::PROFINET_EN_GAT)
                     ? gateway
                     : t[NotUsed].trimmed() + QStringLiteral(" (") + gateway + QStringLiteral(")"),
                 {}},
                {t[TunnelingPort], p.text(ParGenFile::PROFINET_PORT), {}},
                {t[NameOfStation], p.text(ParGenFile::PROFINET_NAME_STA), {}},
                {t[InputBytes], p.text(ParGenFile::PROFINET_NB_IN), {}},
                {t[OutputBytes], p.text(ParGenFile::PROFINET_NB_OUT), {}},
                {t[Diagnostic],
                 p.flag(ParGenFile::PROFINET_ENABLE_DIAGNOSTIC)
                     ? fill(t[AddressN], {p.text(ParGenFile::PROFINET_DIAGNOSTIC_ADDRESS)})
                     : t[NotUsed],
                 {}}};
    }
    // Every panel other than 0 and 1 is the web pages panel. Without showSecrets the password line
    // only says whether a password is set, while raw always holds the password itself.
    default: {
        const QString password = p.text(ParGenFile::Web_Pages_Password);
        return {{t[WebUser], p.text(ParGenFile::Web_Pages_User), {}},
                {t[WebPassword],
                 showSecrets ? password : t[password.isEmpty() ? PasswordNotSet : PasswordSet],
                 password}};
    }
    }
}

// The caption text of each panel, indexed by the same 0, 1, 2 as panelEntries() and panelFields().
const int PanelCaptions[] = {HartMaster, Profinet, WebPages};

// The fields each line of panelEntries() shows, in the same order.
QList<QList<ParGenFile::Field>> panelFields(int panel) {
    using F = ParGenFile;
    // The gateway line lists PROFINET_EN_GAT first because heldByConverter() tests a line's first
    // field; the diagnostic line holds both its flag and its address, so a finding on either marks
    // the line.
    switch (panel) {
    case 0:
        return {{F::HART_Master_Address}, {F::HART_Master_Retry_Limit}};
    case 1:
        return {{F::PROFINET_IP1, F::PROFINET_IP2, F::PROFINET_IP3, F::PROFINET_IP4},
                {F::PROFINET_SM1, F::PROFINET_SM2, F::PROFINET_SM3, F::PROFINET_SM4},
                {F::PROFINET_EN_GAT, F::PROFINET_GAT1, F::PROFINET_GAT2, F::PROFINET_GAT3,
                 F::PROFINET_GAT4},
                {F::PROFINET_PORT},
                {F::PROFINET_NAME_STA},
                {F::PROFINET_NB_IN},
                {F::PROFINET_NB_OUT},
                {F::PROFINET_ENABLE_DIAGNOSTIC, F::PROFINET_DIAGNOSTIC_ADDRESS}};
    default:
        return {{F::Web_Pages_User}, {F::Web_Pages_Password}};
    }
}

// Whether the converter's image holds the value of a panel line, so that the decoded banks
// say what the converter gets: not the master address (the converter has its own), not a
// gateway that is switched off (its octets are not stored).
bool heldByConverter(const ParGenFile& p, ParGenFile::Field first) {
    // Only a line's first field is tested: the gateway line, whose first field is PROFINET_EN_GAT,
    // counts only when that flag is set, and every line other than the master address counts.
    if (first == ParGenFile::HART_Master_Address)
        return false;
    return first != ParGenFile::PROFINET_EN_GAT || p.flag(ParGenFile::PROFINET_EN_GAT);
}

// The findings of values (ParGenRules' words) that concern field: those that go away when the
// field takes its default.
QStringList findingsOfField(const ParGenFile& values, ParGenFile::Field field,
                            const QStringList& all, const LangTexts& t) {
    // Works by trial: the field alone is set to its default in a copy, the rules are run again,
    // and each message of all that the copy no longer yields is kept. A message that the copy
    // still yields, because another field or the default itself gives it, is not tied to this
    // field.
    ParGenFile other = values;
    other.setText(field, ParGenFile::defaultText(field));
    const ParGenRules::FileReport without = ParGenRules::report(other, t);
    QStringList concerned;
    for (const QString& message : all) {
        if (!without.faults.contains(message) && !without.warnings.contains(message))
            concerned << message;
    }
    return concerned;
}

// Lower-case hexadecimal, 64 characters, as printed in the fingerprint table.
QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Whether any of the 100 rows holds something.
bool hasVariables(const QList<HartVariableRow>& rows) {
    // Only a row equal to a default-constructed one counts as empty; a disabled row that holds any
    // value counts as a variable.
    for (const HartVariableRow& row : rows) {
        if (row != HartVariableRow())
            return true;
    }
    return false;
}

// The differences between what the image in bin/ holds (a) and what the configuration builds
// (b), one line each, in the words of the sheet: "PROFINET - IP Address: 10.1.2.3 → 10.1.2.4",
// "Row 4, Position: 10 → 12", "Only in the image, not in the configuration: Record 7 of the
// image". Rows are aligned first (RowAlignment): a row of the configuration is named by its
// row in the editor, a record only the image holds by its place there.
QStringList differences(const BankContents& a, const BankContents& b,
                        const QList<RowAlignment::Row>& configuration, const LangTexts& t,
                        bool showSecrets) {
    QStringList lines;
    const QString parGen = QLatin1String(ParGenFile::FileName);
    // A file present on one side only is listed once by its name; the panel values below are
    // compared either way.
    if (a.hasParGenFile != b.hasParGenFile)
        lines << fill(t[a.hasParGenFile ? OnlyInImage : OnlyInConfiguration], {parGen});
    for (int panel = 0; panel < 3; ++panel) {
        const QList<Entry> ea = panelEntries(panel, a.parGen, t, showSecrets);
        const QList<Entry> eb = panelEntries(panel, b.parGen, t, showSecrets);
        // ea and eb come from panelEntries() for the same panel, so they have the same length.
        // When the printed values match but the raw passwords differ, only PasswordChanged is
        // written, never the passwords.
        for (int i = 0; i < ea.size(); ++i) {
            const QString label =
                t[PanelCaptions[panel]] + Dash + ea[i].label + QStringLiteral(": ");
            if (ea[i].value != eb[i].value)
                lines << label + ea[i].value + Arrow + eb[i].value;
            else if (ea[i].raw != eb[i].raw)
                lines << label + t[PasswordChanged];
        }
    }
    // Image records are numbered from 1 by their place in the banks, and all count as present.
    QList<RowAlignment::Row> image;
    for (int i = 0; i < a.rows.size(); ++i)
        image.append({a.rows.at(i), i + 1, true});
    // The builder also reads rows beyond the editor's 100: those by their place in the build.
    QHash<int, int> builtPlace;
    for (const RowAlignment::Row& row : configuration) {
        if (row.present)
            builtPlace.insert(row.number, int(builtPlace.size()) + 1);
    }
    const auto imageName = [&](int i) {
        return fill(t[ImageRecordN], {number(image.at(i).number)});
    };
    // Rows up to RowCount are named by their editor row; later rows by their place in the build,
    // or by an empty name when the row is not present there.
    const auto configurationName = [&](int i) {
        const int row = configuration.at(i).number;
        if (row <= HartVariableTable::RowCount)
            return fill(t[RowN], {number(row)});
        return builtPlace.contains(row) ? fill(t[BuiltRecordN], {number(builtPlace.value(row))})
                                        : QString();
    };
    using RowAlignment::Difference;
    // align() pairs image records with configuration rows: a Changed pair gives one line per
    // differing column, a Moved pair names both places, and an unpaired record or row is named on
    // its own side.
    for (const Difference& d : RowAlignment::align(image, configuration)) {
        switch (d.kind) {
        case Difference::Changed: {
            const HartVariableRow& ra = image.at(d.a).values;
            const HartVariableRow& rb = configuration.at(d.b).values;
            // A disabled row beyond the editor's 100 has no place in the build.
            QString name = configurationName(d.b);
            if (name.isEmpty())
                name = imageName(d.a);
            for (int c : RowAlignment::differingColumns(ra, rb))
                lines << name + QStringLiteral(", ") + columnTitle(t, c) + QStringLiteral(": ") +
                             cellText(ra, c) + Arrow + cellText(rb, c);
            break;
        }
        case Difference::Moved:
            lines << fill(t[MovedFromTo], {imageName(d.a), configurationName(d.b)});
            break;
        case Difference::OnlyInA:
            lines << fill(t[OnlyInImage], {imageName(d.a)});
            break;
        case Difference::OnlyInB:
            lines << fill(t[OnlyInConfiguration], {configurationName(d.b)});
            break;
        }
    }
    return lines;
}

// Gives "lead path: reason", for example the ImageUnreadable text, the bank path in native
// separators, then the reason FileMessages gives for the outcome.
QString failure(const LangTexts& t, int lead, const FileOutcome& outcome) {
    return t[lead].trimmed() + QLatin1Char(' ') + QDir::toNativeSeparators(outcome.path()) +
           QStringLiteral(": ") + FileMessages::reason(outcome, t);
}

// The lines on bin/: built or not, readable, the files' sizes and the stored checksum, and
// whether they hold what the configuration builds today.
QStringList imageLines(const QString& configDir, const LangTexts& t, bool showSecrets,
                       CommissioningReport::Image& state) {
    namespace Block = BankLayout::ParameterBlock;
    // state is set before each return so that the overview learns how far the comparison got:
    // NotBuilt without a bank folder, Unreadable when reading fails or either side is damaged,
    // Differs when the configuration cannot be built or differs, Matches only when no difference
    // is found.
    const QString bin = QDir(configDir).filePath(QStringLiteral("bin"));
    state = CommissioningReport::Image::NotBuilt;
    if (!BankDecoder::isBankFolder(bin))
        return {t[NoImage]};
    state = CommissioningReport::Image::Unreadable;
    QByteArray bank1, bank2;
    const FileOutcome read = BankDecoder::readBanks(bin, bank1, bank2);
    if (!read)
        return {failure(t, ImageUnreadable, read)};
    // The stored checksum is read from bank1's parameter block only when bank1 holds a whole
    // block; a shorter bank1 shows 0x00000000. It is printed as eight hexadecimal digits, padded
    // with zeros.
    const quint32 checksum =
        bank1.size() >= Block::Size
            ? quint32(BankLayout::get(bank1.constData(), Block::Checksum, int(sizeof(quint32))))
            : 0;
    QStringList lines{
        fill(t[Bank1Line], {QLatin1String(BankLayout::Bank1FileName), number(bank1.size()),
                            QStringLiteral("0x%1").arg(checksum, 8, 16, QLatin1Char('0'))}),
        fill(t[Bank2Line], {QLatin1String(BankLayout::Bank2FileName), number(bank2.size())})};

    const BankContents inImage = BankDecoder::decode(bank1, bank2);
    BankContents built;
    QList<RowAlignment::Row> builtRows;
    const FileOutcome building = ImageReadBack::configurationImage(configDir, built, builtRows);
    if (inImage.damaged() || built.damaged())
        return lines << t[ImageDamaged];
    state = CommissioningReport::Image::Differs;
    if (!building)
        return lines << failure(t, ImageNotComparable, building);
    // Both sides were decoded without damage and the configuration was built, so the two can be
    // compared field by field and row by row.
    const QStringList found = differences(inImage, built, builtRows, t, showSecrets);
    if (found.isEmpty()) {
        state = CommissioningReport::Image::Matches;
        return lines << t[ImageMatches];
    }
    lines << fill(t[ImageDiffers], {number(found.size())});
    lines += found.mid(0, MostDifferences);
    if (found.size() > MostDifferences)
        lines << QStringLiteral("\u2026");
    return lines;
}

} // namespace

// Returns the code of the first QLocale language whose English name, or native name when a locale
// of that language resolves to it, equals the trimmed name case-insensitively. A blank name skips
// the search. Otherwise the text table's own tag is used when it looks like a tag, such as "de" or
// "pt-BR", and "en" when it does not.
QString CommissioningReport::languageTag(const QString& languageName, const LangTexts& texts) {
    const QString name = languageName.trimmed();
    for (int l = QLocale::C + 1; !name.isEmpty() && l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        const QLocale locale(language);
        if (name.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0 ||
            (locale.language() == language &&
             name.compare(locale.nativeLanguageName(), Qt::CaseInsensitive) == 0))
            return QLocale::languageToCode(language);
    }
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})*$"));
    const QString own = texts[LanguageTag].trimmed();
    return tag.match(own).hasMatch() ? own : QStringLiteral("en");
}

FileOutcome CommissioningReport::collect(const QString& configDir, const LangTexts& texts,
                                         const Options& options) {
    const QDir dir(configDir);
    // A missing folder returns before any member is set, so the members keep what an earlier
    // collect() left.
    if (!dir.exists())
        return FileOutcome::missing(configDir);
    m_texts = texts;
    m_options = options;
    // The last part of the cleaned absolute path, so a trailing slash or "." still gives the
    // folder's own name.
    m_name = QFileInfo(QDir::cleanPath(dir.absolutePath())).fileName();
    m_dir = configDir;
    // The report fields saved in the folder are overridden by those in the options; a failure to
    // read them is returned only at the end, after the two files' faults.
    const FileOutcome fieldsRead = ReportFields::load(configDir, m_fields);
    m_fields.override(options.fields);
    m_overview = Overview();
    m_overview.name = m_name;
    // Empty when the file was read or is missing, since a missing file leaves defaults in place;
    // otherwise a CannotRead text naming the file and the reason, which the sections print instead
    // of the file's content.
    const auto unread = [&texts](const FileOutcome& outcome, const char* file) {
        return outcome || outcome.what() == FileOutcome::Missing
                   ? QString()
                   : fill(texts[CannotRead],
                          {QLatin1String(file), FileMessages::reason(outcome, texts)});
    };

    // Both files in one settled state of the folder.
    const ConfigurationFolder::Contents contents = ConfigurationFolder(configDir).load();
    m_parGen = contents.parGen;
    const FileOutcome parGen = contents.parGenRead;
    m_parGenUnread = unread(parGen, ParGenFile::FileName);
    // Station name and IP address come only from a file that was read or is missing; an unreadable
    // file adds its message to the overview's faults instead.
    if (m_parGenUnread.isEmpty()) {
        m_overview.station = m_parGen.text(ParGenFile::PROFINET_NAME_STA);
        m_overview.ipAddress = dotted(m_parGen, ParGenFile::PROFINET_IP1);
    } else {
        m_overview.faults << m_parGenUnread;
    }

    HartVariableTable table = contents.table;
    const FileOutcome loaded = contents.hartRead;
    m_hartUnread = unread(loaded, HartVariableTable::FileName);
    if (m_hartUnread.isEmpty()) {
        m_overview.enabledRules = 0;
    } else {
        m_overview.faults << m_hartUnread;
        // An unreadable table is replaced by an empty one, so the rows, findings and picture below
        // all see empty rows.
        table = HartVariableTable();
    }
    m_rows.clear();
    // Editor rows 1 to RowCount are stored from index 0. Enabled rules are the rows that are
    // enabled and have a device address, counted only when the table was read.
    for (int r = 1; r <= HartVariableTable::RowCount; ++r) {
        m_rows << table.row(r);
        if (m_hartUnread.isEmpty() && m_rows.last().enable && m_rows.last().hasDeviceAddress())
            ++m_overview.enabledRules;
    }
    // Only a missing file counts as having no ParGen.xml; an unreadable one still counts as
    // present.
    m_hasParGen = parGen.what() != FileOutcome::Missing;
    m_gsdmlName = ProfinetXml::fileName(QString(), when.date());
    // collectFindings() needs the read messages, m_parGen and m_gsdmlName set above, and fills the
    // overview's faults that the image check below depends on.
    collectFindings(configDir, table);
    m_image = imageLines(configDir, m_texts, m_options.showSecrets, m_overview.image);
    // Equal banks are a match only for a configuration without faults.
    const bool faulty = !m_overview.faults.isEmpty();
    // When the configuration has faults, equal banks are not called a match: the last line
    // (ImageMatches) is replaced, and a difference gets FaultsAsWell added.
    if (faulty && m_overview.image == Image::Matches)
        m_image.last() = texts[MatchesButFaulty];
    else if (faulty && m_overview.image == Image::Differs)
        m_image << texts[FaultsAsWell];
    // A ParGen.xml read fault is returned first, then a HART table read fault, then a failure to
    // read the report fields; write() stops on any of them, although the members stay filled.
    if (!m_parGenUnread.isEmpty())
        return parGen;
    if (!m_hartUnread.isEmpty())
        return loaded;
    return fieldsRead ? FileOutcome::done() : fieldsRead;
}

void CommissioningReport::collectFindings(const QString& configDir,
                                          const HartVariableTable& table) {
    const LangTexts& t = m_texts;
    // Findings are numbered from 1 by their place in this list; the numbers printed in brackets
    // elsewhere refer to the findings table.
    m_findings = ConfigurationCheck::findings(configDir, t);
    m_fieldFindings.clear();
    m_rowFindings.clear();
    const QString parGenFile = QLatin1String(ParGenFile::FileName);
    const QString hartFile = QLatin1String(HartVariableTable::FileName);
    // The numbers (from 1) of the findings of file whose words are messages.
    const auto numbers = [this](const QString& file, const QStringList& messages) {
        QList<int> found;
        for (int i = 0; i < m_findings.size(); ++i) {
            if (m_findings.at(i).file == file && messages.contains(m_findings.at(i).message))
                found << i + 1;
        }
        return found;
    };
    QStringList parGenMessages;
    for (const ConfigurationCheck::Finding& f : m_findings) {
        // A finding of ParGen.xml counts as a fault only when ParGen.xml was read, and a finding
        // of any other file only when the HART table was read, so an unreadable file adds just its
        // read message.
        const bool readable = (f.file == parGenFile ? m_parGenUnread : m_hartUnread).isEmpty();
        if (!f.warning && readable)
            m_overview.faults << f.message;
        if (f.file == parGenFile)
            parGenMessages << f.message;
    }
    if (m_parGenUnread.isEmpty()) {
        // For each field, the ParGen.xml messages that disappear when that field takes its default
        // are turned into finding numbers; only fields with at least one number are stored.
        for (int f = 0; f < ParGenFile::FieldCount; ++f) {
            const QList<int> refs = numbers(
                parGenFile, findingsOfField(m_parGen, ParGenFile::Field(f), parGenMessages, t));
            if (!refs.isEmpty())
                m_fieldFindings.insert(f, refs);
        }
    }
    if (m_hartUnread.isEmpty()) {
        // A row's fault is matched to the HART findings by its text, so the same text found in
        // several findings gives each of their numbers; a number already held by the row is not
        // added again.
        for (const HartVariableRules::RowFault& fault : HartVariableRules::allFaults(table, t)) {
            for (int n : numbers(hartFile, {fault.message})) {
                if (!m_rowFindings.value(fault.row).contains(n))
                    m_rowFindings[fault.row] << n;
            }
        }
    }

    // What the converter gets: the banks this configuration builds, decoded.
    m_converter.reset();
    m_refused.clear();
    // Both files must be readable. The decoded parameters are kept only when the build succeeds
    // without damage; a build failure is worded in m_refused, and a damaged build leaves both
    // empty.
    if (m_parGenUnread.isEmpty() && m_hartUnread.isEmpty()) {
        BankContents built;
        const FileOutcome building = ImageReadBack::deviceContents(configDir, built);
        if (building && !built.damaged())
            m_converter = built.parGen;
        else if (!building)
            m_refused = fill(t[BuildRefuses], {FileMessages::reason(building, t)});
    }

    // The fingerprints: the banks in bin/ as they are, and the GSDML file the program writes.
    m_fingerprint.clear();
    const ConfigurationFolder folder(configDir);
    // The fingerprints are stored as label, hash pairs in one flat list, which fingerprint() reads
    // two at a time.
    if (BankDecoder::isBankFolder(folder.bin())) {
        QByteArray bank1, bank2;
        if (BankDecoder::readBanks(folder.bin(), bank1, bank2))
            m_fingerprint << QStringLiteral("bin/") + QLatin1String(BankLayout::Bank1FileName)
                          << sha256(bank1)
                          << QStringLiteral("bin/") + QLatin1String(BankLayout::Bank2FileName)
                          << sha256(bank2);
    }
    ProfinetXml::GsdmlParameters gsdml;
    // The GSDML hash is added when reading its parameters from ParGen.xml does not report
    // Unreadable and ParGen.xml was read in collect().
    if (ProfinetXml::Read_GSDML_Parameters(folder.parGen(), gsdml).what() !=
            FileOutcome::Unreadable &&
        m_parGenUnread.isEmpty())
        m_fingerprint << fill(t[GsdmlFileOf], {m_gsdmlName})
                      << sha256(ProfinetXml::gsdmlDocument(gsdml));
}

// Turns {2, 5} into " [2, 5]" after a value; no numbers give an empty text.
QString CommissioningReport::references(const QList<int>& refs) {
    if (refs.isEmpty())
        return QString();
    QStringList numbers;
    for (int n : refs)
        numbers << number(n);
    return QStringLiteral(" [") + numbers.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void CommissioningReport::findings(ReportDocument& doc) const {
    const LangTexts& t = m_texts;
    doc.add(ReportBlock::Heading, t[Findings]);
    if (m_findings.isEmpty()) {
        doc.add(ReportBlock::Paragraph, t[NoFindings]);
        return;
    }
    ReportTable list;
    list.mark = ReportTable::Shared;
    list.columns = {{{}, 8, false}, {{}, 14, false}, {{}, 78, false}};
    for (int i = 0; i < m_findings.size(); ++i) {
        const ConfigurationCheck::Finding& f = m_findings.at(i);
        // The second argument marks fault rows, so warnings are listed unmarked.
        list.addRow({QStringLiteral("[%1]").arg(i + 1), t[f.warning ? WarningKind : FaultKind],
                     f.file + QStringLiteral(": ") + f.message},
                    !f.warning);
    }
    doc.addTable(list);
}

void CommissioningReport::heading(ReportDocument& doc) const {
    const LangTexts& t = m_texts;
    doc.add(ReportBlock::Title, t[ReportTitle]);
    ReportTable values;
    values.columns = {{{}, 35, false}, {{}, 65, false}};
    values.addRow({t[Configuration], m_name});
    // The software code followed by the converter's description text.
    values.addRow({t[Device], Quorvin::Software_Code + QLatin1Char(' ') + t[ConverterDescription]});
    values.addRow({t[Date], when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
    values.addRow({t[ProgramVersion], Quorvin::ProgramVersion});
    // In a dossier blank fields are left out; otherwise a blank field prints a line of underscores
    // to fill in by hand.
    addHeadFields(values, m_fields, t, m_options.inDossier);
    doc.addTable(values);
}

void CommissioningReport::addHeadFields(ReportTable& table, const ReportFields& fields,
                                        const LangTexts& t, bool skipBlank) {
    // Each key's label is at FieldPlant plus the key's index.
    for (int k = 0; k < ReportFields::KeyCount; ++k) {
        const QString value = fields.value(ReportFields::Key(k)).trimmed();
        if (!value.isEmpty() || !skipBlank)
            table.addRow({t[FieldPlant + k], value.isEmpty() ? Blank : value});
    }
}

void CommissioningReport::communicationParameters(ReportDocument& doc) const {
    const LangTexts& t = m_texts;
    doc.add(ReportBlock::Heading, t[CommunicationParameters]);
    // With an unreadable ParGen.xml only its read message is shown, no panel values.
    if (!m_parGenUnread.isEmpty()) {
        doc.add(ReportBlock::Paragraph, m_parGenUnread);
        return;
    }
    if (!m_hasParGen)
        doc.add(ReportBlock::Note, t[NoParGen]);
    if (!m_refused.isEmpty())
        doc.add(ReportBlock::Note, m_refused);
    const QString lineBreak(QChar::LineSeparator);
    for (int panel = 0; panel < 3; ++panel) {
        doc.add(ReportBlock::Subheading,
                QString::number(panel + 1) + QStringLiteral(". ") + t[PanelCaptions[panel]]);
        ReportTable values;
        values.mark = ReportTable::Shared;
        values.columns = {{{}, 35, false}, {{}, 65, false}};
        const QList<Entry> entries = panelEntries(panel, m_parGen, t, m_options.showSecrets);
        const QList<QList<ParGenFile::Field>> fields = panelFields(panel);
        // The converter's values are shown only when collectFindings() decoded a clean build;
        // without it no converter notes are added.
        const QList<Entry> converter =
            m_converter ? panelEntries(panel, *m_converter, t, m_options.showSecrets)
                        : QList<Entry>();
        for (int i = 0; i < entries.size(); ++i) {
            const Entry& e = entries.at(i);
            QList<int> refs;
            // Numbers of all the fields of a line, without repeats and sorted: the IP octets with
            // findings [3] and [1, 3] give " [1, 3]".
            for (ParGenFile::Field f : fields.at(i)) {
                for (int n : m_fieldFindings.value(f)) {
                    if (!refs.contains(n))
                        refs << n;
                }
            }
            std::sort(refs.begin(), refs.end());
            // Without a ParGen.xml the values are the defaults, printed inside the DefaultValue
            // text.
            QString value = m_hasParGen ? e.value : fill(t[DefaultValue], {e.value});
            value += references(refs);
            // A line the converter holds gets a note when the converter's printed value differs,
            // or when only the hidden password differs; then the note states how many characters
            // the converter's password has.
            if (!converter.isEmpty() && heldByConverter(m_parGen, fields.at(i).first())) {
                const Entry& c = converter.at(i);
                if (c.value != e.value)
                    value += lineBreak + fill(t[ConverterGets], {c.value});
                else if (c.raw != e.raw)
                    value += lineBreak + fill(t[ConverterKeepsFirst], {number(c.raw.size())});
            }
            values.addRow({e.label, value}, !refs.isEmpty());
        }
        // The proposed GSDML name is an extra row of the PROFINET panel, with no fields and no
        // findings.
        if (panel == 1)
            values.addRow({t[ProposedGsdmlName], m_gsdmlName});
        doc.addTable(values);
    }
}

void CommissioningReport::image(ReportDocument& doc) const {
    doc.add(ReportBlock::Heading, m_texts[ImageHeading]);
    for (const QString& line : m_image)
        doc.add(ReportBlock::Paragraph, line);
}

void CommissioningReport::dataArea(ReportDocument& doc) const {
    const LangTexts& t = m_texts;
    const DataAreaPicture area = picture();
    // Without variables there is no data area to draw: the HART section says so.
    if (m_hartUnread.isEmpty() && !hasVariables(m_rows))
        return;
    doc.add(ReportBlock::Heading, fill(t[DataAreaHeading], {number(DataAreaPicture::Bytes - 1)}),
            hasVariables(m_rows));
    if (!m_hartUnread.isEmpty()) {
        doc.add(ReportBlock::Paragraph, m_hartUnread);
        return;
    }
    // The picture block carries no text: html() and pdf() pass the DataAreaPicture to the
    // renderers alongside the document.
    doc.add(ReportBlock::Picture, QString());
    QStringList outside;
    // Each mark outside the area is listed as "Row N: Position p" in one note.
    for (const DataAreaPicture::Outside& o : area.outside())
        outside << fill(t[RowN], {number(o.row)}) + QStringLiteral(": ") +
                       columnTitle(t, HartVariableTable::ColPosition) + QLatin1Char(' ') +
                       o.position;
    if (!outside.isEmpty())
        doc.add(ReportBlock::Note, fill(t[OutsideDataArea], {outside.join(QStringLiteral("; "))}));
    ReportTable shared;
    shared.small = true;
    shared.mark = ReportTable::Shared;
    shared.columns = {{columnTitle(t, HartVariableTable::ColPosition), 0, false},
                      {columnTitle(t, HartVariableTable::ColNumber), 0, false},
                      {columnTitle(t, HartVariableTable::ColMnemonic), 0, false}};
    // Only marks that report shared() are listed, and each such row is marked.
    for (const DataAreaPicture::Mark& m : area.marks()) {
        if (m.shared())
            shared.addRow(
                {number(m.position), m.rowNumbers(), m.mnemonics.join(QStringLiteral(", "))}, true);
    }
    if (!shared.rows.isEmpty()) {
        doc.add(ReportBlock::Note, t[KeyShared]);
        doc.addTable(shared);
    }
}

void CommissioningReport::hartVariables(ReportDocument& doc) const {
    const LangTexts& t = m_texts;
    // Built by hand so that, when there are variables, the table starts on a new landscape page.
    ReportBlock heading;
    heading.kind = ReportBlock::Heading;
    heading.text = t[HartVariables];
    heading.newPage = hasVariables(m_rows);
    heading.landscape = heading.newPage;
    doc.blocks << heading;
    if (!m_hartUnread.isEmpty()) {
        doc.add(ReportBlock::Paragraph, m_hartUnread);
        return;
    }
    ReportTable rules;
    rules.small = true;
    rules.mark = ReportTable::Disabled;
    // The columns run from ColNumber to ColMnemonic; only the Params column takes the third flag
    // set.
    for (int c = HartVariableTable::ColNumber; c <= HartVariableTable::ColMnemonic; ++c)
        rules.columns << ReportTable::Column{columnTitle(t, c), 0,
                                             c == HartVariableTable::ColParams};
    // Empty rows are left out, but the first cell keeps the editor row number with its finding
    // numbers, and disabled rows are marked.
    for (int i = 0; i < m_rows.size(); ++i) {
        const HartVariableRow& r = m_rows.at(i);
        if (r == HartVariableRow())
            continue;
        QStringList cells{number(i + 1) + references(m_rowFindings.value(i + 1))};
        for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c)
            cells << cellText(r, c);
        rules.addRow(cells, !r.enable);
    }
    if (rules.rows.isEmpty()) {
        doc.add(ReportBlock::Paragraph, t[NoVariables]);
        return;
    }
    doc.add(ReportBlock::Note, fill(t[RowsInUse], {number(rules.rows.size())}));
    doc.addTable(rules);
}

void CommissioningReport::fingerprint(ReportDocument& doc) const {
    const LangTexts& t = m_texts;
    doc.add(ReportBlock::Heading, t[Fingerprint]);
    doc.add(ReportBlock::Paragraph, t[FingerprintLead]);
    if (!BankDecoder::isBankFolder(ConfigurationFolder(m_dir).bin()))
        doc.add(ReportBlock::Note, t[NoBanksToFingerprint]);
    ReportTable hashes;
    hashes.small = true;
    hashes.columns = {{{}, 35, false}, {{}, 65, true}};
    // Reads label and hash pairs; a last element without a partner is not printed.
    for (int i = 0; i + 1 < m_fingerprint.size(); i += 2)
        hashes.addRow({m_fingerprint.at(i), m_fingerprint.at(i + 1)});
    if (!hashes.rows.isEmpty())
        doc.addTable(hashes);
}

void CommissioningReport::signOff(ReportDocument& doc) const {
    addSignOff(doc, m_fields.value(ReportFields::Engineer).trimmed(), m_texts);
}

void CommissioningReport::addSignOff(ReportDocument& doc, const QString& engineer,
                                     const LangTexts& t) {
    doc.add(ReportBlock::Heading, t[SignOff]);
    ReportTable table;
    table.columns = {{QString(), 25, false},
                     {t[SignName], 30, false},
                     {t[Date], 15, false},
                     {t[Signature], 30, false}};
    // The three roles' labels sit at PerformedBy plus the role; only the first role takes the
    // engineer's name, the others a blank line.
    for (int role = 0; role < 3; ++role) {
        const QString name = role == 0 && !engineer.isEmpty() ? engineer : Blank;
        table.addRow({t[PerformedBy + role], name, QString(12, QLatin1Char('_')),
                      QString(20, QLatin1Char('_'))});
    }
    doc.addTable(table);
}

DataAreaPicture CommissioningReport::picture() const {
    const LangTexts& t = m_texts;
    DataAreaPicture::Legend legend;
    legend.caption = fill(t[DataAreaHeading], {number(DataAreaPicture::Bytes - 1)});
    legend.used = t[KeyUsed];
    legend.shared = t[KeyShared];
    legend.position = columnTitle(t, HartVariableTable::ColPosition);
    return DataAreaPicture(m_rows, legend);
}

// The sections come in this fixed order; the sign-off is left out when the report is part of a
// dossier.
ReportDocument CommissioningReport::document() const {
    ReportDocument doc;
    doc.language = languageTag(m_options.languageName, m_texts);
    doc.title = m_texts[ReportTitle] + QStringLiteral(": ") + m_name;
    const QString engineer = m_fields.value(ReportFields::Engineer).trimmed();
    // The engineer field names the author; a blank one gives a fixed name.
    doc.author = engineer.isEmpty() ? QStringLiteral("Quorvin") : engineer;
    doc.subject = m_texts[ReportTitle] + QStringLiteral(": ") + m_name;
    heading(doc);
    findings(doc);
    communicationParameters(doc);
    image(doc);
    fingerprint(doc);
    if (!m_options.inDossier)
        signOff(doc);
    dataArea(doc);
    hartVariables(doc);
    return doc;
}

ReportFooter CommissioningReport::footer(int page, int pages) const {
    return {m_name, fill(m_texts[PageNOfM], {number(page), number(pages)})};
}

QByteArray CommissioningReport::html() const {
    return document().html(picture().svg());
}

QByteArray CommissioningReport::pdf() const {
    const ReportDocument doc = document();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        const ReportPdf about{doc.title,
                              doc.author,
                              doc.subject,
                              doc.language,
                              m_texts[RowContinues],
                              m_texts[RowContinued]};
        const DataAreaPicture area = picture();
        writeReportPages(writer, about, doc, area,
                         [this](int page, int pages) { return footer(page, pages); });
    }
    buffer.close();
    return buffer.data();
}

bool CommissioningReport::isReportFile(const QString& out) {
    // The suffix is compared without regard to letter case, so "Report.PDF" is accepted.
    const QString suffix = QFileInfo(out).suffix().toLower();
    return suffix == QLatin1String("pdf") || suffix == QLatin1String("html") ||
           suffix == QLatin1String("htm");
}

FileOutcome CommissioningReport::write(const QString& configDir, const QString& out,
                                       const LangTexts& texts, const Options& options) {
    // The file name is checked before anything is read. A .pdf suffix gives PDF and .html or .htm
    // give HTML, written through SafeSave::write.
    if (!isReportFile(out))
        return FileOutcome::cannotWrite(out, 0,
                                        QStringLiteral("the report is written as .pdf or .html"));
    CommissioningReport report;
    const FileOutcome collected = report.collect(configDir, texts, options);
    if (!collected)
        return collected;
    const bool pdf = QFileInfo(out).suffix().toLower() == QLatin1String("pdf");
    return SafeSave::write(out, pdf ? report.pdf() : report.html());
}
