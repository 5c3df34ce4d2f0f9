#include "ufrmShengChanNLfx.h"

namespace velmora::ui {

TfrmShengChanNLfx::TfrmShengChanNLfx(QWidget *parent) : PeriodAnalysisWindow(statistics::AnalysisKind::Products, parent) {}

} // namespace velmora::ui
