/*
 * Keeps stocktaking counts as a header in pdDepotM and one line per item in pdDepotD. startCount
 * takes a shared start lock, refuses a category that overlaps an open count of the same class,
 * numbers the count, and copies each matching catalogue item with its book quantity and proposed
 * price. saveCounted, deleteCount and bookCount each open a transaction and pass through
 * openUnbooked, which locks the count by its code and refuses a count that is missing or already
 * booked. Book quantities come from stockMonth and stockMove through movementSql. bookCount turns
 * counted differences into a receipt bill for gains and an issue bill for losses, then marks the
 * header with state 1 and the two bill codes.
 */
#include "StockTaking.h"
#include "bills/BillKinds.h"
#include "bills/Bills.h"
#include "bills/BillsDetail.h"
#include "data/Filters.h"
#include "data/Transaction.h"
#include <QSqlQuery>
#include <cmath>

namespace velmora::stocktaking {

namespace {

// Differences and book changes at or below this are treated as none, so rounding in floating sums
// creates no tiny bill lines.
constexpr double kSameQuantity = 1e-9;
const QString kPrefix = QStringLiteral("PD");
const QString kStartLock = QStringLiteral("pdDepotM");

// Null strings become empty ones, so the bound value is an empty string rather than a null.
QString nz(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    return data::DataModule::run(q, sql, binds);
}

CountResult failure(const QString &message, int kind)
{
    CountResult r;
    r.message = message;
    r.kind = kind;
    return r;
}

CountResult failed() { return failure(kCountFailed, 3); }

// Any class value other than kProducts is handled as materials.
int classOf(int countClass) { return countClass == kProducts ? kProducts : kMaterials; }
QString catalogueOf(int countClass)
{
    return classOf(countClass) == kMaterials ? QStringLiteral("t_goods") : QStringLiteral("Product");
}
int receiptKind(int countClass)
{
    return classOf(countClass) == kMaterials ? bills::kMaterialReceipt : bills::kProductReceipt;
}
int issueKind(int countClass)
{
    return classOf(countClass) == kMaterials ? bills::kMaterialIssue : bills::kProductIssue;
}

QString normalCategory(const QString &path)
{
    const QString p = path.trimmed();
    return p == data::kCategoryRootPath ? QString() : p;
}

// Whether two counts would take some item twice.
bool overlaps(const QString &a, const QString &b)
{
    // An empty path stands for all items, since normalCategory maps the root to empty, so it
    // overlaps every count.
    if (a.isEmpty() || b.isEmpty())
        return true;
    // A path lies under another when equal, or when it continues with a backslash, ignoring case.
    // So A\B lies under A, but AB does not.
    const auto under = [](const QString &inner, const QString &outer) {
        return inner.compare(outer, Qt::CaseInsensitive) == 0
            || inner.startsWith(outer + QLatin1Char('\\'), Qt::CaseInsensitive);
    };
    return under(a, b) || under(b, a);
}

// The signed quantity of the item whose code codeColumn holds in the bills
// of the count's class dated up to the day (stock rule of the bills: undated
// bills and bills without a code left out): the month sums before the day's
// month and the journal rows of that month up to the day, less the undated
// rows and those of bills without a code, each a look-up on its key.
// Binds: movementBinds.
QString movementSql(const QString &codeColumn)
{
    // The first term sums the item's month rows before the day's month; stockMonth files undated
    // bills under a fixed early month, so they are included there. The second term adds the
    // journal rows from the first of the month up to the day. The third removes all undated rows
    // again, and the fourth removes dated rows up to the day from bills whose code is empty.
    return QStringLiteral("(coalesce((select sum(s.F_Amount) from stockMonth s where s.F_Class = ? "
                          "and s.F_GoodCode = %1 and s.F_Month < ?), 0) "
                          "+ coalesce((select sum(j.F_Amount) from stockMove j where j.F_Class = ? "
                          "and j.F_GoodCode = %1 and j.F_Day >= ? and j.F_Day <= ?), 0) "
                          "- coalesce((select sum(j.F_Amount) from stockMove j where j.F_Class = ? "
                          "and j.F_GoodCode = %1 and j.F_Day is null), 0) "
                          "- coalesce((select sum(j.F_Amount) from stockMove j where j.F_BillCode = '' "
                          "and j.F_Class = ? and j.F_GoodCode = %1 and j.F_Day <= ?), 0))")
        .arg(codeColumn);
}

// The order must follow movementSql's placeholders: class and month start for the month sums,
// class plus month start and day for this month's rows, class for undated rows, then class and day
// for the empty-code rows.
QVariantList movementBinds(int countClass, QDate day)
{
    const int cls = classOf(countClass);
    const QDate month(day.year(), day.month(), 1);
    return {cls, month, cls, month, day, cls, cls, day};
}

// Opening quantity of an item not stopped (binds: false).
const QString kOpening = QStringLiteral("case when g.F_flag = ? then coalesce(g.F_amount, 0) else 0 end");

// Catalogue items with book quantity and price, columns in CountLine order.
// Price as the price lookup proposes it: the item's newest receipt line
// (walked newest first on the item's line index), else the catalogue price.
QString bookSql(int countClass, const QString &condition)
{
    // Columns are code, name, type, spec, unit, address (materials only, else empty), book
    // quantity and price. Binds run: kOpening's flag, movementSql's eight, the receipt kind for
    // the price look-up, then the condition's binds. condition is empty or starts with " and ".
    return QStringLiteral("select g.F_code, g.F_name, g.F_type, g.F_spec, g.F_unit, %1, "
                          "%2 + %4, "
                          "coalesce((select lp.F_Price from depotD lp cross join depotM lm "
                          "where lp.F_GoodCode = g.F_code and lm.F_Code = lp.F_Code and lm.F_Flag = ? "
                          "and lm.F_Code <> '' order by lp.F_ID desc limit 1), g.F_price, 0) "
                          "from %3 g where g.F_code <> ''%5")
        .arg(classOf(countClass) == kMaterials ? QStringLiteral("g.F_address") : QStringLiteral("''"), kOpening,
             catalogueOf(countClass), movementSql(QStringLiteral("g.F_code")), condition);
}

QVariantList bookBinds(int countClass, QDate day, const data::SqlCondition &condition)
{
    // false is the flag kOpening compares against, so only items whose F_flag equals it contribute
    // an opening quantity.
    QVariantList binds{false};
    binds << movementBinds(countClass, day) << receiptKind(countClass) << condition.binds;
    return binds;
}

bool lock(data::DataModule &dm, const QString &key)
{
    const QString sql = data::transactionLockStatement(dm.engine());
    // When the engine offers no lock statement, nothing is locked and the call reports success.
    if (sql.isEmpty())
        return true;
    QSqlQuery q(dm.db());
    return run(q, sql, {data::transactionLockKey(key)});
}

CountHeader headerFrom(const QSqlQuery &q)
{
    CountHeader h;
    h.id = q.value(0).toLongLong();
    h.code = q.value(1).toString();
    h.countClass = q.value(2).toInt();
    h.countDate = bills::detail::dateOf(q.value(3));
    h.category = q.value(4).toString();
    h.state = q.value(5).toInt();
    h.date = bills::detail::dateOf(q.value(6));
    h.maker = q.value(7).toString();
    h.inCode = q.value(8).toString();
    h.outCode = q.value(9).toString();
    return h;
}

const QString kHeaderColumns = QStringLiteral(
    "F_ID, F_Code, F_Class, F_CountDate, F_Category, F_State, F_date, F_Maker, F_InCode, F_OutCode");

// Next count number of today: PD + yyyymmdd + three digits.
bool nextNumber(data::DataModule &dm, QString *code)
{
    // Numbers are per day of the machine's clock. The highest code between head+000 and head+999
    // is found by string comparison, which works because the suffix has a fixed width. If ...007
    // is highest, the next is ...008; once 999 is reached, numbering fails for that day.
    const QString head = kPrefix + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!run(q, QStringLiteral("select max(F_Code) from pdDepotM where F_Code >= ? and F_Code <= ?"),
             {head + QStringLiteral("000"), head + QStringLiteral("999")}))
        return false;
    int counter = 0;
    if (q.next() && !q.isNull(0))
        counter = q.value(0).toString().right(3).toInt();
    if (counter >= 999)
        return false;
    *code = head + QString::number(counter + 1).rightJustified(3, u'0');
    return true;
}

// The stored header inside the caller's transaction, after taking the count's
// lock so two workstations do not write one count at once.
bool lockedHeader(data::DataModule &dm, const QString &code, std::optional<CountHeader> *header)
{
    // The key joins the start-lock name and the code, so different counts do not block each other
    // and stay apart from startCount's plain key.
    if (!lock(dm, kStartLock + QLatin1Char(':') + code))
        return false;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!run(q, QStringLiteral("select %1 from pdDepotM where F_Code = ?").arg(kHeaderColumns), {nz(code)}))
        return false;
    *header = q.next() ? std::optional<CountHeader>(headerFrom(q)) : std::nullopt;
    return true;
}

