#pragma once

#include "common/FileOutcome.h"
#include "hart/HartVariableTable.h"
#include "pargen/ParGenFile.h"

#include <QString>

// The layout of one configuration folder, the one place that joins its file names:
//
//   ConfigurationFolder c("/home/ada/PROJECTS/Pump 1");
//   c.parGen()        -> "/home/ada/PROJECTS/Pump 1/ParGen.xml"
//   c.hartVariables() -> "/home/ada/PROJECTS/Pump 1/HART_Variables.xml"
//   c.bin()           -> "/home/ada/PROJECTS/Pump 1/bin"
//   c.bank1()         -> "/home/ada/PROJECTS/Pump 1/bin/bank1.bin"
//
// A name joined to a folder stays inside it: fileIn("..") and fileIn("a/b") give no path.
class ConfigurationFolder {
public:
    ConfigurationFolder() = default;
    // path with "/" or the platform's separators; trailing separators are dropped.
    explicit ConfigurationFolder(const QString& path);

    const QString& path() const { return m_path; }
    QString parGen() const;
    QString hartVariables() const;
    QString bin() const;
    QString bank1() const;
    QString bank2() const;

    // A plain file name: not empty, no separator, not "." or "..", no control character.
    static bool isPlainName(const QString& name);
    // folder/name for a plain name, else an empty string.
    static QString fileIn(const QString& folder, const QString& name);

    // What the command-line tool takes for a configuration folder: a folder (not a link to
    // one is fine, the folder is what counts) that holds ParGen.xml or HART_Variables.xml, or
    // is as a new configuration leaves it, with a real bin/ folder (not a link). Done, or the
    // reason it is none (empty when it is one):
    //   "/tmp" -> "not a configuration folder (no ParGen.xml, HART_Variables.xml or bin/ folder)"
    //   "/x/C" -> "no such configuration folder", "/x/loop" -> "a loop of links"
    QString whyNotConfiguration() const;

    // The two files as the editors load them (a missing file: the editor's defaults, and its
    // outcome says Missing), read in one settled state of the folder under its lock, so that
    // no save of another program slips in between the two reads.
    struct Contents {
        ParGenFile parGen;
        FileOutcome parGenRead;
        HartVariableTable table;
        FileOutcome hartRead;
        int ignoredRows = 0;
    };
    Contents load() const;

private:
    QString m_path;
};
