/*
 * Builds the window from the catalogue spec of TfrmLingYouDeptCX.
 */
#include "ufrmLingYouDeptCX.h"

namespace velmora::ui {

TfrmLingYouDeptCX::TfrmLingYouDeptCX(QWidget *parent)
    : StatisticsWindow(catalogueWindow(QStringLiteral("TfrmLingYouDeptCX")), parent)
{
}

} // namespace velmora::ui
