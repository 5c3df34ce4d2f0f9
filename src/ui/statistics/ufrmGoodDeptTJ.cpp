#include "ufrmGoodDeptTJ.h"

namespace velmora::ui {

TfrmGoodDeptTJ::TfrmGoodDeptTJ(QWidget *parent) : CurrentStockWindow(statistics::StockKind::Goods, parent) {}

} // namespace velmora::ui
