#include "ufrmGoodLiuTongLLfx.h"

namespace velmora::ui {

TfrmGoodLiuTongLLfx::TfrmGoodLiuTongLLfx(QWidget *parent) : PeriodAnalysisWindow(statistics::AnalysisKind::Goods, parent) {}

} // namespace velmora::ui
