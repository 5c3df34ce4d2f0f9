#include "ufrmCaiGouDetailTJ.h"

namespace velmora::ui {

TfrmCaiGouDetailTJ::TfrmCaiGouDetailTJ(QWidget *parent) : DetailStatWindow(statistics::DetailKind::CaiGou, parent) {}

} // namespace velmora::ui
