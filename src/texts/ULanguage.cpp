/*
 * Holds the program's text table and the language files that overlay it. Set_Default_Texts fills
 * every slot with a single blank and then the English defaults. Read_Language_File reads a file's
 * bytes under a size limit, decodes them by byte-order mark (UTF-8, UTF-16 little or big endian)
 * or else through Windows1252, splits them into lines, and lets each "STR<index> = <text>" line
 * replace its slot. indicesSetBy and untranslated use the same line parser to tell which indices a
 * file sets and which English texts it lacks. defaultsAsLanguageFile writes the defaults out in
 * that line format, and Load_Language loads the defaults, then the chosen language file or else
 * English.lng.
 */
#include "texts/ULanguage.h"

#include "common/NumberReader.h"
#include "common/ProjectXml.h"
#include "common/UComon.h"
#include "common/Windows1252.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>

namespace {

// An index paired with its English text, which is held as UTF-8 and converted with fromUtf8 when
// the table is filled.
struct DefaultText {
    // Must lie below LangTexts::Capacity, because Set_Default_Texts writes m_texts[index] without
    // a range check. The largest listed index, 1711, needs Capacity above it.
    int index;
    const char* text;
};

// English default texts by index; every index not listed holds a single blank.
// clang-format off
const DefaultText DefaultTexts[] = {
    {0, "Begin"},
    {1, "Step 1"},
    {2, "Step 2"},
    {3, "Step 3"},
    {4, "Step 4"},
    {5, "Step 5"},
    {6, "Step 6"},
    {7, "Step 7"},
    {8, "Step 8"},
    {9, "None Configuration Opened "},
    {10, "Use Step1 to open or create new configuration"},
    {11, "Opened Configuration of the Converter : "},
    {12, "Information"},
    {13, "Options"},
    {14, "Close Configurator"},
    {15, "New Configuration"},
    {16, "Open Configuration"},
    {17, "Update Device UDP"},
    {18, "Error! Project not Valid"},
    {19, "New Version Available. Click Here for more Details"},
    {20, "Set Communication"},
    {21, "en"},
    {22, "Create a new configuration for the device"},
    {23, "Open an exists configuration"},
    {24, "Set the main parameters of Protocols"},
    {25, "Commissioning report"},
    {26, "Update the actual Firmware and/or Configuration in the device"},
    {27, "HART Variables"},
    {28, "Set The HART Variables Access"},
    {29, "Configuration"},
    {30, "Device"},
    {31, "Date"},
    {32, "Program version"},
    {33, "PROFINET XML"},
    {34, "Create the GSDML File for PROFINET"},
    {35, "Communication parameters"},
    {36, "address %1"},
    {37, "not used"},
    {38, "set"},
    {39, "not set"},
    {40, "Commissioning report\u2026"},
    {41, "PDF document (*.pdf);;HTML page (*.html)"},
    {42, "The commissioning report was not written: "},
    {43, "Proposed GSDML file name"},
    {44, "Configuration image in bin/"},
    {45, "No image in bin/: the configuration has not been built."},
    {46, "The image in bin/ cannot be read:"},
    {47, "%1: %2 bytes, checksum %3"},
    {48, "%1: %2 bytes"},
    {49, "The image matches the configuration."},
    {50, "The image cannot be compared with the configuration:"},
    {51, "The image in bin/ is damaged: build the configuration again."},
    {52, "The image does not match the configuration (differences: %1; each reads image \u2192 configuration):"},
    {53, "Only in the image, not in the configuration: %1"},
    {54, "Only in the configuration, not in the image: %1"},
    {55, "Row %1"},
    {56, "changed"},
    {57, "PROFINET data area (bytes 0 to %1)"},
    {58, "Outside the data area: %1"},
    {59, "Position of a row (its number)"},
    {60, "Error! The configuration image cannot be written:"},
    {61, "Error"},
    {62, "Warning"},
    {63, "Confirm"},
    {64, "Yes"},
    {65, "No"},
    {66, "OK"},
    {67, "Cancel"},
    {68, "Save"},
    {69, "Open"},
    {70, "Look in:"},
    {71, "File name:"},
    {72, "Files of type:"},
    {73, "not a regular file"},
    {74, "larger than %1 MB"},
    {75, "%1 (line %2, column %3)"},
    {76, "Operation not permitted"},
    {77, "No such file or directory"},
    {78, "Input/output error"},
    {79, "No such device or address"},
    {80, "Resource temporarily unavailable"},
    {81, "Cannot allocate memory"},
    {82, "Permission denied"},
    {83, "Device or resource busy"},
    {84, "File exists"},
    {85, "Invalid cross-device link"},
    {86, "Not a directory"},
    {87, "Is a directory"},
    {88, "Invalid argument"},
    {89, "Too many open files"},
    {90, "File too large"},
    {91, "No space left on device"},
    {92, "Read-only file system"},
    {93, "File name too long"},
    {94, "line %1: %2"},
    {95, "Position used by more than one row"},
    {96, "No HART variables are defined."},
    {97, "Rows in use: %1. Disabled rows are shaded."},
    {98, "page %1 of %2"},
    {99, "a link to a file that is not there"},
    {100, "Create New Configuration"},
    {101, "Create New Configuration"},
    {102, "Name of the new Configuration"},
    {103, "OK"},
    {104, "Cancel"},
    {105, "Error! Name project is not valid"},
    {106, "Error! Name project is not valid because directory already exists"},
    {107, "Error! Name Project is not valid"},
    {108, "Insert here the name of new configuration"},
    {109, "Confirm the Name of new Configuration"},
    {110, "Cancel the New Configuration"},
    {111, "This name cannot be used for a configuration: Windows does not allow it as a folder "
          "name."},
    {200, "Open Configuration"},
    {201, "Open an Existing Configuration"},
    {202, "List of Avaliable Configurations"},
    {203, "OK"},
    {204, "Cancel"},
    {205, "Select from this list the configuration to open"},
    {206, "Open the Selected Configuration"},
    {207, "Cancel open of Configuration"},
    {300, "Software Options"},
    {301, "Software Options"},
    {302, "Language"},
    {303, "Connection Options"},
    {304, "Selected Language : "},
    {305, "Page "},
    {306, " / "},
    {307, "Previous"},
    {308, "Next"},
    {309, "Enable Internet Connection"},
    {310, "Check Software Update at Start of Program"},
    {311, "Check Available Update"},
    {312, "OK"},
    {313, "Cancel"},
    {314, "New Version Available. Click Here for more Details"},
    {315, "No Update Available"},
    {316, "Do you want to change the Language from "},
    {317, " to "},
    {318, "?"},
    {319, "Software Settings"},
    {320, "Jump into next field in the tables by pressing the Enter Key"},
    {321, "Enable Auto Size of Table Columns by Double Click"},
    {400, "Set Communication"},
    {401, "Set Communication Setting"},
    {402, "OK"},
    {403, "Cancel"},
    {404, "Confirm and Save the current configuration"},
    {405, "Exit and Discard the current configuration"},
    {406, "HART Master"},
    {407, "Address"},
    {408, "Select the HART Master Address, Primary o Secondary"},
    {409, "Retry Limit"},
    {410, "Select the Retry Limit, from 2 to 5"},
    {411, "station name \"%1\" holds characters the converter cannot store"},
    {412, "station name \"%1\" is longer than the %2 characters the converter stores; the build keeps \"%3\""},
    {413, "station name \"%1\" is not a valid PROFINET name of station: %2"},
    {414, "it is empty"},
    {415, "only lower-case letters a-z, digits, \"-\" and \".\" are allowed"},
    {416, "it is longer than %1 characters"},
    {417, "a label is empty"},
    {418, "a label is longer than %1 characters"},
    {419, "a label starts or ends with \"-\""},
    {649, "PROFINET"},
    {650, "IP Address"},
    {651, "Insert First byte of IP Address"},
    {652, "Insert Second byte of IP Address"},
    {653, "Insert Third byte of IP Address"},
    {654, "Insert Fourth byte of IP Address"},
    {655, "SubNet Mask"},
    {656, "Insert First byte of SubNet Mask"},
    {657, "Insert Second byte of SubNet Mask"},
    {658, "Insert Third byte of SubNet Mask"},
    {659, "Insert Fourth byte of SubNet Mask"},
    {660, "Gateway"},
    {661, "Enable/Disable the Default Gateway"},
    {662, "Insert First byte of Default Gateway"},
    {663, "Insert Second byte of Default Gateway"},
    {664, "Insert Third byte of Default Gateway"},
    {665, "Insert Fourth byte of Default Gateway"},
    {666, "Tunneling Port"},
    {667, "Insert the Tunneling Port for PROFINET"},
    {668, "Name of Station"},
    {669, "Insert the Name of Station for PROFINET"},
    {670, "Number Bytes Input"},
    {671, "Insert the Number Bytes in Input for the Converter, between 0 and 1438"},
    {672, "Number Bytes Output"},
    {673, "Insert the Number Bytes in Output from Converter, between 0 and 1438"},
    {674, "Diagnostic"},
    {675, "Enable/Disable the Diagnostic for the PROFINET"},
    {676, "Insert the Start Address of Diagnostic in Outpur Array"},
    {883, "Error PROFINET!! IP Address 1 must be between 0 and 255"},
    {884, "Error PROFINET!! IP Address 2 must be between 0 and 255"},
    {885, "Error PROFINET!! IP Address 3 must be between 0 and 255"},
    {886, "Error PROFINET!! IP Address 4 must be between 0 and 255"},
    {887, "Error PROFINET!! SUBNET Mask 1 must be between 0 and 255"},
    {888, "Error PROFINET!! SUBNET Mask 2 must be between 0 and 255"},
    {889, "Error PROFINET!! SUBNET Mask 3 must be between 0 and 255"},
    {890, "Error PROFINET!! SUBNET Mask 4 must be between 0 and 255"},
    {891, "Error PROFINET!! GATEWAY IP 1 must be between 0 and 255"},
    {892, "Error PROFINET!! GATEWAY IP 2 must be between 0 and 255"},
    {893, "Error PROFINET!! GATEWAY IP 3 must be between 0 and 255"},
    {894, "Error PROFINET!! GATEWAY IP 4 must be between 0 and 255"},
    {895, "Error PROFINET!! Tunneling PORT must be different to 0 or 34962 or 34963 or 34964 or 10000 or 10001"},
    {896, "Error PROFINET!! Number Bytes Input must be between 0 and "},
    {897, "Error PROFINET!! Number Bytes Output must be between 0 and "},
    {898, "Error PROFINET!! Diagnosis Address must be between 0 and "},
    {911, "Do you want to exit without saving changes?"},
    {913, "Web Pages"},
    {914, "User"},
    {915, "Insert the User to access of Web Pages"},
    {916, "Password"},
    {917, "Insert the Password to access of Web Pages"},
    {918, "This file has been changed since the window read it (by another program, or by a "
          "command such as plant or restore):"},
    {919, "Overwrite it with the values of this window? No keeps the file on disk; this window "
          "stays open."},
    {1100, "Row Already used. Do you want to overwrite the values?"},
    {1101, "Error in the Copy values!!! Copy a valid row before Paste it"},
    {1102, "Error!!! Copy a valid row before Paste it"},
    {1106, "Plant dossier"},
    {1107, "Projects folder"},
    {1108, "Configurations"},
    {1109, "Summary"},
    {1110, "Contents"},
    {1111, "Enabled rows"},
    {1112, "Image in bin/"},
    {1113, "Faults"},
    {1114, "built, matches"},
    {1115, "not built"},
    {1116, "built, does not match"},
    {1117, "none"},
    {1118, "No configurations in this folder."},
    {1119, "Page"},
    {1120, "%1 cannot be read: %2"},
    {1121, "\u2026 and %1 more"},
    {1122, "the folder's name is not valid UTF-8; rename the folder so that it can be read"},
    {1123, "Record %1 of the image"},
    {1124, "Record %1 built from the configuration"},
    {1125, "Moved: %1 \u2192 %2"},
    {1126, "Attribute '%1' redefined."},
    {1127, "Encountered incorrectly encoded content."},
    {1130, "Findings"},
    {1131, "Fault"},
    {1132, "Warning"},
    {1133, "The full check finds no fault and no warning in this configuration."},
    {1134, "the converter gets: %1"},
    {1135, "the converter keeps only the first %1 characters"},
    {1136, "The banks hold what the configuration builds, but the configuration has faults (see Findings): the image does not match a sound configuration."},
    {1137, "The configuration has faults as well (see Findings)."},
    {1138, "The build refuses this configuration, so the converter gets none of these values: %1"},
    {1139, "This folder has no ParGen.xml: the values below are the defaults, not configured values."},
    {1140, "%1 (default)"},
    {1141, "Plant"},
    {1142, "Customer"},
    {1143, "Order"},
    {1144, "Document number"},
    {1145, "Engineer"},
    {1146, "Sign-off"},
    {1147, "Performed by"},
    {1148, "Witnessed by"},
    {1149, "Accepted by"},
    {1150, "Another program is working in this folder. Try again?"},
    {1151, "Name"},
    {1152, "Signature"},
    {1153, "Fingerprint (SHA-256)"},
    {1154, "Compare these with what a later inspection of the converter's banks gives:"},
    {1155, "GSDML file the program writes for this configuration (%1)"},
    {1156, "No banks in bin/: they have no fingerprint yet."},
    {1157, "built, cannot be read"},
    {1158, "PROFINET / HART Master - Converter"},
    {1159, "%1_commissioning"},
    {1160, "Commissioning record"},
    {1161, "These fields head the report and are kept in Report.xml of the configuration. A blank field prints as a line to fill in by hand."},
    {1162, "Right-click or press Ctrl+P for the commissioning report"},
    {1163, "Premature end of document."},
    {1164, "Opening and ending tag mismatch."},
    {1165, "Extra content at end of document."},
    {1166, "Start tag expected."},
    {1167, "Invalid XML character."},
    {1168, "Entity '%1' not declared."},
    {1169, "Unexpected '%1'."},
    {1170, "continued on the next page"},
    {1171, "continued from the previous page"},
    {1172, "(continued)"},
    {1173, "Export CSV…"},
    {1174, "Import CSV…"},
    {1175, "Write the rows of the table to a CSV file for spreadsheets"},
    {1176, "Replace the rows of the table with those of a CSV file, after checking them"},
    {1180, "Fill down"},
    {1181, "Undo %1"},
    {1182, "Redo %1"},
    {1183, "Undo"},
    {1184, "Redo"},
    {1185, "IP address %1 is used by %2"},
    {1186, "name of station \"%1\" is used by %2"},
    {1187, "Duplicates"},
    {1188, "An IP address or name of station that more than one configuration uses: on one PROFINET network each must be unique, separate networks may reuse them."},
    {1189, "Setting"},
    {1190, "Value"},
    {1191, "Used by"},
    {1192, "Cell edit"},
    {1193, "Import from scan"},
    {1194, "CSV import"},
    {1200, "Definition of HART Variables List"},
    {1201, "Definition of HART Variables List"},
    {1202, "OK"},
    {1203, "Cancel"},
    {1204, "Delete Row"},
    {1205, "Insert Row"},
    {1206, "Copy Row"},
    {1207, "Paste Row"},
    {1208, "Confirm and save the SNMP Trap List"},
    {1209, "Exit without save the SNMP Trap List"},
    {1210, "Delete the selected Row in the table"},
    {1211, "Insert a Row in the Table"},
    {1212, "Copy all Fields of the Selected Row"},
    {1213, "Paste the Copied Fields in the Selected Row"},
    {1214, "N"},
    {1215, "Enable"},
    {1216, "Device Address"},
    {1217, "Preamble Count"},
    {1218, "Type"},
    {1219, "Var/Cmd Number"},
    {1220, "Params"},
    {1221, "Position"},
    {1222, "Swap"},
    {1223, "Conv Int"},
    {1224, "Operations"},
    {1225, "Mnemonic"},
    {1226, "Enable/Disable the Row with HART Variable"},
    {1227, "Insert the Device Address of HART Variable"},
    {1228, "Insert the Preamble Count, from 5 to 20"},
    {1229, "Select the Type of Variable or Command HART"},
    {1230, "Insert the Number of Variable or Commnad HART"},
    {1231, "Insert the Params of HART Command, in hexadecimal format, max 250 bytes"},
    {1232, "Insert the Position where save/load data"},
    {1233, "Enable/Disable the Swap of Byte"},
    {1234, "Enable/Disable the Convertion in Integer"},
    {1235, "Select the Operation for the HART Variable"},
    {1236, "Insert a Description of HART Variable or Command"},
    {1237, "Error row "},
    {1238, "!! Device Address Must be Between 0 and 0xFFFFFFFFFF"},
    {1239, "!! Preamble Count Must be Between 5 and 20"},
    {1240, "!! Type Must be selected"},
    {1241, "!! Command Number Must be Between 0 and 65535"},
    {1242, "!! Variable Number Must be Between 0 and 250"},
    {1243, "!! Params length of the Characters Must be even"},
    {1244, "!! Params must contain less or egua to 250 bytes (500 Characters)"},
    {1245, "!! Params must contain only numbers (from 0 to 9) and Letters (form A to F)"},
    {1246, "!! Position Must be Between 0 and "},
    {1247, "!! Operations Must be selected"},
    {1248, "Are you sure to delete the Row number "},
    {1249, "Do you want to overwrite the existing variables?"},
    {1250, "TimeOut"},
    {1251, "Insert the TimeOut expressed in Milliseconds"},
    {1252, "!! TimeOut Must be Between 0 and 0xFFFFFFFF"},
    {1253, "Table full! Variables not imported: "},
    {1254, "Only the first 100 rows of the file were loaded"},
    {1255, "Export to CSV…"},
    {1256, "Import from CSV…"},
    {1257, "CSV files (*.csv)"},
    {1258, "The table already holds rows. Replace them with the rows of the CSV file?"},
    {1259, "The CSV file cannot be imported:"},
    {1260, "Row %1 has no Device Address, so the rows below it will not be saved (%2 of them hold "
           "a Device Address). Save anyway?"},
    {1261, "Are you sure to delete the Row number %1"},
    {1262, "CSV, comma (*.csv)"},
    {1263, "CSV, semicolon (decimal-comma spreadsheets) (*.csv)"},
    {1264, "column %1 (%2): %3"},
    {1265, "column %1: %2"},
    {1266, "the file is larger than %1 MB; a table of 100 rows is far smaller"},
    {1267, "the byte 0x%1 is not UTF-8, but line %2 is: the file mixes two encodings; save it all "
           "as UTF-8 or all as Windows-1252"},
    {1268, "the character U+%1 cannot be saved in %2"},
    {1269, "a quoted field is not closed"},
    {1270, "text follows the closing quote of a field"},
    {1271, "the file is empty; its first line must hold the column titles"},
    {1272, "the first line has %1 fields; it must hold the 12 column titles %2"},
    {1273, "the first line has %1 field; it must hold the 12 column titles %2"},
    {1274, "%1 is not the column title %2; the first line must hold the column titles %3"},
    {1275, "the line has %1 fields instead of 12"},
    {1276, "the line has %1 field instead of 12"},
    {1277, "%1 is not Y or N"},
    {1278, "%1 is not empty or one of %2"},
    {1279, "row 101: the table holds at most 100 rows"},
    {1280, "the Device Address is empty, but the row on line %1 has one: rows below an empty Device "
           "Address are never saved"},
    {1281, "This file has been changed since the window read it (by another program, or by a "
           "command such as plant or restore):"},
    {1282, "Overwrite it with the rows of this window? No keeps the file on disk; this window "
           "stays open."},
    {1283, "row %1 follows the empty Device Address of row %2; it is dropped at the next save"},
    {1284, "the file holds 1 row beyond the 100th; it is dropped at the next save"},
    {1285, "the file holds %1 rows beyond the 100th; they are dropped at the next save"},
    {1286, "Position %1 is used by the enabled rows %2"},
    {1287, "the enabled rows %1 and %2 overlap: row %1 takes bytes %3 to %4, row %2 bytes %5 to %6"},
    {1288, "row %1 takes bytes %2 to %3, beyond the %4 bytes the converter sends (Number Bytes Output)"},
    {1289, "Row %1 holds data that Insert Row would push out of the table. Nothing was inserted: delete row %1 or clear it first."},
    {1290, "Check table"},
    {1291, "The table has no faults and no warnings."},
    {1292, "… and %1 more"},
    {1293, "warning: %1"},
    {1294, "Nothing was imported: correct these rows in the file and import it again."},
    {1295, "Nothing was pasted: row %1, column %2 lies outside the table."},
    {1296, "Nothing was pasted: row %1, column %2 (%3) does not take \"%4\"."},
    {1297, "Copy"},
    {1298, "Paste"},
    {1299, "Clear cells"},
    {1502, "Update Device by Ethernet (UDP)"},
    {1503, "Update Device Using the Ethernet Port"},
    {1506, "Insert the IP Address of Device"},
    {1514, "Select Update Options"},
    {1515, "Firmware + Configuration"},
    {1516, "Firmware"},
    {1517, "Configuration"},
    {1518, "Read Back"},
    {1519, "Cancel"},
    {1520, "Execute Update Firmware"},
    {1521, "Insert first byte of IP Address"},
    {1522, "Insert second byte of IP Address"},
    {1523, "Insert third byte of IP Address"},
    {1524, "Insert fourth byte of IP Address"},
    {1532, "Select the operation to do in update"},
    {1533, "Enable or disable the possibility to read back the Firmware/Configuration"},
    {1534, "Exit without to do the Update"},
    {1535, "Start the update of Device"},
    {1536, "Device Not Found!"},
    {1537, "Error!!! Check the Ip Address"},
    {1600, "HART Scan"},
    {1601, "Scan && Decode HART Network"},
    {1602, "IP Address"},
    {1603, "Insert first byte of IP Address"},
    {1604, "Insert second byte of IP Address"},
    {1605, "Insert third byte of IP Address"},
    {1606, "Insert fourth byte of IP Address"},
    {1615, "Start Scan"},
    {1616, "Start the HART Scan"},
    {1617, "OK"},
    {1618, "Confirm and save the selected HART variables"},
    {1619, "Cancel"},
    {1620, "Exit without save the HART variables"},
    {1621, "Scan Again"},
    {1622, "Scan Again HART Network"},
    {1623, "Waiting..."},
    {1624, "Init Scan - Waiting..."},
    {1625, "Devices Search Started - Devices Found %d - Waiting..."},
    {1626, "Devices Search Finished - Error in Devices Search Started"},
    {1627, "Search Finish - Devices Found %d - Waiting..."},
    {1628, "N"},
    {1629, "Enable"},
    {1630, "Device Address"},
    {1631, "Preamble Count"},
    {1632, "Device Name"},
    {1633, "Var Code"},
    {1634, "Var Classification"},
    {1635, "Var Unit Code"},
    {1636, "Devices Search Started - Devices Found %d - Waiting..."},
    {1637, "Devices Search Finished - Error in Search Started"},
    {1638, "Search Finish - Read Information Device %d - Waiting..."},
    {1639, "Devices Search Finished - Error in Read Device"},
    {1640, "Search Finish"},
    {1641, "Search Finish with Errors"},
    {1642, "Num Devices"},
    {1643, "Insert the Number of HART Devices present in the Network"},
    {1700, "PROFINET XML File Name"},
    {1701, "Create the PROFINET XML GSD File"},
    {1702, "Select the PROFINET XML File Name"},
    {1703, "Fixed Part"},
    {1704, "User Part"},
    {1705, "Fixed Part"},
    {1706, "OK"},
    {1707, "Cancel"},
    {1708, "File already exists! Do you want to overwrite the file?"},
    {1709, "The GSDML file is not written: the name of station cannot go into it."},
    {1710, "User part \"%1\" refused: the user part of the file name may hold only the letters A-Z and a-z, the digits 0-9, \"-\" and \"_\"."},
    {1711, "Only the letters A-Z and a-z, the digits 0-9, \"-\" and \"_\"; leave it empty for a name without a user part."},
};
// clang-format on

const QChar Pilcrow(0x00B6);

} // namespace

