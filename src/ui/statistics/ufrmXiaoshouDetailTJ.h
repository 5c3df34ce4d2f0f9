/*
 * Declares a StatisticsWindow subclass whose constructor takes only its parent widget.
 */
#pragma once
#include "StatisticsFamilies.h"

namespace velmora::ui {

// 产成品销售出库明细统计.
class TfrmXiaoshouDetailTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmXiaoshouDetailTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
