#pragma once

#include "common/FileOutcome.h"
#include "hart/HartVariableTable.h"
#include "pargen/ParGenFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class LangTexts;

// The commissioning sheet of a configuration: its name, the date and the program's version, the
// communication parameters by the editor's three panels, the HART rules, the picture of the
// PROFINET data area, the GSDML file name of today and the state of the banks in bin/. Written
// as an A4 PDF with page numbers or as one self-contained HTML file. Needs a QGuiApplication
// (fonts).
class CommissioningReport {
public:
    // Gathers the sheet of configDir as the editors load it; the outcome of ParGen.xml or
    // HART_Variables.xml when one cannot be read or is not well-formed XML (a missing one
    // gives the defaults).
    FileOutcome collect(const QString& configDir, const LangTexts& texts);

    QByteArray html() const;
    QByteArray pdf() const;

    // Writes the sheet of configDir to out, as PDF or HTML by out's suffix (.pdf, .html or
    // .htm, any letter case), through SafeSave.
    static FileOutcome write(const QString& configDir, const QString& out, const LangTexts& texts);
    static bool isReportFile(const QString& out);

    QDateTime when = QDateTime::currentDateTime();

private:
    // The body shared by both outputs; picture is what stands where the data-area picture goes.
    QString body(const QString& picture) const;
    QString heading() const;
    QString communicationParameters() const;
    QString hartMasterPanel() const;
    QString profinetPanel() const;
    QString webPagesPanel() const;
    QString gsdmlFile() const;
    QString banks() const;
    QString dataArea(const QString& picture) const;
    QString hartRules() const;

    QString m_name;
    QString m_panelCaptions[3];
    ParGenFile m_parGen;
    QList<HartVariableRow> m_rows; // 100 slots
    QString m_gsdmlName;
    QStringList m_banks; // lines on bin/
};
