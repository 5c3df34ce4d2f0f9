/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsWindow.h"

namespace velmora::ui {

// 产成品销售查询.
class TfrmXiaoshouDeptCX : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmXiaoshouDeptCX(QWidget *parent = nullptr);
};

} // namespace velmora::ui
