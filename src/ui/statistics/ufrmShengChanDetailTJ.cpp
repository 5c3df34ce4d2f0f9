/*
 * Builds the window from the detail family's spec for ShengChan.
 */
#include "ufrmShengChanDetailTJ.h"

namespace velmora::ui {

TfrmShengChanDetailTJ::TfrmShengChanDetailTJ(QWidget *parent) : StatisticsWindow(detailWindow(statistics::DetailKind::ShengChan), parent) {}

} // namespace velmora::ui
