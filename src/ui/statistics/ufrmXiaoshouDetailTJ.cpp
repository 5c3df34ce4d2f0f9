/*
 * Builds the window from the detail family's spec for Xiaoshou.
 */
#include "ufrmXiaoshouDetailTJ.h"

namespace velmora::ui {

TfrmXiaoshouDetailTJ::TfrmXiaoshouDetailTJ(QWidget *parent) : StatisticsWindow(detailWindow(statistics::DetailKind::Xiaoshou), parent) {}

} // namespace velmora::ui
