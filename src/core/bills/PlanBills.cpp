/*
 * Stores plan bills as jhDepotM headers with jhDepotD lines: listing a day's plans, loading one,
 * reading its lines, saving, deleting, auditing, unauditing, and proposing a line from the Product
 * catalogue. savePlan and deletePlan run inside a data::Transaction and, for a stored plan, read
 * its header with a row hold before touching any line; a hold refused because another transaction
 * has the row becomes kBillChanged. readPlan is the shared lookup by number or by id. F_checkFlag
 * guards changes: saves and deletes refuse audited plans, and audit and unaudit are single
 * conditional updates whose affected-row count tells the outcomes apart.
 */
#include "PlanBills.h"
#include "BillsDetail.h"
#include "StockLookup.h"
#include "catalogue/CatalogueCommon.h"
#include "data/Dialect.h"
#include "data/Transaction.h"
#include <QSqlError>
#include <QSqlQuery>

namespace velmora::bills {

using detail::field;
using detail::Hold;
using detail::failure;
using detail::nz;
using detail::run;
using detail::success;

namespace {

// planFrom reads these columns by position, so their order must match it.
const QString kPlanColumns = QStringLiteral(
    "F_ID, F_code, F_makeDate, F_date, F_empName, F_oldcode, F_depot, F_client, F_Memo1, F_maker, F_Auditer, "
    "F_checkFlag, F_ZXflag");

PlanHeader planFrom(const QSqlQuery &q)
{
    PlanHeader h;
    h.id = q.value(0).toLongLong();
    h.code = q.value(1).toString();
    // Both dates go through detail::dateOf, because the engines answer date columns differently
    // (SQLite as text).
    h.makeDate = detail::dateOf(q.value(2));
    h.date = detail::dateOf(q.value(3));
    h.empName = q.value(4).toString();
    h.oldCode = q.value(5).toString();
    h.depot = q.value(6).toString();
    h.client = q.value(7).toString();
    h.memo = q.value(8).toString();
    h.maker = q.value(9).toString();
    h.auditer = q.value(10).toString();
    h.checked = q.value(11).toBool();
    h.zxFlag = q.value(12).toString();
    return h;
}

// found false means no row matched; the other fields then keep their defaults.
struct StoredPlan
{
    bool found = false;
    qint64 id = 0;
    QString code;
    bool checked = false;
};

// conflict: the read failed on a header another transaction holds.
bool readPlan(data::DataModule &dm, const QString &column, const QVariant &key, StoredPlan *p,
              Hold hold = Hold::No, bool *conflict = nullptr)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    // column is spliced into the SQL text, so callers pass only fixed column names; the key is
    // bound. Hold::Row appends the engine's row-lock clause.
    if (!run(q,
             QStringLiteral("select F_ID, F_code, F_checkFlag from jhDepotM where %1 = ?%2")
                 .arg(column, hold == Hold::Row ? data::lockRowsClause(dm.engine()) : QString()),
             {key})) {
        // conflict is written only on failure, so callers initialise it to false.
        if (conflict)
            *conflict = data::isRowLockConflict(dm.engine(), q.lastError());
        return false;
    }
    // A missing row is still a successful read: true with found false.
    p->found = q.next();
    if (p->found) {
        p->id = q.value(0).toLongLong();
        p->code = q.value(1).toString();
        p->checked = q.value(2).toBool();
    }
    return true;
}

// Deletions run first, then each line is inserted (id 0) or updated, and every line is stamped
// with the plan number. A delete that finds no row is not an error; an update that finds none sets
// gone, which callers must supply.
bool writePlanLines(data::DataModule &dm, const PlanDraft &draft, const QString &code, bool *gone)
{
    QSqlQuery q(dm.db());
    for (qint64 id : draft.deletedLineIds)
        if (!run(q, QStringLiteral("delete from jhDepotD where F_ID = ?"), {id}))
            return false;
    for (const PlanLine &l : draft.lines) {
        const QVariantList values{nz(l.goodCode), nz(l.goodName), nz(l.type), nz(l.spec), nz(l.unit),
                                  l.amount, l.price, l.totalPrice, nz(l.memo)};
        if (l.id == 0) {
            // Bind order is the number, then the nine values; updates append the line id last to
            // match "where F_ID = ?".
            QVariantList binds{code};
            binds << values;
            if (!run(q,
                     QStringLiteral("insert into jhDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, "
                                    "F_Amount, F_Price, F_TotalPrice, F_Memo1) values (?,?,?,?,?,?,?,?,?,?)"),
                     binds))
                return false;
        } else {
            // The stamp follows the plan number, also on lines stored before.
            QVariantList binds{code};
            binds << values << l.id;
            if (!run(q,
                     QStringLiteral("update jhDepotD set F_Code = ?, F_GoodCode = ?, F_GoodName = ?, F_Type = ?, "
                                    "F_Spec = ?, F_Unit = ?, F_Amount = ?, F_Price = ?, F_TotalPrice = ?, "
                                    "F_Memo1 = ? where F_ID = ?"),
                     binds))
                return false;
            // The line was removed by another workstation after this window read it.
            if (q.numRowsAffected() == 0) {
                *gone = true;
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Plans are rows with F_Flag 1, picked by business date (F_makeDate), not the 制单日期 column F_date,
// and ordered by number.
QList<PlanHeader> dayPlans(data::DataModule &dm, QDate day, bool *ok)
{
    QList<PlanHeader> plans;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    const bool opened = dm.OpenSql(
        QStringLiteral("select %1 from jhDepotM where F_Flag = ? and F_makeDate = ? order by F_code").arg(kPlanColumns),
        q, {1, day});
    while (opened && q.next())
        plans << planFrom(q);
    if (ok)
        *ok = opened;
    return plans;
}

// nullopt covers both an unknown number and a failed query.
std::optional<PlanHeader> loadPlan(data::DataModule &dm, const QString &code)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!dm.OpenSql(QStringLiteral("select %1 from jhDepotM where F_code = ?").arg(kPlanColumns), q,
                    {nz(code.trimmed())})
        || !q.next())
        return std::nullopt;
    return planFrom(q);
}

QList<PlanLine> planLines(data::DataModule &dm, const QString &code, bool *ok)
{
    QList<PlanLine> lines;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    // An empty code skips the query and gives an empty list with ok true.
    const bool opened = code.isEmpty()
        || dm.OpenSql(QStringLiteral("select F_ID, F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, "
                                     "F_Price, F_TotalPrice, F_Memo1 from jhDepotD where F_Code = ? order by F_ID"),
                      q, {code});
    while (opened && !code.isEmpty() && q.next()) {
        PlanLine l;
        l.id = q.value(0).toLongLong();
        l.code = q.value(1).toString();
        l.goodCode = q.value(2).toString();
        l.goodName = q.value(3).toString();
        l.type = q.value(4).toString();
        l.spec = q.value(5).toString();
        l.unit = q.value(6).toString();
        l.amount = q.value(7).toDouble();
        l.price = q.value(8).toDouble();
        l.totalPrice = q.value(9).toDouble();
        l.memo = q.value(10).toString();
        lines << l;
    }
    if (ok)
        *ok = opened;
    return lines;
}

// Checks run before any transaction: an empty number fails with kind 0 and focus edtCode; then
// each line's quantity, price and total in that order, the first problem returned with kind 2, so
// amount -1 reports the quantity message even if the price is bad too.
BillResult savePlan(data::DataModule &dm, const PlanDraft &draft, QDate today)
{
    const QString code = field(draft.code);
    const QString focus = QStringLiteral("edtCode");
    if (code.isEmpty())
        return failure(kPlanNumberEmpty, 0, focus);
    for (const PlanLine &l : draft.lines) {
        QString problem = quantityProblem(l.amount);
        if (problem.isEmpty())
            problem = priceProblem(l.price);
        if (problem.isEmpty())
            problem = priceProblem(l.totalPrice);
        if (!problem.isEmpty())
            return failure(problem, 2);
    }

    data::Transaction tx(dm.db());
    if (!tx.isActive())
        return failure(kSaveFailed, 3);
    // The number check runs inside the write transaction, so a plan stored
    // meanwhile by another workstation is seen.
    StoredPlan byCode;
    if (!readPlan(dm, QStringLiteral("F_code"), code, &byCode))
        return failure(kSaveFailed, 3);
    // The number is taken when another plan holds it: any match for a new plan, or a match with a
    // different id when editing. Renaming a stored plan to a free number passes.
    if (byCode.found && (draft.id == 0 || byCode.id != draft.id))
        return failure(kPlanNumberTaken, 0, focus);
    // A stored plan is held by id before its lines change; gone gives kBillGone, audited gives
    // kAlreadyAuditedNoChange.
    if (draft.id != 0) {
        StoredPlan own;
        bool conflict = false;
        if (!readPlan(dm, QStringLiteral("F_ID"), draft.id, &own, Hold::Row, &conflict))
            return conflict ? failure(kBillChanged, 2) : failure(kSaveFailed, 3);
        if (!own.found)
            return failure(kBillGone, 3);
        if (own.checked)
            return failure(kAlreadyAuditedNoChange, 2);
    }
    bool gone = false;
    if (!writePlanLines(dm, draft, code, &gone))
        return gone ? failure(kBillGone, 3) : failure(kSaveFailed, 3);

    QSqlQuery q(dm.db());
    // An invalid business date falls back to today; F_date is set to today and F_maker to the
    // current operator at every save, and F_Auditer takes the typed box.
    const QVariantList values{draft.makeDate.isValid() ? draft.makeDate : today,
                              nz(draft.empName),
                              field(draft.oldCode),
                              field(draft.depot),
                              nz(draft.memo),
                              nz(dm.login.sOperName),
                              field(draft.auditer),
                              today,
                              field(draft.client)};
    qint64 id = draft.id;
    if (draft.id == 0) {
        QVariantList binds{code};
        // F_Flag 1 goes last, marking the row as a plan.
        binds << values << 1;
        if (!run(q,
                 QStringLiteral("insert into jhDepotM (F_code, F_makeDate, F_empName, F_oldcode, F_depot, F_Memo1, "
                                "F_maker, F_Auditer, F_date, F_client, F_Flag) values (?,?,?,?,?,?,?,?,?,?,?)"),
                 binds)) {
            // Another workstation stored the number after the check above.
            if (data::isUniqueViolation(dm.engine(), q.lastError()))
                return failure(kPlanNumberTaken, 0, focus);
            return failure(kSaveFailed, 3);
        }
        // The insert does not return the new id, so the header is read back by its number.
        StoredPlan stored;
        if (!readPlan(dm, QStringLiteral("F_code"), code, &stored) || !stored.found)
            return failure(kSaveFailed, 3);
        id = stored.id;
    } else {
        // The update matches only an unaudited row with this id, so zero affected rows means the
        // plan vanished or was audited meanwhile.
        QVariantList binds = values;
        binds << draft.id << false;
        if (!run(q,
                 QStringLiteral("update jhDepotM set F_makeDate = ?, F_empName = ?, F_oldcode = ?, F_depot = ?, "
                                "F_Memo1 = ?, F_maker = ?, F_Auditer = ?, F_date = ?, F_client = ? "
                                "where F_ID = ? and F_checkFlag = ?"),
                 binds))
            return failure(kSaveFailed, 3);
        if (q.numRowsAffected() == 0)
            return failure(kBillGone, 3);
    }
    if (!tx.commit())
        return failure(kSaveFailed, 3);
    return success(code, id);
}

// The header is held by number before anything is deleted; a refused hold gives kBillChanged with
// kind 2, an inactive transaction or other failure kSaveFailed.
BillResult deletePlan(data::DataModule &dm, const QString &code)
{
    const QString number = nz(code.trimmed());
    data::Transaction tx(dm.db());
    StoredPlan stored;
    bool conflict = false;
    if (!tx.isActive() || !readPlan(dm, QStringLiteral("F_code"), number, &stored, Hold::Row, &conflict))
        return conflict ? failure(kBillChanged, 2) : failure(kSaveFailed, 3);
    if (!stored.found)
        return failure(kBillGone, 3);
    if (stored.checked)
        return failure(kAlreadyAuditedNoChange, 2);
    QSqlQuery q(dm.db());
    // The header goes first, conditioned on not audited; the lines are then deleted by number in
    // the same transaction.
    if (!run(q, QStringLiteral("delete from jhDepotM where F_code = ? and F_checkFlag = ?"), {number, false}))
        return failure(kSaveFailed, 3);
    if (q.numRowsAffected() == 0)
        return failure(kBillGone, 3);
    if (!run(q, QStringLiteral("delete from jhDepotD where F_Code = ?"), {number}) || !tx.commit())
        return failure(kSaveFailed, 3);
    return success(number, stored.id);
}

BillResult auditPlan(data::DataModule &dm, const QString &code)
{
    const QString number = nz(code.trimmed());
    QSqlQuery q(dm.db());
    // No transaction: one conditional update audits only a plan not yet audited, recording the
    // current operator.
    if (!run(q, QStringLiteral("update jhDepotM set F_Auditer = ?, F_checkFlag = ? where F_code = ? and F_checkFlag = ?"),
             {nz(dm.login.sOperName), true, number, false}))
        return failure(kAuditFailed, 3);
    // Nothing changed, so a re-read decides: found means already audited; not found, or a failed
    // re-read, reports kBillGone.
    if (q.numRowsAffected() == 0) {
        StoredPlan stored;
        if (readPlan(dm, QStringLiteral("F_code"), number, &stored) && stored.found)
            return failure(kAlreadyAudited, 2);
        return failure(kBillGone, 3);
    }
    return success(number, 0);
}

BillResult unauditPlan(data::DataModule &dm, const QString &code)
{
    if (!dm.login.isSuperUser())
        return failure(kUnauditRefused, 2);
    const QString number = nz(code.trimmed());
    QSqlQuery q(dm.db());
    // The update ignores F_checkFlag, so a plan never audited just gets the current operator as
    // F_Auditer and stays unaudited.
    if (!run(q, QStringLiteral("update jhDepotM set F_Auditer = ?, F_checkFlag = ? where F_code = ?"),
             {nz(dm.login.sOperName), false, number}))
        return failure(kAuditFailed, 3);
    if (q.numRowsAffected() == 0)
        return failure(kBillGone, 3);
    return success(number, 0);
}

// Only the Product catalogue is searched. An unknown code gives nullopt with ok true; a failed
// select gives nullopt with ok false.
std::optional<PlanLine> planLineForCode(data::DataModule &dm, const QString &goodCode, const QString &planCode,
                                        bool *ok)
{
    if (ok)
        *ok = true;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!run(q, QStringLiteral("select F_code, F_name, F_type, F_spec, F_unit from Product where F_code = ?"),
             {nz(goodCode.trimmed())})) {
        if (ok)
            *ok = false;
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    PlanLine l;
    l.code = planCode.trimmed();
    l.goodCode = q.value(0).toString();
    l.goodName = q.value(1).toString();
    l.type = q.value(2).toString();
    l.spec = q.value(3).toString();
    l.unit = q.value(4).toString();
    // Quantity 1 makes the total equal the price: price 8 gives total 8.
    l.amount = 1;
    bool priced = true;
    l.price = LastProductPrice(dm, l.goodCode, l.code, planBillKind().priceKind, &priced);
    l.totalPrice = l.price;
    // A failed price lookup still returns the line, with ok false.
    if (ok)
        *ok = priced;
    return l;
}

} // namespace velmora::bills
