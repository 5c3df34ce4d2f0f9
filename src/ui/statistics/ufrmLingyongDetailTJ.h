/*
 * Declares a StatisticsWindow subclass whose constructor takes only its parent widget.
 */
#pragma once
#include "StatisticsFamilies.h"

namespace velmora::ui {

// 原材料生产领用明细统计.
class TfrmLingyongDetailTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmLingyongDetailTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
