/*
 * Checks Workspace: its folder layout, the reading and saving of its settings file, the restoring
 * of the remembered configuration, and that a failed save keeps the old file. Each test builds a
 * Workspace on a fresh temporary program folder. readSettings fills the fields from the settings
 * file or from defaults, Save_Setting writes them back, and restoreActiveConfiguration turns
 * Name_Project into Path_Project. DefaultSettings is the exact byte image saved from the defaults,
 * so any change in element order or spacing by the writer shows here.
 */
#include "common/Workspace.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// No declaration, no line breaks and an empty project name, compared byte for byte with the file
// saved from the defaults.
const QByteArray DefaultSettings =
    "<Conf_Settings><lastproj><projectname></projectname></lastproj>"
    "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
    "<lastlang><language>English</language></lastlang>"
    "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
    "<enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";
}

class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    void folders();
    void readSettings_data();
    void readSettings();
    void saveWritesExactBytes();
    void saveAndReadBack();
    void restore();
    void failedSaveKeepsFile();
};

void TestWorkspace::folders() {
    QTemporaryDir dir;
    // The trailing slash given to the constructor is dropped from Path_Program, as the comparison
    // after it requires.
    Workspace ws(dir.path() + QStringLiteral("/"));
    QCOMPARE(ws.Path_Program, dir.path());
    ws.setupFolders();
    for (const char* name : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(dir.filePath(QLatin1String(name))).isDir());
    // Set_Files derives the file paths from Path_Project, so Path_Project is set before the call.
    ws.Path_Project = ws.Path_Projects + QStringLiteral("/P1");
    ws.Set_Files();
    QCOMPARE(ws.File_ParGen, dir.path() + QStringLiteral("/PROJECTS/P1/ParGen.xml"));
    QCOMPARE(ws.File_HART_Variables,
             dir.path() + QStringLiteral("/PROJECTS/P1/HART_Variables.xml"));
}

void TestWorkspace::readSettings_data() {
    QTest::addColumn<QByteArray>("file"); // empty: no settings file at all
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("flags"); // internet, update, jump, auto size

    QTest::newRow("no file") << QByteArray() << ""
                             << "192.168.2.205"
                             << "English"
                             << "0000";
    QTest::newRow("full")
        << QByteArray(
               "<Conf_Settings><lastproj><projectname>P1</projectname></lastproj>"
               "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
               "<lastlang><language>Italiano</language></lastlang>"
               "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
               "<enable_jump_field_tables>1</enable_jump_field_tables>"
               "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>")
        << "P1"
        << "10.0.0.7"
        << "Italiano"
        << "1111";
    QTest::newRow("only project name")
        << QByteArray("<Conf_Settings><lastproj><projectname>P1</projectname></lastproj>"
                      "</Conf_Settings>")
        << "P1"
        << "192.168.2.205"
        << "English"
        << "0000";
    // Only the exact text 1 turns a flag on: yes, true, an empty element and " 1" with a blank all
    // read as off.
    QTest::newRow("flag texts other than 1")
        << QByteArray("<Conf_Settings><lastinternet><enable_internet>yes</enable_internet>"
                      "<enable_update>true</enable_update><enable_jump_field_tables>"
                      "</enable_jump_field_tables><Double_Click_Auto_Size> 1"
                      "</Double_Click_Auto_Size></lastinternet></Conf_Settings>")
        << ""
        << "192.168.2.205"
        << "English"
        << "0000";
    // Element names are matched case-sensitively, so the lower-case element is ignored while
    // enable_update still reads as on.
    QTest::newRow("lower-case element name is another element")
        << QByteArray("<Conf_Settings><lastinternet><enable_update>1</enable_update>"
                      "<double_click_auto_size>1</double_click_auto_size></lastinternet>"
                      "</Conf_Settings>")
        << ""
        << "192.168.2.205"
        << "English"
        << "0100";
    // An empty element is taken as it is, giving an empty address rather than the default.
    QTest::newRow("empty ip address")
        << QByteArray("<Conf_Settings><lastipadd><ipaddress/></lastipadd></Conf_Settings>") << ""
        << ""
        << "English"
        << "0000";
    // An element that holds a child keeps its default, while the other settings in the file are
    // still read.
    QTest::newRow("element holding a child")
        << QByteArray("<Conf_Settings><lastipadd><ipaddress><a/></ipaddress></lastipadd>"
                      "<lastlang><language>Deutsch</language></lastlang></Conf_Settings>")
        << ""
        << "192.168.2.205"
        << "Deutsch"
        << "0000";
    // A file that is not well-formed leaves every field at its default instead of failing.
    QTest::newRow("not well-formed") << QByteArray("<Conf_Settings><lastproj>") << ""
                                     << "192.168.2.205"
                                     << "English"
                                     << "0000";
    QTest::newRow("declaration first")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Conf_Settings><lastlang>"
                      "<language>Italiano</language></lastlang></Conf_Settings>")
        << ""
        << "192.168.2.205"
        << "Italiano"
        << "0000";
    // Entities are decoded, so A&amp;B reads back as A&B, and the settings are found under any
    // root element.
    QTest::newRow("root name not examined")
        << QByteArray("<Other><lastproj><projectname>A&amp;B</projectname></lastproj></Other>")
        << "A&B"
        << "192.168.2.205"
        << "English"
        << "0000";
}

