/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsFamilies.h"

namespace velmora::ui {

// 原材料出入库明细统计.
class TfrmCaiGouDetailTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmCaiGouDetailTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