// Takes the count for a change inside tx: the failure to report, or none
// with the header in h.
std::optional<CountResult> openUnbooked(data::DataModule &dm, const data::Transaction &tx, const QString &code,
                                        std::optional<CountHeader> *h)
{
    // The code is trimmed for the look-up; after that the stored header's code is used.
    if (!tx.isActive() || !lockedHeader(dm, code.trimmed(), h))
        return failed();
    if (!*h)
        return failure(kCountGone, 3);
    if ((*h)->booked())
        return failure(kCountBooked, 2);
    return std::nullopt;
}

CountResult succeeded(const QString &code)
{
    CountResult r;
    r.ok = true;
    r.code = code;
    return r;
}

// Rounds to six decimals to drop float noise from the subtraction. For example, 10.1 - 10.0 gives
// 0.09999999999999964, which is stored as 0.1.
double rounded(double v) { return std::round(v * 1e6) / 1e6; }

bills::BillLine billLine(const CountLine &l, int countClass)
{
    bills::BillLine b;
    b.goodCode = l.goodCode;
    b.goodName = l.goodName;
    b.type = l.type;
    b.spec = l.spec;
    b.unit = l.unit;
    b.address = classOf(countClass) == kMaterials ? l.address : QString();
    // A line carries only the size of the difference. Gain or loss is decided by which bill the
    // line goes into.
    b.amount = rounded(std::fabs(l.difference()));
    b.price = l.price;
    b.totalPrice = b.amount * b.price;
    return b;
}

