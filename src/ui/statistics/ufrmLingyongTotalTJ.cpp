#include "ufrmLingyongTotalTJ.h"
#include "statistics/StatisticsDescription.h"

namespace velmora::ui {

TfrmLingyongTotalTJ::TfrmLingyongTotalTJ(QWidget *parent)
    : StatisticsWindow(*statistics::findStatistic(QStringLiteral("TfrmLingyongTotalTJ")), parent)
{
}

} // namespace velmora::ui
