/*
 * Builds the window from the catalogue spec of TfrmCaiGouTotalTJ.
 */
#include "ufrmCaigouTotalTJ.h"

namespace velmora::ui {

TfrmCaiGouTotalTJ::TfrmCaiGouTotalTJ(QWidget *parent)
    : StatisticsWindow(catalogueWindow(QStringLiteral("TfrmCaiGouTotalTJ")), parent)
{
}

} // namespace velmora::ui
