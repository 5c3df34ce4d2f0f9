/*
 * Builds the window from the ledger family's spec for Goods.
 */
#include "ufrmGoodDetailTJ.h"

namespace velmora::ui {

TfrmGoodDetailTJ::TfrmGoodDetailTJ(QWidget *parent) : StatisticsWindow(ledgerWindow(statistics::LedgerKind::Goods), parent) {}

} // namespace velmora::ui
