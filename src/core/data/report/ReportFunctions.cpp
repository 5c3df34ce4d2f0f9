/*
 * Supplies the program's side of report text: capital-numeral money wording through the Ostrakon
 * library, a period caption, and the variables the program answers. reportVariables layers a
 * screen's answers over programVariables, so the two maps share one key space.
 */
#include "ReportFunctions.h"
#include "data/DataModule.h"
#include <Ostrakon.h>
#include <cmath>

namespace velmora::report {

QString moneyMinToBig(double amount)
{
    return QString::fromUtf8(::MoneyMinToBig(std::fabs(amount)));
}

QString PeriodCaption(bool startTicked, QDate start, bool endTicked, QDate end, const QString &title)
{
    const QString pattern = QStringLiteral("yyyy年MM月dd日");
    const QString head = title.trimmed().isEmpty() ? QStringLiteral("统计") : title;
    const QString from = startTicked ? start.toString(pattern) : QStringLiteral("启用系统");
    const QString to = endTicked ? end.toString(pattern) : QStringLiteral("记帐最后一天");
    return head + QStringLiteral("日期：自 ") + from + QStringLiteral(" 至 ") + to;
}

QVariantMap programVariables()
{
    // Five rows and an empty company name are used when no data module is available.
    int rows = 5;
    QString company;
    if (data::DataModule *dm = data::dmData()) {
        rows = dm->settings.iPrintNum;
        company = dm->login.sCurKHname;
    }
    return {{kPageMaxRow, rows}, {kCompanyCaption, company}};
}

QVariantMap reportVariables(const QVariantMap &screenAnswers)
{
    QVariantMap all = programVariables();
    // QVariantMap::insert replaces an existing key, so a screen answer named PageMaxRow or
    // sCurKHname overrides the program's value.
    for (auto it = screenAnswers.cbegin(); it != screenAnswers.cend(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

} // namespace velmora::report
