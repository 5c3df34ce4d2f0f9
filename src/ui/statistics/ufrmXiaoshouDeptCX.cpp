#include "ufrmXiaoshouDeptCX.h"
#include "statistics/StatisticsDescription.h"

namespace velmora::ui {

TfrmXiaoshouDeptCX::TfrmXiaoshouDeptCX(QWidget *parent)
    : StatisticsWindow(*statistics::findStatistic(QStringLiteral("TfrmXiaoshouDeptCX")), parent)
{
}

} // namespace velmora::ui
