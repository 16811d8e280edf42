#include "plant/ConfigurationCheck.h"

#include "common/ConfigurationFolder.h"
#include "hart/HartVariableRules.h"
#include "pargen/ParGenRules.h"

#include <utility>

namespace {

// Warnings about the HART values against the data area the configuration gives them: the
// converter sends its values to the controller in the Number Bytes Output bytes of its
// output data (the GSDML file's Input, as long as PROFINET_NB_OUT), so a value must end
// before that. When the number itself is faulty, its fault is said and nothing more.
QStringList areaWarnings(const ParGenFile& values, const HartVariableTable& table,
                         const LangTexts& texts) {
    QStringList warnings;
    const int areaBytes = ParGenRules::fieldNumber(values.text(ParGenFile::PROFINET_NB_OUT));
    if (areaBytes < 0 || areaBytes > ParGenRules::MaxDataBytes)
        return warnings;
    for (const HartVariableRules::Span& s : HartVariableRules::spans(table)) {
        if (s.last() >= areaBytes)
            warnings << HartVariableRules::beyondWarning(s, areaBytes, texts);
    }
    return warnings;
}

} // namespace

QList<ConfigurationCheck::Finding> ConfigurationCheck::findings(const QString& folder,
                                                                const LangTexts& texts) {
    const QString parGen = QLatin1String(ParGenFile::FileName);
    const QString hart = QLatin1String(HartVariableTable::FileName);
    // Both files in one settled state of the folder; a missing file gives the editor's
    // defaults and passes.
    const ConfigurationFolder::Contents contents = ConfigurationFolder(folder).load();
    const auto readable = [](const FileOutcome& read) {
        return read || read.what() == FileOutcome::Missing;
    };
    ParGenRules::FileReport parGenReport{{contents.parGenRead.reason()}, {}};
    if (readable(contents.parGenRead))
        parGenReport = ParGenRules::report(contents.parGen, texts);
    HartVariableRules::FileReport hartReport{{contents.hartRead.reason()}, {}};
    if (readable(contents.hartRead)) {
        hartReport = HartVariableRules::report(contents.table, contents.ignoredRows, texts);
        if (readable(contents.parGenRead))
            hartReport.warnings += areaWarnings(contents.parGen, contents.table, texts);
    }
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
