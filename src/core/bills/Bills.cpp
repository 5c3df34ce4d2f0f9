/*
 * Reads, writes, numbers and audits the stock bills stored as headers in depotM and lines in
 * depotD. saveBill opens a transaction and calls saveBillWithin, which validates the draft, then
 * locks the stored header or takes a new number, writes the ordinary lines and any product line,
 * recomputes the totals, and only then inserts or updates the header. deleteBill and auditBill
 * likewise read the header inside their own transaction before they write, so work done by another
 * workstation since the bill was shown is detected. Every outcome comes back as a BillResult
 * carrying a message and a level, and the early returns happen before commit. The BillKind looked
 * up by flag decides which header fields and lines a bill keeps.
 */
#include "Bills.h"
#include "BillsDetail.h"
#include "StockLookup.h"
#include "data/Dialect.h"
#include "data/NumberEntry.h"
#include "data/Transaction.h"
#include <QSqlRecord>
#include <cmath>

namespace velmora::bills {

namespace detail {

namespace {
// Counts the ScopedTotalsFailure objects currently alive. Nested scopes stack, and
// totalsFailureForTest stays true until the last one is destroyed.
int g_totalsFailures = 0;
}

QDate dateOf(const QVariant &v)
{
    // A null value gives an invalid QDate. A value that arrives as text keeps only its first ten
    // characters, so a time part after the date is ignored.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return v.toDate();
}

ScopedTotalsFailure::ScopedTotalsFailure() { ++g_totalsFailures; }
ScopedTotalsFailure::~ScopedTotalsFailure() { --g_totalsFailures; }
bool totalsFailureForTest() { return g_totalsFailures > 0; }

} // namespace detail

using detail::field;
using detail::Hold;
using detail::failure;
using detail::nz;
using detail::run;
using detail::success;

namespace {

// A bill number is the prefix, the eight-digit day and a three-digit counter, so each kind can
// number at most 999 bills a day.
constexpr int kCounterDigits = 3;
constexpr int kLastCounter = 999;
// The same bound the line cells apply at entry.
constexpr double kMaxMagnitude = data::kLargestEntry;

// The column order must match the indices in headerFrom (0 to 17). dayBills appends the line
// columns after them and reads them from index 18.
const QString kHeaderColumns = QStringLiteral(
    "m.F_ID, m.F_Code, m.F_Flag, m.F_OperFlag, m.F_MakeDate, m.F_date, m.F_EmpName, m.F_client, m.F_depot, "
    "m.F_CLtype, m.F_OLDcode, m.F_SCcode, m.F_Mem, m.F_amount, m.F_TotalPrice, m.F_Maker, m.F_Auditer, "
    "m.F_CheckFlag");
const QString kLineColumns = QStringLiteral(
    "F_ID, F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Address, F_Amount, F_Price, F_TotalPrice, "
    "F_CBprice, F_Mem, F_flag");

BillHeader headerFrom(const QSqlQuery &q)
{
    BillHeader h;
    h.id = q.value(0).toLongLong();
    h.code = q.value(1).toString();
    h.flag = q.value(2).toInt();
    h.operFlag = q.value(3).toInt();
    h.makeDate = detail::dateOf(q.value(4));
    h.date = detail::dateOf(q.value(5));
    h.empName = q.value(6).toString();
    h.client = q.value(7).toString();
    h.depot = q.value(8).toString();
    h.clType = q.value(9).toString();
    h.oldCode = q.value(10).toString();
    h.scCode = q.value(11).toString();
    h.mem = q.value(12).toString();
    h.amount = q.value(13).toDouble();
    h.totalPrice = q.value(14).toDouble();
    h.maker = q.value(15).toString();
    h.auditer = q.value(16).toString();
    h.checked = q.value(17).toBool();
    return h;
}

// first is the column where the line starts, so the same reader serves both a plain depotD row and
// a joined row whose line columns follow the header.
BillLine lineFrom(const QSqlQuery &q, int first = 0)
{
    BillLine l;
    l.id = q.value(first + 0).toLongLong();
    l.code = q.value(first + 1).toString();
    l.goodCode = q.value(first + 2).toString();
    l.goodName = q.value(first + 3).toString();
    l.type = q.value(first + 4).toString();
    l.spec = q.value(first + 5).toString();
    l.unit = q.value(first + 6).toString();
    l.address = q.value(first + 7).toString();
    l.amount = q.value(first + 8).toDouble();
    l.price = q.value(first + 9).toDouble();
    l.totalPrice = q.value(first + 10).toDouble();
    l.cbPrice = q.value(first + 11).toDouble();
    l.mem = q.value(first + 12).toString();
    l.flag = q.value(first + 13).toInt();
    return l;
}

BillResult saveFailed() { return failure(kSaveFailed, 3); }

// prefix + yyyymmdd of a number, the key writers of one kind and day queue on.
QString numberHead(const QString &prefix, QDate day) { return prefix + day.toString(QStringLiteral("yyyyMMdd")); }

// Greatest number of the kind that starts with head; empty when none.
bool greatestNumber(data::DataModule &dm, const QString &head, int flag, QString *last)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    // The range lets the index answer; LIKE keeps the match exact.
    if (!run(q,
             QStringLiteral("select max(F_Code) from depotM "
                            "where F_Code >= ? and F_Code <= ? and F_Code like ? escape '%1' and F_Flag = ?")
                 .arg(data::kLikeEscape),
             {head + QString(kCounterDigits, u'0'), head + QString(kCounterDigits, u'9'),
              data::escapeLike(head) + u'%', flag}))
        return false;
    *last = q.next() && !q.isNull(0) ? q.value(0).toString() : QString();
    // Returns true with an empty last when the day has no bill of this kind yet. It returns false
    // only when the query fails.
    return true;
}

// The number after last (or the first of the day); refused past 999.
QString numberAfter(const QString &head, const QString &last, QString *message)
{
    // The counter is taken from the last three characters. If last ends in "041", the next number
    // ends in "042". A tail that is not numeric, or an empty last, restarts the count, so the next
    // number ends in "001".
    int counter = 0;
    if (!last.isEmpty()) {
        bool numeric = false;
        counter = last.right(kCounterDigits).toInt(&numeric);
        if (!numeric)
            counter = 0;
    }
    // Once a day reaches 999 no number is made: the result is empty and the message is kDayFull.
    if (counter >= kLastCounter) {
        if (message)
            *message = kDayFull;
        return {};
    }
    // The counter is padded to three digits, so 8 + 1 gives "009".
    return head + QString::number(counter + 1).rightJustified(kCounterDigits, u'0');
}

bool lockNumbers(data::DataModule &dm, const QString &head)
{
    // An engine with no lock statement gets true here, and its writers are serialised by the
    // database's own write locking instead. The key is built from the kind's prefix and the day,
    // so different kinds and days never wait on each other.
    const QString sql = data::transactionLockStatement(dm.engine());
    if (sql.isEmpty())
        return true;
    QSqlQuery q(dm.db());
    return run(q, sql, {data::transactionLockKey(QStringLiteral("depotM:") + head)});
}

bool numberTaken(data::DataModule &dm, const QString &code, bool *taken)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    // The count covers every kind, so a code already used by any bill counts as taken.
    if (!run(q, QStringLiteral("select count(*) from depotM where F_Code = ?"), {code}) || !q.next())
        return false;
    *taken = q.value(0).toInt() > 0;
    return true;
}

