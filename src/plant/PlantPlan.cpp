/*
 * Plans and writes the configuration folders described by a plant inventory. plan checks each
 * row's name and then has RowPlanner merge the template or existing ParGen.xml with the row's
 * communication values. RowPlanner picks the HART table, compiles the two banks and compares
 * everything with the disk. The faults and warnings gathered along the way go into the plan's
 * findings, tied to the inventory line or to the CSV file. write is then called per configuration
 * and writes only the files marked changed.
 */
#include "plant/PlantPlan.h"

#include "common/ConfigurationName.h"
#include "common/ProjectXml.h"
#include "common/SafeSave.h"
#include "common/Workspace.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"
#include "hart/HartVariablesFormat.h"
#include "image/USaveBincc.h"
#include "pargen/ParGenRules.h"
#include "texts/ULanguage.h"
#include "update/IcmpEchoClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <filesystem>

namespace PlantPlan {

QString Finding::text() const {
    QString where = QDir::toNativeSeparators(file);
    if (line > 0)
        where += QLatin1Char(':') + QString::number(line);
    return where + (warning ? QStringLiteral(": warning: ") : QStringLiteral(": ")) + message;
}

bool Plan::failed() const {
    // Warnings alone never make a plan fail; a single fault does.
    return std::any_of(findings.cbegin(), findings.cend(),
                       [](const Finding& f) { return !f.warning; });
}

QString changeWord(Change change) {
    switch (change) {
    case Change::Created:
        return QStringLiteral("created");
    case Change::Updated:
        return QStringLiteral("updated");
    case Change::Unchanged:
        break;
    }
    // Unchanged, and any value not listed in the switch, come out as "unchanged".
    return QStringLiteral("unchanged");
}

FileOutcome templateValues(const QString& templateFolder, ParGenFile& values) {
    // The values are reset first, so an empty template folder or a missing template file yields
    // the editor's defaults with success. Any other read failure is passed back to the caller.
    values = ParGenFile();
    if (templateFolder.isEmpty())
        return FileOutcome::done();
    const FileOutcome read =
        ParGenFile::load(templateFolder + QLatin1Char('/') + ParGenFile::FileName, values);
    return read.what() == FileOutcome::Missing ? FileOutcome::done() : read;
}

namespace {

// The station name field of the communication editor takes 15 characters and lower-cases
// what is typed.
constexpr int StationNameLength = 15;

// What is on disk now: the bytes, or none when there is no file. A file that cannot be read
// counts as different, so it is written anew.
std::optional<QByteArray> onDisk(const QString& path, qint64 maxBytes) {
    QByteArray bytes;
    // A missing file and one that cannot be read both give nullopt here. Compared with the planned
    // bytes, nullopt is unequal, so the file is marked to be written.
    if (!ProjectXml::readBytes(path, maxBytes, bytes))
        return std::nullopt;
    return bytes;
}

// The checks and the files of one row.
class RowPlanner {
public:
    // The template, the texts and the findings list are held by reference, so they must outlive
    // the planner; plan() builds it with its own locals.
    RowPlanner(const QString& projects, const QString& inventory, const ParGenFile& initial,
               const LangTexts& texts, QList<Finding>& findings)
        : m_projects(projects), m_inventory(inventory), m_initial(initial), m_texts(texts),
          m_findings(findings) {}

    // False when the row has a fault (then configuration is incomplete).
    bool plan(const Row& row, Configuration& configuration) {
        // fault() and warn() point their findings at this row's line until the next call to plan.
        m_row = &row;
        m_faulty = false;
        configuration.name = row.name;
        configuration.folder = m_projects + QLatin1Char('/') + row.name;
        const QFileInfo folder(configuration.folder);
        // A dangling symlink counts as present here and then fails the isDir test below, rather
        // than being silently replaced.
        const bool exists = folder.exists() || folder.isSymLink();
        if (exists && !folder.isDir()) {
            fault(QStringLiteral("%1 is there but is not a folder")
                      .arg(QDir::toNativeSeparators(configuration.folder)));
            return false;
        }
        const QString in = configuration.folder + QLatin1Char('/');
        // The row starts from the template and is overridden by an existing ParGen.xml; a folder
        // without that file falls back to the template.
        ParGenFile values = m_initial;
        if (exists) {
            const FileOutcome read = ParGenFile::load(in + ParGenFile::FileName, values);
            if (read.what() == FileOutcome::Missing)
                values = m_initial;
            else if (!read)
                fault(read.message());
        }
        // The row's station, address, mask and gateway are applied over the loaded values before
        // ParGenRules judges the merged result.
        setCommunication(values);
        const ParGenRules::FileReport parGen = ParGenRules::report(values, m_texts);
        for (const QString& message : parGen.faults)
            fault(message);
        for (const QString& message : parGen.warnings)
            warn(message);
        configuration.parGen = values.toXml();

        configuration.hart = hartTable(in + HartVariablesFormat::FileName, exists);
        // Any fault recorded for this row so far stops it here, before compiling; m_faulty was
        // reset at the start of plan.
        if (m_faulty)
            return false;

        ConfigurationImage image;
        const FileOutcome built = image.compileXml(configuration.parGen, configuration.hart);
        if (!built) {
            fault(built.message());
            return false;
        }
        configuration.bank1 = image.bank1();
        configuration.bank2 = image.bank2();
        // Compiling first means that the banks compared with the disk are exactly the ones write
        // would store.
        compareWithDisk(configuration, exists);
        return true;
    }

private:
    void add(const QString& file, int line, const QString& message, bool warning) {
        m_findings << Finding{file, line, message, warning};
        // Only a fault sets m_faulty, and nothing clears it within the row, so one fault anywhere
        // marks the row faulty.
        m_faulty = m_faulty || !warning;
    }
    void fault(const QString& message) { add(m_inventory, m_row->line, message, false); }
    void warn(const QString& message) { add(m_inventory, m_row->line, message, true); }

