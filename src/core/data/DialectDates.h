#pragma once
#include "Dialect.h"

namespace velmora::data {

// Date expressions for statements that bucket bill dates (defined beside the
// other engine differences in Dialect.cpp). expr is program text naming a
// date column; a time part that imported data may carry is dropped.
QString dateOnlyExpression(Engine engine, const QString &expr);
// The day as text "yyyy-MM-dd".
QString dateTextExpression(Engine engine, const QString &expr);
// The 1st, 11th or 21st of the date's month: its ten-day period.
QString tenDayStartExpression(Engine engine, const QString &expr);
QString monthStartExpression(Engine engine, const QString &expr);
// A bound date in a select list, where PostgreSQL cannot guess its type.
QString dateParameter(Engine engine);

} // namespace velmora::data
