/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsWindow.h"

namespace velmora::ui {

// 材料领用查询统计.
class TfrmLingYouDeptCX : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmLingYouDeptCX(QWidget *parent = nullptr);
};

} // namespace velmora::ui