// Clearing first makes the table exactly Capacity long whatever it held before. A language file
// read after this starts from English with nothing left over from an earlier language.
void LangTexts::Set_Default_Texts() {
    m_texts.clear();
    m_texts.reserve(Capacity);
    // Every slot starts as a single blank rather than empty. TextFill::text and untranslated trim
    // before testing, so they both treat such a slot as having no text.
    for (int i = 0; i < Capacity; ++i)
        m_texts.append(QStringLiteral(" "));
    // Listed indices replace their blank. If an index were listed twice, the later entry would
    // win.
    for (const DefaultText& d : DefaultTexts)
        m_texts[d.index] = QString::fromUtf8(d.text);
}

// An index below 0 or at or past the table's size gives an empty string instead of failing. The
// same holds on a table that Set_Default_Texts has not filled yet.
QString LangTexts::at(int i) const {
    return i >= 0 && i < m_texts.size() ? m_texts.at(i) : QString();
}

// The byte-order mark picks the decoder and is dropped before decoding. A file with no mark goes
// to Windows1252::decode.
QString LangTexts::decodeLanguageFile(const QByteArray& bytes) {
    // The UTF-8 mark is three bytes, so mid(3) starts at the file's first character.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // A two-byte mark: FF FE means UTF-16 little endian, and FE FF (checked next) means big
    // endian.
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    return Windows1252::decode(bytes);
}

