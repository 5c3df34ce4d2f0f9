/*
 * Builds the window from the stock family's spec for Goods.
 */
#include "ufrmGoodDeptTJ.h"

namespace velmora::ui {

TfrmGoodDeptTJ::TfrmGoodDeptTJ(QWidget *parent) : StatisticsWindow(stockWindow(statistics::StockKind::Goods), parent) {}

} // namespace velmora::ui
