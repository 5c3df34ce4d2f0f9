#include "ufrmShengchanTotalTJ.h"
#include "statistics/StatisticsDescription.h"

namespace velmora::ui {

TfrmShengchanTotalTJ::TfrmShengchanTotalTJ(QWidget *parent)
    : StatisticsWindow(*statistics::findStatistic(QStringLiteral("TfrmShengchanTotalTJ")), parent)
{
}

} // namespace velmora::ui
