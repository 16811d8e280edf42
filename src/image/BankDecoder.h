#pragma once

#include "common/FileOutcome.h"
#include "hart/HartVariableTable.h"
#include "pargen/ParGenFile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a pair of bank files holds, given back as the configuration texts that build these
// bytes, and what is wrong with them. Texts are canonical: numbers in decimal (a 32-bit field
// that the builder reads as a signed number keeps its sign: 0xFFFFFFFF -> "-1"), the Device
// Address as "0x" and ten upper-case hex digits, Params in upper-case hex, flags "Y"/"N" in
// rows and "0"/"1" in ParGen, the lists' item texts. What the image does not hold (the HART
// master address, a disabled gateway's octets, a disabled diagnostic's address, Mnemonic,
// disabled rows) takes the editor's default.
struct BankContents {
    ParGenFile parGen;
    // False when the banks were built without a ParGen.xml (the HART header's master address
    // is 0 then); restoring them writes no ParGen.xml.
    bool hasParGenFile = true;
    // One row per record of bank2.bin, in record order; every row is enabled.
    QList<HartVariableRow> rows;
    // Empty for sound banks: "bank1.bin: checksum 0x00000D97, the bytes sum to 0x00000D96".
    QStringList problems;

    bool damaged() const { return !problems.isEmpty(); }

    // {"ParGen": {ELEMENT: TEXT, ...}, "HART_Variables": [{ATTRIBUTE: TEXT, ...}, ...],
    //  "problems": [TEXT, ...]}
    QJsonObject toJson() const;
    // The same object as indented JSON text with its keys in file order: the ParGen.xml
    // elements and each row's attributes as the files hold them, then the problems.
    QByteArray toOrderedJson() const;
    // The files that build these banks, as restore writes them: ParGen.xml (none when the banks
    // were built without it) and HART_Variables.xml with every row, also beyond the editor's 100
    // (the builder reads them all).
    std::optional<QByteArray> parGenXml() const;
    QByteArray hartXml() const;
};

namespace BankDecoder {

// Decodes bank1.bin and bank2.bin. Damaged or cut files are read as far as they go; every
// fault found is a problem, never a crash. Banks whose texts would not build them again byte for
// byte are damaged too ("bank2.bin: its values build other bytes"), so that inspect's verdict
// and restore's refusal are this one result.
BankContents decode(const QByteArray& bank1, const QByteArray& bank2);

// 0x1234 -> "0x0000001234"; beyond 40 bits more digits; from 2^63 the builder's reader only
// takes the negative form: 0xFFFFFFFFFFFFFFFF -> "-0x1".
QString deviceAddressText(quint64 address);

// A folder holding bank1.bin or bank2.bin is a bank folder; any other folder is a
// configuration folder, whose banks are in its bin/.
bool isBankFolder(const QString& folder);
QString banksOf(const QString& folder);

// Reads bank1.bin and bank2.bin of banksOf(folder), a folder that exists; the outcome of the
// first that cannot be read. A file too large for any bank is TooLarge with its size:
// "/x/bin/bank2.bin: 2097152 bytes, larger than any bank".
FileOutcome readBanks(const QString& folder, QByteArray& bank1, QByteArray& bank2);

} // namespace BankDecoder
