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
namespace PlantPlan {

// A row of the inventory as read, each field trimmed; line is where it starts in the file.
struct Row {
    int line = 0;
    QString name;
    QString stationName;
    QString ipAddress;
    QString subnetMask;
    QString gateway;   // empty: the gateway flag is off
    QString hartTable; // empty: the configuration keeps its table (a new one gets none)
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
// from what is on disk. A file that stays as it is is not written.
struct Configuration {
    QString name;
    QString folder;
    Change change = Change::Unchanged;
    QByteArray parGen;
    bool writeParGen = false;
    std::optional<QByteArray> hart; // none: the configuration has no HART_Variables.xml
    bool writeHart = false;
    QByteArray bank1;
    QByteArray bank2;
    bool writeBanks = false;
};

struct Plan {
    QList<Configuration> configurations; // in the rows' order
    QList<Finding> findings;             // faults and warnings, in the rows' order

    bool failed() const;
};

// The values a new configuration starts from: a template configuration's ParGen.xml, or the
// editor's defaults when templateFolder is empty or has none. A template that cannot be read
// is a fault (Malformed or Unreadable, named by its path).
FileOutcome templateValues(const QString& templateFolder, ParGenFile& values);

// Checks every row and works out each configuration's files. inventory names the findings'
// file and is the folder the HART tables are found from. Nothing is written.
Plan plan(const QString& projectsFolder, const QString& inventory, const QList<Row>& rows,
          const ParGenFile& templateValues);

// Writes what differs of one planned configuration: the folder (with bin/) when it is new,
// then ParGen.xml, HART_Variables.xml and the two banks as a pair. The first failure stops it.
FileOutcome write(const Configuration& configuration);

// "created", "updated" or "unchanged".
QString changeWord(Change change);

} // namespace PlantPlan
