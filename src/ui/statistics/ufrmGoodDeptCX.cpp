#include "ufrmGoodDeptCX.h"
#include "statistics/StatisticsDescription.h"

namespace velmora::ui {

TfrmGoodDeptCX::TfrmGoodDeptCX(QWidget *parent)
    : StatisticsWindow(*statistics::findStatistic(QStringLiteral("TfrmGoodDeptCX")), parent)
{
}

} // namespace velmora::ui
