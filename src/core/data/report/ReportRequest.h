#pragma once
#include "ReportDataSet.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"
#include <QVariantMap>

namespace velmora::report {

// One print or design asked for by a screen: which template, its data, and
// the variable answers the screen gives of its own.
struct ReportRequest
{
    enum class Kind { Bill, List };
    Kind kind = Kind::List;
    QString name;
    ReportDataSet master; // frxDM
    ReportDataSet detail; // frxDD, bills only
    QVariantMap answers;  // the screen's own, e.g. memoDate, memoCaption

    // Data sets, variables (PageMaxRow read now) and number formats.
    ReportInput input() const;
    // The variables a design of this kind offers in the category.
    QList<ReportVariable> designVariables() const;
    QString path() const { return templatePath(name); }
    // The template on disk; a missing file gives an empty template and no
    // error, a damaged one an empty template and the error text.
    ReportTemplate loadTemplate(QString *error = nullptr) const;
};

} // namespace velmora::report
