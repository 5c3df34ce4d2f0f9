/*
 * Builds the window from the analysis family's spec for Goods.
 */
#include "ufrmGoodLiuTongLLfx.h"

namespace velmora::ui {

TfrmGoodLiuTongLLfx::TfrmGoodLiuTongLLfx(QWidget *parent) : StatisticsWindow(analysisWindow(statistics::AnalysisKind::Goods), parent) {}

} // namespace velmora::ui
