#pragma once
#include "StatisticsWindow.h"
#include "statistics/CurrentStock.h"
#include "statistics/DetailStatements.h"
#include "statistics/LedgerStatements.h"
#include "statistics/PeriodAnalysis.h"

namespace velmora::ui {

// The specs of the movement windows: the catalogue's description of each
// with what its family does in the frame besides.

// Line-level in/out lists: one row per bill line, signed, in date order; a
// production number from another window runs them at once.
StatisticsWindowSpec detailWindow(statistics::DetailKind kind);
// Opening, movements and closing per item, run in the background; a
// movement row opens its bill.
StatisticsWindowSpec ledgerWindow(statistics::LedgerKind kind);
// Stock of every item now, with its limits, the alarm choice and the
// zero-stock check box that filters the open result.
StatisticsWindowSpec stockWindow(statistics::StockKind kind);
// Movements per day, ten-day period or month, listed and charted beside the list.
StatisticsWindowSpec analysisWindow(statistics::AnalysisKind kind);

} // namespace velmora::ui
