#include "ufrmProductDetailTJ.h"

namespace velmora::ui {

TfrmProductDetailTJ::TfrmProductDetailTJ(QWidget *parent) : StockLedgerWindow(statistics::LedgerKind::Products, parent) {}

} // namespace velmora::ui
