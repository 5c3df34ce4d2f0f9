#pragma once
#include "CatalogueListWindow.h"

namespace velmora::ui {

// "原材料管理": the raw-material catalogue. The list stays empty until the
// first search.
class TFrmGoodGl : public CatalogueListWindow
{
    Q_OBJECT
public:
    explicit TFrmGoodGl(QWidget *parent = nullptr);

    static CatalogueListDescription describe();
};

} // namespace velmora::ui