// Passes MaxLanguageFileSize as the limit to ProjectXml::readBytes. reason is written only when
// the read fails and a pointer was given, so callers may pass null to ignore it.
bool LangTexts::readLanguageBytes(const QString& fileName, QByteArray& bytes, QString* reason) {
    const FileOutcome read = ProjectXml::readBytes(fileName, MaxLanguageFileSize, bytes);
    if (!read && reason)
        *reason = read.reason();
    return read.ok();
}

// Overlays the file on the current table without resetting it, so texts the file does not set keep
// what they held. Call Set_Default_Texts first, as Load_Language does, to fill those gaps with
// English. When the read fails, the table is untouched and false is returned.
bool LangTexts::Read_Language_File(const QString& fileName, QString* reason) {
    QByteArray bytes;
    if (!readLanguageBytes(fileName, bytes, reason))
        return false;
    applyLanguageText(decodeLanguageFile(bytes));
    return true;
}

namespace {

// One line of a language file as the reader takes it: the index and the text it sets, or
// false when the line sets nothing (see Read_Language_File in the header for examples).
bool parseLanguageLine(const QString& raw, int* index, QString* text) {
    // The line is passed through UComon::trimControl before the "STR" test. The test is
    // case-sensitive, so "str12 = x" sets nothing.
    const QString line = UComon::trimControl(raw);
    if (!line.startsWith(QLatin1String("STR")))
        return false;
    // The first "=" splits the index from the text. Any later "=" stays in the text, so "STR12 =
    // a=b" keeps "a=b" after it.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    // Characters 4 up to the one before the character preceding "=" (1-based).
    const int count = eq - 4;
    // A count of 0 or less means there are no index characters, as in "STR=" or "STR =".
    if (count <= 0)
        return false;
    // An index that is not a decimal number, or that lies outside 0 to Capacity - 1, sets nothing,
    // so a line can never grow the table.
    const std::optional<int> i = NumberReader::readDecimal(UComon::trimControl(line.mid(3, count)));
    if (!i || *i < 0 || *i >= LangTexts::Capacity)
        return false;
    QString t = UComon::trimControl(line.mid(eq + 1));
    // A line with nothing after "=" sets nothing, and its slot keeps the earlier text, which is
    // the English default after Set_Default_Texts.
    if (t.isEmpty())
        return false;
    // "/#/" starts a remark, and the text before it is trimmed again, so "Yes/#/button" sets
    // "Yes". A line whose text is only a remark still returns true with an empty text.
    // TextFill::text later replaces that empty text with English.
    const int remark = t.indexOf(QLatin1String("/#/"));
    if (remark >= 0)
        t = UComon::trimControl(t.left(remark));
    // Pilcrows protect blanks at either end that trimming would drop: "¶ Page ¶" sets " Page ".
    // The first pilcrow after the opening one ends the text, and a text without an opening pilcrow
    // also ends at its first pilcrow, so "a¶b" sets "a".
    if (t.startsWith(Pilcrow))
        t.remove(0, 1);
    const int quote = t.indexOf(Pilcrow);
    if (quote >= 0)
        t.truncate(quote);
    *index = *i;
    *text = t;
    return true;
}

// CRLF is turned into LF before lone CR is, so Windows, Unix and lone-CR line ends split the same
// way and a CRLF never yields an extra empty line. A final line end leaves an empty last element,
// which the parser skips.
QStringList languageLines(const QString& content) {
    QString normalized = content;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalized.split(QLatin1Char('\n'));
}

} // namespace

