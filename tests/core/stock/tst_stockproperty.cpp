// Seeded random walks over everything that changes bills: saves and edits
// through the bill store, deletes, stock-taking bookings, data clearing, an
// import and an administrator's SQL on depotM and depotD, from two
// workstations. After every step the stored journal, balances and month sums
// must equal a recompute from the bills. VELMORA_STOCK_SEED replays a walk,
// VELMORA_STOCK_STEPS sets its length, VELMORA_STOCK_TRACE prints every step.
#include "SheetFiles.h"
#include "StockTesting.h"
#include "TestDb.h"
#include "data/Transaction.h"
#include "maintenance/DataClear.h"
#include "maintenance/ExcelImport.h"
#include "maintenance/SpreadsheetReader.h"
#include "stocktaking/StockTaking.h"
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

using namespace velmora;
using namespace velmora::test::stockprobe;

namespace {

// Headers whose number is none of the bill store's series.
const QString kFreeNumbers = QStringLiteral("(F_Code is null or F_Code = '' or F_Code like 'SQL%')");

// One walk: the two workstations, the generator and what was done.
class Walk
{
public:
    Walk(test::TestDb &db, quint32 seed)
        : m_db(db), m_second(db.openSecond(QStringLiteral("second"))), m_rng(seed)
    {
    }

    // Runs one random operation; false with why when it failed in a way no
    // user or administrator could have caused.
    bool step(QString *done, QString *why);
    QSqlDatabase someConnection() { return m_rng.bounded(2) ? m_db.connection() : m_second.db(); }

private:
    using Operation = bool (Walk::*)(data::DataModule &, QString *, QString *);
    struct Weighted
    {
        int weight;
        Operation run;
    };

    data::DataModule &someone() { return m_rng.bounded(2) ? m_db.dm() : m_second; }
    bool sql(data::DataModule &dm, const QString &statement, const QVariantList &binds, QString *why);
    // F_ID of a random row of table matching where (nullopt when none).
    std::optional<qint64> someRow(data::DataModule &dm, const QString &table, const QString &where = {});
    QVariant someCode(data::DataModule &dm);
    QVariant someGoodCode();
    QVariant someDayValue();

    std::optional<bills::BillDraft> someStoredBill(data::DataModule &dm, QString *done);
    bool saveNew(data::DataModule &dm, QString *done, QString *why);
    bool editLines(data::DataModule &dm, QString *done, QString *why);
    bool moveDay(data::DataModule &dm, QString *done, QString *why);
    bool deleteOne(data::DataModule &dm, QString *done, QString *why);
    bool insertHeader(data::DataModule &dm, QString *done, QString *why);
    bool insertLine(data::DataModule &dm, QString *done, QString *why);
    bool updateHeader(data::DataModule &dm, QString *done, QString *why);
    bool updateLine(data::DataModule &dm, QString *done, QString *why);
    bool deleteRows(data::DataModule &dm, QString *done, QString *why);
    bool bulk(data::DataModule &dm, QString *done, QString *why);
    bool rolledBack(data::DataModule &dm, QString *done, QString *why);
    bool wipe(data::DataModule &dm, QString *done, QString *why);
    bool count(data::DataModule &dm, QString *done, QString *why);
    bool clear(data::DataModule &dm, QString *done, QString *why);
    bool import(data::DataModule &dm, QString *done, QString *why);
    // A store refusal a user meets too (another workstation changed the
    // bill, a line it cannot edit) is no fault; anything else is.
    static bool refusedOnly(const bills::BillResult &r, QString *why);

