#pragma once

#include "common/RowClipboard.h"
#include "texts/ULanguage.h"

#include <QString>

// The program-wide state: the folders below the program folder (which ProgramFolders decides at
// start: the executable's folder, or the user's data folder for an installation), the active
// configuration, the settings remembered in Quorvin.xml, the text table and the row clipboard.
// The program creates one; tests make their own over a temporary folder.
class Workspace {
public:
    // programFolder: the folder of the executable, without a trailing separator.
    explicit Workspace(const QString& programFolder);

    QString Path_Program;
    QString Path_Master;
    QString Path_Projects;
    QString Path_Language;
    // The installation's updater, started when Path_Program holds none (empty: no such).
    QString shippedUpdater;

    QString Name_Project;
    QString Path_Project;
    QString File_ParGen;
    QString File_HART_Variables;

    QString IP_Address_Device;
    QString Language_Name;
    bool Enable_Internet = false;
    bool Enable_Update = false;
    bool Enable_Jump_Field_Tables = false;
    bool Double_Click_Auto_Size = false;

    // Update window choices kept for the run only.
    int Last_Update_Option = 0;
    bool Last_Read_Back = true;

    LangTexts Lang_Texts;
    RowClipboard Row_Clipboard;

    // Creates MASTER, PROJECTS and LANGUAGE when missing (one level); failures are not reported.
    void setupFolders();

    QString settingsFile() const { return Path_Program + QStringLiteral("/Quorvin.xml"); }

    // Reads Quorvin.xml, each entry with its own fallback. A missing file, or one that cannot
    // be read (see ProjectXml's bounds) or is not well-formed XML, gives the defaults.
    void readSettings();

    // Writes Quorvin.xml from the current values through SafeSave. On failure returns false
    // with "PATH: REASON" in error; the old file stays as it was.
    bool Save_Setting(QString* error = nullptr) const;

    // Makes the remembered configuration active when its folder still exists; otherwise no
    // configuration is active. Returns whether one is.
    bool restoreActiveConfiguration();

    // A name that stays inside PROJECTS: not empty, no "/" or "\", not "." or "..".
    static bool isSafeConfigurationName(const QString& name);

    // Makes the configuration named name active (an empty name: none is).
    void activateConfiguration(const QString& name);

    // File_ParGen and File_HART_Variables from Path_Project.
    void Set_Files();

    // Path_Project + "/bin".
    QString binFolder() const { return Path_Project + QStringLiteral("/bin"); }

    // Defaults of the texts and then the language file of Language_Name.
    void loadLanguage() { Load_Language(Lang_Texts, Path_Language, Language_Name); }
};
