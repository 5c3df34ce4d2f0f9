/*
 * Builds the window from the detail family's spec for Lingyong.
 */
#include "ufrmLingyongDetailTJ.h"

namespace velmora::ui {

TfrmLingyongDetailTJ::TfrmLingyongDetailTJ(QWidget *parent) : StatisticsWindow(detailWindow(statistics::DetailKind::Lingyong), parent) {}

} // namespace velmora::ui
