#include "ufrmProductDeptTJ.h"

namespace velmora::ui {

TfrmProductDeptTJ::TfrmProductDeptTJ(QWidget *parent) : CurrentStockWindow(statistics::StockKind::Products, parent) {}

} // namespace velmora::ui
