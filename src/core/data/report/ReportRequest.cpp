/*
 * Turns a screen's report request into render input and a template: input() collects data sets,
 * variables and number formats, and loadTemplate() reads the named template file.
 */
#include "ReportRequest.h"
#include "ReportDefaults.h"
#include "ReportFunctions.h"
#include "data/DataModule.h"
#include <QFileInfo>

namespace velmora::report {

ReportInput ReportRequest::input() const
{
    ReportInput in;
    in.dataSets.insert(QStringLiteral("frxDM"), master);
    // Bills always get the detail set; lists get it only when it is bound.
    if (kind == Kind::Bill || detail.isBound())
        in.dataSets.insert(QStringLiteral("frxDD"), detail);
    in.variables = reportVariables(answers);
    if (data::DataModule *dm = data::dmData()) {
        // The module's formats are used once a total format is set. Otherwise they are built from
        // its decimal settings.
        in.formats = dm->formats.sTotalFormat.isEmpty()
                         ? data::buildNumberFormats(dm->settings.iAmount, dm->settings.iPrice, dm->settings.iTotal)
                         : dm->formats;
    } else {
        in.formats = data::buildNumberFormats(2, 2, 2);
    }
    return in;
}

QList<ReportVariable> ReportRequest::designVariables() const
{
    return kind == Kind::Bill ? billVariables() : listVariables();
}

ReportTemplate ReportRequest::loadTemplate(QString *error) const
{
    ReportTemplate t;
    t.name = name;
    if (!QFileInfo::exists(path()))
        return t;
    ReportTemplate loaded;
    if (!ReportTemplate::load(path(), &loaded, error))
        return t;
    // The name always comes from the request, not from the file.
    loaded.name = name;
    return loaded;
}

} // namespace velmora::report
