/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsFamilies.h"

namespace velmora::ui {

// 日旬月原材料流通分析.
class TfrmGoodLiuTongLLfx : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmGoodLiuTongLLfx(QWidget *parent = nullptr);
};

} // namespace velmora::ui
