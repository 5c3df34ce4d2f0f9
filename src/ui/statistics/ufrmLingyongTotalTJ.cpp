/*
 * Builds the window from the catalogue spec of TfrmLingyongTotalTJ, by class name.
 */
#include "ufrmLingyongTotalTJ.h"

namespace velmora::ui {

TfrmLingyongTotalTJ::TfrmLingyongTotalTJ(QWidget *parent)
    : StatisticsWindow(catalogueWindow(QStringLiteral("TfrmLingyongTotalTJ")), parent)
{
}

} // namespace velmora::ui
