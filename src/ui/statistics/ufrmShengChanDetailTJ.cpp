#include "ufrmShengChanDetailTJ.h"

namespace velmora::ui {

TfrmShengChanDetailTJ::TfrmShengChanDetailTJ(QWidget *parent) : DetailStatWindow(statistics::DetailKind::ShengChan, parent) {}

} // namespace velmora::ui