bills::BillDraft billDraft(const CountHeader &h, int flag, const QString &type, QList<bills::BillLine> lines)
{
    bills::BillDraft d;
    d.flag = flag;
    // The bill is made on the counting day, while dateText holds today. oldCode and mem both carry
    // the count's code.
    d.makeDate = h.countDate;
    d.dateText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    d.clType = type;
    d.oldCode = h.code;
    d.mem = h.code;
    d.lines = std::move(lines);
    return d;
}

// Book quantities of the count's items recomputed now, where they differ
// from the stored ones: line id → (code, new book).
bool changedBooks(data::DataModule &dm, const CountHeader &h, QList<std::pair<qint64, double>> *changed,
                  QStringList *codes)
{
    // Recomputes each line's book the same way startCount filled it. The left join keeps lines
    // whose item is gone from the catalogue; kOpening then falls to 0, so only movements count.
    const QString sql = QStringLiteral("select l.F_ID, l.F_GoodCode, l.F_BookAmount, "
                                       "coalesce(%1, 0) + %3 "
                                       "from pdDepotD l left join %2 g on g.F_code = l.F_GoodCode and g.F_code <> '' "
                                       "where l.F_Code = ?")
                            .arg(kOpening, catalogueOf(h.countClass), movementSql(QStringLiteral("l.F_GoodCode")));
    // Binds follow the SQL: kOpening's flag, movementSql's eight, then the count code.
    QVariantList binds{false};
    binds << movementBinds(h.countClass, h.countDate) << h.code;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!run(q, sql, binds))
        return false;
    while (q.next()) {
        const double now = q.value(3).toDouble();
        // Only changes above kSameQuantity are reported; line id and new book go to changed, the
        // item code to codes.
        if (std::fabs(now - q.value(2).toDouble()) > kSameQuantity) {
            changed->append({q.value(0).toLongLong(), now});
            codes->append(q.value(1).toString());
        }
    }
    return true;
}

} // namespace

