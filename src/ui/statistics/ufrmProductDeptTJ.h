/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsFamilies.h"

namespace velmora::ui {

// 当前产成品库存查询.
class TfrmProductDeptTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmProductDeptTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
