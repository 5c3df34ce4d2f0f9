/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsFamilies.h"

namespace velmora::ui {

// 日旬月产成品生产能力分析.
class TfrmShengChanNLfx : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmShengChanNLfx(QWidget *parent = nullptr);
};

} // namespace velmora::ui