// An uncounted line has difference 0 and so never yields a bill line. A positive value means more
// was counted than the book holds.
double CountLine::difference() const { return counted ? *counted - book : 0.0; }

QList<CountLine> bookQuantities(data::DataModule &dm, int countClass, QDate day, const QString &category, bool *ok)
{
    // The root path counts as no category, so the condition is empty and every catalogue item with
    // a code is listed.
    const data::SqlCondition condition = data::categoryCondition(dm.engine(), QStringLiteral("g.F_type"),
                                                                  normalCategory(category));
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    QList<CountLine> lines;
    const bool opened =
        run(q, bookSql(countClass, condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition.sql)
                   + QStringLiteral(" order by g.F_code"),
            bookBinds(countClass, day, condition));
    while (opened && q.next()) {
        CountLine l;
        l.goodCode = q.value(0).toString();
        l.goodName = q.value(1).toString();
        l.type = q.value(2).toString();
        l.spec = q.value(3).toString();
        l.unit = q.value(4).toString();
        l.address = q.value(5).toString();
        l.book = q.value(6).toDouble();
        l.price = q.value(7).toDouble();
        lines << l;
    }
    // On a failed query the list is empty and *ok is false; ok may be null.
    if (ok)
        *ok = opened;
    return lines;
}

CountResult startCount(data::DataModule &dm, int countClass, QDate day, const QString &category)
{
    // An invalid day is refused before any transaction or lock is taken.
    if (!day.isValid())
        return failure(kBadDay, 2);
    const int cls = classOf(countClass);
    const QString path = normalCategory(category);
    data::Transaction tx(dm.db());
    // All starts take one key, so two workstations cannot both pass the overlap check or pick the
    // same number, as far as the engine provides the lock.
    if (!tx.isActive() || !lock(dm, kStartLock))
        return failed();

    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!run(q, QStringLiteral("select F_Code, F_Category from pdDepotM where F_Class = ? and F_State = 0 order by F_Code"),
             {cls}))
        return failed();
    // Only open counts (state 0) of the same class are checked. The first overlapping one is named
    // in the refusal, with the all-items text standing in for an empty path.
    while (q.next()) {
        if (overlaps(path, q.value(1).toString()))
            return failure(kCategoryBusy.arg(path.isEmpty() ? kAllItems : path, q.value(0).toString()), 2);
    }

    QString code;
    if (!nextNumber(dm, &code))
        return failed();
    if (!run(q,
             QStringLiteral("insert into pdDepotM (F_Code, F_Class, F_CountDate, F_Category, F_State, F_date, "
                            "F_Maker, F_InCode, F_OutCode, F_Mem) values (?,?,?,?,?,?,?,?,?,?)"),
             {code, cls, day, nz(path), 0, QDate::currentDate(), nz(dm.login.sOperName), QStringLiteral(""),
              QStringLiteral(""), QStringLiteral("")}))
        return failed();
    const data::SqlCondition condition =
        data::categoryCondition(dm.engine(), QStringLiteral("g.F_type"), path);
    // The count code binds cast(? as text) first, then bookSql's binds. s.* depends on bookSql's
    // column order matching the insert list.
    QVariantList binds{code};
    binds << bookBinds(cls, day, condition);
    if (!run(q,
             QStringLiteral("insert into pdDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, "
                            "F_Address, F_BookAmount, F_Price) select cast(? as text), s.* from (%1) s")
                 .arg(bookSql(cls, condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition.sql)),
             binds))
        return failed();
    if (!tx.commit())
        return failed();
    return succeeded(code);
}

