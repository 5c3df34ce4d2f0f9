/*
 * Holds the fixed list of clearing groups, each a dialog check box with the delete statements it
 * runs, and runs the chosen groups inside one database transaction. clearData sorts and
 * de-duplicates the chosen indexes, so groups run in list order whatever order the caller passes.
 * It skips indexes outside the list and stops at the first failing statement. After a failure
 * nothing is committed, and the shared failure message comes back with the database error text as
 * detail.
 */
#include "DataClear.h"
#include "data/Messages.h"
#include "data/Transaction.h"
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace velmora::maintenance {

namespace {
// Builds the two deletes for one bill kind: first the header rows in depotM whose F_flag is flag
// or its negation, then the lines in depotD whose F_code begins with either prefix. For example,
// billStatements(2, "LTD", "LCD") binds 2, -2, "LTD%" and "LCD%".
QList<ClearStatement> billStatements(int flag, const char *inPrefix, const char *outPrefix)
{
    // Lines belong to a bill kind by the prefix of their bill number.
    return {{QStringLiteral("delete from depotM where (F_flag = ? or F_flag = ?)"), {flag, -flag}},
            {QStringLiteral("delete from depotD where (F_code like ? or F_code like ?)"),
             {QLatin1String(inPrefix) + u'%', QLatin1String(outPrefix) + u'%'}}};
}

// A statement with no bound values.
ClearStatement plain(const char *sql) { return {QLatin1String(sql), {}}; }
} // namespace

const QList<ClearGroup> &clearGroups()
{
    // Built once, on the first call. The indexes that clearData receives point into this list, so
    // moving an entry changes which box runs which deletes. Within a group, statements run in the
    // listed order, so jhDepotD is cleared before jhDepotM.
    static const QList<ClearGroup> groups = {
        {QStringLiteral("cbPlan"), QStringLiteral("生产计划"), true,
         {plain("delete from jhDepotD"), plain("delete from jhDepotM")}},
        {QStringLiteral("cbLaunch"), QStringLiteral("产品投产"), true, {plain("delete from ProductTC")}},
        {QStringLiteral("cbGoodInOut"), QStringLiteral("材料出入库"), true, billStatements(1, "CJD", "CCD")},
        {QStringLiteral("cbGoodUse"), QStringLiteral("材料领用"), true, billStatements(2, "LTD", "LCD")},
        {QStringLiteral("cbProductInOut"), QStringLiteral("产品出入库"), true, billStatements(3, "PJD", "PCD")},
        {QStringLiteral("cbSales"), QStringLiteral("产品销售"), true, billStatements(5, "XSD", "XTD")},
        {QStringLiteral("cbGoods"), QStringLiteral("原材料资料"), false, {plain("delete from t_goods")}},
        {QStringLiteral("cbProducts"), QStringLiteral("产成品资料"), false,
         {plain("delete from Product"), plain("delete from ProductDetail")}},
        {QStringLiteral("cbGoodTypes"), QStringLiteral("原材料类型"), false,
         {{QStringLiteral("delete from t_treecode where F_flag = ?"), {QStringLiteral("goodtype")}}}},
        {QStringLiteral("cbProductTypes"), QStringLiteral("产成品类型"), false,
         {{QStringLiteral("delete from t_treecode where F_flag = ?"), {QStringLiteral("producttype")}}}},
        {QStringLiteral("cbCodes"), QStringLiteral("选项..."), false, {plain("delete from t_code")}},
        {QStringLiteral("cbClients"), QStringLiteral("客户资料"), false, {plain("delete from t_client")}},
    };
    return groups;
}

ClearResult clearData(data::DataModule &dm, const QList<int> &chosen)
{
    // Every failure returns this same message and kind; only the detail differs.
    const ClearResult failed{false, QStringLiteral("操作失败，请检查连接..."), MsgError, {}};
    // Sorting followed by std::unique drops duplicates, so {3, 0, 3} becomes {0, 3}. No group runs
    // twice, and groups run in list order.
    QList<int> order = chosen;
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());

    // Every statement of every chosen group runs in this one transaction, and any return before
    // commit leaves all of them uncommitted.
    data::Transaction tx(dm.db());
    if (!tx.isActive())
        return ClearResult{false, failed.message, failed.kind, tx.lastError()};
    for (int index : order) {
        // An index outside the list is skipped without being reported.
        if (index < 0 || index >= clearGroups().size())
            continue;
        for (const ClearStatement &statement : clearGroups().at(index).statements) {
            QSqlQuery q(dm.db());
            QString error;
            // The first failing statement ends the run, and later statements and groups are not
            // tried.
            if (!data::DataModule::run(q, statement.sql, statement.binds, &error))
                return ClearResult{false, failed.message, failed.kind, error};
        }
    }
    // A failed commit is reported like a failed statement, with the transaction's error as detail.
    if (!tx.commit())
        return ClearResult{false, failed.message, failed.kind, tx.lastError()};
    return ClearResult{true, QStringLiteral("数据清理成功！"), MsgInfo, {}};
}

} // namespace velmora::maintenance
