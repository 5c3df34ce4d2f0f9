/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsFamilies.h"

namespace velmora::ui {

// 当前原材料库存查询.
class TfrmGoodDeptTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmGoodDeptTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
