#pragma once
#include "MovementFilters.h"

namespace velmora::statistics {

// Stock, money value and average price of every item over all bills stored.
enum class StockKind { Goods, Products };

// Which items the list keeps, judged per item code.
enum class StockAlarm { All, Abnormal, BelowLower, AboveUpper };

inline constexpr int kStockSteps = 10;

struct StockDescription
{
    StockKind kind;
    WindowTexts texts;
    QList<FilterBox> boxes;
    QList<ColumnSpec> columns;
    // Fields of the upper and lower stock limit in the result.
    QString upperField;
    QString lowerField;
};

const StockDescription &stockDescription(StockKind kind);
// Captions of the alarm choices, in StockAlarm order.
const QStringList &stockAlarmCaptions();

struct StockFilter
{
    FilterValues values;
    StockAlarm alarm = StockAlarm::All;
};

// The statements of one run under session, and the result they leave.
QList<Statement> stockStatements(data::Engine engine, StockKind kind, const StockFilter &filter,
                                 const QString &session);
Statement stockResult(StockKind kind, const QString &session);

// One row per item code, described by the catalogue (by its lines' copy only
// where the catalogue lacks the code); items with stock 0 are kept (the
// window hides them without a new query).
StatRows runCurrentStock(QSqlDatabase db, StockKind kind, const StockFilter &filter, const Progress &progress = {});

// Whether a row's stock is 0, as the zero-stock filter sees it.
bool isZeroStock(const QVariant &amount);

} // namespace velmora::statistics