bool isProposalOf(const BillKind &kind, const QString &code)
{
    // A valid proposal is the kind's prefix, eight digits forming a valid yyyyMMdd date, and three
    // more digits. With prefix "CJD" the head is 11 characters and the code is 14.
    const QString head = code.left(kind.prefix.size() + 8);
    if (code.size() != head.size() + kCounterDigits || !code.startsWith(kind.prefix))
        return false;
    bool numeric = false;
    code.mid(kind.prefix.size()).toLongLong(&numeric);
    return numeric && QDate::fromString(head.mid(kind.prefix.size()), QStringLiteral("yyyyMMdd")).isValid();
}

// Inside the save's write transaction: the proposal when it is still free,
// otherwise the next number of today. Writers of one kind and day queue on
// the lock (PostgreSQL) or the write lock (SQLite) until commit.
BillResult takeNumber(data::DataModule &dm, const BillKind &kind, const QString &proposal)
{
    // Fresh numbers always use the current date, not the date entered on the bill.
    const QString today = numberHead(kind.prefix, QDate::currentDate());
    const QString proposed = proposal.trimmed();
    // A valid proposal is checked under the lock of its own day. If it is already taken, today's
    // lock is also taken (unless that is the same day) before the next free number is looked up,
    // so the locks are always acquired in the order proposal day, then today.
    if (isProposalOf(kind, proposed)) {
        const QString head = proposed.left(kind.prefix.size() + 8);
        bool taken = true;
        if (!lockNumbers(dm, head) || !numberTaken(dm, proposed, &taken))
            return saveFailed();
        // A free proposal is kept as typed. The id is 0 because the header has not been inserted
        // yet.
        if (!taken)
            return success(proposed, 0);
        if (head != today && !lockNumbers(dm, today))
            return saveFailed();
    } else if (!lockNumbers(dm, today)) {
        return saveFailed();
    }
    QString last;
    if (!greatestNumber(dm, today, kind.flag, &last))
        return saveFailed();
    QString message;
    const QString code = numberAfter(today, last, &message);
    if (code.isEmpty())
        return failure(message, 2);
    return success(code, 0);
}

