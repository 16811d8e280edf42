#include "plant/PlantPlan.h"

#include "common/ConfigurationFolder.h"
#include "common/ConfigurationName.h"
#include "common/FileReadPlatform.h"
#include "common/ProjectXml.h"
#include "common/SafeSave.h"
#include "common/UComon.h"
#include "common/Workspace.h"
#include "hart/HartCsv.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariableRules.h"
#include "image/BankLayout.h"
#include "image/USaveBincc.h"
#include "pargen/ParGenRules.h"
#include "plant/FolderWrite.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace PlantPlan {

QString Finding::text() const {
    QString where = QDir::toNativeSeparators(file);
    if (line > 0)
        where += QLatin1Char(':') + QString::number(line);
    return where + (warning ? QStringLiteral(": warning: ") : QStringLiteral(": ")) + message;
}

bool Plan::failed() const {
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
    return QStringLiteral("unchanged");
}

FileOutcome templateValues(const QString& templateFolder, ParGenFile& values) {
    values = ParGenFile();
    if (templateFolder.isEmpty())
        return FileOutcome::done();
    const FileOutcome read = ParGenFile::load(ConfigurationFolder(templateFolder).parGen(), values);
    return read.what() == FileOutcome::Missing ? FileOutcome::done() : read;
}

namespace {

// The station name field of the communication editor takes 15 characters and lower-cases
// what is typed.
constexpr int StationNameLength = 15;

// The longest path a save makes in a configuration folder, after the folder: the temporary
// file of HART_Variables.xml.
const QLatin1String LongestInside("/.HART_Variables.xml.1a2b3c4d.tmp");

const QLatin1String JournalName(".pair-journal");
constexpr qint64 JournalLimit = 4096;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

bool present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isRealFolder(const QString& path) {
    return !ProjectXml::Platform::isLink(path) && QFileInfo(path).isDir();
}

// The findings of one row: each names the inventory's line, unless it names a file of its own.
class Sink {
public:
    Sink(const QString& inventory, int line, QList<Finding>& findings, bool warnings)
        : m_inventory(inventory), m_line(line), m_findings(findings), m_warnings(warnings) {}

    void add(const QString& file, int line, const QString& message, bool warning) {
        if (warning && !m_warnings)
            return;
        m_findings << Finding{file, line, message, warning};
        m_faulty = m_faulty || !warning;
    }
    void fault(const QString& message) { add(m_inventory, m_line, message, false); }
    void warn(const QString& message) { add(m_inventory, m_line, message, true); }
    bool faulty() const { return m_faulty; }
    const QString& inventory() const { return m_inventory; }

private:
    QString m_inventory;
    int m_line;
    QList<Finding>& m_findings;
    bool m_warnings;
    bool m_faulty = false;
};

// A dotted IPv4 text of the row into four fields, as the editor holds them.
void setAddress(ParGenFile& values, ParGenFile::Field first, const QString& title,
                const QString& text, Sink* sink) {
    const std::optional<quint32> address = UComon::ipv4Address(text);
    if (!address) {
        if (sink)
            sink->fault(QStringLiteral("%1 \"%2\" is not a dotted IPv4 address").arg(title, text));
        return;
    }
    for (int i = 0; i < 4; ++i)
        values.setText(ParGenFile::Field(first + i),
                       QString::number((*address >> (24 - 8 * i)) & 0xFF));
}

// The row's values put into values; their faults go to sink, when given.
void setCommunication(const Row& row, ParGenFile& values, Sink* sink) {
    const QString station = row.stationName.toLower();
    if (sink && station.isEmpty())
        sink->fault(QStringLiteral("the Station Name is empty"));
    else if (sink && station.size() > StationNameLength)
        sink->fault(QStringLiteral("Station Name \"%1\" is longer than %2 characters")
                        .arg(station)
                        .arg(StationNameLength));
    values.setText(ParGenFile::PROFINET_NAME_STA, station);
    setAddress(values, ParGenFile::PROFINET_IP1, QStringLiteral("IP Address"), row.ipAddress, sink);
    setAddress(values, ParGenFile::PROFINET_SM1, QStringLiteral("Subnet Mask"), row.subnetMask,
               sink);
    values.setFlag(ParGenFile::PROFINET_EN_GAT, !row.gateway.isEmpty());
    if (!row.gateway.isEmpty())
        setAddress(values, ParGenFile::PROFINET_GAT1, QStringLiteral("Gateway"), row.gateway, sink);
}

// The row's own HART table as HART_Variables.xml; none when the row names none, or after a
// fault (the CSV file's own line for a fault in it).
std::optional<QByteArray> rowTable(const Row& row, const LangTexts& texts, Sink& sink) {
    if (row.hartTable.isEmpty())
        return std::nullopt;
    const QString csv = QDir::cleanPath(QFileInfo(sink.inventory()).dir().filePath(row.hartTable));
    HartVariableTable table;
    QVector<int> rowLines;
    const FileOutcome read = HartCsv::readFile(csv, table, &rowLines);
    if (!read) {
        if (read.what() == FileOutcome::Malformed)
            sink.add(csv, read.line(), read.reason(), false);
        else
            sink.fault(read.message());
        return std::nullopt;
    }
    const HartVariableRules::FileReport report = HartVariableRules::report(table, 0, texts);
    for (const HartVariableRules::RowFault& f : HartVariableRules::allFaults(table, texts))
        sink.add(csv, rowLines.value(f.row - 1), f.message, false);
    for (const QString& message : report.warnings)
        sink.add(csv, 0, message, true);
    return HartVariableFile::toXml(table);
}

QString linkFault(const QString& path) {
    return QStringLiteral("%1 is a link; plant writes only a configuration's own folders and "
                          "files, never through a link")
        .arg(native(path));
}

// A folder of the configuration: a folder of its own, or nothing yet. False after a fault.
bool folderInTheWay(const QString& path, Sink& sink) {
    if (ProjectXml::Platform::isLink(path)) {
        sink.fault(linkFault(path));
        return false;
    }
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        sink.fault(QStringLiteral("%1 is there but is not a folder").arg(native(path)));
        return false;
    }
    return true;
}

