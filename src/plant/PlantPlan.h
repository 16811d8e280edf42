#pragma once

#include "common/FileOutcome.h"
#include "pargen/ParGenFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One configuration per row of a plant inventory: what each row asks for, checked as a whole
// before anything is written, then written as the editors and the Update step would write it.
//
//   Name,Station Name,IP Address,Subnet Mask,Gateway,HART Table
//   Pump 1,pump-1,192.168.1.11,255.255.255.0,192.168.1.1,pump1.csv
//     -> PROJECTS/Pump 1/ParGen.xml with PROFINET_NAME_STA "pump-1", PROFINET_IP1..4 "192",
//        "168", "1", "11", ..., PROFINET_EN_GAT "1"; HART_Variables.xml from pump1.csv (beside
//        the inventory); bin/bank1.bin and bank2.bin built from the two
//
// A configuration is decided twice from what is on disk: once for the check of every row
// (plan), and again when it is written (write), with its folder and bin/ locked and settled,
// so that another program writing the same configuration in between is taken into account and
// the banks always belong to the files beside them.
namespace PlantPlan {

// A row of the inventory as read, each field trimmed; line is where it starts in the file.
struct Row {
    int line = 0;
    QString name;
    QString stationName;
    QString ipAddress;
    QString subnetMask;
    QString gateway;   // empty: the gateway flag is off
    QString hartTable; // empty: the configuration keeps its table (a new one gets an empty one)
};

// "FILE:LINE: MESSAGE", or "FILE:LINE: warning: MESSAGE".
struct Finding {
    QString file;
    int line = 0;
    QString message;
    bool warning = false;

    QString text() const;
};

enum class Change { Created, Updated, Unchanged };

// What a row makes of its configuration: the four files' new bytes and which of them differ
// from what is on disk. A file that stays as it is is not written. A configuration is new
// (Created) when its folder holds neither ParGen.xml nor HART_Variables.xml: none, or as the
// New window leaves it, or as a run killed before its first file left it.
struct Configuration {
    QString inventory; // the inventory's path, which names the findings
    Row row;
    std::optional<QByteArray> table; // the row's HART table as HART_Variables.xml
    ParGenFile initial;              // the values a new configuration starts from
    QString folder;

    Change change = Change::Unchanged;
    QByteArray parGen;
    bool writeParGen = false;
    std::optional<QByteArray> hart; // none: the configuration has no HART_Variables.xml
    bool writeHart = false;
    QByteArray bank1;
    QByteArray bank2;
    bool writeBanks = false;
    // The two files as they were on disk when decided (none: no file), put back when the banks
    // cannot be written.
    std::optional<QByteArray> oldParGen;
    std::optional<QByteArray> oldHart;
};

struct Plan {
    QList<Configuration> configurations; // in the rows' order
    QList<Finding> findings;             // faults and warnings, in the rows' order

    bool failed() const;
};

// The longest name a configuration folder can take on every platform: 255 bytes in UTF-8
// (Linux's NAME_MAX; a name of at most 255 bytes has at most 255 UTF-16 units, Windows' limit).
constexpr int NameBytes = 255;
// The longest path of a file in a configuration, counted with the temporary names of a save:
// 4095 bytes in UTF-8 (Linux's PATH_MAX less its terminator; Windows takes long paths up to
// 32767 UTF-16 units). A longer path than 259 UTF-16 units (MAX_PATH) is a warning only: this
// program reads and writes it on Windows, programs without long-path support may not.
constexpr int PathBytes = 4095;
constexpr int WindowsPathUnits = 259;

// The values a new configuration starts from: a template configuration's ParGen.xml, or the
// editor's defaults when templateFolder is empty or has none. A template that cannot be read
// is a fault (Malformed or Unreadable, named by its path).
FileOutcome templateValues(const QString& templateFolder, ParGenFile& values);

// Checks every row and works out each configuration's files, each against what stands in its
// way on disk: names (their length, New's rules, twins under Windows' rules of letter case and
// Unicode form, in the inventory and beside the folders there), links, folders, pipes or
// devices where a file or folder must go, and folders that cannot be written to. inventory
// names the findings' file and is the folder the HART tables are found from. Nothing is
// written; run it with SafeSave::setDryRun(true) so that not even a folder a killed save left
// is settled.
Plan plan(const QString& projectsFolder, const QString& inventory, const QList<Row>& rows,
          const ParGenFile& templateValues);

// Writes one planned configuration: its folder (with bin/) when it is not there, then, with
// the folder and bin/ locked and settled, decides again from what is on disk now, checks again
// what is in the way, and writes what differs: a new configuration's ParGen.xml and
// HART_Variables.xml as one pair, then the banks as a pair, whenever either file is written or
// the banks on disk are not what the files build. A run killed at any moment and run again
// ends with the same files as a run that was not killed. A failure names the inventory's line
// and leaves the configuration whole: the files are put back when the banks cannot be written.
// Returns the faults (empty when done) and sets *change to what was done.
QList<Finding> write(const Configuration& planned, Change* change);

// "created", "updated" or "unchanged".
QString changeWord(Change change);

} // namespace PlantPlan
