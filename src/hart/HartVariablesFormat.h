#pragma once

// The names HART_Variables.xml is written with, for every reader and writer of the file:
//
//   <HART><HART_Variables><row Enable="Y" Device_Address="0x0000000001" Preamble_Count="5"
//     Var_Cmd_Type="Var" Var_Cmd_Number="0" Cmd_Params="" Position="0" Swap="N" ConvInt="N"
//     Var_Operation="None" TimeOut="1000" Mnemonic="Level"/></HART_Variables></HART>
//
// Each reader keeps its own fallbacks over these names (the editor, the image builder and the
// bank decoder do not read a missing attribute alike).
namespace HartVariablesFormat {

constexpr const char* FileName = "HART_Variables.xml";
constexpr const char* RootName = "HART";
constexpr const char* ListName = "HART_Variables";
constexpr const char* RowName = "row";

// The attributes of a row, in the order they are written.
constexpr const char* Enable = "Enable";
constexpr const char* DeviceAddress = "Device_Address";
constexpr const char* PreambleCount = "Preamble_Count";
constexpr const char* Type = "Var_Cmd_Type";
constexpr const char* Number = "Var_Cmd_Number";
constexpr const char* Params = "Cmd_Params";
constexpr const char* Position = "Position";
constexpr const char* Swap = "Swap";
constexpr const char* ConvInt = "ConvInt";
constexpr const char* Operation = "Var_Operation";
constexpr const char* TimeOut = "TimeOut";
constexpr const char* Mnemonic = "Mnemonic";
constexpr int AttributeCount = 12;
constexpr const char* Attributes[AttributeCount] = {
    Enable,   DeviceAddress, PreambleCount, Type,      Number,  Params,
    Position, Swap,          ConvInt,       Operation, TimeOut, Mnemonic};

// The two values of a flag attribute.
constexpr const char* Yes = "Y";
constexpr const char* No = "N";

} // namespace HartVariablesFormat
