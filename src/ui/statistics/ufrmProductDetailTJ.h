/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsFamilies.h"

namespace velmora::ui {

// 产成品发生明细对帐统计.
class TfrmProductDetailTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmProductDetailTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
