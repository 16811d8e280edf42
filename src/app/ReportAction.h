#pragma once

class UserMessages;
class Workspace;

// The main window's "Commissioning report..." (its context menu and Ctrl+P) for the active
// configuration: the first time, asks for the record's head fields (plant, customer, order,
// document number, engineer) in a small dialog and keeps them in the configuration's
// Report.xml; then asks for the file through the save-file seam and writes it. A failure is
// shown as an error.
void Commissioning_Report(Workspace& workspace, UserMessages& messages);
