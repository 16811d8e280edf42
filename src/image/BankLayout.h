#pragma once

#include <QtGlobal>

// Where each field of the two banks sits, and the little-endian access to it: the one description
// of bank1.bin and bank2.bin that the builder writes by and the decoder, the stand-in updater and
// the report read by.
namespace BankLayout {

// The two files and the most each may hold.
constexpr const char* Bank1FileName = "bank1.bin";
constexpr const char* Bank2FileName = "bank2.bin";
constexpr int Bank1Capacity = 131072;
constexpr int Bank2Capacity = 524288;

// bank1.bin is the 2048-byte parameter block; its last four bytes hold the checksum, the
// unsigned 32-bit sum of every byte before them. Bytes that no field names stay 0.
namespace ParameterBlock {
constexpr int FixedBaud1 = 0x000;  // u32
constexpr int FixedBaud2 = 0x004;  // u32
constexpr int FixedBaud3 = 0x00C;  // u32
constexpr int IpAddress = 0x028;   // 4 octets, first octet first
constexpr int SubnetMask = 0x02C;  // 4 octets
constexpr int Gateway = 0x030;     // 4 octets
constexpr int FixedPort1 = 0x034;  // u16
constexpr int FixedPort2 = 0x036;  // u16
constexpr int FixedPort3 = 0x038;  // u16
constexpr int StationName = 0x050; // text of StationNameWidth bytes, zero-filled
constexpr int StationNameWidth = 16;
constexpr int TunnelPort = 0x068;  // u16
constexpr int BytesIn = 0x074;     // u32
constexpr int BytesOut = 0x078;    // u32
constexpr int Diagnostic = 0x180;  // u32
constexpr int FixedEights = 0x1B4; // FixedEightsCount bytes of 8
constexpr int FixedEightsCount = 8;
constexpr int HartBankAddress = 0x600; // u32
constexpr int WebPagesAddress = 0x70C; // u32
constexpr int WebUser = 0x724;         // text of WebFieldWidth bytes
constexpr int WebPassword = 0x72C;     // text of WebFieldWidth bytes
constexpr int WebFieldWidth = 8;
constexpr int Checksum = 0x7FC; // u32
constexpr int Size = 2048;
} // namespace ParameterBlock

// Device address at which the updater loads bank2.bin; every address inside it counts from here.
constexpr quint32 HartBankBase = 0x80000;
// Device address of the web-pages image, named by the parameter block.
constexpr quint32 WebPagesBase = 0xC0000;

// The 36-byte header at the start of bank2.bin.
namespace Header {
constexpr int VarNumber = 0;          // u32
constexpr int VarPlaceAdd = 4;        // u32
constexpr int RoutingRulesNumber = 8; // u32
constexpr int RoutingRulesAdd = 12;   // u32
constexpr int HartType = 16;          // u32
constexpr int Address = 20;           // u64
constexpr int RetryLimit = 28;        // u32
constexpr int SlaveInfoAddress = 32;  // u32
constexpr int Size = 36;
} // namespace Header

// One 76-byte record; record k starts at Header::Size + Record::Size * k.
namespace Record {
constexpr int DeviceAddress = 0;         // u64
constexpr int PreambleCount = 8;         // u32
constexpr int VarType = 12;              // u32
constexpr int VariableNumber = 16;       // u32
constexpr int TransducerSerial = 20;     // 3 bytes (low 24 bits)
constexpr int Limits = 23;               // u8
constexpr int UpperRange = 24;           // f32 bit pattern
constexpr int LowerRange = 28;           // f32
constexpr int UpperTransducerLimit = 32; // f32
constexpr int LowerTransducerLimit = 36; // f32
constexpr int DampingValue = 40;         // f32
constexpr int MinimumSpan = 44;          // f32
constexpr int TimeOut = 48;              // u32
constexpr int Units = 52;                // u8
constexpr int Classification = 53;       // u8
constexpr int Family = 54;               // u8
constexpr int Properties = 55;           // u8
constexpr int Status = 56;               // u8
constexpr int Spare = 57;                // 3 bytes
constexpr int ParamsAdd = 60;            // u32
constexpr int ParamsLength = 64;         // u32
constexpr int Position = 68;             // u32
constexpr int Operation = 72;            // u32
constexpr int Size = 76;
} // namespace Record

// Bits of a record's operation field.
namespace Operation {
constexpr quint32 Swap = 1;          // swap the value's bytes (without conversion)
constexpr quint32 ConvInt = 2;       // convert the value to an integer
constexpr quint32 SwapConverted = 4; // swap the converted value's bytes
constexpr quint32 FirstScale = 8;    // "x 10"; each further scale doubles, up to 256 "x 1000000"
constexpr quint32 LastScale = 256;
} // namespace Operation

// The width low bytes of value at at + offset, least significant first.
inline void put(char* at, int offset, quint64 value, int width) {
    for (int i = 0; i < width; ++i)
        at[offset + i] = char(quint8(value >> (8 * i)));
}

// The width bytes at at + offset read least significant first.
inline quint64 get(const char* at, int offset, int width) {
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | quint8(at[offset + i]);
    return value;
}

// The checksum of a parameter block: the sum of its bytes before the checksum field. block
// holds at least ParameterBlock::Size bytes.
inline quint32 checksum(const char* block) {
    quint32 sum = 0;
    for (int i = 0; i < ParameterBlock::Checksum; ++i)
        sum += quint8(block[i]);
    return sum;
}

} // namespace BankLayout
