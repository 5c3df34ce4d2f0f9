/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsWindow.h"

namespace velmora::ui {

// 产成品销售出库汇总统计.
class TfrmXiaoShouTotalTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmXiaoShouTotalTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
