/*
 * Builds the window from the catalogue spec of TfrmGoodDeptCX.
 */
#include "ufrmGoodDeptCX.h"

namespace velmora::ui {

TfrmGoodDeptCX::TfrmGoodDeptCX(QWidget *parent)
    : StatisticsWindow(catalogueWindow(QStringLiteral("TfrmGoodDeptCX")), parent)
{
}

} // namespace velmora::ui
