/*
 * Builds the window from the catalogue spec of TfrmXiaoShouTotalTJ, by class name.
 */
#include "ufrmXiaoShouTotalTJ.h"

namespace velmora::ui {

TfrmXiaoShouTotalTJ::TfrmXiaoShouTotalTJ(QWidget *parent)
    : StatisticsWindow(catalogueWindow(QStringLiteral("TfrmXiaoShouTotalTJ")), parent)
{
}

} // namespace velmora::ui