// A recovery journal that a save would refuse to work beside.
void journalInTheWay(const QString& folder, Sink& sink) {
    const QString journal = ConfigurationFolder::fileIn(folder, JournalName);
    if (!present(journal))
        return;
    QString refusal;
    QByteArray text;
    QList<SafeSave::Journal::Step> steps;
    const FileOutcome read = ProjectXml::readBytes(journal, JournalLimit, text);
    if (ProjectXml::Platform::isLink(journal))
        refusal = QStringLiteral("a link");
    else if (!read)
        refusal = read.reason();
    else
        refusal = SafeSave::Journal::parse(text, &steps);
    if (!refusal.isEmpty())
        sink.fault(QStringLiteral("%1: a recovery journal this program did not write (%2); "
                                  "remove it to save here")
                       .arg(native(journal), refusal));
}

// A file of the configuration as it is on disk: bytes, or none when nothing is there. A link,
// a folder, pipe or device, or a file that cannot be read is a fault; so is one larger than
// maxBytes, unless a larger file is only another one to replace (a bank).
struct OnDisk {
    bool ok = true;
    std::optional<QByteArray> bytes;
};

OnDisk readFile(const QString& path, qint64 maxBytes, bool replaceLarger, Sink& sink) {
    if (ProjectXml::Platform::isLink(path)) {
        sink.fault(linkFault(path));
        return {false, std::nullopt};
    }
    QByteArray bytes;
    const FileOutcome read = ProjectXml::readBytes(path, maxBytes, bytes);
    if (read.what() == FileOutcome::Missing)
        return {true, std::nullopt};
    if (read.what() == FileOutcome::TooLarge && replaceLarger)
        return {true, QByteArray()}; // never equal to what is built
    if (!read) {
        sink.fault(read.message());
        return {false, std::nullopt};
    }
    return {true, bytes};
}

