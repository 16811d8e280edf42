#pragma once

#include "hart/HartVariableTable.h"
#include "pargen/ParGenFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class LangTexts;
class UserMessages;
class Workspace;

// The commissioning sheet of a configuration: its name, the date and the program's version, the
// communication parameters by the editor's three panels, the HART rules, the picture of the
// PROFINET data area, the GSDML file name of today and the state of the banks in bin/. Written
// as an A4 PDF with page numbers or as one self-contained HTML file. Needs a QGuiApplication
// (fonts).
class CommissioningReport {
public:
    // Gathers the sheet of configDir as the editors load it; false with the file and the reason
    // when a file cannot be read or is not well-formed XML.
    bool collect(const QString& configDir, const LangTexts& texts, QString* error);

    QByteArray html() const;
    QByteArray pdf() const;

    // Writes the sheet of configDir to out, as PDF or HTML by out's suffix (.pdf, .html or
    // .htm, any letter case); false with the reason otherwise.
    static bool write(const QString& configDir, const QString& out, const LangTexts& texts,
                      QString* error);
    static bool isReportFile(const QString& out);

    QDateTime when = QDateTime::currentDateTime();

private:
    // The body shared by both outputs; picture is what stands where the data-area picture goes.
    QString body(const QString& picture) const;

    QString m_name;
    QString m_panelCaptions[3];
    ParGenFile m_parGen;
    QList<HartVariableRow> m_rows; // 100 slots
    QString m_gsdmlName;
    QStringList m_banks; // lines on bin/
};

// The main window's "Commissioning report..." for the active configuration: asks for the file
// through the save-file seam and writes it; a failure is shown as an error.
void Commissioning_Report(Workspace& workspace, UserMessages& messages);

// Writes a report file. The one place the report reaches the disk.
bool saveReportFile(const QString& path, const QByteArray& bytes, QString* error);
