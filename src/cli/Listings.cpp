/*
 * Builds the list of everything the run command can run: each statistic in
 * statistics::statisticsCatalogue, followed by the production requirement, progress and plan-query
 * lists. A Listing pairs a StatisticsDescription, whose filters set the options run accepts, with
 * a function that fills a RowSetModel from FilterValues. The requirement and progress lists are
 * first built into a scratch table and then read, while the plan query is read directly.
 */
#include "Listings.h"
#include "data/RowReader.h"
#include "data/RowSetModel.h"
#include "production/PlanQuery.h"
#include "production/ProductionLists.h"
#include "production/Progress.h"
#include "production/Requirements.h"

namespace velmora::cli {

using statistics::Filter;
using statistics::FilterKind;
using statistics::FilterValues;
using statistics::RunResult;
using statistics::StatisticsDescription;

namespace {

RunResult failedRun(const QString &message)
{
    RunResult r;
    r.message = message;
    return r;
}

// Any read error becomes the run's message; on success, rows takes the new dataset and the count
// of rows is reported.
RunResult readInto(data::DataModule &dm, const catalogue::ListQuery &q, data::RowSetModel &rows)
{
    data::RowSet set;
    QString error;
    if (!data::readRows(dm.db(), q.sql, q.binds, set, &error))
        return failedRun(error);
    rows.setDataset(std::move(set));
    RunResult r;
    r.ok = true;
    r.rowCount = rows.rowCount();
    return r;
}

// Builds the list's rows under a session of its own, reads them, and lets
// the session empty them again.
template <typename Build, typename Query>
RunResult buildAndRead(data::DataModule &dm, const QString &table, Build build, Query query, data::RowSetModel &rows)
{
    // The session holds the scratch table for the whole build and read, and both go through it.
    production::ScratchSession session(dm, table);
    const production::ProductionResult built = build(session);
    // A failed build stops before anything is read.
    if (!built.ok)
        return failedRun(built.message);
    return readInto(dm, query(session), rows);
}

// The option's name serves both as the key FilterValues stores it under and as the --name on the
// command line.
Filter option(FilterKind kind, const char *option, const QString &caption)
{
    Filter f;
    f.key = QLatin1String(option);
    f.option = QLatin1String(option);
    f.kind = kind;
    f.caption = caption;
    return f;
}

Filter text(const char *name, const QString &caption)
{
    return option(FilterKind::Text, name, caption);
}

// The from and to options have the date kinds, which parseRun keeps out of the filter search and
// reads only through --from and --to.
QList<Filter> dates()
{
    return {option(FilterKind::FromDate, "from", QStringLiteral("自")),
            option(FilterKind::ToDate, "to", QStringLiteral("至"))};
}

// Copies only the listing-level fields; each caller fills in the filters, dateCaption and run.
StatisticsDescription describe(const production::ListDescription &list)
{
    return {.className = list.className,
            .caption = list.caption,
            .layoutName = list.layoutName,
            .reportTemplate = list.listReport,
            .exportTitle = list.exportTitle,
            .periodTitle = list.periodTitle,
            .columns = list.columns};
}

Listing requirements()
{
    Listing l{describe(production::requirementList()), {}};
    l.description.filters = {text("code", QStringLiteral("原料编号")), text("name", QStringLiteral("原料名称")),
                             text("category", QStringLiteral("原料类型"))};
    l.run = [](data::DataModule &dm, const FilterValues &v, data::RowSetModel &rows) {
        const production::RequirementFilter f{v.text(QStringLiteral("code")), v.text(QStringLiteral("name")),
                                              v.text(QStringLiteral("category"))};
        return buildAndRead(
            dm, production::kRequirementTable,
            [&](production::ScratchSession &s) { return production::buildRequirements(s, f); },
            [](const production::ScratchSession &s) { return production::requirementListQuery(s); }, rows);
    };
    return l;
}

Listing progress()
{
    Listing l{describe(production::progressList()), {}};
    l.description.dateCaption = QStringLiteral("投产日期");
    // --order fills the filter's number field.
    l.description.filters = dates() + QList<Filter>{text("code", QStringLiteral("货号")), text("name", QStringLiteral("品名")),
                                                    text("category", QStringLiteral("类型")),
                                                    text("order", QStringLiteral("生产单号"))};
    l.run = [](data::DataModule &dm, const FilterValues &v, data::RowSetModel &rows) {
        production::ProgressFilter f;
        f.code = v.text(QStringLiteral("code"));
        f.name = v.text(QStringLiteral("name"));
        f.categoryPath = v.text(QStringLiteral("category"));
        f.number = v.text(QStringLiteral("order"));
        f.from = v.from;
        f.to = v.to;
        return buildAndRead(
            dm, production::kProgressTable,
            [&](production::ScratchSession &s) { return production::buildProgress(s, f); },
            [](const production::ScratchSession &s) { return production::progressListQuery(s); }, rows);
    };
    return l;
}

Listing planQuery()
{
    Listing l{describe(production::planQueryList()), {}};
    l.description.dateCaption = QStringLiteral("开单日期");
    Filter audit = option(FilterKind::Choice, "audit", QStringLiteral("审核"));
    audit.choices = {{QStringLiteral("全部"), {}, {}}, {QStringLiteral("已审核"), {}, {}}, {QStringLiteral("未审核"), {}, {}}};
    l.description.filters =
        dates()
        + QList<Filter>{text("department", QStringLiteral("部门")), text("oldcode", QStringLiteral("原始单号")),
                        text("staff", QStringLiteral("经手人")), text("name", QStringLiteral("品名")),
                        text("code", QStringLiteral("货号")), text("category", QStringLiteral("类型")), audit};
    l.run = [](data::DataModule &dm, const FilterValues &v, data::RowSetModel &rows) {
        production::PlanQueryFilter f;
        f.from = v.from;
        f.to = v.to;
        // Option names differ from the filter's fields here: --department sets depot and --staff
        // sets empName.
        f.depot = v.text(QStringLiteral("department"));
        f.oldCode = v.text(QStringLiteral("oldcode"));
        f.empName = v.text(QStringLiteral("staff"));
        f.name = v.text(QStringLiteral("name"));
        f.code = v.text(QStringLiteral("code"));
        f.categoryPath = v.text(QStringLiteral("category"));
        // The picked index 0, 1 or 2 is cast to production::AuditChoice.
        f.audit = production::AuditChoice(v.choice(QStringLiteral("audit")));
        // Read straight from the query built for the database's engine, with no scratch table.
        return readInto(dm, production::planBillQuery(dm.engine(), f), rows);
    };
    return l;
}

} // namespace

QString squeezed(QString text)
{
    // Removes ASCII spaces, ideographic spaces and full-width colons, so "库 存：" and "库存" compare
    // equal.
    return text.remove(u' ').remove(QChar(0x3000)).remove(u'：');
}

const QList<Listing> &listings()
{
    // Built once, on the first call; the static list keeps every returned Listing pointer valid
    // for the program's life.
    static const QList<Listing> all = [] {
        QList<Listing> list;
        for (const StatisticsDescription &d : statistics::statisticsCatalogue()) {
            const StatisticsDescription *statistic = &d; // the catalogue lives as long as the program
            list << Listing{d, [statistic](data::DataModule &dm, const FilterValues &v, data::RowSetModel &rows) {
                                return statistics::runStatistic(dm, *statistic, v, rows);
                            }};
        }
        // Catalogue statistics come first, so a statistic sharing a class name with a production
        // list is the one found.
        list << requirements() << progress() << planQuery();
        return list;
    }();
    return all;
}

const Listing *findListing(const QString &name)
{
    // Class names are matched ignoring case before any caption is tried.
    for (const Listing &l : listings())
        if (l.description.className.compare(name, Qt::CaseInsensitive) == 0)
            return &l;
    const QString caption = squeezed(name);
    for (const Listing &l : listings())
        if (!caption.isEmpty() && squeezed(l.description.caption) == caption)
            return &l;
    return nullptr;
}

} // namespace velmora::cli
