#include "ufrmGoodDetailTJ.h"

namespace velmora::ui {

TfrmGoodDetailTJ::TfrmGoodDetailTJ(QWidget *parent) : StockLedgerWindow(statistics::LedgerKind::Goods, parent) {}

} // namespace velmora::ui
