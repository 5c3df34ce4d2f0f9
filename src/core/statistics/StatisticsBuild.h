/*
 * Shorthand builders for the Filter and GridColumn entries of the description tables. box fills
 * the common Filter fields and is the base of text, staff, department and the three item boxes.
 * from and to make the two date boxes with fixed keys. lines and footerText take a value, change
 * one field and return the copy, so they wrap another builder's result.
 */
#pragma once
#include "StatisticsDescription.h"

// Short constructors for the description tables.
namespace velmora::statistics::build {

inline Filter from(const QString &column)
{
    return {QStringLiteral("dtpFrom"), QStringLiteral("from"), FilterKind::FromDate, QStringLiteral("自"), column};
}

inline Filter to(const QString &column)
{
    return {QStringLiteral("dtpTo"), QStringLiteral("to"), FilterKind::ToDate, QStringLiteral("至"), column};
}

inline Filter box(FilterKind kind, const char *key, const char *option, const QString &caption, const QString &column,
                  Match match)
{
    Filter f;
    f.key = QLatin1String(key);
    f.option = QLatin1String(option);
    f.kind = kind;
    f.caption = caption;
    f.column = column;
    // The two category kinds always match as categories, whatever match is passed:
    // box(FilterKind::ProductCategory, ..., Match::Prefix) still gives Match::Category.
    f.match = kind == FilterKind::MaterialCategory || kind == FilterKind::ProductCategory ? Match::Category : match;
    return f;
}

inline Filter text(const char *key, const char *option, const QString &caption, const QString &column, Match match)
{
    return box(FilterKind::Text, key, option, caption, column, match);
}

inline Filter lines(Filter f)
{
    // filterConditions moves such a filter out of the main condition and into the description's
    // lineSubquery.
    f.inLines = true;
    return f;
}

inline Filter choice(const char *key, const char *option, const QList<Choice> &choices)
{
    Filter f;
    f.key = QLatin1String(key);
    f.option = QLatin1String(option);
    f.kind = FilterKind::Choice;
    // A choice has no column or caption of its own; its condition comes from the picked Choice's
    // sql.
    f.match = Match::None;
    f.choices = choices;
    return f;
}

inline Filter staff(Match match)
{
    return box(FilterKind::Staff, "cbbEmp", "staff", QStringLiteral("经 手 人："), QStringLiteral("m.F_EmpName"), match);
}

inline Filter department()
{
    return box(FilterKind::Department, "cbbDepot", "department", QStringLiteral("部    门："),
               QStringLiteral("m.F_depot"), Match::Prefix);
}

// The item code, name and category boxes over the bill lines d.
inline QList<Filter> itemBoxes(bool materials, Match codeMatch = Match::Prefix)
{
    // The code box matches as codeMatch says, the name always as a substring and the category as a
    // category; only the code and category kinds differ between materials and products.
    return {box(materials ? FilterKind::MaterialCode : FilterKind::ProductCode, "cbeGoodCode", "code",
                materials ? QStringLiteral("原料编码：") : QStringLiteral("货    号："), QStringLiteral("d.F_GoodCode"),
                codeMatch),
            text("edtGoodName", "name", materials ? QStringLiteral("原料名称：") : QStringLiteral("品    名："),
                 QStringLiteral("d.F_GoodName"), Match::Contains),
            box(materials ? FilterKind::MaterialCategory : FilterKind::ProductCategory, "cbeType", "category",
                QStringLiteral("类    型："), QStringLiteral("d.F_Type"), Match::Category)};
}

inline data::GridColumn column(const char *field, const QString &caption, int width = 80)
{
    return data::GridColumn::make(QLatin1String(field), caption, width);
}

inline data::GridColumn sum(const char *field, const QString &caption, int width = 80)
{
    data::GridColumn c = column(field, caption, width);
    // Same as column, but the footer totals the field.
    c.footerType = data::FooterType::Sum;
    return c;
}

inline data::GridColumn footerText(data::GridColumn c, const QString &text)
{
    c.footerType = data::FooterType::Text;
    c.footerValue = text;
    return c;
}

} // namespace velmora::statistics::build