    // A dotted IPv4 text of the row into four fields, as the editor holds them.
    void setAddress(ParGenFile& values, ParGenFile::Field first, const QString& title,
                    const QString& text) {
        const std::optional<quint32> address = IcmpEchoClient::parseAddress(text);
        if (!address) {
            fault(QStringLiteral("%1 \"%2\" is not a dotted IPv4 address").arg(title, text));
            return;
        }
        for (int i = 0; i < 4; ++i)
            values.setText(ParGenFile::Field(first + i),
                           QString::number((*address >> (24 - 8 * i)) & 0xFF));
    }

    void setCommunication(ParGenFile& values) {
        const Row& row = *m_row;
        // The name is lowercased before the length check, as the editor's field does, and is
        // stored even when a fault is reported.
        const QString station = row.stationName.toLower();
        if (station.isEmpty())
            fault(QStringLiteral("the Station Name is empty"));
        else if (station.size() > StationNameLength)
            fault(QStringLiteral("Station Name \"%1\" is longer than %2 characters")
                      .arg(station)
                      .arg(StationNameLength));
        values.setText(ParGenFile::PROFINET_NAME_STA, station);
        setAddress(values, ParGenFile::PROFINET_IP1, QStringLiteral("IP Address"), row.ipAddress);
        setAddress(values, ParGenFile::PROFINET_SM1, QStringLiteral("Subnet Mask"), row.subnetMask);
        // An empty Gateway clears the enable flag and leaves the gateway fields as the template or
        // file had them.
        values.setFlag(ParGenFile::PROFINET_EN_GAT, !row.gateway.isEmpty());
        if (!row.gateway.isEmpty())
            setAddress(values, ParGenFile::PROFINET_GAT1, QStringLiteral("Gateway"), row.gateway);
    }

    // The HART table the configuration gets: the row's CSV file, else the one it has, else
    // (a new configuration) an empty one.
    std::optional<QByteArray> hartTable(const QString& file, bool exists) {
        HartVariableTable table;
        if (!m_row->hartTable.isEmpty()) {
            // The CSV path is resolved against the inventory's folder: inventory "/p/plant.csv"
            // with "t/pump1.csv" gives "/p/t/pump1.csv".
            const QString csv =
                QDir::cleanPath(QFileInfo(m_inventory).dir().filePath(m_row->hartTable));
            QVector<int> rowLines;
            const FileOutcome read = HartCsv::readFile(csv, table, &rowLines);
            if (!read) {
                // A Malformed CSV is reported at the CSV's own line. Other failures, such as a
                // missing or unreadable file, are reported at the inventory row.
                if (read.what() == FileOutcome::Malformed)
                    add(csv, read.line(), read.reason(), false);
                else
                    fault(read.message());
                return std::nullopt;
            }
            const HartVariableRules::FileReport report =
                HartVariableRules::report(table, 0, m_texts);
            const QVector<HartVariableRules::RowFault> faults =
                HartVariableRules::allFaults(table, m_texts);
            // f.row counts table rows from 1, and rowLines maps each to its CSV line. value()
            // gives 0 for a row outside the map, so that finding carries no line.
            for (const HartVariableRules::RowFault& f : faults)
                add(csv, rowLines.value(f.row - 1), f.message, false);
            for (const QString& message : report.warnings)
                add(csv, 0, message, true);
            return HartVariableFile::toXml(table);
        }
        if (!exists)
            return HartVariableFile::toXml(table);
        // An existing table is kept byte for byte, so it is rewritten only if it differs from what
        // is on disk.
        const std::optional<QByteArray> kept = onDisk(file, ProjectXml::MaxFileSize);
        if (!kept) {
            const QFileInfo there(file);
            // When there is no file at all, nullopt is returned with no fault and nothing is
            // written. When the file is present but unreadable, load is asked again for the
            // reason.
            if (there.exists() || there.isSymLink())
                fault(HartVariableFile::load(file, table).message());
            return std::nullopt;
        }
        int ignoredRows = 0;
        const FileOutcome read = HartVariableFile::loadXml(*kept, table, &ignoredRows);
        if (!read) {
            add(file, 0, read.reason(), false);
            // An unparsable table is a fault, but its bytes are still returned as they are.
            return kept;
        }
        const HartVariableRules::FileReport report =
            HartVariableRules::report(table, ignoredRows, m_texts);
        for (const QString& message : report.faults)
            add(file, 0, message, false);
        for (const QString& message : report.warnings)
            add(file, 0, message, true);
        return kept;
    }

