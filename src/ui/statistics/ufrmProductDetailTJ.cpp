/*
 * Builds the window from the ledger family's spec for Products.
 */
#include "ufrmProductDetailTJ.h"

namespace velmora::ui {

TfrmProductDetailTJ::TfrmProductDetailTJ(QWidget *parent) : StatisticsWindow(ledgerWindow(statistics::LedgerKind::Products), parent) {}

} // namespace velmora::ui
