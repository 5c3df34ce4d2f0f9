/*
 * Builds the text a window shows for a stock check. A failed check gives the error after a fixed
 * prefix, a check with no differences gives an empty string, and otherwise the text is a count
 * line followed by at most kShownItems item lines, one per difference, plus an ellipsis line when
 * more remain.
 */
#include "StockCheckReport.h"
#include "data/GridColumn.h"
#include <QStringList>

namespace velmora::maintenance {

namespace {
// Example: 13 differences give the count line with 13, ten item lines, then the ellipsis line.
constexpr int kShownItems = 10;

QString classCaption(int stockClass)
{
    // Any class other than kProductClass gets the raw-material caption.
    return stockClass == stock::kProductClass ? QStringLiteral("产成品") : QStringLiteral("原材料");
}

QString whatCaption(const QString &what)
{
    if (what == QLatin1String("journal"))
        return QStringLiteral("流水");
    if (what == QLatin1String("balance"))
        return QStringLiteral("结存");
    if (what == QLatin1String("month"))
        return QStringLiteral("月合计");
    // Kinds with no caption are shown by their key unchanged.
    return what;
}
} // namespace

QString stockCheckWarning(const stock::StockCheck &check)
{
    if (!check.ok)
        return QStringLiteral("检查库存失败：") + check.error;
    if (check.differences.isEmpty())
        return {};
    QStringList lines;
    lines << QStringLiteral("有 %1 处库存流水或结存与单据不符，请用 velmora rebuild-stock 按单据重建：")
                 .arg(check.differences.size());
    for (int i = 0; i < check.differences.size() && i < kShownItems; ++i) {
        const stock::StockDifference &d = check.differences.at(i);
        // An "upkeep" entry takes one of the ten shown lines but prints a fixed notice instead of
        // code and amounts.
        if (d.what == QLatin1String("upkeep")) {
            lines << QStringLiteral("库存流水的维护处于暂停状态，此后的单据变动未记入库存流水。");
            continue;
        }
        lines << QStringLiteral("%1 %2 %3：记录 %4，单据 %5")
                     .arg(classCaption(d.stockClass), d.code, whatCaption(d.what),
                          data::plainFigure(d.storedAmount, {}), data::plainFigure(d.billsAmount, {}));
    }
    if (check.differences.size() > kShownItems)
        lines << QStringLiteral("……");
    return lines.join(u'\n');
}

} // namespace velmora::maintenance
