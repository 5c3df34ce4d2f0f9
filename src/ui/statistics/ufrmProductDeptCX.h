/*
 * Declares a StatisticsWindow subclass whose constructor takes only a parent widget.
 */
#pragma once
#include "StatisticsWindow.h"

namespace velmora::ui {

// 成品出入库查询.
class TfrmProductDeptCX : public StatisticsWindow
{
    Q_OBJECT
public:
    explicit TfrmProductDeptCX(QWidget *parent = nullptr);
};

} // namespace velmora::ui
