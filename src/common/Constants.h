#pragma once

#include <QString>

// Fixed identity of the converter model and of this program, and the maker's endpoints.
namespace Quorvin {

inline const QString Software_Code = QStringLiteral("SW40518");
inline const QString Converter_Description = QStringLiteral("PROFINET / HART Master - Converter");
// The project version set in the top CMakeLists.txt, e.g. "1.001".
inline const QString ProgramVersion = QStringLiteral(QUORVIN_VERSION);
inline const QString ManualCode = QStringLiteral("MN40518");
inline const QString DeviceCode = QStringLiteral("HD40518");
inline const QString MainCaption =
    QStringLiteral("Velmar - Configurator SW40518 - PROFINET / HART Master ");

// The maker's site: home page, download page and version query share this host.
inline const QString MakerSite = QStringLiteral("http://www.velmar.com");
inline const QString MakerWebAddress = QStringLiteral("www.velmar.com");
inline const QString HomePagePath = QStringLiteral("/HOME/default.asp?frompg=SW40518");
inline const QString DownloadPagePath = QStringLiteral("/Home/download/download.asp#HD40518");
inline const QString VersionQueryPath =
    QStringLiteral("/home/download/GetversionSW.asp?nomesw=SW40518");

// UDP port on which the converter answers the scan protocol.
inline constexpr quint16 ScanPort = 10000;

// Trailing comment of every project XML file.
inline const QString ProjectFileVersionComment = QStringLiteral("SW_VERSION = 1.001");

} // namespace Quorvin