// Lines are applied in file order, so an index set twice keeps its last text. The size check means
// that on a table not yet filled by Set_Default_Texts every line is skipped, because m_texts is
// shorter than any index.
void LangTexts::applyLanguageText(const QString& content) {
    for (const QString& raw : languageLines(content)) {
        int index = 0;
        QString text;
        if (parseLanguageLine(raw, &index, &text) && index < m_texts.size())
            m_texts[index] = text;
    }
}

// Uses the same test as applyLanguageText but with no table, so there is no size check. A line
// that parses to an empty text, such as one holding only a remark or "¶¶", still counts as set.
QSet<int> LangTexts::indicesSetBy(const QString& content) {
    QSet<int> indices;
    for (const QString& raw : languageLines(content)) {
        int index = 0;
        QString text;
        if (parseLanguageLine(raw, &index, &text))
            indices.insert(index);
    }
    return indices;
}

// Reads and decodes the file like Read_Language_File but touches no table. indices must not be
// null and is written only when the read succeeds.
bool LangTexts::indicesSetByFile(const QString& fileName, QSet<int>* indices, QString* reason) {
    QByteArray bytes;
    if (!readLanguageBytes(fileName, bytes, reason))
        return false;
    *indices = indicesSetBy(decodeLanguageFile(bytes));
    return true;
}