QList<CountHeader> counts(data::DataModule &dm, bool withBooked, bool *ok)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    QList<CountHeader> list;
    // Without withBooked only open counts are listed; the newest code comes first.
    const bool opened = dm.OpenSql(QStringLiteral("select %1 from pdDepotM where F_Code <> ''%2 order by F_Code desc")
                                       .arg(kHeaderColumns, withBooked ? QString() : QStringLiteral(" and F_State = 0")),
                                   q);
    while (opened && q.next())
        list << headerFrom(q);
    if (ok)
        *ok = opened;
    return list;
}

std::optional<CountHeader> loadCount(data::DataModule &dm, const QString &code)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!dm.OpenSql(QStringLiteral("select %1 from pdDepotM where F_Code = ?").arg(kHeaderColumns), q,
                    {nz(code.trimmed())})
        || !q.next())
        return std::nullopt;
    return headerFrom(q);
}

QList<CountLine> countLines(data::DataModule &dm, const QString &code, bool *ok)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    QList<CountLine> lines;
    const bool opened = dm.OpenSql(
        QStringLiteral("select F_ID, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Address, F_BookAmount, "
                       "F_Price, F_CountAmount from pdDepotD where F_Code = ? order by F_GoodCode"),
        q, {nz(code.trimmed())});
    while (opened && q.next()) {
        CountLine l;
        l.id = q.value(0).toLongLong();
        l.goodCode = q.value(1).toString();
        l.goodName = q.value(2).toString();
        l.type = q.value(3).toString();
        l.spec = q.value(4).toString();
        l.unit = q.value(5).toString();
        l.address = q.value(6).toString();
        l.book = q.value(7).toDouble();
        l.price = q.value(8).toDouble();
        if (!q.isNull(9))
            l.counted = q.value(9).toDouble();
        lines << l;
    }
    if (ok)
        *ok = opened;
    return lines;
}

CountResult saveCounted(data::DataModule &dm, const QString &code,
                        const QHash<QString, std::optional<double>> &counted)
{
    // Every value is checked before the transaction starts, so one bad quantity refuses the whole
    // save without touching the database.
    for (const auto &value : counted) {
        if (value) {
            const QString problem = bills::quantityProblem(*value);
            if (!problem.isEmpty())
                return failure(problem, 2);
        }
    }
    data::Transaction tx(dm.db());
    std::optional<CountHeader> h;
    if (const auto refused = openUnbooked(dm, tx, code, &h))
        return *refused;
    QSqlQuery q(dm.db());
    for (auto it = counted.cbegin(); it != counted.cend(); ++it) {
        // An empty optional stores a NULL typed as double, which clears that item's count.
        const QVariant value = it.value() ? QVariant(*it.value()) : QVariant(QMetaType(QMetaType::Double));
        if (!run(q, QStringLiteral("update pdDepotD set F_CountAmount = ? where F_Code = ? and F_GoodCode = ?"),
                 {value, h->code, nz(it.key())}))
            return failed();
        // An item code that is not on the count returns before commit, so none of the updates
        // commit.
        if (q.numRowsAffected() == 0)
            return failure(kCountGone, 3);
    }
    if (!tx.commit())
        return failed();
    return succeeded(h->code);
}

