/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsWindow.h"

namespace velmora::ui {

// 原材料出入库汇总统计.
class TfrmCaiGouTotalTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmCaiGouTotalTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
