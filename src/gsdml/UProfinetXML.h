#pragma once

#include "common/FileOutcome.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class LangTexts;

// The PROFINET device description (GSDML) of the converter: its file name and the document,
// a fixed template in which only the station name and the two I/O data lengths vary.
namespace ProfinetXml {

// First fixed part of every GSDML file name.
inline const QString FixedPart1 = QStringLiteral("GSDML-V2.31-Velmar-HD40518");

// Last fixed part of the file name: "-" + date + ".xml", e.g. 2024-03-07 -> "-20240307.xml".
QString fixedPart2(const QDate& date);

// The file name from its three parts. The user part is taken as typed; only the emptiness
// test trims it. With fixed parts "GSDML-V2.31-Velmar-HD40518" and "-20240307.xml":
//   ""        -> "GSDML-V2.31-Velmar-HD40518-20240307.xml"
//   "   "     -> "GSDML-V2.31-Velmar-HD40518-20240307.xml"
//   "_plant1" -> "GSDML-V2.31-Velmar-HD40518_plant1-20240307.xml"
//   "plant1"  -> "GSDML-V2.31-Velmar-HD40518_plant1-20240307.xml"
//   " a "     -> "GSDML-V2.31-Velmar-HD40518_ a -20240307.xml"
// Callers refuse a user part that userPartFault() names first.
QString fileName(const QString& fixedPart1, const QString& userPart, const QString& fixedPart2);

// Why a user part cannot go into the file name (text 1710 with the part), or an empty text.
// Blanks only count as no part; otherwise only the letters A-Z and a-z, the digits 0-9, "-"
// and "_" are taken, so the name never points into another folder:
//   "", "   ", "_plant1", "Line-3" -> ""
//   "a/b", "a\\b", "a b", " a", "a.b", "\u00e4" -> User part "a/b" refused: ...
QString userPartFault(const QString& userPart, const LangTexts& texts);

// The file name the file-name window proposes for a user part on a given date.
inline QString fileName(const QString& userPart, const QDate& date) {
    return fileName(FixedPart1, userPart, fixedPart2(date));
}

// The three values of the document, taken from ParGen.xml.
struct GsdmlParameters {
    qint32 GSDML_NB_In = 512;                              // PROFINET_NB_IN
    qint32 GSDML_NB_Out = 512;                             // PROFINET_NB_OUT
    QString GSDML_Station_Name = QStringLiteral("SERIAL"); // PROFINET_NAME_STA
    // The name came from the file; false for the fallback "SERIAL", which is written as it is.
    bool GSDML_Station_Name_Read = false;
};

// Reads the three values from the parameters file. Each value has its own fallback: a missing
// file or element, or a length that is no number, gives 512; a missing, blank or unreadable
// station name gives "SERIAL"; any other name is kept exactly (not trimmed).
//   <Par_Gen><PROFINET_NB_IN>100</PROFINET_NB_IN><PROFINET_NB_OUT>$14</PROFINET_NB_OUT>
//   <PROFINET_NAME_STA> dev </PROFINET_NAME_STA></Par_Gen>  -> 100, 20, " dev "
// A missing file gives the fallbacks (and the outcome Missing). A file that exists but is not
// well-formed XML or cannot be read (see ProjectXml's bounds) is a failure.
FileOutcome Read_GSDML_Parameters(const QString& fileParGen, GsdmlParameters& parameters);

// Why a name read from the file cannot go into DNS_CompatibleName: the warning check --all
// gives for a name that is not a valid PROFINET name of station, or an empty text:
//   "hart_gw_3" -> station name "hart_gw_3" is not a valid PROFINET name of station: only ...
//   "plc-1.hall", the fallback "SERIAL" -> ""
QString stationNameRefusal(const GsdmlParameters& parameters);

// The whole document for these values: UTF-8 with a byte-order mark, one element per line,
// every line ended by CR LF. The station name is escaped where XML requires it. A length of
// 0 leaves out its Input or Output element (a DataItem has at least one byte); with both 0,
// IOData is empty.
QByteArray gsdmlDocument(const GsdmlParameters& parameters);

// Reads the values from fileParGen and writes the document to path through SafeSave. On
// failure nothing is written and the outcome names the file that failed; a refused station
// name (stationNameRefusal) is a Malformed fileParGen with the refusal as its detail.
FileOutcome Build_GSDML(const QString& fileParGen, const QString& path);

} // namespace ProfinetXml
