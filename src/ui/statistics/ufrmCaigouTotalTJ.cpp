#include "ufrmCaigouTotalTJ.h"
#include "statistics/StatisticsDescription.h"

namespace velmora::ui {

TfrmCaiGouTotalTJ::TfrmCaiGouTotalTJ(QWidget *parent)
    : StatisticsWindow(*statistics::findStatistic(QStringLiteral("TfrmCaiGouTotalTJ")), parent)
{
}

} // namespace velmora::ui
