/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsWindow.h"

namespace velmora::ui {

// 产成品出入库汇总统计.
class TfrmShengchanTotalTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmShengchanTotalTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
