#pragma once

#include "common/FileOutcome.h"
#include "plant/PlantPlan.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A plant inventory: a CSV file with one configuration per line, in the dialects the HART
// table import reads (UTF-8 or Windows-1252, comma or semicolon, quoted fields):
//
//   Name,Station Name,IP Address,Subnet Mask,Gateway,HART Table
//   Pump 1,pump-1,192.168.1.11,255.255.255.0,192.168.1.1,pump1.csv
//   Pump 2,pump-2,192.168.1.12,255.255.255.0,,
//     -> two rows (lines 2 and 3); Pump 2 without gateway and with the table it has
//
// The HART Table column may be left out of the title line.
namespace PlantInventory {

// The title line's columns, in order.
const QStringList& titles();

// Reads the inventory's bytes into rows, each field trimmed. A fault of the file (its titles,
// a line with another number of fields, an encoding fault) is Malformed with its line, worded
// with the inventory's own column titles:
//   line 1, "the titles must be Name,Station Name,IP Address,Subnet Mask,Gateway,HART Table"
//   line 4, "the line has 7 fields instead of 6"
//   line 2, "column 6 (HART Table): a quoted field is not closed"
FileOutcome read(const QByteArray& bytes, QList<PlantPlan::Row>& rows);

// The same from a file, bounded as the HART table import reads.
FileOutcome readFile(const QString& path, QList<PlantPlan::Row>& rows);

} // namespace PlantInventory