void TestWorkspace::readSettings() {
    QFETCH(QByteArray, file);
    QFETCH(QString, project);
    QFETCH(QString, ip);
    QFETCH(QString, language);
    QFETCH(QString, flags);
    QTemporaryDir dir;
    Workspace ws(dir.path());
    // An empty file column means no settings file is written, which gives the defaults row.
    if (!file.isEmpty())
        QVERIFY(TestFiles::write(ws.settingsFile(), file));
    ws.readSettings();
    QCOMPARE(ws.Name_Project, project);
    QCOMPARE(ws.IP_Address_Device, ip);
    QCOMPARE(ws.Language_Name, language);
    // Packs the four flags in the column order internet, update, jump, auto size, so update alone
    // gives 0100.
    const QString got = QString::number(ws.Enable_Internet) + QString::number(ws.Enable_Update) +
                        QString::number(ws.Enable_Jump_Field_Tables) +
                        QString::number(ws.Double_Click_Auto_Size);
    QCOMPARE(got, flags);
}

void TestWorkspace::saveWritesExactBytes() {
    QTemporaryDir dir;
    Workspace ws(dir.path());
    ws.readSettings();
    QVERIFY(ws.Save_Setting());
    QCOMPARE(TestFiles::read(ws.settingsFile()), DefaultSettings);
}

void TestWorkspace::saveAndReadBack() {
    QTemporaryDir dir;
    Workspace ws(dir.path());
    ws.readSettings();
    // Angle brackets, the ampersand and the quotes must be escaped on saving and decoded on
    // reading for the name to come back equal.
    ws.Name_Project = QStringLiteral("Plant <A> & \"B\"");
    // The leading zero must survive, so the address travels as text and is not rewritten into
    // numbers.
    ws.IP_Address_Device = QStringLiteral("010.1.1.1");
    ws.Language_Name = QStringLiteral("Italiano");
    ws.Enable_Update = true;
    ws.Double_Click_Auto_Size = true;
    QVERIFY(ws.Save_Setting());
    // A second Workspace reads the file afresh, so the round trip cannot be satisfied from the
    // first object's fields.
    Workspace again(dir.path());
    again.readSettings();
    QCOMPARE(again.Name_Project, ws.Name_Project);
    QCOMPARE(again.IP_Address_Device, ws.IP_Address_Device);
    QCOMPARE(again.Language_Name, ws.Language_Name);
    QVERIFY(!again.Enable_Internet && again.Enable_Update && !again.Enable_Jump_Field_Tables &&
            again.Double_Click_Auto_Size);
}

void TestWorkspace::restore() {
    QTemporaryDir dir;
    Workspace ws(dir.path());
    ws.setupFolders();
    // The project folder is created first, because a name whose folder is missing is refused.
    QDir().mkdir(ws.Path_Projects + QStringLiteral("/P1"));
    ws.Name_Project = QStringLiteral("P1");
    QVERIFY(ws.restoreActiveConfiguration());
    QCOMPARE(ws.Path_Project, ws.Path_Projects + QStringLiteral("/P1"));

    // A remembered folder that was deleted, or a name leading out of PROJECTS.
    for (const char* name : {"Gone", "..", ".", "../PROJECTS"}) {
        ws.Name_Project = QLatin1String(name);
        // Each refusal clears both the name and the path, so the save after the loop records an
        // empty project name.
        QVERIFY(!ws.restoreActiveConfiguration());
        QVERIFY(ws.Name_Project.isEmpty());
        QVERIFY(ws.Path_Project.isEmpty());
    }
    QVERIFY(ws.Save_Setting());
    QVERIFY(TestFiles::read(ws.settingsFile()).contains("<projectname></projectname>"));
}

void TestWorkspace::failedSaveKeepsFile() {
    QTemporaryDir dir;
    Workspace ws(dir.path());
    QVERIFY(TestFiles::write(ws.settingsFile(), "old"));
    // Only owner read permission is left, so Save_Setting must fail, report a reason through error
    // and leave the content old.
    QFile::setPermissions(ws.settingsFile(), QFileDevice::ReadOwner);
    QString error;
    QVERIFY(!ws.Save_Setting(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(TestFiles::read(ws.settingsFile()), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_Workspace.moc"
