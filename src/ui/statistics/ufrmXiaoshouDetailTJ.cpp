#include "ufrmXiaoshouDetailTJ.h"

namespace velmora::ui {

TfrmXiaoshouDetailTJ::TfrmXiaoshouDetailTJ(QWidget *parent) : DetailStatWindow(statistics::DetailKind::Xiaoshou, parent) {}

} // namespace velmora::ui
