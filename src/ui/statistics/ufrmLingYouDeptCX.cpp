#include "ufrmLingYouDeptCX.h"
#include "statistics/StatisticsDescription.h"

namespace velmora::ui {

TfrmLingYouDeptCX::TfrmLingYouDeptCX(QWidget *parent)
    : StatisticsWindow(*statistics::findStatistic(QStringLiteral("TfrmLingYouDeptCX")), parent)
{
}

} // namespace velmora::ui