// What the configuration's files become, decided from what is on disk now; false after a fault.
bool decide(Configuration& c, const LangTexts& texts, Sink& sink) {
    const ConfigurationFolder f(c.folder);
    if (!folderInTheWay(f.path(), sink))
        return false;
    const bool folderThere = QFileInfo(f.path()).isDir();
    if (folderThere && !folderInTheWay(f.bin(), sink))
        return false;
    const bool binThere = folderThere && QFileInfo(f.bin()).isDir();
    if (folderThere)
        journalInTheWay(f.path(), sink);
    if (binThere)
        journalInTheWay(f.bin(), sink);
    const qint64 xmlLimit = ProjectXml::MaxFileSize;
    const OnDisk parGen = folderThere ? readFile(f.parGen(), xmlLimit, false, sink) : OnDisk();
    const OnDisk hart = folderThere ? readFile(f.hartVariables(), xmlLimit, false, sink) : OnDisk();
    const OnDisk bank1 =
        binThere ? readFile(f.bank1(), BankLayout::Bank1Capacity, true, sink) : OnDisk();
    const OnDisk bank2 =
        binThere ? readFile(f.bank2(), BankLayout::Bank2Capacity, true, sink) : OnDisk();
    if (sink.faulty())
        return false;
    c.oldParGen = parGen.bytes;
    c.oldHart = hart.bytes;
    const bool isNew = !parGen.bytes && !hart.bytes;

    ParGenFile values = c.initial;
    if (parGen.bytes) {
        QDomDocument doc;
        const FileOutcome parsed = ProjectXml::parseDocument(*parGen.bytes, doc);
        if (!parsed)
            sink.fault(parsed.at(f.parGen()).message());
        else
            values = ParGenFile::fromDocument(doc);
    }
    setCommunication(c.row, values, nullptr);
    const ParGenRules::FileReport parGenReport = ParGenRules::report(values, texts);
    for (const QString& message : parGenReport.faults)
        sink.fault(message);
    for (const QString& message : parGenReport.warnings)
        sink.warn(message);
    c.parGen = values.toXml();

    // The row's table, else the one the configuration has, else (a new one) an empty one.
    if (c.table) {
        c.hart = c.table;
    } else if (isNew) {
        c.hart = HartVariableFile::toXml(HartVariableTable());
    } else if (hart.bytes) {
        HartVariableTable table;
        int ignoredRows = 0;
        const FileOutcome read = HartVariableFile::loadXml(*hart.bytes, table, &ignoredRows);
        if (!read) {
            sink.add(f.hartVariables(), 0, read.reason(), false);
        } else {
            const HartVariableRules::FileReport report =
                HartVariableRules::report(table, ignoredRows, texts);
            for (const QString& message : report.faults)
                sink.add(f.hartVariables(), 0, message, false);
            for (const QString& message : report.warnings)
                sink.add(f.hartVariables(), 0, message, true);
        }
        c.hart = hart.bytes;
    } else {
        c.hart = std::nullopt;
    }
    if (sink.faulty())
        return false;

    ConfigurationImage image;
    const FileOutcome built = image.compileXml(c.parGen, c.hart);
    if (!built) {
        sink.fault(built.message());
        return false;
    }
    c.bank1 = image.bank1();
    c.bank2 = image.bank2();
    c.writeParGen = parGen.bytes != c.parGen;
    c.writeHart = c.hart && hart.bytes != c.hart;
    c.writeBanks = c.writeParGen || c.writeHart || bank1.bytes != c.bank1 || bank2.bytes != c.bank2;
    if (isNew)
        c.change = Change::Created;
    else if (c.writeParGen || c.writeHart || c.writeBanks)
        c.change = Change::Updated;
    else
        c.change = Change::Unchanged;
    return true;
}

// The folders a decided configuration writes into, and the files it replaces, as far as
// they can be asked before writing; false after a fault.
bool checkWritable(const Configuration& c, Sink& sink) {
    const ConfigurationFolder f(c.folder);
    const auto refuse = [&sink](const QString& path, int error) {
        sink.fault(FileOutcome::cannotWrite(path, error).message());
    };
    const bool before = sink.faulty();
    if (!QFileInfo(f.path()).isDir()) {
        const QString projects = QFileInfo(f.path()).path();
        if (QFileInfo(projects).isDir()) {
            if (const int error = FolderWrite::error(projects))
                refuse(projects, error);
        }
        return !sink.faulty();
    }
    const bool binThere = QFileInfo(f.bin()).isDir();
    if (c.writeParGen || c.writeHart || (c.writeBanks && !binThere)) {
        if (const int error = FolderWrite::error(f.path()))
            refuse(f.path(), error);
    }
    if (c.writeBanks && binThere) {
        if (const int error = FolderWrite::error(f.bin()))
            refuse(f.bin(), error);
    }
    // A file without write permission for its owner is not replaced, also for root.
    const std::pair<QString, bool> files[] = {{f.parGen(), c.writeParGen},
                                              {f.hartVariables(), c.writeHart},
                                              {f.bank1(), c.writeBanks},
                                              {f.bank2(), c.writeBanks}};
    for (const auto& [path, written] : files) {
        const QFileInfo info(path);
        if (written && info.exists() && !info.permission(QFileDevice::WriteOwner))
            refuse(path, EACCES);
    }
    return sink.faulty() == before;
}

