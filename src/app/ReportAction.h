#pragma once

class UserMessages;
class Workspace;

// The main window's "Commissioning report..." for the active configuration: asks for the file
// through the save-file seam and writes it; a failure is shown as an error.
void Commissioning_Report(Workspace& workspace, UserMessages& messages);
