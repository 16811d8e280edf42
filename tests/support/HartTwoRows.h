#pragma once

#include <QByteArray>

// HART_Variables.xml with two rows, the grid windows' starting table: row 1 a variable ("var
// row"), row 2 a command with Params 0a ("command row").
inline const QByteArray TwoRowsFile =
    "<HART><HART_Variables>"
    "<row Enable=\"Y\" Device_Address=\"0x0000000001\" Preamble_Count=\"5\" Var_Cmd_Type=\"Var\" "
    "Var_Cmd_Number=\"246\" Cmd_Params=\"\" Position=\"0\" Swap=\"N\" ConvInt=\"N\" "
    "Var_Operation=\"None\" TimeOut=\"100\" Mnemonic=\"var row\"/>"
    "<row Enable=\"Y\" Device_Address=\"0x0000000002\" Preamble_Count=\"5\" "
    "Var_Cmd_Type=\"Command\" Var_Cmd_Number=\"3\" Cmd_Params=\"0a\" Position=\"4\" Swap=\"N\" "
    "ConvInt=\"N\" Var_Operation=\"\" TimeOut=\"100\" Mnemonic=\"command row\"/>"
    "</HART_Variables></HART><!--SW_VERSION = 1.001-->";