// The folder and its bin/ locked and settled for as long as these live.
struct Locks {
    std::optional<SafeSave::Settled> folder;
    std::optional<SafeSave::Settled> bin;

    // False (with the fault) when a lock cannot be had or a settle fails.
    bool take(const ConfigurationFolder& f, Sink& sink) {
        if (!folder && isRealFolder(f.path())) {
            folder.emplace(f.path());
            if (!folder->outcome()) {
                sink.fault(folder->outcome().message());
                return false;
            }
        }
        if (!bin && folder && isRealFolder(f.bin())) {
            bin.emplace(f.bin());
            if (!bin->outcome()) {
                sink.fault(bin->outcome().message());
                return false;
            }
        }
        return true;
    }
};

// Makes one folder; 0 or the POSIX error. *made tells whether this call made it (another
// program may have made it a moment before).
int makeFolder(const QString& path, bool* made) {
    std::error_code failure;
    *made =
        std::filesystem::create_directory(std::filesystem::path(path.toStdU16String()), failure);
    return failure ? failure.default_error_condition().value() : 0;
}

// The key under which two names are one folder name on Windows: letter case and Unicode form
// set aside ("Pump", "PUMP"; "Müller" composed and decomposed).
QString twinKey(const QString& name) {
    return name.normalized(QString::NormalizationForm_C)
        .toCaseFolded()
        .normalized(QString::NormalizationForm_C);
}

// What stands in PROJECTS already, by name and by twin key.
struct Existing {
    QSet<QString> names;
    QHash<QString, QString> byKey;

    explicit Existing(const QString& projects) {
        const QStringList entries = QDir(projects).entryList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : entries) {
            names.insert(name);
            byKey.insert(twinKey(name), name);
        }
    }
};

struct Named {
    int line = 0;
    QString name;
};

// New's rules for a configuration name, the length of the name and of the paths it makes, one
// row per configuration, and no twin of a folder that is there already.
bool checkName(const Row& row, const QString& projects, const QString& inventory,
               const Existing& existing, QHash<QString, Named>& seen, QList<Finding>& findings) {
    QString problem;
    const QString key = twinKey(row.name);
    const qsizetype nameBytes = row.name.toUtf8().size();
    const QString longest =
        QFileInfo(projects).absoluteFilePath() + QLatin1Char('/') + row.name + LongestInside;
    if (row.name.isEmpty()) {
        problem = QStringLiteral("the Name is empty");
    } else if (!Workspace::isSafeConfigurationName(row.name) || row.name.contains(QChar(0))) {
        problem = QStringLiteral("\"%1\" cannot be a configuration name").arg(row.name);
    } else if (!ConfigurationName::fitsWindows(row.name)) {
        problem = QStringLiteral("\"%1\" cannot be a configuration name: Windows does not allow "
                                 "it as a folder name")
                      .arg(row.name);
    } else if (nameBytes > NameBytes) {
        problem = QStringLiteral("the name is %1 bytes long in UTF-8; a folder name takes at "
                                 "most %2")
                      .arg(nameBytes)
                      .arg(NameBytes);
    } else if (const auto earlier = seen.constFind(key); earlier != seen.constEnd()) {
        problem = QStringLiteral("the configuration \"%1\" is named on line %2 already")
                      .arg(row.name)
                      .arg(earlier->line);
        if (earlier->name != row.name)
            problem += QStringLiteral(", as \"%1\"").arg(earlier->name);
    } else if (!existing.names.contains(row.name) && existing.byKey.contains(key)) {
        problem = QStringLiteral("\"%1\" and the folder \"%2\" that is there already differ "
                                 "only in letter case or Unicode form: Windows would take them "
                                 "for one folder")
                      .arg(row.name, existing.byKey.value(key));
    } else if (longest.toUtf8().size() > PathBytes) {
        problem = QStringLiteral("the configuration's files would have paths of %1 bytes in "
                                 "UTF-8; the system takes at most %2")
                      .arg(longest.toUtf8().size())
                      .arg(PathBytes);
    }
    if (!problem.isEmpty()) {
        findings << Finding{inventory, row.line, problem, false};
        return false;
    }
    seen.insert(key, {row.line, row.name});
    if (QDir::toNativeSeparators(longest).size() > WindowsPathUnits)
        findings << Finding{inventory, row.line,
                            QStringLiteral("the configuration's files would have paths of %1 "
                                           "characters; Windows programs that do not take "
                                           "paths longer than %2 cannot open them")
                                .arg(longest.size())
                                .arg(WindowsPathUnits),
                            true};
    return true;
}