struct StoredHeader
{
    bool found = false;
    QString code;
    int flag = 0;
    bool checked = false;
    qint64 id = 0;
    QString oldCode;
    QString scCode;
};

// conflict: the read failed on a header another transaction holds.
bool readStored(data::DataModule &dm, const QString &where, const QVariant &key, StoredHeader *h,
                Hold hold = Hold::No, bool *conflict = nullptr)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!run(q,
             QStringLiteral("select F_ID, F_Code, F_Flag, F_CheckFlag, F_OLDcode, F_SCcode from depotM where %1 = ?%2")
                 .arg(where, hold == Hold::Row ? data::lockRowsClause(dm.engine()) : QString()),
             {key})) {
        // The engine's error decides whether the failure counts as a conflict with another
        // transaction's row lock. Any other failure is reported as a plain failed read.
        if (conflict)
            *conflict = data::isRowLockConflict(dm.engine(), q.lastError());
        return false;
    }
    // A successful read that finds no row returns true with found false, so the caller can tell a
    // missing bill from a failed query.
    h->found = q.next();
    if (h->found) {
        h->id = q.value(0).toLongLong();
        h->code = q.value(1).toString();
        h->flag = q.value(2).toInt();
        h->checked = q.value(3).toBool();
        h->oldCode = q.value(4).toString();
        h->scCode = q.value(5).toString();
    }
    return true;
}

// Reads the header inside the caller's transaction and holds its row until
// the end, so that a save and a delete of one bill lock in one order: the
// header first, then its lines. A header another workstation is writing is
// not waited for: that workstation wins, and this one is told so.
BillResult lockStored(data::DataModule &dm, const QString &where, const QVariant &key, StoredHeader *h)
{
    bool conflict = false;
    if (!readStored(dm, where, key, h, Hold::Row, &conflict))
        return conflict ? failure(kBillChanged, 2) : saveFailed();
    if (!h->found)
        return failure(kBillGone, 3);
    return success(h->code, h->id);
}

// Reads the bill inside the caller's transaction: another workstation may
// have deleted or audited it since it was shown.
BillResult openUnaudited(data::DataModule &dm, const data::Transaction &tx, const QString &number,
                         StoredHeader *stored, const QString &failedMessage, const QString &auditedMessage)
{
    // This read takes no row lock. The caller's later update repeats the F_CheckFlag condition and
    // checks how many rows it changed, which catches an audit that happens in between.
    if (!tx.isActive() || !readStored(dm, QStringLiteral("F_Code"), number, stored))
        return failure(failedMessage, 3);
    if (!stored->found)
        return failure(kBillGone, 3);
    if (stored->checked)
        return failure(auditedMessage, 2);
    return success(number, stored->id);
}

QString lineProblem(const BillLine &l)
{
    // The first problem found wins, checked in order: quantity, then price, then line total.
    QString p = quantityProblem(l.amount);
    if (p.isEmpty())
        p = priceProblem(l.price);
    if (p.isEmpty())
        p = priceProblem(l.totalPrice);
    return p;
}