    test::TestDb &m_db;
    data::DataModule m_second;
    QRandomGenerator m_rng;
    QStringList m_imported;
    int m_serial = 0;
};

// Each call draws a weight, then a workstation, then runs one operation. All randomness below
// comes from m_rng, so a seed fixes every choice of the walk.
bool Walk::step(QString *done, QString *why)
{
    // Built once, on the first call. The weights sum to 90, so saveNew is picked 18 times in 90,
    // and count, clear, import and wipe once each in 90.
    static const Weighted operations[] = {
        {18, &Walk::saveNew},   {16, &Walk::editLines},    {7, &Walk::moveDay},      {6, &Walk::deleteOne},
        {5, &Walk::insertHeader}, {7, &Walk::insertLine},  {7, &Walk::updateHeader}, {9, &Walk::updateLine},
        {6, &Walk::deleteRows}, {3, &Walk::bulk},          {2, &Walk::rolledBack},   {1, &Walk::count},
        {1, &Walk::clear},      {1, &Walk::import},        {1, &Walk::wipe},
    };
    // Summed from the same table the loop below walks, so pick always lands inside one entry.
    int total = 0;
    for (const Weighted &w : operations)
        total += w.weight;
    // The loop subtracts weights until pick falls below one. Example: pick 40 passes saveNew
    // (40-18=22) and editLines (22-16=6), then stops at moveDay because 6 < 7.
    int pick = m_rng.bounded(total);
    for (const Weighted &w : operations) {
        if (pick < w.weight) {
            // The workstation is drawn only after the operation is chosen, so one step takes two
            // draws from m_rng.
            data::DataModule &dm = someone();
            const QString who = &dm == &m_second ? QStringLiteral("[2] ") : QStringLiteral("[1] ");
            const bool ok = (this->*w.run)(dm, done, why);
            // The tag is prepended after the run, because each operation overwrites done.
            done->prepend(who);
            return ok;
        }
        pick -= w.weight;
    }
    // Reached only if pick ran past every weight, which cannot happen while total is the sum of
    // those same weights.
    return false;
}

// Runs statement with binds through dm's own connection. On failure it writes the statement and
// the driver's error into why, so the test output shows exactly what was refused.
bool Walk::sql(data::DataModule &dm, const QString &statement, const QVariantList &binds, QString *why)
{
    QSqlQuery q(dm.db());
    QString error;
    if (data::DataModule::run(q, statement, binds, &error))
        return true;
    *why = statement + QStringLiteral(": ") + error;
    return false;
}

std::optional<qint64> Walk::someRow(data::DataModule &dm, const QString &table, const QString &where)
{
    // An empty where means the whole table; otherwise the text is pasted after " where "
    // unchanged.
    const QString filter = where.isEmpty() ? QString() : QStringLiteral(" where ") + where;
    // The count comes first so the random offset stays in [0, rows). An empty table gives nullopt
    // without a second query.
    const int rows = dm.QueryInteger(QStringLiteral("select count(*) from %1%2").arg(table, filter));
    if (rows <= 0)
        return std::nullopt;
    QSqlQuery q(dm.db());
    // Ordering by F_ID gives the offset a fixed meaning. The same table contents and the same draw
    // pick the same row on either engine.
    if (!data::DataModule::run(q, QStringLiteral("select F_ID from %1%2 order by F_ID limit 1 offset ?").arg(table, filter),
                               {m_rng.bounded(rows)})
        || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// A bill number for a line or a header: one in use, a fresh one, the
// empty one several headers share, or none.
QVariant Walk::someCode(data::DataModule &dm)
{
    // Draws 0–5 (6 in 10) reuse a stored number; if depotM is empty they fall through to a fresh
    // SQL number. Draws 6–7 give a fresh number, 8 the empty string, and 9 null. A reused number
    // can itself be empty or null.
    const int pick = m_rng.bounded(10);
    if (pick < 6) {
        if (const auto id = someRow(dm, QStringLiteral("depotM")))
            return dm.QueryText(QStringLiteral("select F_Code from depotM where F_ID = ?"), {*id});
    }
    if (pick < 8)
        return QStringLiteral("SQL%1").arg(++m_serial);
    if (pick < 9)
        return QStringLiteral("");
    // A typed null string binds as SQL NULL, which differs from the empty string of the previous
    // case.
    return QVariant(QMetaType(QMetaType::QString));
}

QVariant Walk::someGoodCode()
{
    // The two slots past the list give the empty string and null. Example: with 10 codes,
    // bounded(12) yields codes for 0–9, '' for 10 and null for 11.
    const QStringList codes = materialCodes() + productCodes() + m_imported;
    const int pick = m_rng.bounded(int(codes.size()) + 2);
    if (pick < codes.size())
        return codes.at(pick);
    return pick == codes.size() ? QVariant(QStringLiteral("")) : QVariant(QMetaType(QMetaType::QString));
}

QVariant Walk::someDayValue()
{
    // One in twelve gives a null date. On SQLite a further one in twelve gives a text stamp; every
    // other draw, and draw 1 on PostgreSQL, gives a plain QDate.
    const int pick = m_rng.bounded(12);
    if (pick == 0)
        return QVariant(QMetaType(QMetaType::QDate));
    // A stamp with a time of day, as older tools wrote it; its date part counts.
    if (pick == 1 && m_db.engine() == data::Engine::SQLite)
        return someDay(m_rng).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 13:45:00");
    return someDay(m_rng);
}

bool Walk::refusedOnly(const bills::BillResult &r, QString *why)
{
    // An ok result passes, as do the two refusals named by kBillGone and kBillChanged. Any other
    // message is reported through why.
    if (r.ok || r.message == bills::kBillGone || r.message == bills::kBillChanged)
        return true;
    *why = QStringLiteral("bill store: ") + r.message;
    return false;
}

bool Walk::saveNew(data::DataModule &dm, QString *done, QString *why)
{
    // The kind is drawn from kStockKinds. One draft in twenty then loses its make date, so saves
    // with an invalid date are exercised too.
    const int flag = kStockKinds.at(m_rng.bounded(int(kStockKinds.size())));
    bills::BillDraft d = someDraft(m_rng, flag, m_imported);
    if (m_rng.bounded(20) == 0)
        d.makeDate = QDate();
    // The number is asked of the store on the same workstation, just before the save.
    d.code = bills::NextSerialCode(dm, flag);
    const bills::BillResult r = bills::saveBill(dm, d);
    *done = QStringLiteral("save new %1 kind %2, %3 lines, day %4")
                .arg(r.code)
                .arg(flag)
                .arg(d.lines.size())
                .arg(d.makeDate.toString(Qt::ISODate));
    return refusedOnly(r, why);
}

// A random bill of the store's kinds as its window would hand it back to a
// save, unchanged; nullopt (with done saying so) when there is none.
std::optional<bills::BillDraft> Walk::someStoredBill(data::DataModule &dm, QString *done)
{
    // Only headers of the listed kinds with a non-empty number are chosen. In SQL a null F_Code
    // fails the <> '' test too, so null-numbered headers are excluded as well.
    const auto id = someRow(dm, QStringLiteral("depotM"), QStringLiteral("F_Flag in (1, -1, 2, -2, 3, -3, 5, -5) "
                                                                          "and F_Code <> ''"));
    const QString code =
        id ? dm.QueryText(QStringLiteral("select F_Code from depotM where F_ID = ?"), {*id}) : QString();
    // When no row matched, code is empty and loadBill is not called. In either failure done
    // records the number that was tried.
    const std::optional<bills::BillHeader> h = id ? bills::loadBill(dm, code) : std::nullopt;
    if (!h) {
        *done = QStringLiteral("no stored bill ") + code;
        return std::nullopt;
    }
    // Only header fields are copied; lines stay empty here. editLines fills them from billLines,
    // while moveDay saves the header alone.
    bills::BillDraft d;
    d.flag = h->flag;
    d.id = h->id;
    d.code = h->code;
    d.makeDate = h->makeDate;
    // An invalid stored date is replaced by today's, so dateText always holds a yyyy-MM-dd text.
    d.dateText = (h->date.isValid() ? h->date : QDate::currentDate()).toString(QStringLiteral("yyyy-MM-dd"));
    d.productLine = h->productLine;
    return d;
}

bool Walk::editLines(data::DataModule &dm, QString *done, QString *why)
{
    std::optional<bills::BillDraft> d = someStoredBill(dm, done);
    if (!d)
        return true;
    QStringList changes;
    // For each stored line: 1 in 5 is deleted by id and not re-added, 1 in 5 gets a new amount,
    // and 1 in 5 a new good. The other 2 in 5 are kept unchanged.
    for (bills::BillLine l : bills::billLines(dm, d->flag, d->code)) {
        switch (m_rng.bounded(5)) {
        case 0:
            d->deletedLineIds << l.id;
            changes << QStringLiteral("-") + l.goodCode;
            continue;
        case 1:
            l.amount = quantity(m_rng);
            // The total is recomputed from the new amount, so the edited line stays priced
            // consistently. Example: amount 3 at price 2 gives 6.
            l.totalPrice = l.amount * l.price;
            changes << QStringLiteral("~") + l.goodCode;
            break;
        case 2:
            l.goodCode = someLine(m_rng, d->flag, m_imported).goodCode;
            changes << QStringLiteral(">") + l.goodCode;
            break;
        default:
            break;
        }
        d->lines << l;
    }
    // Adds between 0 and 2 fresh lines, each logged with a plus sign before its good.
    for (int added = m_rng.bounded(3); added > 0; --added) {
        d->lines << someLine(m_rng, d->flag, m_imported);
        changes << QStringLiteral("+") + d->lines.last().goodCode;
    }
    // Only bills that have a product line take this branch, one in three of them. The amount drawn
    // lies in 0–5 (upper bound exclusive), so a zero amount is possible.
    if (!d->productLine.goodCode.isEmpty() && m_rng.bounded(3) == 0) {
        d->productLine.amount = m_rng.bounded(0, 6);
        d->productLine.totalPrice = d->productLine.amount * d->productLine.price;
        changes << QStringLiteral("product");
    }
    const bills::BillResult r = bills::saveBill(dm, *d);
    *done = QStringLiteral("edit %1 (%2): %3").arg(d->code, r.ok ? QStringLiteral("saved") : r.message, changes.join(u' '));
    return refusedOnly(r, why);
}

bool Walk::moveDay(data::DataModule &dm, QString *done, QString *why)
{
    std::optional<bills::BillDraft> d = someStoredBill(dm, done);
    if (!d)
        return true;
    const QDate before = d->makeDate;
    // Back or forward, across months and years.
    d->makeDate = (before.isValid() ? before : someDay(m_rng)).addDays(m_rng.bounded(-400, 400));
    const bills::BillResult r = bills::saveBill(dm, *d);
    *done = QStringLiteral("move %1 from %2 to %3")
                .arg(d->code, before.toString(Qt::ISODate), d->makeDate.toString(Qt::ISODate));
    return refusedOnly(r, why);
}

bool Walk::deleteOne(data::DataModule &dm, QString *done, QString *why)
{
    // Any header with a non-empty number qualifies, whatever its kind, including kinds outside the
    // store's own.
    const auto id = someRow(dm, QStringLiteral("depotM"), QStringLiteral("F_Code <> ''"));
    if (!id) {
        *done = QStringLiteral("delete: no bill");
        return true;
    }
    const QString code = dm.QueryText(QStringLiteral("select F_Code from depotM where F_ID = ?"), {*id});
    *done = QStringLiteral("delete ") + code;
    // deleteBill's result goes through the same refusal rule as saves.
    return refusedOnly(bills::deleteBill(dm, code), why);
}

bool Walk::insertHeader(data::DataModule &dm, QString *done, QString *why)
{
    // Adds kinds 0, 4 and 9, which kStockKinds leaves out, so the journal also meets headers of
    // other kinds.
    static const QList<int> flags = kStockKinds + QList<int>{0, 4, 9};
    const int flag = flags.at(m_rng.bounded(int(flags.size())));
    const QVariant code = someCode(dm);
    // One in ten headers gets a null sign. Otherwise the sign is -1 for a negative kind and 1 for
    // every other kind, 0 included.
    const QVariant sign = m_rng.bounded(10) == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(flag < 0 ? -1 : 1);
    *done = QStringLiteral("sql insert header %1 kind %2").arg(code.toString()).arg(flag);
    // Empty and null numbers are never treated as taken, so several headers may share them. A
    // taken number skips the insert and still counts as success.
    const bool taken = !code.toString().isEmpty()
                       && dm.QueryInteger(QStringLiteral("select count(*) from depotM where F_Code = ?"), {code}) > 0;
    if (taken)
        return true; // the unique number would refuse it
    return sql(dm,
               QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_CheckFlag) "
                              "values (?, ?, ?, ?, ?, ?)"),
               {code, flag, sign, someDayValue(), someDay(m_rng), false}, why);
}

bool Walk::insertLine(data::DataModule &dm, QString *done, QString *why)
{
    const QVariant code = someCode(dm);
    const QVariant good = someGoodCode();
    // One line in fifteen has a null amount.
    const QVariant amount = m_rng.bounded(15) == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(quantity(m_rng));
    const int flagPick = m_rng.bounded(8);
    // Of eight draws: one gives a null flag, one gives 1, and six give 0.
    const QVariant flag = flagPick == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(flagPick == 1 ? 1 : 0);
    *done = QStringLiteral("sql insert line %1 %2 %3 flag %4")
                .arg(code.toString(), good.toString(), amount.toString(), flag.toString());
    return sql(dm,
               QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_Amount, F_Price, F_TotalPrice, F_flag) "
                              "values (?, ?, ?, ?, ?, ?)"),
               {code, good, amount, 2.5, amount.isNull() ? QVariant(1.25) : QVariant(amount.toDouble() * 2.5), flag}, why);
}

