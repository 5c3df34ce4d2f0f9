/*
 * Builds the window from the detail family's spec for CaiGou.
 */
#include "ufrmCaiGouDetailTJ.h"

namespace velmora::ui {

TfrmCaiGouDetailTJ::TfrmCaiGouDetailTJ(QWidget *parent) : StatisticsWindow(detailWindow(statistics::DetailKind::CaiGou), parent) {}

} // namespace velmora::ui
