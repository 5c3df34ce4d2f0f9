/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsFamilies.h"

namespace velmora::ui {

// 原材料发生明细对帐统计.
class TfrmGoodDetailTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmGoodDetailTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
