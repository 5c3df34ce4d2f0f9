/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsWindow.h"

namespace velmora::ui {

// 材料出入库查询统计.
class TfrmGoodDeptCX : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmGoodDeptCX(QWidget *parent = nullptr);
};

} // namespace velmora::ui
