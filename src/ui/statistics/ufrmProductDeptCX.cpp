/*
 * Builds the window from the catalogue spec of TfrmProductDeptCX.
 */
#include "ufrmProductDeptCX.h"

namespace velmora::ui {

TfrmProductDeptCX::TfrmProductDeptCX(QWidget *parent)
    : StatisticsWindow(catalogueWindow(QStringLiteral("TfrmProductDeptCX")), parent)
{
}

} // namespace velmora::ui