bool writeLines(data::DataModule &dm, const BillDraft &draft, const QString &code, bool *gone)
{
    QSqlQuery q(dm.db());
    // Each delete is limited to this bill's code and to F_flag = 0, so an id that belongs to
    // another bill or to the product line removes nothing.
    for (qint64 id : draft.deletedLineIds) {
        if (!run(q, QStringLiteral("delete from depotD where F_ID = ? and F_Code = ? and F_flag = 0"), {id, code}))
            return false;
    }
    for (const BillLine &l : draft.lines) {
        // A line with a blank code is dropped: it is deleted if it was already stored, and skipped
        // if it is new. saveBillWithin skips the same lines when it validates.
        const bool blank = l.goodCode.trimmed().isEmpty();
        if (blank) {
            if (l.id != 0
                && !run(q, QStringLiteral("delete from depotD where F_ID = ? and F_Code = ? and F_flag = 0"),
                        {l.id, code}))
                return false;
            continue;
        }
        // The order of these values matches both the insert columns after F_Code and the SET list
        // of the update.
        const QVariantList values{nz(l.goodCode), nz(l.goodName), nz(l.type), nz(l.spec), nz(l.unit),
                                  nz(l.address), l.amount, l.price, l.totalPrice, nz(l.mem)};
        if (l.id == 0) {
            QVariantList binds{code};
            binds << values;
            if (!run(q,
                     QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, "
                                    "F_Address, F_Amount, F_Price, F_TotalPrice, F_Mem) "
                                    "values (?,?,?,?,?,?,?,?,?,?,?)"),
                     binds))
                return false;
        } else {
            QVariantList binds = values;
            binds << l.id << code;
            if (!run(q,
                     QStringLiteral("update depotD set F_GoodCode = ?, F_GoodName = ?, F_Type = ?, F_Spec = ?, "
                                    "F_Unit = ?, F_Address = ?, F_Amount = ?, F_Price = ?, F_TotalPrice = ?, "
                                    "F_Mem = ? where F_ID = ? and F_Code = ? and F_flag = 0"),
                     binds))
                return false;
            // No row matched the id, code and F_flag = 0, for example because another workstation
            // deleted the line. The save is then reported as kBillGone.
            if (q.numRowsAffected() == 0) {
                *gone = true;
                return false;
            }
        }
    }
    return true;
}

// The product of a requisition or return, refreshed from the catalogue:
// an unknown or blank code clears the product and its quantity (the price
// stays as entered).
bool refreshProduct(data::DataModule &dm, BillLine *p)
{
    bool ok = true;
    const std::optional<BillLine> fromCatalogue = p->goodCode.trimmed().isEmpty()
                                                      ? std::nullopt
                                                      : productLineForCode(dm, p->goodCode.trimmed(), &ok);
    // ok is false only when the catalogue read failed. A code simply not found arrives as an empty
    // optional instead.
    if (!ok)
        return false;
    if (!fromCatalogue) {
        p->goodCode.clear();
        p->goodName.clear();
        p->type.clear();
        p->spec.clear();
        p->unit.clear();
        p->amount = 0;
        p->totalPrice = 0;
    } else {
        p->goodCode = fromCatalogue->goodCode;
        p->goodName = fromCatalogue->goodName;
        p->type = fromCatalogue->type;
        p->spec = fromCatalogue->spec;
        p->unit = fromCatalogue->unit;
    }
    return true;
}

bool writeProductLine(data::DataModule &dm, const QString &code, const BillLine &p)
{
    QSqlQuery q(dm.db());
    const QVariantList values{field(p.goodCode), field(p.goodName), field(p.type), field(p.spec), field(p.unit),
                              p.price, p.amount, p.totalPrice, p.totalPrice};
    QVariantList binds = values;
    binds << code;
    if (!run(q,
             QStringLiteral("update depotD set F_GoodCode = ?, F_GoodName = ?, F_Type = ?, F_Spec = ?, F_Unit = ?, "
                            "F_Price = ?, F_Amount = ?, F_TotalPrice = ?, F_CBprice = ? "
                            "where F_Code = ? and F_flag = 1"),
             binds))
        return false;
    // If no F_flag = 1 line existed yet, the same values are inserted with F_flag set to 1.
    if (q.numRowsAffected() > 0)
        return true;
    binds = QVariantList{code};
    binds << values << 1;
    return run(q,
               QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Price, "
                              "F_Amount, F_TotalPrice, F_CBprice, F_flag) values (?,?,?,?,?,?,?,?,?,?,?)"),
               binds);
}

// Header fields a kind keeps; the others stay empty.
QVariantList headerValues(const data::DataModule &dm, const BillKind &kind, const BillDraft &d, QDate date,
                          double amount, double total)
{
    const bool products = !kind.holdsMaterials();
    // The order of these values matches the header insert columns after F_OperFlag and the SET
    // list of the update. Partner, type and F_SCcode are stored as "" for kinds without them. The
    // make date defaults to today, and the maker is always the current login.
    return {d.makeDate.isValid() ? d.makeDate : QDate::currentDate(),
            date,
            nz(d.empName),
            kind.partner != PartnerKind::None ? field(d.client) : QStringLiteral(""),
            field(d.depot),
            kind.typeList.isEmpty() ? QStringLiteral("") : field(d.clType),
            field(d.oldCode),
            products ? field(d.scCode) : QStringLiteral(""),
            nz(d.mem),
            amount,
            total,
            nz(dm.login.sOperName),
            field(d.auditer)};
}

