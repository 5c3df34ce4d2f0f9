#pragma once
#include "ReportLayout.h"
#include <QStringList>

namespace velmora::report {

// The expression errors of a template, found before anything is printed:
// texts that do not parse, and those that fail on the data at hand (an
// unknown field, a division by zero on the current row). Each entry names
// the band and item, the expression and the error.
QStringList templateProblems(const ReportTemplate &tpl, const ReportInput &input);

} // namespace velmora::report