    void compareWithDisk(Configuration& c, bool exists) {
        const QString in = c.folder + QLatin1Char('/');
        // The optional comparison treats a missing or unreadable file as different, so that file
        // is marked to be written.
        c.writeParGen = onDisk(in + ParGenFile::FileName, ProjectXml::MaxFileSize) != c.parGen;
        c.writeHart =
            c.hart && onDisk(in + HartVariablesFormat::FileName, ProjectXml::MaxFileSize) != c.hart;
        const QString bank1 = in + QStringLiteral("bin/") + BankLayout::Bank1FileName;
        const QString bank2 = in + QStringLiteral("bin/") + BankLayout::Bank2FileName;
        // The banks are written as a pair whenever either one differs.
        c.writeBanks = onDisk(bank1, BankLayout::Bank1Capacity) != c.bank1 ||
                       onDisk(bank2, BankLayout::Bank2Capacity) != c.bank2;
        // A new folder is Created even though its files would be written anyway. Otherwise any
        // differing file makes the configuration Updated.
        if (!exists)
            c.change = Change::Created;
        else if (c.writeParGen || c.writeHart || c.writeBanks)
            c.change = Change::Updated;
        else
            c.change = Change::Unchanged;
    }

    QString m_projects;
    QString m_inventory;
    const ParGenFile& m_initial;
    const LangTexts& m_texts;
    QList<Finding>& m_findings;
    const Row* m_row = nullptr;
    bool m_faulty = false;
};

// New's rules for a configuration name, and one row per configuration.
bool checkName(const Row& row, const QString& inventory, QHash<QString, int>& seen,
               QList<Finding>& findings) {
    QString problem;
    if (row.name.isEmpty())
        problem = QStringLiteral("the Name is empty");
    else if (!Workspace::isSafeConfigurationName(row.name) || row.name.contains(QChar(0)))
        problem = QStringLiteral("\"%1\" cannot be a configuration name").arg(row.name);
    else if (!ConfigurationName::fitsWindows(row.name))
        problem = QStringLiteral("\"%1\" cannot be a configuration name: Windows does not allow "
                                 "it as a folder name")
                      .arg(row.name);
    else if (const int earlier = seen.value(row.name.toCaseFolded()); earlier > 0)
        problem = QStringLiteral("the configuration \"%1\" is named on line %2 already")
                      .arg(row.name)
                      .arg(earlier);
    if (problem.isEmpty()) {
        // Only a name that passes every check is recorded, so a faulty row does not cause
        // duplicate errors on later rows.
        seen.insert(row.name.toCaseFolded(), row.line);
        return true;
    }
    findings << Finding{inventory, row.line, problem, false};
    return false;
}

} // namespace

Plan plan(const QString& projectsFolder, const QString& inventory, const QList<Row>& rows,
          const ParGenFile& templateValues) {
    LangTexts texts;
    // The default texts are used, so rule messages are worded in the default language whatever the
    // caller's settings.
    texts.Set_Default_Texts();
    Plan result;
    QHash<QString, int> seen;
    RowPlanner planner(projectsFolder, inventory, templateValues, texts, result.findings);
    for (const Row& row : rows) {
        // A row with a bad name is not planned at all, so it adds no further findings.
        if (!checkName(row, inventory, seen, result.findings))
            continue;
        Configuration configuration;
        if (planner.plan(row, configuration))
            result.configurations << configuration;
    }
    return result;
}

FileOutcome write(const Configuration& c) {
    // An Unchanged configuration touches nothing on disk, not even its folder.
    if (c.change == Change::Unchanged)
        return FileOutcome::done();
    const QString in = c.folder + QLatin1Char('/');
    if (!QFileInfo(c.folder).isDir()) {
        // As New makes it: the folder with its bin/.
        std::error_code failure;
        // Passing a UTF-16 path keeps names outside the local code page intact; the folder and its
        // bin are made in a single call.
        std::filesystem::create_directories((in + QStringLiteral("bin")).toStdU16String(), failure);
        if (failure)
            return FileOutcome::cannotWrite(c.folder, failure.value());
    }
    // The files are written in order, ParGen.xml first, then the HART table, then the banks. The
    // first failure returns at once, and any files written before it stay written.
    if (c.writeParGen) {
        const FileOutcome saved = SafeSave::write(in + ParGenFile::FileName, c.parGen);
        if (!saved)
            return saved;
    }
    if (c.writeHart) {
        const FileOutcome saved = SafeSave::write(in + HartVariablesFormat::FileName, *c.hart);
        if (!saved)
            return saved;
    }
    if (c.writeBanks)
        return ConfigurationImage::writeBanks(in + QStringLiteral("bin"), c.bank1, c.bank2);
    return FileOutcome::done();
}

} // namespace PlantPlan