bool Walk::updateHeader(data::DataModule &dm, QString *done, QString *why)
{
    // Cases 0 and 6 change the kind; 1 the sign; 2 the make date; 3 the number; 4 the date; 5
    // untracked columns.
    const int change = m_rng.bounded(7);
    // A new kind under a number of the old kind's series would take the
    // store's next number of that series; kinds change on other numbers.
    const bool kind = change == 0 || change == 6;
    // Only kind changes are limited to free-numbered headers; every other change may hit any
    // header.
    const auto id = someRow(dm, QStringLiteral("depotM"), kind ? kFreeNumbers : QString());
    if (!id) {
        *done = QStringLiteral("sql update header: none");
        return true;
    }
    QString set;
    QVariantList binds;
    switch (change) {
    case 0:
        set = QStringLiteral("F_Flag = ?");
        binds << kStockKinds.at(m_rng.bounded(int(kStockKinds.size())));
        break;
    case 1:
        set = QStringLiteral("F_OperFlag = ?");
        binds << (m_rng.bounded(2) ? 1 : -1);
        break;
    case 2:
        set = QStringLiteral("F_MakeDate = ?");
        binds << someDayValue();
        break;
    case 3: {
        set = QStringLiteral("F_Code = ?");
        const QVariant code = someCode(dm);
        // A non-empty number already in use, the row's own included, is swapped for a fresh SQL
        // number. A rename therefore never duplicates a number.
        if (!code.toString().isEmpty()
            && dm.QueryInteger(QStringLiteral("select count(*) from depotM where F_Code = ?"), {code}) > 0)
            binds << QStringLiteral("SQL%1").arg(++m_serial);
        else
            binds << code;
        break;
    }
    case 4:
        set = QStringLiteral("F_date = ?");
        binds << someDay(m_rng);
        break;
    case 5:
        // Columns the journal does not follow.
        set = QStringLiteral("F_Mem = ?, F_CheckFlag = ?");
        binds << QStringLiteral("note") << false;
        break;
    default:
        set = QStringLiteral("F_Flag = ?, F_OperFlag = ?, F_MakeDate = ?");
        binds << kStockKinds.at(m_rng.bounded(int(kStockKinds.size()))) << (m_rng.bounded(2) ? 1 : -1)
              << someDayValue();
        break;
    }
    *done = QStringLiteral("sql update header %1 set %2 (%3)").arg(*id).arg(set, QVariant(binds).toStringList().join(u','));
    // The id goes last, matching the where placeholder that follows the set clause.
    binds << *id;
    return sql(dm, QStringLiteral("update depotM set %1 where F_ID = ?").arg(set), binds, why);
}

