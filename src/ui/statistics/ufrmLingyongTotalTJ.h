/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsWindow.h"

namespace velmora::ui {

// 生产领用出入库汇总统计.
class TfrmLingyongTotalTJ : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmLingyongTotalTJ(QWidget *parent = nullptr);
};

} // namespace velmora::ui
