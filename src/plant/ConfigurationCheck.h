#pragma once

#include "texts/ULanguage.h"

#include <QList>
#include <QString>

// Everything a full check finds in one configuration folder: the faults of ParGen.xml and of
// HART_Variables.xml, then their warnings, in the words of the text table given. The one list
// that check --all prints, the report carries and the plant dossier sums up. The HART
// warnings end with the values that reach beyond the data area ParGen.xml gives them.
namespace ConfigurationCheck {

struct Finding {
    QString file; // "HART_Variables.xml"
    QString message;
    bool warning = false;
};

// The findings of folder's files as the editors load them (a missing file passes).
QList<Finding> findings(const QString& folder, const LangTexts& texts);

} // namespace ConfigurationCheck