CountResult deleteCount(data::DataModule &dm, const QString &code)
{
    data::Transaction tx(dm.db());
    std::optional<CountHeader> h;
    if (const auto refused = openUnbooked(dm, tx, code, &h))
        return *refused;
    QSqlQuery q(dm.db());
    // Lines go first, then the header, but only while it is still open. numRowsAffected refers to
    // the header delete.
    if (!run(q, QStringLiteral("delete from pdDepotD where F_Code = ?"), {h->code})
        || !run(q, QStringLiteral("delete from pdDepotM where F_Code = ? and F_State = 0"), {h->code}))
        return failed();
    if (q.numRowsAffected() == 0)
        return failure(kCountGone, 3);
    if (!tx.commit())
        return failed();
    return succeeded(h->code);
}

CountResult bookCount(data::DataModule &dm, const QString &code)
{
    data::Transaction tx(dm.db());
    std::optional<CountHeader> h;
    if (const auto refused = openUnbooked(dm, tx, code, &h))
        return *refused;

    // Bills dated up to the counting day may have been entered since the
    // sheet was made: the difference must be against today's view of that day.
    QList<std::pair<qint64, double>> changed;
    QStringList changedCodes;
    // If any book changed since the sheet was made, the new books are committed and booking is
    // refused, naming at most ten codes. The user then sees the fresh differences before booking
    // again.
    if (!changedBooks(dm, *h, &changed, &changedCodes))
        return failed();
    if (!changed.isEmpty()) {
        QSqlQuery q(dm.db());
        for (const auto &[id, book] : changed)
            if (!run(q, QStringLiteral("update pdDepotD set F_BookAmount = ? where F_ID = ?"), {book, id}))
                return failed();
        if (!tx.commit())
            return failed();
        return failure(kBookChanged.arg(changedCodes.mid(0, 10).join(QStringLiteral("、"))), 2);
    }

    bool ok = false;
    const QList<CountLine> lines = countLines(dm, h->code, &ok);
    if (!ok)
        return failed();
    QList<bills::BillLine> gains;
    QList<bills::BillLine> losses;
    bool anyCounted = false;
    // Uncounted lines are skipped, and a count with no counted line is refused. A counted line
    // within kSameQuantity of its book makes no bill line but still counts as counted.
    for (const CountLine &l : lines) {
        if (!l.counted)
            continue;
        anyCounted = true;
        const double diff = l.difference();
        if (std::fabs(diff) <= kSameQuantity)
            continue;
        (diff > 0 ? gains : losses) << billLine(l, h->countClass);
    }
    if (!anyCounted)
        return failure(kNothingCounted, 2);

    CountResult r = succeeded(h->code);
    // Gains are saved before losses, both through saveBillWithin in this transaction. A failed
    // save returns before commit, so neither bill nor the state change commits.
    for (const bool gain : {true, false}) {
        const QList<bills::BillLine> &batch = gain ? gains : losses;
        if (batch.isEmpty())
            continue;
        const bills::BillResult saved = bills::saveBillWithin(
            dm, billDraft(*h, gain ? receiptKind(h->countClass) : issueKind(h->countClass),
                          gain ? kGainType : kLossType, batch));
        if (!saved.ok)
            return failure(saved.message, saved.kind);
        (gain ? r.inCode : r.outCode) = saved.code;
    }
    QSqlQuery q(dm.db());
    // The F_State = 0 guard makes a count already booked report as booked instead of getting a
    // second set of bills.
    if (!run(q,
             QStringLiteral("update pdDepotM set F_State = 1, F_InCode = ?, F_OutCode = ? "
                            "where F_Code = ? and F_State = 0"),
             {nz(r.inCode), nz(r.outCode), h->code}))
        return failed();
    if (q.numRowsAffected() == 0)
        return failure(kCountBooked, 2);
    if (!tx.commit())
        return failed();
    // When every counted item matches its book, the count is still booked without bills, and the
    // result carries kNoDifference with kind 0.
    if (gains.isEmpty() && losses.isEmpty()) {
        r.message = kNoDifference;
        r.kind = 0;
    }
    return r;
}

} // namespace velmora::stocktaking
