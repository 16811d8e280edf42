/*
 * Derives the program's folder paths from the program folder, creates the missing ones, and reads
 * and writes the remembered settings in Quorvin.xml through ProjectXml and SafeSave. readSettings
 * first resets every remembered value to its default, so a missing or unreadable file leaves the
 * defaults; it then takes each entry separately with its own fallback. restoreActiveConfiguration
 * and activateConfiguration always set Name_Project and Path_Project together. Set_Files derives
 * the configuration's file paths from Path_Project, so Path_Project has to be set before it is
 * called.
 */
#include "common/Workspace.h"

#include "common/ConfigurationFolder.h"

#include "common/ProjectXml.h"
#include "common/SafeSave.h"

#include <QDir>
#include <QFileInfo>

Workspace::Workspace(const QString& programFolder) {
    QString folder = QDir::fromNativeSeparators(programFolder);
    // Trailing separators are dropped so the sub-folder paths get no doubled slash: "C:\Q\"
    // becomes "C:/Q", which gives "C:/Q/MASTER". The size > 1 bound keeps a lone "/" as it is.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    Path_Program = folder;
    Path_Master = Path_Program + QStringLiteral("/MASTER");
    Path_Projects = Path_Program + QStringLiteral("/PROJECTS");
    Path_Language = Path_Program + QStringLiteral("/LANGUAGE");
}

void Workspace::setupFolders() {
    for (const QString& folder : {Path_Master, Path_Projects, Path_Language}) {
        // Only missing folders are made, each with a single mkdir, so a folder whose parent is
        // missing is not created.
        if (!QFileInfo(folder).isDir())
            QDir().mkdir(folder);
    }
}

void Workspace::readSettings() {
    // Reset before the file is read, so the early return on a missing or unreadable file leaves
    // the defaults rather than values from an earlier read.
    Name_Project.clear();
    Path_Project.clear();
    IP_Address_Device = QStringLiteral("192.168.2.205");
    Language_Name = QStringLiteral("English");
    Enable_Internet = Enable_Update = Enable_Jump_Field_Tables = Double_Click_Auto_Size = false;

    QDomDocument doc;
    if (!ProjectXml::loadDocument(settingsFile(), doc))
        return;
    const QDomElement root = ProjectXml::root(doc);
    // Returns the element's text inside the group under the root as an optional. Where it has
    // none, the value_or at each call supplies that entry's own default.
    auto entry = [&root](const char* group, const char* element) {
        return ProjectXml::childText(root.firstChildElement(QLatin1String(group)),
                                     QLatin1String(element));
    };
    Name_Project = entry("lastproj", "projectname").value_or(QString());
    IP_Address_Device = entry("lastipadd", "ipaddress").value_or(QStringLiteral("192.168.2.205"));
    Language_Name = entry("lastlang", "language").value_or(QStringLiteral("English"));
    // A flag is set only by the exact text "1"; "0", "true" or a missing entry give false.
    auto flag = [&entry](const char* element) {
        return entry("lastinternet", element).value_or(QString()) == QLatin1String("1");
    };
    Enable_Internet = flag("enable_internet");
    Enable_Update = flag("enable_update");
    Enable_Jump_Field_Tables = flag("enable_jump_field_tables");
    Double_Click_Auto_Size = flag("Double_Click_Auto_Size");
}

bool Workspace::Save_Setting(QString* error) const {
    ProjectXml::FileBuilder file(QStringLiteral("Conf_Settings"), false);
    QXmlStreamWriter& xml = file.xml();
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    xml.writeStartElement(QStringLiteral("lastproj"));
    ProjectXml::writeTextElement(xml, QStringLiteral("projectname"), Name_Project);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lastipadd"));
    ProjectXml::writeTextElement(xml, QStringLiteral("ipaddress"), IP_Address_Device);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lastlang"));
    ProjectXml::writeTextElement(xml, QStringLiteral("language"), Language_Name);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lastinternet"));
    ProjectXml::writeTextElement(xml, QStringLiteral("enable_internet"), flag(Enable_Internet));
    ProjectXml::writeTextElement(xml, QStringLiteral("enable_update"), flag(Enable_Update));
    ProjectXml::writeTextElement(xml, QStringLiteral("enable_jump_field_tables"),
                                 flag(Enable_Jump_Field_Tables));
    ProjectXml::writeTextElement(xml, QStringLiteral("Double_Click_Auto_Size"),
                                 flag(Double_Click_Auto_Size));
    xml.writeEndElement();
    // The whole document is built in memory and then handed to SafeSave in one write. The message
    // reaches error only when the caller passed a pointer.
    const FileOutcome saved = SafeSave::write(settingsFile(), file.finish());
    if (!saved && error)
        *error = saved.message();
    return saved.ok();
}

bool Workspace::isSafeConfigurationName(const QString& name) {
    // Rejects names that would leave PROJECTS or name it: "../x" and "a\b" hold a separator, while
    // "." and ".." resolve to PROJECTS itself or to its parent.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

bool Workspace::restoreActiveConfiguration() {
    // The name is checked before the folder, so a remembered ".." cannot point Path_Project
    // outside PROJECTS even though that folder exists.
    if (isSafeConfigurationName(Name_Project) &&
        QFileInfo(Path_Projects + QLatin1Char('/') + Name_Project).isDir()) {
        Path_Project = Path_Projects + QLatin1Char('/') + Name_Project;
        return true;
    }
    // Both are cleared together, so no stale name stays without its path.
    Name_Project.clear();
    Path_Project.clear();
    return false;
}

void Workspace::activateConfiguration(const QString& name) {
    Name_Project = name;
    // Unlike restoreActiveConfiguration, the name is not checked here and its folder need not
    // exist; an empty name clears Path_Project.
    Path_Project = name.isEmpty() ? QString() : Path_Projects + QLatin1Char('/') + name;
}

void Workspace::Set_Files() {
    // These fields are not updated when Path_Project changes, so this is called again after each
    // change.
    const ConfigurationFolder folder(Path_Project);
    File_ParGen = folder.parGen();
    File_HART_Variables = folder.hartVariables();
}