bool Walk::updateLine(data::DataModule &dm, QString *done, QString *why)
{
    const auto id = someRow(dm, QStringLiteral("depotD"));
    if (!id) {
        *done = QStringLiteral("sql update line: none");
        return true;
    }
    QString set;
    QVariantList binds;
    // The six cases are: amount, total, good, number, flag, and a combined move to another bill.
    switch (m_rng.bounded(6)) {
    case 0:
        set = QStringLiteral("F_Amount = ?");
        // Nine in ten amounts are real quantities; one in ten is null.
        binds << (m_rng.bounded(10) ? QVariant(quantity(m_rng)) : QVariant(QMetaType(QMetaType::Double)));
        break;
    case 1:
        set = QStringLiteral("F_TotalPrice = F_TotalPrice + ?");
        // Adds 1–8 to the total alone, so the line's total stops matching amount × price.
        binds << m_rng.bounded(1, 9);
        break;
    case 2:
        set = QStringLiteral("F_GoodCode = ?");
        binds << someGoodCode();
        break;
    case 3:
        set = QStringLiteral("F_Code = ?");
        binds << someCode(dm);
        break;
    case 4:
        set = QStringLiteral("F_flag = ?");
        // Two in three draws set 0 or 1; one in three sets null.
        binds << (m_rng.bounded(3) ? QVariant(m_rng.bounded(2)) : QVariant(QMetaType(QMetaType::Int)));
        break;
    default:
        // Moves the line to another (or no) bill, renames its good, and raises its amount by 1,
        // all in one statement.
        set = QStringLiteral("F_Code = ?, F_GoodCode = ?, F_Amount = F_Amount + ?");
        binds << someCode(dm) << someGoodCode() << 1;
        break;
    }
    *done = QStringLiteral("sql update line %1 set %2 (%3)").arg(*id).arg(set, QVariant(binds).toStringList().join(u','));
    binds << *id;
    return sql(dm, QStringLiteral("update depotD set %1 where F_ID = ?").arg(set), binds, why);
}