// Launch updates of an audit; false when a statement failed.
bool runFollowUps(data::DataModule &dm, const BillKind &kind, const StoredHeader &h)
{
    if (kind.followUp == AuditFollowUp::None)
        return true;
    QSqlQuery q(dm.db());
    // A requisition finds its launch from the header's F_OLDcode and its product line's code. If
    // either is blank nothing changes; otherwise the launch's F_TCflag is set to 1.
    if (kind.followUp == AuditFollowUp::LaunchExecute) {
        const QString number = h.oldCode.trimmed();
        if (!run(q, QStringLiteral("select F_GoodCode from depotD where F_Code = ? and F_flag = 1"), {h.code}))
            return false;
        const QString product = q.next() ? q.value(0).toString().trimmed() : QString();
        if (number.isEmpty() || product.isEmpty())
            return true;
        return run(q, QStringLiteral("update ProductTC set F_TCflag = 1 where F_JHcode = ? and F_code = ?"),
                   {number, product});
    }
    // Receipt and sales follow-ups key on F_SCcode. A blank number means no launch is touched.
    const QString number = h.scCode.trimmed();
    if (number.isEmpty())
        return true;
    if (!run(q, QStringLiteral("select distinct F_GoodCode from depotD where F_Code = ? and F_flag = 0"), {h.code}))
        return false;
    QStringList products;
    while (q.next())
        if (!q.value(0).toString().trimmed().isEmpty())
            products << q.value(0).toString();
    const bool receipt = kind.followUp == AuditFollowUp::LaunchProgress;
    // A receipt nets product receipts against product issues, and a sales issue nets sales returns
    // against sales issues, over every bill that carries the same F_SCcode.
    const QList<int> kinds = receipt ? QList<int>{kProductReceipt, kProductIssue} : QList<int>{kSalesReturn, kSalesIssue};
    for (const QString &product : products) {
        // Net quantity under the production number, over every bill of it:
        // received for receipts, sold for sales issues. A sale finishes a
        // launch once the quantity sold reaches the quantity launched.
        if (!run(q,
                 QStringLiteral("select coalesce(sum(d.F_Amount * m.F_OperFlag), 0) from depotD d "
                                "join depotM m on m.F_Code = d.F_Code and m.F_Code <> '' "
                                "where m.F_Flag in (?, ?) and m.F_SCcode = ? and d.F_GoodCode = ?"),
                 {kinds[0], kinds[1], number, product})
            || !q.next())
            return false;
        // For sales the sum is negated so that the quantity sold is positive. For example, selling
        // 10 and taking 2 back sums to -10 + 2 = -8, so net is 8.
        const double net = receipt ? q.value(0).toDouble() : -q.value(0).toDouble();
        // First F_WGamount is set to net. Then F_TCflag becomes 1 where the launched quantity is
        // still above net, and 3 where F_WGamount has reached F_TCamount. With 100 launched, net
        // 40 gives 1 and net 100 gives 3.
        if (receipt) {
            if (!run(q, QStringLiteral("update ProductTC set F_WGamount = ? where F_JHcode = ? and F_code = ?"),
                     {net, number, product})
                || !run(q,
                        QStringLiteral("update ProductTC set F_TCflag = 1 "
                                       "where F_JHcode = ? and F_code = ? and F_TCamount > ?"),
                        {number, product, net})
                || !run(q,
                        QStringLiteral("update ProductTC set F_TCflag = 3 "
                                       "where F_JHcode = ? and F_code = ? and F_WGamount >= F_TCamount"),
                        {number, product}))
                return false;
        } else if (!run(q,
                        QStringLiteral("update ProductTC set F_TCflag = 3 "
                                       "where F_JHcode = ? and F_code = ? and F_TCamount <= ?"),
                        {number, product, net})) {
            return false;
        }
    }
    return true;
}

} // namespace

QString BillHeader::productionNumber() const
{
    // A flag that no kind has falls back to oldCode.
    const BillKind *k = billKind(flag);
    return k && k->productionNumberField == ProductionNumberField::SCcode ? scCode : oldCode;
}

