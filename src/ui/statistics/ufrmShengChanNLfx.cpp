/*
 * Builds the window from the analysis family's spec for Products.
 */
#include "ufrmShengChanNLfx.h"

namespace velmora::ui {

TfrmShengChanNLfx::TfrmShengChanNLfx(QWidget *parent) : StatisticsWindow(analysisWindow(statistics::AnalysisKind::Products), parent) {}

} // namespace velmora::ui
