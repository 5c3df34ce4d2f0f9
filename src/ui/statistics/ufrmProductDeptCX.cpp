#include "ufrmProductDeptCX.h"
#include "statistics/StatisticsDescription.h"

namespace velmora::ui {

TfrmProductDeptCX::TfrmProductDeptCX(QWidget *parent)
    : StatisticsWindow(*statistics::findStatistic(QStringLiteral("TfrmProductDeptCX")), parent)
{
}

} // namespace velmora::ui
