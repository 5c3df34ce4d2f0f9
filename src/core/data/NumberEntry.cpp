/*
 * Checks typed cell text and turns it into a double, or returns the reason it was refused.
 */
#include "NumberEntry.h"
#include <QLocale>
#include <cmath>

namespace velmora::data {

NumberEntry readNumberEntry(const QString &text, NumberKind kind)
{
    NumberEntry e;
    // Text cells accept anything and leave the value at 0.
    if (kind == NumberKind::Text) {
        e.ok = true;
        return e;
    }
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        e.message = QStringLiteral("请输入一个数值，不能为空！");
        return e;
    }
    bool ok = false;
    // "1,234.5" is what the cell showed; take it back as typed.
    double d = QLocale::c().toDouble(t, &ok);
    // If the first read fails, the commas are removed and the text is read once more, so "1,234.5"
    // gives 1234.5.
    if (!ok)
        d = QLocale::c().toDouble(QString(t).remove(u','), &ok);
    if (!ok || std::isnan(d) || std::isinf(d)) {
        e.message = QStringLiteral("\"%1\" 不是有效的数值，请重新输入！").arg(t);
        return e;
    }
    // Values of 1e12 and beyond are refused, as NaN and infinities were just above.
    if (std::fabs(d) >= kLargestEntry) {
        e.message = QStringLiteral("数值 \"%1\" 太大，请检查输入！").arg(t);
        return e;
    }
    // Only quantities must be non-negative; prices and money may be negative.
    if (kind == NumberKind::Quantity && d < 0) {
        e.message = QStringLiteral("数量不能为负数，请重新输入！");
        return e;
    }
    e.ok = true;
    e.value = d;
    return e;
}

} // namespace velmora::data
