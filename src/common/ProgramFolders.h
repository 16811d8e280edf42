#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the program keeps its files. A build tree or a portable copy keeps them beside the
// executable. An installed program (its executable in <prefix>/bin with <prefix>/share/quorvin
// beside it), or one whose folder cannot be written, keeps them in $XDG_DATA_HOME/Quorvin
// (by default ~/.local/share/Quorvin) and takes the shipped language files from the
// installation. This is the only place that looks at where the executable is.
namespace ProgramFolders {

struct Layout {
    // Path_Program: the folder of the settings file, MASTER, PROJECTS and LANGUAGE.
    QString programFolder;
    // True when programFolder is the user's data folder, not the executable's folder.
    bool userFolder = false;
    // Language files and flags copied into programFolder/LANGUAGE when missing there
    // (empty: none are copied).
    QString shippedLanguage;
    // The updater started when programFolder holds none (empty: no such fallback).
    QString shippedUpdater;
};

// Decides the layout for an executable in executableFolder. env supplies XDG_DATA_HOME and
// HOME. Whether the folder can be written is found by creating and removing a file in it.
//   /usr/bin (with /usr/share/quorvin)     -> ~/.local/share/Quorvin, shipped languages from
//                                             /usr/share/quorvin/LANGUAGE, updater
//                                             /usr/lib/quorvin/Ethernet_Update
//   /home/u/quorvin/build/bin (writable)   -> that folder itself
//   /media/cd/quorvin (read-only)          -> ~/.local/share/Quorvin, languages and updater
//                                             from /media/cd/quorvin
Layout resolve(const QString& executableFolder, const QProcessEnvironment& env);

// In a user folder: creates programFolder (with its parents) and programFolder/LANGUAGE, and
// copies every shipped language file that LANGUAGE does not hold yet. A file already there,
// the user's own or edited, is never replaced. Failures are not reported: the operations that
// need a folder or file fail later with their own messages. Nothing happens for a portable
// layout.
void prepare(const Layout& layout);

// resolve() for this process's executable and environment, then prepare().
Layout atStart();

// The updater's file name on this platform: "Ethernet_Update", or "Ethernet_Update.exe" on
// Windows.
QString updaterFileName();

} // namespace ProgramFolders