bool Walk::deleteRows(data::DataModule &dm, QString *done, QString *why)
{
    // One delete in three hits a header; the rest hit lines.
    const bool header = m_rng.bounded(3) == 0;
    const QString table = header ? QStringLiteral("depotM") : QStringLiteral("depotD");
    const auto id = someRow(dm, table);
    *done = QStringLiteral("sql delete %1 %2").arg(table).arg(id.value_or(0));
    // When the table is empty, done shows id 0 and nothing runs; this counts as success.
    return !id || sql(dm, QStringLiteral("delete from %1 where F_ID = ?").arg(table), {*id}, why);
}

// Statements over many rows at once, as a clean-up script runs them.
bool Walk::bulk(data::DataModule &dm, QString *done, QString *why)
{
    const QVariant good = someGoodCode();
    const int flag = kStockKinds.at(m_rng.bounded(int(kStockKinds.size())));
    // The good and the kind are drawn before the case, so every case spends the same draws.
    switch (m_rng.bounded(5)) {
    case 0:
        *done = QStringLiteral("sql bulk: double the lines of ") + good.toString();
        return sql(dm, QStringLiteral("update depotD set F_Amount = F_Amount * 2 where F_GoodCode = ?"), {good}, why);
    case 1:
        *done = QStringLiteral("sql bulk: kind %1 to one day").arg(flag);
        return sql(dm, QStringLiteral("update depotM set F_MakeDate = ? where F_Flag = ?"), {someDay(m_rng), flag}, why);
    case 2:
        *done = QStringLiteral("sql bulk: every third line of ") + good.toString();
        // Deletes roughly a third of that good's lines, those whose F_ID is a multiple of 3.
        return sql(dm, QStringLiteral("delete from depotD where F_GoodCode = ? and F_ID % 3 = 0"), {good}, why);
    case 3:
        *done = QStringLiteral("sql bulk: kind %1 becomes its opposite").arg(flag);
        // Only free-numbered headers flip. Negating a null F_OperFlag leaves it null in SQL.
        return sql(dm,
                   QStringLiteral("update depotM set F_Flag = ?, F_OperFlag = -F_OperFlag where F_Flag = ? and ")
                       + kFreeNumbers,
                   {-flag, flag}, why);
    default:
        *done = QStringLiteral("sql bulk: lines of ") + good.toString() + QStringLiteral(" renamed");
        // The new good is drawn separately and may be the same good, the empty string or null.
        return sql(dm, QStringLiteral("update depotD set F_GoodCode = ? where F_GoodCode = ?"), {someGoodCode(), good},
                   why);
    }
}

