#include "ufrmXiaoShouTotalTJ.h"
#include "statistics/StatisticsDescription.h"

namespace velmora::ui {

TfrmXiaoShouTotalTJ::TfrmXiaoShouTotalTJ(QWidget *parent)
    : StatisticsWindow(*statistics::findStatistic(QStringLiteral("TfrmXiaoShouTotalTJ")), parent)
{
}

} // namespace velmora::ui
