/*
 * Shared helpers for the catalogue lists and editors. They build search statements by appending
 * "and" conditions with their values, and read typed values out of records. They also supply the
 * steps of a code-checked save. The caller runs beginCodeSave (check, open the transaction, check
 * again), writes the row itself, then calls checkRowWrite, savedId and commitSave, passing on any
 * refusal a step returns.
 */
#include "CatalogueCommon.h"
#include "Materials.h"
#include "PickerScratch.h"
#include "data/Dialect.h"
#include "data/Filters.h"
#include "data/Messages.h"
#include <QSqlRecord>

namespace velmora::catalogue::detail {

namespace {
// Each condition is added as "and <sql> ", so the select it extends must already end where an
// "and" can follow.
void append(ListQuery &q, const data::SqlCondition &c)
{
    if (!c.isEmpty()) {
        q.sql += QStringLiteral("and ") + c.sql + u' ';
        q.binds << c.binds;
    }
}
} // namespace

void appendText(ListQuery &q, data::Engine engine, const QString &column, const QString &text, Match match)
{
    append(q, match == Match::Prefix ? data::startsWithCondition(engine, column, text)
                                     : data::containsCondition(engine, column, text));
}

void appendCategory(ListQuery &q, data::Engine engine, const QString &column, const QString &path)
{
    append(q, data::categoryCondition(engine, column, path));
}

bool exec(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    return data::DataModule::run(q, sql, binds);
}

qint64 firstId(QSqlQuery &q, const QString &sql, const QVariantList &binds, bool *ok)
{
    *ok = exec(q, sql, binds);
    if (!*ok || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

int setCategory(data::DataModule &dm, const QString &updateSql, const QList<qint64> &ids, const QString &path)
{
    int changed = 0;
    QSqlQuery q(dm.db());
    for (qint64 id : ids) {
        // The path is bound before the id, so updateSql must take them in that order. Only updates
        // that touched a row are counted, so rows deleted meanwhile lower the count given to
        // categoryChangeShortfall.
        if (exec(q, updateSql, {nz(path), id}) && q.numRowsAffected() > 0)
            ++changed;
    }
    return changed;
}

QStringList goodsFieldItems(const QString &nameCaption)
{
    return {QStringLiteral("拼音编码"), QStringLiteral("编    码"), nameCaption, QStringLiteral("规    格")};
}

ListQuery goodsPickerQuery(data::Engine engine, const QString &select, const PickerSession &session,
                           const PickerFilter &filter)
{
    ListQuery q{select, {}};
    // Conditions come before "order by", which must stay last for the statement to remain valid.
    session.appendNotTaken(q);
    if (!filter.code.trimmed().isEmpty())
        appendText(q, engine, QStringLiteral("F_code"), filter.code.trimmed(), Match::Prefix);
    if (!filter.name.trimmed().isEmpty())
        appendText(q, engine, QStringLiteral("F_name"), filter.name.trimmed(), Match::Anywhere);
    if (!filter.spec.trimmed().isEmpty())
        appendText(q, engine, QStringLiteral("F_spec"), filter.spec.trimmed(), Match::Prefix);
    appendCategory(q, engine, QStringLiteral("F_type"), filter.categoryPath);
    q.sql += QStringLiteral("order by F_code");
    return q;
}

QVariantList openingValueBinds(double amount, double price)
{
    // Fills the three marks of kOpeningValueUpdate: amount 2 and price 1.5 give 2, 1.5 and 3.
    return {amount, price, amount * price};
}

SaveResult refuse(const QString &text, int kind, const QString &focus)
{
    SaveResult r;
    r.message = text;
    r.kind = kind;
    r.focus = focus;
    return r;
}

bool readStoredCode(QSqlQuery &q, const QString &sql, qint64 editId, QString *code)
{
    // No row leaves code as it was and still returns true; only a failed statement gives false.
    if (!exec(q, sql, {editId}))
        return false;
    if (q.next())
        *code = field(q.value(0).toString());
    return true;
}

namespace {
std::optional<SaveResult> refuseTakenCode(QSqlQuery &q, const CodeClash &clash)
{
    bool ok = false;
    const qint64 id = firstId(q, clash.sql, clash.binds, &ok);
    if (!ok)
        return refuse(kSaveFailed, MsgError);
    // A clash needs a found id other than the edited row's; a new row (editId 0) clashes with any
    // stored id.
    if (id > 0 && !(clash.editId > 0 && id == clash.editId))
        return refuse(clash.takenMessage, MsgInfo, clash.focus);
    return std::nullopt;
}
} // namespace

std::optional<SaveResult> beginCodeSave(QSqlQuery &q, QSqlDatabase db, std::optional<data::Transaction> &tx,
                                        const CodeClash &clash)
{
    // The first check refuses early without a transaction; the one inside it catches a code stored
    // since.
    if (auto refused = refuseTakenCode(q, clash))
        return refused;
    tx.emplace(db);
    if (!tx->isActive())
        return refuse(kSaveFailed, MsgError);
    return refuseTakenCode(q, clash);
}

std::optional<SaveResult> checkRowWrite(QSqlQuery &q, bool ok, data::Engine engine, data::Transaction &tx,
                                        const CodeClash &clash)
{
    // An edit whose update touched no row means the row is gone, and is reported as a failed save.
    if (ok && clash.editId > 0 && q.numRowsAffected() < 1) {
        tx.rollback();
        return refuse(kSaveFailed, MsgError);
    }
    if (!ok) {
        // The error is classified before the rollback: a unique-index refusal becomes the
        // taken-code message, anything else a failed save.
        const bool duplicate = data::isUniqueViolation(engine, q.lastError());
        tx.rollback();
        return duplicate ? refuse(clash.takenMessage, MsgInfo, clash.focus) : refuse(kSaveFailed, MsgError);
    }
    return std::nullopt;
}

qint64 savedId(QSqlQuery &q, const CodeClash &clash, bool *ok)
{
    *ok = true;
    // A new row has no key yet, so it is found again by its code through the clash query.
    return clash.editId > 0 ? clash.editId : firstId(q, clash.sql, clash.binds, ok);
}

SaveResult commitSave(data::Transaction &tx, bool ok, const QString &code, qint64 id)
{
    // A failed earlier step and a failed commit both give the same failed-save message.
    if (!ok || !tx.commit())
        return refuse(kSaveFailed, MsgError);
    SaveResult r;
    r.ok = true;
    r.code = code;
    r.id = id;
    return r;
}

QString text(const QSqlRecord &r, const char *field)
{
    // A missing column or a NULL reads as an empty string here, 0 in number and false in flag, so
    // a select may omit fields.
    const int i = r.indexOf(QLatin1String(field));
    return i < 0 || r.isNull(i) ? QString() : r.value(i).toString();
}

double number(const QSqlRecord &r, const char *field)
{
    const int i = r.indexOf(QLatin1String(field));
    return i < 0 || r.isNull(i) ? 0.0 : r.value(i).toDouble();
}

bool flag(const QSqlRecord &r, const char *field)
{
    const int i = r.indexOf(QLatin1String(field));
    return i >= 0 && !r.isNull(i) && r.value(i).toBool();
}

qint64 key(const QSqlRecord &r)
{
    const int i = r.indexOf(QLatin1String("F_ID"));
    return i < 0 ? 0 : r.value(i).toLongLong();
}

} // namespace velmora::catalogue::detail

namespace velmora::catalogue {

QString categoryChangeShortfall(int chosen, int changed)
{
    // For example, 5 chosen and 3 changed reports 2 rows not changed.
    if (changed >= chosen)
        return {};
    return QStringLiteral("有 %1 条资料的类型未能更改，可能已被其他用户删除，请刷新后重试！").arg(chosen - changed);
}

} // namespace velmora::catalogue