QString ShortLine::question() const
{
    // Rounded to two decimals, and 'g' drops trailing zeros, so -2.345 prints as -2.35 and -3.0
    // prints as -3.
    return QStringLiteral("审核记帐以后，将会造成当前货品\"%1\" 数量为 \"%2\"，真的要审核记帐吗？")
        .arg(goodCode, QString::number(std::round(remaining * 100) / 100, 'g', 15));
}

QString quantityProblem(double value)
{
    // Negative, NaN and infinite quantities and values above kMaxMagnitude are refused.
    // priceProblem allows negative values.
    if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude || value < 0)
        return kBadQuantity;
    return {};
}

QString priceProblem(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude)
        return kBadPrice;
    return {};
}

QDate parseBillDate(const QString &text)
{
    // Only the exact yyyy-MM-dd form is accepted, after trimming. Anything else gives an invalid
    // date.
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

QString NextSerialCode(data::DataModule &dm, int flag, bool *ok, QString *message, QDate today)
{
    // Reads without a lock or transaction, so the number is only a proposal: takeNumber checks it
    // again inside the save. ok is false for an unknown flag, a failed read or a full day.
    const BillKind *kind = billKind(flag);
    QString last;
    if (!kind || !greatestNumber(dm, numberHead(kind->prefix, today), flag, &last)) {
        if (ok)
            *ok = false;
        if (message)
            *message = kSaveFailed;
        return {};
    }
    const QString code = numberAfter(numberHead(kind->prefix, today), last, message);
    if (ok)
        *ok = !code.isEmpty();
    return code;
}

QList<BillHeader> dayBills(data::DataModule &dm, int flag, QDate day, bool *ok)
{
    QList<BillHeader> bills;
    const BillKind *kind = billKind(flag);
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    bool opened;
    // The inner join leaves out bills of product-line kinds that have no F_flag = 1 line. The
    // product line is read from column 18, right after the header columns.
    if (kind && kind->hasProductLine) {
        opened = dm.OpenSql(QStringLiteral("select %1, %2 from depotM m join depotD d on d.F_Code = m.F_Code "
                                           "where d.F_flag = 1 and m.F_Flag = ? and m.F_date = ? order by m.F_Code")
                                .arg(kHeaderColumns,
                                     QStringLiteral("d.F_ID, d.F_Code, d.F_GoodCode, d.F_GoodName, d.F_Type, "
                                                    "d.F_Spec, d.F_Unit, d.F_Address, d.F_Amount, d.F_Price, "
                                                    "d.F_TotalPrice, d.F_CBprice, d.F_Mem, d.F_flag")),
                            q, {flag, day});
        while (opened && q.next()) {
            BillHeader h = headerFrom(q);
            h.productLine = lineFrom(q, 18);
            bills << h;
        }
    } else {
        opened = dm.OpenSql(
            QStringLiteral("select %1 from depotM m where m.F_Flag = ? and m.F_date = ? order by m.F_Code")
                .arg(kHeaderColumns),
            q, {flag, day});
        while (opened && q.next())
            bills << headerFrom(q);
    }
    if (ok)
        *ok = opened;
    return bills;
}

std::optional<BillHeader> loadBill(data::DataModule &dm, const QString &code)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    // Returns nullopt when the query fails or finds no bill. A product-line kind whose F_flag = 1
    // line is missing keeps the default productLine.
    if (!dm.OpenSql(QStringLiteral("select %1 from depotM m where m.F_Code = ?").arg(kHeaderColumns), q,
                    {nz(code.trimmed())})
        || !q.next())
        return std::nullopt;
    BillHeader h = headerFrom(q);
    const BillKind *kind = billKind(h.flag);
    if (kind && kind->hasProductLine
        && dm.OpenSql(QStringLiteral("select %1 from depotD where F_Code = ? and F_flag = 1").arg(kLineColumns), q,
                      {h.code})
        && q.next())
        h.productLine = lineFrom(q);
    return h;
}

QList<BillLine> billLines(data::DataModule &dm, int flag, const QString &code, bool *ok)
{
    QList<BillLine> lines;
    const BillKind *kind = billKind(flag);
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    const QString materialsOnly = kind && kind->hasProductLine ? QStringLiteral(" and F_flag <> 1") : QString();
    // An empty code gives an empty list with ok true and runs no query. For product-line kinds the
    // F_flag = 1 line is left out, since it comes back through loadBill instead.
    const bool opened = code.isEmpty()
        || dm.OpenSql(QStringLiteral("select %1 from depotD where F_Code = ?%2 order by F_ID")
                          .arg(kLineColumns, materialsOnly),
                      q, {code});
    while (opened && !code.isEmpty() && q.next())
        lines << lineFrom(q);
    if (ok)
        *ok = opened;
    return lines;
}

