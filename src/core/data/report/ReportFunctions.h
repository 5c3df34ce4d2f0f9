#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace velmora::report {

// The category the designer lists the program's variables under.
inline const QString kVariableCategory = QStringLiteral("自定义变量");
inline const QString kPageMaxRow = QStringLiteral("PageMaxRow");
inline const QString kCompanyCaption = QStringLiteral("sCurKHname");
inline const QString kPeriodCaption = QStringLiteral("memoDate");

// The report function MoneyMinToBig: the amount in Chinese capital numerals,
// a negative amount written like its positive value.
QString moneyMinToBig(double amount);

// "{title}日期：自 {start} 至 {end}"; the title is "统计" when blank, an
// unticked start reads "启用系统", an unticked end "记帐最后一天".
QString PeriodCaption(bool startTicked, QDate start, bool endTicked, QDate end, const QString &title = {});

// The program's own answers: PageMaxRow (fixed rows per printed page, read
// afresh from the settings on every call) and sCurKHname.
QVariantMap programVariables();

// Answers a report sees: the screen's own over the program's.
QVariantMap reportVariables(const QVariantMap &screenAnswers);

} // namespace velmora::report
