#pragma once
#include "MovementFilters.h"

namespace velmora::statistics {

// Opening balance, each bill's movement and closing balance per item.
enum class LedgerKind { Goods, Products };

// Row kinds of a ledger besides the bill kinds of its movement rows.
inline constexpr int kLedgerOpening = -100;
inline constexpr int kLedgerClosing = 100;
inline constexpr int kLedgerSeparator = 101;
// Steps of a ledger run's progress bar; a run reports 1, then this.
inline constexpr int kLedgerSteps = 13;

struct LedgerDescription
{
    LedgerKind kind;
    WindowTexts texts;
    QList<FilterBox> boxes;
    QList<ColumnSpec> columns;
    QList<KindText> kindTexts;
    // Clicking a title sorts (first click ascending) only where true.
    bool sortable = false;
};

const LedgerDescription &ledgerDescription(LedgerKind kind);

struct LedgerFilter
{
    FilterValues values;
    // Also list items without any stock or movement.
    bool showZero = false;
};

// The one select statement of a ledger: balances and movements of every
// item, in item and date order.
Statement ledgerStatement(data::Engine engine, LedgerKind kind, const LedgerFilter &filter);

// The ledger rows with F_typeName the row kind's text; balance rows leave
// the description and dates empty, separator rows everything but zeros.
// Runs on db alone, so it may run on a connection of its own thread.
StatRows runLedger(QSqlDatabase db, LedgerKind kind, const LedgerFilter &filter, const Progress &progress = {});

} // namespace velmora::statistics
