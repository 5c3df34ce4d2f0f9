/*
 * Builds the window from the catalogue spec of TfrmShengchanTotalTJ, by class name.
 */
#include "ufrmShengchanTotalTJ.h"

namespace velmora::ui {

TfrmShengchanTotalTJ::TfrmShengchanTotalTJ(QWidget *parent)
    : StatisticsWindow(catalogueWindow(QStringLiteral("TfrmShengchanTotalTJ")), parent)
{
}

} // namespace velmora::ui
