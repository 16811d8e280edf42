// The settings file (Quorvin.xml) as the program reads and writes it: any file gives values
// that are saved, read back unchanged, and saved again to the same bytes.

#include "FuzzSupport.h"

#include "common/Workspace.h"

namespace {

// b read what a saved.
bool sameSettings(const Workspace& a, const Workspace& b) {
    return a.Name_Project == b.Name_Project && a.IP_Address_Device == b.IP_Address_Device &&
           a.Language_Name == b.Language_Name && a.Enable_Internet == b.Enable_Internet &&
           a.Enable_Update == b.Enable_Update &&
           a.Enable_Jump_Field_Tables == b.Enable_Jump_Field_Tables &&
           a.Double_Click_Auto_Size == b.Double_Click_Auto_Size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const QString folder = Fuzz::scratch(QStringLiteral("program"));
    static Workspace workspace(folder);
    static bool made = QDir().mkpath(folder);
    FUZZ_CHECK(made, "program folder");
    Fuzz::writeFile(workspace.settingsFile(), Fuzz::bytes(data, size));

    workspace.readSettings();
    QString error;
    FUZZ_CHECK(workspace.Save_Setting(&error), "the settings are saved");
    const QByteArray first = Fuzz::readFile(workspace.settingsFile());

    Workspace reread(folder);
    reread.readSettings();
    FUZZ_CHECK(sameSettings(workspace, reread), "save then read keeps every setting");
    FUZZ_CHECK(reread.Save_Setting(&error), "the settings are saved again");
    FUZZ_CHECK(Fuzz::readFile(workspace.settingsFile()) == first,
               "save, read, save gives the same bytes");
    return 0;
}
