/*
 * Builds the window from the catalogue spec of TfrmXiaoshouDeptCX.
 */
#include "ufrmXiaoshouDeptCX.h"

namespace velmora::ui {

TfrmXiaoshouDeptCX::TfrmXiaoshouDeptCX(QWidget *parent)
    : StatisticsWindow(catalogueWindow(QStringLiteral("TfrmXiaoshouDeptCX")), parent)
{
}

} // namespace velmora::ui
