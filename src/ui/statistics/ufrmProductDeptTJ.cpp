/*
 * Builds the window from the stock family's spec for Products.
 */
#include "ufrmProductDeptTJ.h"

namespace velmora::ui {

TfrmProductDeptTJ::TfrmProductDeptTJ(QWidget *parent) : StatisticsWindow(stockWindow(statistics::StockKind::Products), parent) {}

} // namespace velmora::ui
