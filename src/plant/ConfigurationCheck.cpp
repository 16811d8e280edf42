#include "plant/ConfigurationCheck.h"

#include "common/ConfigurationFolder.h"
#include "hart/HartVariableRules.h"
#include "pargen/ParGenRules.h"

#include <utility>

QList<ConfigurationCheck::Finding> ConfigurationCheck::findings(const QString& folder,
                                                                const LangTexts& texts) {
    const QString parGen = QLatin1String(ParGenFile::FileName);
    const QString hart = QLatin1String(HartVariableTable::FileName);
    const ConfigurationFolder configuration(folder);
    const ParGenRules::FileReport parGenReport =
        ParGenRules::checkFileAll(configuration.parGen(), texts);
    const HartVariableRules::FileReport hartReport =
        HartVariableRules::checkFileAll(configuration.hartVariables(), texts);
    QList<Finding> found;
    const std::pair<const QString&, const QStringList&> lists[] = {{parGen, parGenReport.faults},
                                                                   {hart, hartReport.faults},
                                                                   {parGen, parGenReport.warnings},
                                                                   {hart, hartReport.warnings}};
    for (int i = 0; i < 4; ++i) {
        for (const QString& message : lists[i].second)
            found << Finding{lists[i].first, message, i >= 2};
    }
    return found;
}
