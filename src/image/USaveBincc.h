#pragma once

#include "common/FileOutcome.h"
#include "image/BankLayout.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The parameter block of bank1.bin (its fields: BankLayout::ParameterBlock), loaded by the
// updater at device address 0x07000.
struct TParameter_Block {
    std::array<quint8, BankLayout::ParameterBlock::Size> bytes{};

    void putU8(int offset, quint8 value) { bytes[size_t(offset)] = value; }
    void putU16(int offset, quint16 value);
    void putU32(int offset, quint32 value);
    quint32 u32(int offset) const;
    // One byte per character (its code cut to 8 bits), at most width bytes, zeros after:
    // ("devicename1", 16) -> "devicename1" and five zeros; a longer text is cut to width. The
    // station name reaches it only when every code fits (ParGenRules::stationNameFault).
    void putText(int offset, int width, const QString& text);
    // The unsigned sum of the bytes before the checksum field.
    quint32 sum() const;
};

// One HART polling rule as the converter reads it: a 76-byte record plus its parameter bytes.
struct THart_Var_Place {
    static constexpr int Size = BankLayout::Record::Size;

    quint64 device_address = 0;
    quint32 preamble_count = 0;
    quint32 Var_Type = 0;
    quint32 variable_number = 0;
    quint32 variable_transducer_serial_number = 0; // low 24 bits written
    quint8 variable_limits = 0;
    float variable_upper_range = 0;
    float variable_lower_range = 0;
    float variable_upper_transducer_limit = 0;
    float variable_lower_transducer_limit = 0;
    float variable_damping_value = 0;
    float variable_minimum_span = 0;
    quint32 TimeOut = 0;
    quint8 variable_units = 0;
    quint8 variable_classification = 0;
    quint8 variable_family = 0;
    quint8 variable_properties = 0;
    quint8 variable_status = 0;
    std::array<quint8, 3> spare{};
    quint32 params_add = 0;
    QByteArray params;
    quint32 params_length = 0;
    quint32 position = 0;
    quint32 operation = 0;
};

// The HART bank of bank2.bin: a 36-byte header, the records, then their parameter bytes.
struct THart_Bank {
    static constexpr int HeaderSize = BankLayout::Header::Size;

    quint32 var_number = 0;
    quint32 hart_var_place_add = 0;
    QList<THart_Var_Place> hart_var_place;
    quint32 routing_rules_number = 0;
    quint32 routing_rules_add = 0;
    quint32 Hart_type = 1;
    quint64 address = 0;
    quint32 retry_limit = 0;
    quint32 slave_info_address = 0;
};

// Compiles a configuration (ParGen.xml and HART_Variables.xml) into the two images that the
// updater loads into the converter, and writes them as bin/bank1.bin and bin/bank2.bin.
// Every Compile_Banks starts from scratch, so one object can build any number of projects.
class ConfigurationImage {
public:
    ConfigurationImage();

    TParameter_Block Parameter_Block;
    THart_Bank Hart_Bank;
    // Buffers of the banks' capacities (BankLayout::Bank1Capacity, Bank2Capacity). A build
    // writes the first Bank1_Length and Bank2_Length bytes; the bytes after them are not set
    // (filling 640 KB for every object made each read-back check slow).
    QByteArray Bank1_Image;
    int Bank1_Length = 0;
    QByteArray Bank2_Image;
    int Bank2_Length = 0;

    // Builds both images from the two files; a missing file is no failure (the build takes
    // its fallbacks). A file that cannot be read or is not well-formed XML, a station name the
    // block cannot hold (Malformed, see Load_Par_Gen), or a HART bank too large for its buffer
    // (TooLarge, "the HART bank would exceed N bytes"), stops the build with that file's
    // outcome.
    FileOutcome Compile_Banks(const QString& fileParGen, const QString& fileHartVariables);
    // The same from the two files' bytes, nothing read or written; no value stands for a
    // missing file. A failure names the file by its name only ("ParGen.xml").
    FileOutcome compileXml(const std::optional<QByteArray>& parGenXml,
                           const std::optional<QByteArray>& hartXml);
    QByteArray bank1() const { return Bank1_Image.left(Bank1_Length); }
    QByteArray bank2() const { return Bank2_Image.left(Bank2_Length); }
    // Writes bank1.bin and bank2.bin into binFolder, creating that one folder when missing
    // (never a folder above it: ENOENT when its configuration folder is gone). Both
    // files are replaced, or neither; a failure names the file (or the folder) that failed.
    FileOutcome writeBanks(const QString& binFolder) const;
    // The same for banks built earlier.
    static FileOutcome writeBanks(const QString& binFolder, const QByteArray& bank1,
                                  const QByteArray& bank2);

    void Init_Parameter_Block();
    // Fills the block, and the HART header's address and retry limit, from ParGen.xml; a
    // missing file leaves everything as it is (done). A station name with a character the
    // field cannot hold (beyond U+00FF) stops it: Malformed, 'station name "станция-1" holds
    // characters the converter cannot store'.
    FileOutcome Load_Par_Gen(const QString& fileParGen);
    // Stores the checksum, copies the block to destination at position and returns the
    // position after it; -1 when destination is too small (nothing is copied then).
    int Copy_Parameter_Block(int position, QByteArray& destination);

    void Init_Hart_Bank();
    // Fills the records from HART_Variables.xml with device addresses counted from base. A
    // missing file, or one without HART/HART_Variables, gives no records (done).
    FileOutcome Build_Hart_Var_Place(const QString& fileHartVariables, quint32 base);
    // Writes header, records and parameter bytes to destination at position and returns the
    // position after the last byte; -1 when destination is too small (nothing is written).
    int Copy_Hart_Bank(int position, QByteArray& destination) const;
    // The size Copy_Hart_Bank writes: 36 + 76 records + their parameter bytes.
    qint64 hartBankSize() const;

    // The enabled rows under HART_Variables (the rows' parent): element children whose
    // Enable attribute is exactly "Y" or missing.
    static int Count_Enabled_Variables(const QDomElement& variables);
    // Whether a row element under HART_Variables becomes a record.
    static bool isEnabledRow(const QDomElement& row);
    // "Var" -> 0, "Var Burst" -> 1, anything else -> 2 (exact comparison).
    static quint32 Var_Type_Code(const QString& text);
    // "x 10" -> 8, "x 100" -> 16, ... "x 1000000" -> 256; anything else ("None") -> 0.
    static quint32 Operation_Code(const QString& text);
    // Pairs of hexadecimal digits from the text's start, a last odd character ignored:
    // "0102" -> 01 02, "0a" -> 0A, "ZZ10" -> 00 10 (a pair that is no hex number gives 0),
    // "A" -> none, "  " -> none.
    static QByteArray Hex_To_Bytes(const QString& text);

private:
    // Refuses (Malformed) a station name that the parameter block cannot hold as it stands.
    FileOutcome loadParGen(const QDomDocument& doc, const QString& fileParGen);
    FileOutcome buildHartVarPlace(const QDomDocument& doc, quint32 base,
                                  const QString& fileHartVariables);
};
