#include "Materials.h"
#include "PickerScratch.h"
#include "data/Messages.h"
#include "data/Transaction.h"
#include <QSqlQuery>

namespace velmora::catalogue {

using detail::field;
using detail::nz;

namespace {
const QString kCodeEmpty = QStringLiteral("当前材料编号不能为空！");
const QString kCodeTaken = QStringLiteral("材料编号重复，请重新输入！");
const QString kCodeField = QStringLiteral("edtCode");

// Kinds of the raw-material bills (receipt, issue, requisition, return).
const QString kMaterialBills =
    QStringLiteral("F_Code in (select m.F_Code from depotM m where m.F_Flag in (1, -1, -2, 2))");

SaveResult refuse(const QString &text, int kind, const QString &focus = {})
{
    SaveResult r;
    r.message = text;
    r.kind = kind;
    r.focus = focus;
    return r;
}
} // namespace

MaterialRecord materialFromRecord(const QSqlRecord &r)
{
    using namespace detail;
    MaterialRecord m;
    m.id = key(r);
    m.code = text(r, "F_code");
    m.name = text(r, "F_name");
    m.pyCode = text(r, "F_PYcode");
    m.type = text(r, "F_type");
    m.spec = text(r, "F_spec");
    m.address = text(r, "F_address");
    m.hDepot = number(r, "F_Hdepot");
    m.dDepot = number(r, "F_Ddepot");
    m.price1 = number(r, "F_price1");
    m.price2 = number(r, "F_price2");
    m.amount = number(r, "F_amount");
    m.unit = text(r, "F_unit");
    m.price = number(r, "F_price");
    m.totalPrice = number(r, "F_totalprice");
    m.memo = text(r, "F_Memo1");
    m.stopped = flag(r, "F_Flag");
    return m;
}

namespace {
MaterialRecord loadOne(data::DataModule &dm, const QString &where, const QVariant &value, bool *found)
{
    QSqlQuery q(dm.db());
    const bool ok = detail::exec(q, QStringLiteral("select * from t_goods where ") + where, {value}) && q.next();
    if (found)
        *found = ok;
    return ok ? materialFromRecord(q.record()) : MaterialRecord{};
}
} // namespace

MaterialRecord loadMaterial(data::DataModule &dm, qint64 id, bool *found)
{
    return loadOne(dm, QStringLiteral("F_ID = ?"), id, found);
}

MaterialRecord loadMaterialByCode(data::DataModule &dm, const QString &code, bool *found)
{
    return loadOne(dm, QStringLiteral("F_code = ?"), nz(code), found);
}

QStringList unitNames(data::DataModule &dm)
{
    return dm.FillComboItems(QStringLiteral("select F_name from t_code where F_type = ? order by F_ID"),
                             {QStringLiteral("unit")});
}

QStringList materialFieldItems()
{
    return {QStringLiteral("拼音编码"), QStringLiteral("编    码"), QStringLiteral("名    称"),
            QStringLiteral("规    格")};
}

ListQuery materialListQuery(data::Engine engine, const MaterialSearch &search)
{
    using detail::Match;
    ListQuery q{QStringLiteral("select * from t_goods where (1=1) "), {}};
    const QString t = search.text.trimmed();
    switch (search.field) {
    case MaterialField::PYcode: detail::appendText(q, engine, QStringLiteral("F_PYcode"), t, Match::Anywhere); break;
    case MaterialField::Code: detail::appendText(q, engine, QStringLiteral("F_code"), t, Match::Prefix); break;
    case MaterialField::Name: detail::appendText(q, engine, QStringLiteral("F_name"), t, Match::Anywhere); break;
    case MaterialField::Spec: detail::appendText(q, engine, QStringLiteral("F_spec"), t, Match::Anywhere); break;
    case MaterialField::None: break;
    }
    detail::appendCategory(q, engine, QStringLiteral("F_type"), search.categoryPath);
    if (!search.includeStopped) {
        q.sql += QStringLiteral("and F_Flag = ? ");
        q.binds << false;
    }
    q.sql += QStringLiteral("order by F_code");
    return q;
}

QString materialCountText(int n)
{
    return QStringLiteral("记录数：%1").arg(n);
}

SaveResult saveMaterial(data::DataModule &dm, const MaterialRecord &rec, qint64 editId)
{
    const bool editing = editId > 0;
    const QString code = field(rec.code);
    if (code.isEmpty())
        return refuse(kCodeEmpty, MsgInfo, kCodeField);

    QSqlQuery q(dm.db());
    bool ok = false;
    const QString clashSql = QStringLiteral("select F_ID from t_goods where F_code = ?");
    auto taken = [&](qint64 id) { return id > 0 && !(editing && id == editId); };
    qint64 clash = detail::firstId(q, clashSql, {code}, &ok);
    if (!ok)
        return refuse(kSaveFailed, MsgError);
    if (taken(clash))
        return refuse(kCodeTaken, MsgInfo, kCodeField);

    data::Transaction tx(dm.db());
    if (!tx.isActive())
        return refuse(kSaveFailed, MsgError);
    // Another workstation may have stored the code since the check above.
    clash = detail::firstId(q, clashSql, {code}, &ok);
    if (!ok)
        return refuse(kSaveFailed, MsgError);
    if (taken(clash))
        return refuse(kCodeTaken, MsgInfo, kCodeField);

    // The lines carry the code stored now, whatever the dialog loaded.
    QString oldCode;
    if (editing) {
        ok = detail::exec(q, QStringLiteral("select F_code from t_goods where F_ID = ?"), {editId});
        if (!ok)
            return refuse(kSaveFailed, MsgError);
        oldCode = q.next() ? q.value(0).toString() : QString();
    }

    const QString name = field(rec.name);
    const QString type = field(rec.type);
    const QString spec = field(rec.spec);
    const QString address = field(rec.address);
    const QString unit = field(rec.unit);
    const QVariantList values{code, name, field(rec.pyCode), spec, type, address, rec.hDepot, rec.dDepot,
                              rec.price1, rec.price2, rec.amount, unit, rec.price,
                              openingValue(rec.amount, rec.price), nz(rec.memo), rec.stopped};
    if (editing)
        ok = detail::exec(q,
                          QStringLiteral("update t_goods set F_code = ?, F_name = ?, F_PYcode = ?, F_spec = ?, "
                                         "F_type = ?, F_address = ?, F_Hdepot = ?, F_Ddepot = ?, F_price1 = ?, "
                                         "F_price2 = ?, F_amount = ?, F_unit = ?, F_price = ?, F_totalprice = ?, "
                                         "F_Memo1 = ?, F_Flag = ? where F_ID = ?"),
                          values + QVariantList{editId});
    else
        ok = detail::exec(q,
                          QStringLiteral("insert into t_goods(F_code, F_name, F_PYcode, F_spec, F_type, F_address, "
                                         "F_Hdepot, F_Ddepot, F_price1, F_price2, F_amount, F_unit, F_price, "
                                         "F_totalprice, F_Memo1, F_Flag) "
                                         "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          values);
    // The row may have gone on another workstation: saving nothing is a failure.
    if (ok && editing && q.numRowsAffected() < 1) {
        tx.rollback();
        return refuse(kSaveFailed, MsgError);
    }
    if (!ok) {
        const bool duplicate = detail::isUniqueViolation(dm.engine(), q.lastError());
        tx.rollback();
        return duplicate ? refuse(kCodeTaken, MsgInfo, kCodeField) : refuse(kSaveFailed, MsgError);
    }
    qint64 id = editId;
    if (!editing)
        id = detail::firstId(q, clashSql, {code}, &ok);

    if (ok && editing && !oldCode.isEmpty() && code != oldCode) {
        ok = detail::exec(q, QStringLiteral("update ProductDetail set F_goodCode = ? where F_goodCode = ?"),
                          {code, oldCode})
            && detail::exec(q,
                            QStringLiteral("update depotD set F_GoodCode = ? where F_GoodCode = ? and ")
                                + kMaterialBills,
                            {code, oldCode});
    }
    if (ok && editing) {
        // The line total follows the refreshed price, as it does on screen.
        ok = detail::exec(q,
                          QStringLiteral("update ProductDetail set F_goodName = ?, F_Type = ?, F_Spec = ?, "
                                         "F_address = ?, F_Unit = ?, F_Price = ?, F_totalprice = F_amount * ? "
                                         "where F_goodCode = ?"),
                          {name, type, spec, address, unit, rec.price, rec.price, code})
            && detail::exec(q,
                            QStringLiteral("update depotD set F_GoodName = ?, F_Type = ?, F_Spec = ?, "
                                           "F_Address = ?, F_Unit = ? where F_GoodCode = ? and ")
                                + kMaterialBills,
                            {name, type, spec, address, unit, code});
    }
    if (!ok || !tx.commit())
        return refuse(kSaveFailed, MsgError);
    SaveResult r;
    r.ok = true;
    r.code = code;
    r.id = id;
    return r;
}

QString materialDeleteQuestion(const QString &name)
{
    return QStringLiteral("真的要删除商品%1吗？").arg(name);
}

bool deleteMaterial(data::DataModule &dm, qint64 id)
{
    return dm.DeleteById(QStringLiteral("t_Goods"), id);
}

int changeMaterialTypes(data::DataModule &dm, const QList<qint64> &ids, const QString &path)
{
    int changed = 0;
    QSqlQuery q(dm.db());
    for (qint64 id : ids) {
        if (detail::exec(q, QStringLiteral("update t_goods set F_type = ? where F_ID = ?"), {nz(path), id})
            && q.numRowsAffected() > 0)
            ++changed;
    }
    return changed;
}

ListQuery materialCodePickQuery()
{
    return {QStringLiteral("select * from t_goods where F_Flag = ? order by F_code"), {false}};
}

QString materialCodePickCountText(int n)
{
    return QStringLiteral("当前原材料数量： %1 个").arg(n);
}

ListQuery materialPickerQuery(data::Engine engine, const PickerSession &session, const PickerFilter &filter)
{
    using detail::Match;
    ListQuery q{QStringLiteral("select * from t_goods where (1=1) "), {}};
    session.appendNotTaken(q);
    if (!filter.code.trimmed().isEmpty())
        detail::appendText(q, engine, QStringLiteral("F_code"), filter.code.trimmed(), Match::Prefix);
    if (!filter.name.trimmed().isEmpty())
        detail::appendText(q, engine, QStringLiteral("F_name"), filter.name.trimmed(), Match::Anywhere);
    if (!filter.spec.trimmed().isEmpty())
        detail::appendText(q, engine, QStringLiteral("F_spec"), filter.spec.trimmed(), Match::Prefix);
    detail::appendCategory(q, engine, QStringLiteral("F_type"), filter.categoryPath);
    q.sql += QStringLiteral("order by F_code");
    return q;
}

QString pickerCountText(int n)
{
    return QStringLiteral("当前货品数量： %1 个").arg(n);
}

} // namespace velmora::catalogue
