#include "ufrmLingyongDetailTJ.h"

namespace velmora::ui {

TfrmLingyongDetailTJ::TfrmLingyongDetailTJ(QWidget *parent) : DetailStatWindow(statistics::DetailKind::Lingyong, parent) {}

} // namespace velmora::ui
