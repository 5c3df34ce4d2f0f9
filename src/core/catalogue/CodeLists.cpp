/*
 * Reads and writes the short named lists kept in t_code, each list told apart by its F_type value.
 * codeListTabs fixes the ten lists and their tab captions. readCodeList loads one list as
 * CodeEntry rows, and saveCodeList writes the screen's deletions, edits and additions in one
 * transaction. codeListItems and codeListQuery read the same rows in F_ID order for drop-downs and
 * grids.
 */
#include "CodeLists.h"
#include "data/Transaction.h"
#include <QSqlQuery>

namespace velmora::catalogue {

using data::DataModule;

const QList<CodeListTab> &codeListTabs()
{
    // Built once, on the first call; each caption keeps its padding blanks, which codeListTitle
    // trims away for the grid title.
    static const QList<CodeListTab> tabs = {
        {QStringLiteral(" 业 务 员 "), QStringLiteral("empname")},
        {QStringLiteral(" 计量单位 "), QStringLiteral("unit")},
        {QStringLiteral(" 部    门 "), QStringLiteral("depot")},
        {QStringLiteral(" 客户类型 "), QStringLiteral("clttype")},
        {QStringLiteral("供应商类型"), QStringLiteral("suptype")},
        {QStringLiteral("材料出类型"), QStringLiteral("clck")},
        {QStringLiteral("材料入类型"), QStringLiteral("clrk")},
        {QStringLiteral("成品出类型"), QStringLiteral("cpck")},
        {QStringLiteral("产品入类型"), QStringLiteral("cprk")},
        {QStringLiteral(" 特殊符号 "), QStringLiteral("abSheet1")},
    };
    return tabs;
}

QString codeListTitle(const CodeListTab &tab)
{
    return tab.caption.trimmed();
}

QList<CodeEntry> readCodeList(DataModule &dm, const QString &kind, bool *ok)
{
    QList<CodeEntry> rows;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    // When the read fails, ok is set false and the loop below never runs, so the caller gets an
    // empty list; every row read starts with changed false.
    const bool read =
        DataModule::run(q, QStringLiteral("select F_ID, F_name from t_code where F_type = ? order by F_ID"), {kind});
    if (ok)
        *ok = read;
    while (read && q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), false});
    return rows;
}

bool saveCodeList(DataModule &dm, const QString &kind, const QList<CodeEntry> &rows, const QList<qint64> &removedIds,
                  QString *error)
{
    data::Transaction transaction(dm.db());
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.lastError();
        return false;
    }
    QSqlQuery q(dm.db());
    // Deletes run before inserts and updates; ids of zero or below belong to rows never stored and
    // are skipped.
    for (qint64 id : removedIds) {
        if (id > 0 && !DataModule::run(q, QStringLiteral("delete from t_code where F_ID = ?"), {id}, error))
            return false;
    }
    // A row without a stored id is inserted, and a stored row is rewritten only when flagged
    // changed, with its F_type set to kind again; unchanged stored rows are left alone.
    for (const CodeEntry &row : rows) {
        bool ok = true;
        if (row.id <= 0)
            ok = DataModule::run(q, QStringLiteral("insert into t_code(F_type, F_name) values(?, ?)"),
                                 {kind, row.name}, error);
        else if (row.changed)
            ok = DataModule::run(q, QStringLiteral("update t_code set F_type = ?, F_name = ? where F_ID = ?"),
                                 {kind, row.name, row.id}, error);
        // Any failed statement returns before commit, so nothing of the batch is committed.
        if (!ok)
            return false;
    }
    if (!transaction.commit()) {
        if (error)
            *error = transaction.lastError();
        return false;
    }
    return true;
}

QStringList codeListItems(DataModule &dm, const QString &kind)
{
    return dm.FillComboItems(QStringLiteral("select F_name from t_code where F_type = ? order by F_ID"), {kind});
}

ListQuery codeListQuery(const QString &kind)
{
    return {QStringLiteral("select * from t_code where F_type = ? order by F_ID"), {kind}};
}

} // namespace velmora::catalogue