const LangTexts& englishTexts() {
    static const LangTexts texts = [] {
        LangTexts t;
        t.Set_Default_Texts();
        return t;
    }();
    return texts;
}

} // namespace

Plan plan(const QString& projectsFolder, const QString& inventory, const QList<Row>& rows,
          const ParGenFile& templateValues) {
    const LangTexts& texts = englishTexts();
    Plan result;
    QHash<QString, Named> seen;
    const Existing existing(projectsFolder);
    for (const Row& row : rows) {
        if (!checkName(row, projectsFolder, inventory, existing, seen, result.findings))
            continue;
        Sink sink(inventory, row.line, result.findings, true);
        Configuration c;
        c.inventory = inventory;
        c.row = row;
        c.initial = templateValues;
        c.folder = ConfigurationFolder::fileIn(projectsFolder, row.name);
        ParGenFile checked = templateValues;
        setCommunication(row, checked, &sink);
        c.table = rowTable(row, texts, sink);
        if (sink.faulty())
            continue;
        Locks locks;
        if (locks.take(ConfigurationFolder(c.folder), sink) && decide(c, texts, sink) &&
            checkWritable(c, sink))
            result.configurations << c;
    }
    return result;
}

QList<Finding> write(const Configuration& planned, Change* change) {
    QList<Finding> faults;
    Sink sink(planned.inventory, planned.row.line, faults, false);
    Configuration c = planned;
    const ConfigurationFolder f(c.folder);
    bool madeFolder = false;
    if (!present(f.path())) {
        if (const int error = makeFolder(f.path(), &madeFolder)) {
            sink.fault(FileOutcome::cannotWrite(f.path(), error).message());
            return faults;
        }
    }
    Locks locks;
    // What this run made of the folder goes again when it fails (only while it is empty).
    bool madeBin = false;
    const auto undoFolder = [&] {
        locks.bin.reset();
        locks.folder.reset();
        if (madeBin)
            QDir().rmdir(f.bin());
        if (madeFolder)
            QDir().rmdir(f.path());
    };
    if (!locks.take(f, sink) || !decide(c, englishTexts(), sink) || !checkWritable(c, sink)) {
        undoFolder();
        return faults;
    }
    *change = c.change;

    // ParGen.xml and HART_Variables.xml: a new configuration's as one pair, so that a run
    // killed in between leaves it new, with neither.
    const bool filesWritten = c.writeParGen || c.writeHart;
    if (filesWritten) {
        const FileOutcome saved =
            c.writeParGen && c.writeHart
                ? SafeSave::writePair(f.parGen(), c.parGen, f.hartVariables(), c.hart)
            : c.writeParGen ? SafeSave::write(f.parGen(), c.parGen)
                            : SafeSave::write(f.hartVariables(), *c.hart);
        if (!saved) {
            sink.fault(saved.message());
            undoFolder();
            return faults;
        }
    }
    if (!c.writeBanks)
        return faults;
    FileOutcome saved = FileOutcome::done();
    if (!QFileInfo(f.bin()).isDir()) {
        if (const int error = makeFolder(f.bin(), &madeBin))
            saved = FileOutcome::cannotWrite(f.bin(), error);
    }
    if (saved && !locks.take(f, sink))
        saved = locks.bin ? locks.bin->outcome() : locks.folder->outcome();
    if (saved)
        saved = SafeSave::writePair(f.bank1(), c.bank1, f.bank2(), c.bank2);
    if (saved)
        return faults;
    if (!sink.faulty())
        sink.fault(saved.message());
    // The banks are as they were: so are the files again, each written one as it was.
    if (filesWritten) {
        const FileOutcome back =
            c.writeParGen && c.writeHart
                ? SafeSave::writePair(f.parGen(), c.oldParGen, f.hartVariables(), c.oldHart)
            : c.writeParGen
                ? (c.oldParGen
                       ? SafeSave::write(f.parGen(), *c.oldParGen)
                       : SafeSave::writePair(f.parGen(), std::nullopt, f.hartVariables(), c.hart))
            : c.oldHart
                ? SafeSave::write(f.hartVariables(), *c.oldHart)
                : SafeSave::writePair(f.parGen(), c.parGen, f.hartVariables(), std::nullopt);
        if (!back)
            sink.fault(QStringLiteral("the configuration's files could not be put back as they "
                                      "were: ") +
                       back.message());
    }
    undoFolder();
    return faults;
}

} // namespace PlantPlan