// Every header or every line at once: TRUNCATE on PostgreSQL, a DELETE
// without a condition on SQLite (which may not take its shortcut past the
// triggers).
bool Walk::wipe(data::DataModule &dm, QString *done, QString *why)
{
    // The table is either depotM or depotD, with even odds.
    const QString table = m_rng.bounded(2) ? QStringLiteral("depotM") : QStringLiteral("depotD");
    const QString statement = m_db.engine() == data::Engine::PostgreSQL ? QStringLiteral("truncate table %1")
                                                                        : QStringLiteral("delete from %1");
    *done = QStringLiteral("sql wipe ") + table;
    // Not prepared: PostgreSQL prepares no TRUNCATE.
    QSqlQuery q(dm.db());
    // exec with the text alone, unlike sql(), which always prepares.
    if (q.exec(statement.arg(table)))
        return true;
    *why = statement.arg(table) + QStringLiteral(": ") + q.lastError().text();
    return false;
}

// Changes made and rolled back leave no trace.
bool Walk::rolledBack(data::DataModule &dm, QString *done, QString *why)
{
    *done = QStringLiteral("rolled back: a save, a line edit and a header delete");
    // The save, the line update and the header delete below all run inside tx. Nothing in this
    // function commits it.
    data::Transaction tx(dm.db());
    // Failing to open the transaction counts as a fault.
    if (!tx.isActive()) {
        *why = tx.lastError();
        return false;
    }
    bills::BillDraft d = someDraft(m_rng, kStockKinds.at(m_rng.bounded(int(kStockKinds.size()))), m_imported);
    d.code = bills::NextSerialCode(dm, d.flag);
    // saveBillWithin is the save used while tx is open. A refusal other than the two allowed ones,
    // or a failed update, stops here with why set.
    if (!refusedOnly(bills::saveBillWithin(dm, d), why)
        || !sql(dm, QStringLiteral("update depotD set F_Amount = F_Amount + ? where F_GoodCode = ?"),
                {3, someGoodCode()}, why))
        return false;
    // The delete is skipped when depotM holds no row, which still counts as success.
    if (const auto id = someRow(dm, QStringLiteral("depotM")))
        return sql(dm, QStringLiteral("delete from depotM where F_ID = ?"), {*id}, why);
    return true;
}

