/*
 * Keeps raw materials in t_goods: maps rows to MaterialRecord, builds the search and picker
 * queries, and saves, deletes and recategorises rows. saveMaterial takes the most steps. It checks
 * the code, opens a transaction through the shared detail helpers and writes the row with its
 * opening value. On an edit it then carries a changed code and the new descriptive values into
 * ProductDetail lines and the material lines of depotD before committing. The material list query
 * starts from an always-true condition, so each optional filter is appended with a leading and.
 */
#include "Materials.h"
#include "PickerScratch.h"
#include "data/Messages.h"
#include "data/Transaction.h"
#include <QSqlQuery>

namespace velmora::catalogue {

using detail::field;
using detail::nz;
using detail::refuse;

namespace {
const QString kCodeEmpty = QStringLiteral("当前材料编号不能为空！");
const QString kCodeTaken = QStringLiteral("材料编号重复，请重新输入！");
const QString kCodeField = QStringLiteral("edtCode");

// Material lines of the raw-material bills (receipt, issue, requisition,
// return); the product line of a requisition or return (F_flag 1) carries a
// product code, which may equal a material code.
const QString kMaterialBills =
    QStringLiteral("coalesce(F_flag, 0) <> 1 "
                   "and F_Code in (select m.F_Code from depotM m where m.F_Flag in (1, -1, -2, 2))");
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
    // A true F_Flag marks a stopped material; the list and pick-by-code queries hide such rows by
    // binding false.
    m.stopped = flag(r, "F_Flag");
    return m;
}

MaterialRecord loadMaterial(data::DataModule &dm, qint64 id, bool *found)
{
    return detail::loadRecord(dm, QStringLiteral("select * from t_goods where F_ID = ?"), id, found,
                              &materialFromRecord);
}

MaterialRecord loadMaterialByCode(data::DataModule &dm, const QString &code, bool *found)
{
    return detail::loadRecord(dm, QStringLiteral("select * from t_goods where F_code = ?"), nz(code), found,
                              &materialFromRecord);
}

QStringList unitNames(data::DataModule &dm)
{
    return dm.FillComboItems(QStringLiteral("select F_name from t_code where F_type = ? order by F_ID"),
                             {QStringLiteral("unit")});
}

QStringList materialFieldItems()
{
    return detail::goodsFieldItems(QStringLiteral("名    称"));
}

ListQuery materialListQuery(data::Engine engine, const MaterialSearch &search)
{
    using detail::Match;
    // (1=1) lets every optional condition below begin with and, whichever of them are added.
    ListQuery q{QStringLiteral("select * from t_goods where (1=1) "), {}};
    const QString t = search.text.trimmed();
    switch (search.field) {
    case MaterialField::PYcode: detail::appendText(q, engine, QStringLiteral("F_PYcode"), t, Match::Anywhere); break;
    // Codes match from their start, the other fields anywhere in the text; MaterialField::None
    // adds no text condition.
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
    // An empty code is refused before the database is touched, naming the code field.
    if (code.isEmpty())
        return refuse(kCodeEmpty, MsgInfo, kCodeField);

    QSqlQuery q(dm.db());
    bool ok = false;
    const detail::CodeClash clash{QStringLiteral("select F_ID from t_goods where F_code = ?"), {code}, editId,
                                  kCodeTaken, kCodeField};
    std::optional<data::Transaction> tx;
    // Later steps dereference tx, so beginCodeSave must leave it engaged whenever it returns no
    // refusal; the same clash description is handed on to checkRowWrite and savedId.
    if (auto refused = detail::beginCodeSave(q, dm.db(), tx, clash))
        return *refused;

    // The lines carry the code stored now, whatever the dialog loaded.
    QString oldCode;
    if (editing) {
        // Read inside the transaction; a row that has vanished leaves oldCode empty, which later
        // skips the code cascade.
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
    // The thirteen shared values follow the column order of both statements up to F_price; the
    // opening value and then tail come after them.
    const QVariantList values{code, name, field(rec.pyCode), spec, type, address, rec.hDepot, rec.dDepot,
                              rec.price1, rec.price2, rec.amount, unit, rec.price};
    const QVariantList tail{nz(rec.memo), rec.stopped};
    // On insert, F_totalprice is computed here: an amount of 10 at a price of 2.5 stores 25. On
    // edit, the shared update fragment and its binds decide it.
    if (editing)
        ok = detail::exec(q,
                          QStringLiteral("update t_goods set F_code = ?, F_name = ?, F_PYcode = ?, F_spec = ?, "
                                         "F_type = ?, F_address = ?, F_Hdepot = ?, F_Ddepot = ?, F_price1 = ?, "
                                         "F_price2 = ?, F_amount = ?, F_unit = ?, F_price = ?, F_totalprice = ")
                              + detail::kOpeningValueUpdate
                              + QStringLiteral(", F_Memo1 = ?, F_Flag = ? where F_ID = ?"),
                          values + detail::openingValueBinds(rec.amount, rec.price) + tail + QVariantList{editId});
    else
        ok = detail::exec(q,
                          QStringLiteral("insert into t_goods(F_code, F_name, F_PYcode, F_spec, F_type, F_address, "
                                         "F_Hdepot, F_Ddepot, F_price1, F_price2, F_amount, F_unit, F_price, "
                                         "F_totalprice, F_Memo1, F_Flag) "
                                         "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          values + QVariantList{openingValue(rec.amount, rec.price)} + tail);
    // A failed write goes through checkRowWrite with the engine and clash description to become a
    // refusal; savedId then supplies the key handed to commitSave and reports through ok.
    if (auto refused = detail::checkRowWrite(q, ok, dm.engine(), *tx, clash))
        return *refused;
    const qint64 id = detail::savedId(q, clash, &ok);

    // The code is moved first because the descriptive update below matches lines by the new code;
    // the other way round, lines still carrying oldCode would miss it. Only depotD lines of
    // raw-material bills are touched, so a product line with the same code keeps it.
    if (ok && editing && !oldCode.isEmpty() && code != oldCode) {
        ok = detail::exec(q, QStringLiteral("update ProductDetail set F_goodCode = ? where F_goodCode = ?"),
                          {code, oldCode})
            && detail::exec(q,
                            QStringLiteral("update depotD set F_GoodCode = ? where F_GoodCode = ? and ")
                                + kMaterialBills,
                            {code, oldCode});
    }
    // Runs on every edit, whether the code changed or not. ProductDetail lines also take the new
    // price and recompute their total from their own amount: a line of amount 4 at a new price of
    // 3 becomes 12. depotD lines keep their price.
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
    // Every step above only sets ok, so commitSave receives the combined outcome together with the
    // saved code and key.
    return detail::commitSave(*tx, ok, code, id);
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
    // Each id goes through the same statement with path as its new F_type.
    return detail::setCategory(dm, QStringLiteral("update t_goods set F_type = ? where F_ID = ?"), ids, path);
}

ListQuery materialCodePickQuery()
{
    // Binds false to F_Flag, so stopped materials are not offered for picking.
    return {QStringLiteral("select * from t_goods where F_Flag = ? order by F_code"), {false}};
}

QString materialCodePickCountText(int n)
{
    return QStringLiteral("当前原材料数量： %1 个").arg(n);
}

ListQuery materialPickerQuery(data::Engine engine, const PickerSession &session, const PickerFilter &filter)
{
    return detail::goodsPickerQuery(engine, QStringLiteral("select * from t_goods where (1=1) "), session, filter);
}

QString pickerCountText(int n)
{
    return QStringLiteral("当前货品数量： %1 个").arg(n);
}

} // namespace velmora::catalogue