// Compares against a fresh English table, not the caller's, so the answer depends only on the set
// passed in. The loop runs up from 0, so the list is in ascending order. Indices whose English
// text is blank, such as the unlisted ones holding a single blank, are never reported. For
// example, a set holding only 0 reports every listed index from 1 upward.
QList<int> LangTexts::untranslated(const QSet<int>& indices) {
    LangTexts defaults;
    defaults.Set_Default_Texts();
    QList<int> missing;
    for (int i = 0; i < Capacity; ++i) {
        if (!defaults.at(i).trimmed().isEmpty() && !indices.contains(i))
            missing.append(i);
    }
    return missing;
}

// Writes every index from 0 to Capacity - 1, blank ones included, so the output has Capacity text
// lines after two heading lines. Line ends are CRLF.
QByteArray LangTexts::defaultsAsLanguageFile() {
    LangTexts defaults;
    defaults.Set_Default_Texts();
    QString out;
    // The heading lines start with ";" and not "STR", so the reader skips them.
    out += QStringLiteral("; Quorvin language file: English (the built-in texts)\r\n");
    out += QStringLiteral("; Format: STR<index> = <text>; a text between pilcrows keeps its "
                          "leading and trailing blanks.\r\n");
    for (int i = 0; i < Capacity; ++i) {
        const QString t = defaults.at(i);
        // A text is put between pilcrows when it is empty, when UComon::trimControl would change
        // it, when it starts with a pilcrow, or when it holds "/#/". Without them, the reader's
        // trimming or its stripping of a leading pilcrow would alter the text.
        const bool quote = t.isEmpty() || UComon::trimControl(t) != t || t.startsWith(Pilcrow) ||
                           t.contains(QLatin1String("/#/"));
        // Each line has the form "STR<index> = <text>", for example "STR66 = OK".
        out += QStringLiteral("STR%1 = ").arg(i);
        out += quote ? Pilcrow + t + Pilcrow : t;
        out += QStringLiteral("\r\n");
    }
    // The UTF-8 mark in front makes decodeLanguageFile read the file as UTF-8, so characters such
    // as the ellipsis and arrows in the defaults come back unchanged. Without the mark, the file
    // would go to Windows1252::decode.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

// Always starts from the English defaults, so a language file that sets only some indices leaves
// the rest in English. When <languageName>.lng is missing, languageName itself is changed to
// "English", which tells the caller which language is in effect, and English.lng is overlaid if it
// exists. A failed read of either file is ignored and leaves the defaults in place.
void Load_Language(LangTexts& texts, const QString& pathLanguage, QString& languageName) {
    texts.Set_Default_Texts();
    // For example, pathLanguage "lang" and languageName "French" give "lang/French.lng".
    const QString file = pathLanguage + QLatin1Char('/') + languageName + QStringLiteral(".lng");
    if (QFile::exists(file)) {
        texts.Read_Language_File(file);
        return;
    }
    languageName = QStringLiteral("English");
    const QString english = pathLanguage + QStringLiteral("/English.lng");
    if (QFile::exists(english))
        texts.Read_Language_File(english);
}
