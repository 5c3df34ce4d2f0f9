/*
 * Declares a StatisticsWindow subclass whose constructor takes only its parent widget.
 */
#pragma once
#include "StatisticsFamilies.h"

namespace velmora::ui {

// 产成品出入库明细统计.
class TfrmShengChanDetailTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmShengChanDetailTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