bool Walk::count(data::DataModule &dm, QString *done, QString *why)
{
    using namespace stocktaking;
    // Half the counts are of materials, half of products.
    const int cls = m_rng.bounded(2) ? kMaterials : kProducts;
    // The counts that counts(dm, false) returns are deleted before a new one starts. Their results
    // are not checked.
    for (const CountHeader &open : counts(dm, false))
        deleteCount(dm, open.code);
    const CountResult started = startCount(dm, cls, someDay(m_rng), {});
    if (!started.ok) {
        *why = QStringLiteral("count start: ") + started.message;
        return false;
    }
    QHash<QString, std::optional<double>> counted;
    // About half the lines get a count near the book value: book plus -5 to 5, floored at 0.
    // Example: book 3 with draw -5 gives 0.
    for (const CountLine &l : countLines(dm, started.code))
        if (m_rng.bounded(2))
            counted.insert(l.goodCode, std::max(0.0, l.book + m_rng.bounded(-5, 6)));
    // Booking runs even if saving failed; both results are judged together below.
    const CountResult saved = saveCounted(dm, started.code, counted);
    const CountResult booked = bookCount(dm, started.code);
    *done = QStringLiteral("count %1 class %2: %3 counted, booked %4 %5 (%6)")
                .arg(started.code)
                .arg(cls)
                .arg(counted.size())
                .arg(booked.inCode, booked.outCode, booked.message);
    // Allowed refusals are: nothing counted, no difference, or a message that begins like
    // kBookChanged up to its first full-width bracket. Whatever follows that bracket does not
    // matter.
    const bool refused = booked.message == kNothingCounted || booked.message == kNoDifference
                         || booked.message.startsWith(kBookChanged.section(u'（', 0, 0));
    if (!saved.ok || (!booked.ok && !refused)) {
        *why = QStringLiteral("count: ") + saved.message + u' ' + booked.message;
        return false;
    }
    return true;
}

bool Walk::clear(data::DataModule &dm, QString *done, QString *why)
{
    // The boxes of the clearing dialog that delete bills.
    QList<int> groups;
    // Only dialog groups whose first statement mentions depotM qualify, so every clear chosen here
    // deletes bills.
    for (int i = 0; i < maintenance::clearGroups().size(); ++i)
        if (maintenance::clearGroups().at(i).statements.first().sql.contains(QLatin1String("depotM")))
            groups << i;
    const int chosen = groups.at(m_rng.bounded(int(groups.size())));
    *done = QStringLiteral("clear ") + maintenance::clearGroups().at(chosen).caption;
    // Clears exactly one group per step, through the same call the dialog makes.
    const maintenance::ClearResult r = maintenance::clearData(dm, {chosen});
    if (!r.ok)
        *why = QStringLiteral("clear: ") + r.message + r.detail;
    return r.ok;
}

