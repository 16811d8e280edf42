#include "app/ReportAction.h"

#include "common/FileMessages.h"
#include "common/UserMessages.h"
#include "common/Workspace.h"
#include "report/CommissioningReport.h"
#include "texts/ULanguage.h"

void Commissioning_Report(Workspace& workspace, UserMessages& messages) {
    const LangTexts& t = workspace.Lang_Texts;
    if (workspace.Path_Project.isEmpty()) {
        messages.error(t[18]);
        return;
    }
    QString chosen =
        messages.saveFileName(workspace.Path_Project,
                              workspace.Name_Project + QStringLiteral("_commissioning.pdf"), t[41]);
    if (chosen.isEmpty())
        return;
    if (!CommissioningReport::isReportFile(chosen))
        chosen += QStringLiteral(".pdf");
    if (!FileMessages::mayReplace(messages, t, chosen))
        return;
    // The window never prints the password: its sheet is the one handed over.
    CommissioningReport::Options options;
    options.languageName = workspace.Language_Name;
    FileMessages::run(
        messages, t,
        [&] { return CommissioningReport::write(workspace.Path_Project, chosen, t, options); },
        t[42].trimmed());
}
