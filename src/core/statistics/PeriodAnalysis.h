#pragma once
#include "MovementFilters.h"

namespace velmora::statistics {

// Net movements per day, ten-day period or month.
enum class AnalysisKind { Goods, Products };
enum class Period { Day, TenDays, Month };
enum class Direction { Both, In, Out };

struct AnalysisDescription
{
    AnalysisKind kind;
    WindowTexts texts;
    QString dateCaption;
    QString chartTitle;
    QString leftAxisTitle;
    QList<FilterBox> boxes;
    QList<ColumnSpec> columns;
    int inKind = 0;
    int outKind = 0;
};

const AnalysisDescription &analysisDescription(AnalysisKind kind);
const QStringList &periodCaptions();
const QStringList &directionCaptions();
// Titles of the chart's two series, and of its bottom axis.
QString analysisAmountSeriesTitle();
QString analysisMoneySeriesTitle();
QString analysisBottomAxisTitle();

struct AnalysisFilter
{
    FilterValues values;
    Period period = Period::Day;
    Direction direction = Direction::Both;
};

// The statements of one run under session, and the result they leave.
QList<Statement> analysisStatements(data::Engine engine, AnalysisKind kind, const AnalysisFilter &filter,
                                    const QString &session);
Statement analysisResult(const QString &session);

// One row per period with any movement, ascending: F_MakeDate (the period's
// first day as text), F_TempDate (that day), F_Amount, F_totalPrice.
StatRows runPeriodAnalysis(QSqlDatabase db, AnalysisKind kind, const AnalysisFilter &filter);

} // namespace velmora::statistics