BillResult saveBill(data::DataModule &dm, const BillDraft &draft)
{
    data::Transaction tx(dm.db());
    if (!tx.isActive())
        return saveFailed();
    // Commits only when the save succeeded. A failed result is returned without a commit.
    const BillResult r = saveBillWithin(dm, draft);
    if (r.ok && !tx.commit())
        return saveFailed();
    return r;
}

BillResult saveBillWithin(data::DataModule &dm, const BillDraft &draft)
{
    const BillKind *kind = billKind(draft.flag);
    if (!kind)
        return saveFailed();
    // An invalid date is refused before anything is written, and focus names the date edit.
    const QDate date = parseBillDate(draft.dateText);
    if (!date.isValid()) {
        BillResult r = failure(kBadBillDate, 2);
        r.focus = QStringLiteral("edtDate");
        return r;
    }
    for (const BillLine &l : draft.lines) {
        if (l.goodCode.trimmed().isEmpty())
            continue;
        const QString problem = lineProblem(l);
        if (!problem.isEmpty())
            return failure(problem, 2);
    }
    BillLine product = draft.productLine;
    // The product line is always validated for product-line kinds, even when its code is blank,
    // because a cleared line has quantity 0.
    if (kind->hasProductLine) {
        const QString problem = lineProblem(product);
        if (!problem.isEmpty())
            return failure(problem, 2);
    }

    QString code;
    StoredHeader stored;
    // An existing bill's header row is locked before its lines are written, the same order
    // deleteBill uses. An audited bill is refused.
    if (draft.id != 0) {
        const BillResult locked = lockStored(dm, QStringLiteral("F_ID"), draft.id, &stored);
        if (!locked.ok)
            return locked;
        if (stored.checked)
            return failure(kAlreadyAuditedNoChange, 2);
        code = stored.code;
    } else {
        const BillResult taken = takeNumber(dm, *kind, draft.code);
        if (!taken.ok)
            return taken;
        code = taken.code;
    }

    bool gone = false;
    if (!writeLines(dm, draft, code, &gone))
        return gone ? failure(kBillGone, 3) : saveFailed();
    if (kind->hasProductLine && (!refreshProduct(dm, &product) || !writeProductLine(dm, code, product)))
        return saveFailed();

    double amount = 0;
    double total = 0;
    // The totals are computed after the lines are written, so the header stores what is actually
    // in depotD.
    if (!BillTotals(dm, code, &amount, &total))
        return saveFailed();

    QSqlQuery q(dm.db());
    const QVariantList values = headerValues(dm, *kind, draft, date, amount, total);
    qint64 id = draft.id;
    if (draft.id == 0) {
        QVariantList binds{code, kind->flag, kind->operFlag};
        binds << values;
        // A new header is inserted with F_CheckFlag false and then read back by code to learn its
        // generated F_ID.
        if (!run(q,
                 QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_EmpName, "
                                "F_client, F_depot, F_CLtype, F_OLDcode, F_SCcode, F_Mem, F_amount, F_TotalPrice, "
                                "F_Maker, F_Auditer, F_CheckFlag) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 binds << false))
            return saveFailed();
        if (!readStored(dm, QStringLiteral("F_Code"), code, &stored) || !stored.found)
            return saveFailed();
        id = stored.id;
    } else {
        QVariantList binds = values;
        binds << draft.id << false;
        // The update matches only while the bill is unaudited. Zero rows changed is reported as
        // kBillGone.
        if (!run(q,
                 QStringLiteral("update depotM set F_MakeDate = ?, F_date = ?, F_EmpName = ?, F_client = ?, "
                                "F_depot = ?, F_CLtype = ?, F_OLDcode = ?, F_SCcode = ?, F_Mem = ?, F_amount = ?, "
                                "F_TotalPrice = ?, F_Maker = ?, F_Auditer = ? where F_ID = ? and F_CheckFlag = ?"),
                 binds))
            return saveFailed();
        if (q.numRowsAffected() == 0)
            return failure(kBillGone, 3);
    }
    return success(code, id);
}

BillResult deleteBill(data::DataModule &dm, const QString &code)
{
    const QString number = nz(code.trimmed());
    data::Transaction tx(dm.db());
    if (!tx.isActive())
        return saveFailed();
    StoredHeader stored;
    // The header is locked before anything is deleted. The header is removed first, guarded by
    // F_CheckFlag, and then every line of the code, including the product line, before the commit.
    const BillResult locked = lockStored(dm, QStringLiteral("F_Code"), number, &stored);
    if (!locked.ok)
        return locked;
    if (stored.checked)
        return failure(kAlreadyAuditedNoChange, 2);
    QSqlQuery q(dm.db());
    if (!run(q, QStringLiteral("delete from depotM where F_Code = ? and F_CheckFlag = ?"), {number, false}))
        return saveFailed();
    if (q.numRowsAffected() == 0)
        return failure(kBillGone, 3);
    if (!run(q, QStringLiteral("delete from depotD where F_Code = ?"), {number}) || !tx.commit())
        return saveFailed();
    return success(number, stored.id);
}

// Checks stock without writing anything. It lists each code whose stock would fall below zero once
// this bill's lines apply. An empty list with no error means either no shortage or a kind with no
// stock check.
QList<ShortLine> auditShortLines(data::DataModule &dm, const QString &code, QString *error)
{
    QList<ShortLine> shortLines;
    if (error)
        error->clear();
    const auto failed = [&] {
        if (error)
            *error = kAuditFailed;
        return QList<ShortLine>{};
    };
    const std::optional<BillHeader> h = loadBill(dm, code);
    if (!h)
        return failed();
    const BillKind *kind = billKind(h->flag);
    if (!kind || kind->stockClass == kNoStockCheck)
        return shortLines;
    bool opened = true;
    const QList<BillLine> lines = billLines(dm, h->flag, h->code, &opened);
    if (!opened)
        return failed();
    QList<ItemQuantity> quantities;
    for (const BillLine &l : lines)
        quantities << ItemQuantity{l.goodCode, l.amount};
    QStringList codes;
    // Each code is queried once even when it appears on several lines, and the list keeps the
    // order in which codes first appear.
    for (const ItemQuantity &q : quantities)
        if (!codes.contains(q.code))
            codes << q.code;
    const QHash<QString, double> after =
        stockAfterLines(CurrentStocks(dm, codes, h->code, kind->stockClass, &opened), quantities);
    if (!opened)
        return failed();
    for (const QString &c : codes)
        if (after.value(c) < 0)
            shortLines << ShortLine{c, after.value(c)};
    return shortLines;
}

BillResult auditBill(data::DataModule &dm, const QString &code)
{
    const QString number = nz(code.trimmed());
    data::Transaction tx(dm.db());
    StoredHeader stored;
    const BillResult open = openUnaudited(dm, tx, number, &stored, kAuditFailed, kAlreadyAudited);
    if (!open.ok)
        return open;
    QSqlQuery q(dm.db());
    // The F_CheckFlag = false condition means that of two concurrent audits only one changes the
    // row, and the other gets kAlreadyAudited.
    if (!run(q, QStringLiteral("update depotM set F_Auditer = ?, F_CheckFlag = ? where F_Code = ? and F_CheckFlag = ?"),
             {nz(dm.login.sOperName), true, number, false}))
        return failure(kAuditFailed, 3);
    if (q.numRowsAffected() == 0)
        return failure(kAlreadyAudited, 2);
    const BillKind *kind = billKind(stored.flag);
    // The launch follow-ups run in the same transaction, so a failure returns before the audit is
    // committed.
    if (kind && !runFollowUps(dm, *kind, stored))
        return failure(kFollowUpFailed, 3);
    if (!tx.commit())
        return failure(kAuditFailed, 3);
    return success(number, stored.id);
}

BillResult unauditBill(data::DataModule &dm, const QString &code)
{
    // Only a super user may unaudit. Without a transaction, this changes only the header's auditor
    // and flag, and it succeeds whenever the code exists, audited or not.
    if (!dm.login.isSuperUser())
        return failure(kUnauditRefused, 2);
    const QString number = nz(code.trimmed());
    QSqlQuery q(dm.db());
    if (!run(q, QStringLiteral("update depotM set F_Auditer = ?, F_CheckFlag = ? where F_Code = ?"),
             {nz(dm.login.sOperName), false, number}))
        return failure(kAuditFailed, 3);
    if (q.numRowsAffected() == 0)
        return failure(kBillGone, 3);
    return success(number, 0);
}

} // namespace velmora::bills
