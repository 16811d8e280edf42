#pragma once

#include <QtGlobal>

// Where each field of bank2.bin sits, and the little-endian access to it: the one description
// of the HART bank that the builder writes by and the decoder reads by. The parameter block of
// bank1.bin is described by TParameter_Block.
namespace BankLayout {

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

} // namespace BankLayout
