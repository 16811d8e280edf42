#pragma once

#include "common/FileOutcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The job file Ethernet_Update.xml that tells the updater what to load into the converter:
// the converter's address and ports, then one operation per image (firmware, web pages,
// parameter block, HART bank) limited to the chosen update option.
namespace UpdateJob {

inline const QString FileName = QStringLiteral("Ethernet_Update.xml");

// Update options, in the order of the update window's list.
enum Option { FirmwareAndConfiguration = 0, FirmwareOnly = 1, ConfigurationOnly = 2 };
constexpr int OptionCount = 3;

struct Settings {
    QString ipAddress; // written as given, e.g. "192.168.002.205"
    int option = FirmwareAndConfiguration;
    bool readBack = true;
    QString pathMaster;  // program's MASTER folder, "/" separators
    QString pathProject; // configuration folder, "/" separators
};

// The image files the option loads, in load order, with "/" separators:
// option 1 -> {MASTER/Sim40518.sim, MASTER/web_files_hart.bin}. An unknown option loads none.
QStringList operationFiles(const Settings& settings);

// The whole document, UTF-8; paths in the platform's native form.
QByteArray build(const Settings& settings);

// Writes the document to path through a temporary file, replacing any earlier job. On failure
// says which file failed and why.
FileOutcome write(const QString& path, const Settings& settings);

} // namespace UpdateJob