// Materials imported from a workbook, with openings; later bills use them.
bool Walk::import(data::DataModule &dm, QString *done, QString *why)
{
    using namespace maintenance;
    // kind.table selects the mapping, and the mapping fixes the sheet's columns and their order.
    const ImportKind &kind = *importKindForAction(106);
    const QList<ImportMapping> mapping = loadImportMapping(dm, kind.table);
    test::SheetData sheet{QStringLiteral("Sheet1"), {}};
    QVariantList heading;
    // The heading row holds each mapping's source name, in mapping order, so data cells line up
    // under them.
    for (const ImportMapping &m : mapping)
        heading << m.source;
    sheet.rows << heading;
    QStringList codes;
    // Adds 1–3 rows. Their IMP numbers share m_serial with the SQL numbers, so neither series
    // repeats within a walk.
    for (int i = m_rng.bounded(1, 4); i > 0; --i) {
        codes << QStringLiteral("IMP%1").arg(++m_serial);
        QVariantList row;
        for (const ImportMapping &m : mapping) {
            // Field names match case-insensitively. Code, name and opening amount (0–99) are
            // filled; every other mapped column gets an empty string.
            if (m.field.compare(QLatin1String("F_code"), Qt::CaseInsensitive) == 0)
                row << codes.last();
            else if (m.field.compare(QLatin1String("F_name"), Qt::CaseInsensitive) == 0)
                row << QStringLiteral("导入料");
            else if (m.field.compare(QLatin1String("F_amount"), Qt::CaseInsensitive) == 0)
                row << double(m_rng.bounded(100));
            else
                row << QString();
        }
        sheet.rows << row;
    }
    // The same path each time, so each import overwrites the previous workbook.
    const QString path = m_db.scratchDir() + QStringLiteral("/import.xlsx");
    *done = QStringLiteral("import ") + codes.join(u',');
    if (!test::writeXlsx(path, {sheet})) {
        *why = QStringLiteral("cannot write the workbook");
        return false;
    }
    // The written file is read back with readWorkbook. Its first sheet is previewed with the
    // mapping and then written.
    const WorkbookRead book = readWorkbook(path);
    if (!book.ok) {
        *why = QStringLiteral("workbook: ") + book.detail;
        return false;
    }
    const ImportResult r = writeImport(dm, kind, buildImportPreview(book.sheets.first(), mapping).preview);
    if (!r.ok) {
        *why = QStringLiteral("import: ") + r.message + r.detail;
        return false;
    }
    // Codes are recorded only after a successful write, so later bills use only goods that exist.
    m_imported << codes;
    return true;
}

} // namespace

class TstStockProperty : public QObject
{
    Q_OBJECT
private slots:
    void randomWalkKeepsJournalEqualToBills();
};

void TstStockProperty::randomWalkKeepsJournalEqualToBills()
{
    // Without VELMORA_STOCK_STEPS a walk runs 2000 steps.
    const quint32 seed = chosenSeed();
    const int steps = qEnvironmentVariableIsSet("VELMORA_STOCK_STEPS") ? qEnvironmentVariableIntValue("VELMORA_STOCK_STEPS")
                                                                       : 2000;
    test::TestDb db;
    // The catalogue is added first. The untouched database must already pass the check before any
    // step runs.
    QVERIFY(addCatalogue(db.dm()));
    {
        const velmora::stock::StockCheck empty = velmora::stock::checkStock(db.connection());
        QVERIFY2(empty.clean(), qPrintable(describe(empty)));
    }
    Walk walk(db, seed);
    const bool trace = qEnvironmentVariableIsSet("VELMORA_STOCK_TRACE");
    // Holds the last 12 steps, which are printed with any failure.
    QStringList recent;
    QElapsedTimer clock;
    qint64 walking = 0;
    qint64 checking = 0;
    for (int i = 1; i <= steps; ++i) {
        QString done, why;
        clock.start();
        const bool ok = walk.step(&done, &why);
        // Times the operation alone; the check after it is timed separately.
        walking += clock.elapsed();
        recent << QStringLiteral("%1: %2").arg(i).arg(done);
        if (trace)
            qInfo().noquote() << recent.last() << clock.elapsed() << "ms";
        if (recent.size() > 12)
            recent.removeFirst();
        // Every failure message carries the seed, the step number and the recent steps, so a
        // failing walk can be replayed.
        const auto replay = [&](const QString &what) {
            return QStringLiteral("seed %1 (VELMORA_STOCK_SEED=%1 replays it), step %2: %3\nlast steps:\n  %4")
                .arg(seed)
                .arg(i)
                .arg(what, recent.join(QStringLiteral("\n  ")));
        };
        // An operation failure stops the test before the check runs.
        QVERIFY2(ok, qPrintable(replay(why)));
        clock.start();
        // someConnection takes a draw from m_rng, so the choice of checking workstation is part of
        // the seeded sequence too.
        const velmora::stock::StockCheck check = velmora::stock::checkStock(walk.someConnection());
        checking += clock.elapsed();
        QVERIFY2(check.clean(), qPrintable(replay(describe(check))));
    }
    // Prints total milliseconds spent in operations and in checks, summed over all steps.
    qInfo("%d steps: %lld ms in the operations, %lld ms in the checks", steps, walking, checking);
}

QTEST_GUILESS_MAIN(TstStockProperty)
#include "tst_stockproperty.moc"
