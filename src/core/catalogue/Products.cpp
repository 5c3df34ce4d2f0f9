/*
 * Maps Product and ProductDetail rows to records, builds the product search, bill-of-materials and
 * picker queries, and saves or deletes a product with its lines. saveProduct settles the code,
 * opens a transaction and checks for duplicates through beginCodeSave, then writes the product
 * row. It then writes the lines through writeLines and, when editing, copies the descriptive
 * values into other tables before commitSave. Each refusal returns before the commit. Proposed
 * line prices come from LastMaterialPrice with kind 1 and no bill to exclude.
 */
#include "Products.h"
#include "PickerScratch.h"
#include "PriceLookup.h"
#include "data/Messages.h"
#include "data/Transaction.h"
#include <QSqlQuery>

namespace velmora::catalogue {

using detail::field;
using detail::nz;
using detail::refuse;

namespace {
// kCodeEmpty and kCodeTaken go out with kCodeField; kDeleteFailed covers any delete failure.
const QString kCodeEmpty = QStringLiteral("当前产品编号不能为空！");
const QString kCodeTaken = QStringLiteral("产品编号重复，请重新输入！");
const QString kCodeField = QStringLiteral("edtCode");
const QString kDeleteFailed = QStringLiteral("操作失败，请检查连接...");
} // namespace

ProductRecord productFromRecord(const QSqlRecord &r)
{
    using namespace detail;
    ProductRecord p;
    p.id = key(r);
    p.pyCode = text(r, "F_PYcode");
    p.code = text(r, "F_code");
    p.name = text(r, "F_name");
    p.type = text(r, "F_type");
    p.spec = text(r, "F_spec");
    p.unit = text(r, "F_unit");
    p.price1 = number(r, "F_price1");
    p.price2 = number(r, "F_price2");
    p.deptUp = number(r, "F_deptUp");
    p.deptDown = number(r, "F_deptDown");
    p.amount = number(r, "F_amount");
    p.price = number(r, "F_price");
    p.totalPrice = number(r, "F_totalprice");
    p.memo = text(r, "F_Memo1");
    // A set F_flag marks a stopped product; the default list and the code picker keep only rows
    // where it is false.
    p.stopped = flag(r, "F_flag");
    return p;
}

ProductRecord loadProduct(data::DataModule &dm, qint64 id, bool *found)
{
    // loadRecord runs the keyed select and maps the row with productFromRecord, reporting through
    // found whether it existed.
    return detail::loadRecord(dm, QStringLiteral("select * from Product where F_ID = ?"), id, found,
                              &productFromRecord);
}

BomLine bomLineFromRecord(const QSqlRecord &r)
{
    using namespace detail;
    BomLine l;
    l.id = key(r);
    l.mainCode = text(r, "F_mainCode");
    l.goodCode = text(r, "F_goodCode");
    l.goodName = text(r, "F_goodName");
    l.type = text(r, "F_Type");
    l.spec = text(r, "F_Spec");
    l.unit = text(r, "F_Unit");
    l.address = text(r, "F_address");
    l.price = number(r, "F_Price");
    l.amount = number(r, "F_amount");
    l.totalPrice = number(r, "F_totalprice");
    l.memo = text(r, "F_Memo1");
    return l;
}

QStringList productFieldItems()
{
    // Only the name entry's label is given here; the other entries come from the shared goods
    // list.
    return detail::goodsFieldItems(QStringLiteral("品    名"));
}

ListQuery productListQuery(data::Engine engine, const ProductSearch &search)
{
    using detail::Match;
    // The (1=1) lets every appended condition start with "and".
    ListQuery q{QStringLiteral("select * from Product where (1=1) "), {}};
    const QString t = search.text.trimmed();
    switch (search.field) {
    // Code fields match from the start and name and spec anywhere: "A1" finds code "A105" but not
    // "BA1", while a name search for "A1" also finds "BA1".
    case ProductField::PYcode: detail::appendText(q, engine, QStringLiteral("F_PYcode"), t, Match::Prefix); break;
    case ProductField::Code: detail::appendText(q, engine, QStringLiteral("F_code"), t, Match::Prefix); break;
    case ProductField::Name: detail::appendText(q, engine, QStringLiteral("F_name"), t, Match::Anywhere); break;
    case ProductField::Spec: detail::appendText(q, engine, QStringLiteral("F_spec"), t, Match::Anywhere); break;
    case ProductField::None: break;
    }
    detail::appendCategory(q, engine, QStringLiteral("F_type"), search.categoryPath);
    // Unless stopped rows are wanted, only rows with F_flag false remain.
    if (!search.includeStopped) {
        q.sql += QStringLiteral("and F_flag = ? ");
        q.binds << false;
    }
    // Ordering by key lists products in the order they were stored.
    q.sql += QStringLiteral("order by F_ID");
    return q;
}

ListQuery bomLinesQuery(const QString &productCode)
{
    // A product without a code owns no lines: lines under a blank code belong
    // to no product in particular.
    return {QStringLiteral("select * from ProductDetail where F_mainCode = ? and F_mainCode <> '' "
                           "order by F_goodCode, F_ID"),
            {field(productCode)}};
}

QList<BomLine> loadBomLines(data::DataModule &dm, const QString &productCode)
{
    // A failed query returns an empty list, the same as a product with no lines.
    QList<BomLine> lines;
    QSqlQuery q(dm.db());
    const ListQuery lq = bomLinesQuery(productCode);
    if (detail::exec(q, lq.sql, lq.binds))
        while (q.next())
            lines << bomLineFromRecord(q.record());
    return lines;
}

BomLine bomLineFromMaterial(data::DataModule &dm, const MaterialRecord &material, const QString &ownerCode)
{
    BomLine l;
    l.mainCode = ownerCode;
    l.goodCode = material.code;
    l.goodName = material.name;
    l.type = material.type;
    l.spec = material.spec;
    l.unit = material.unit;
    l.address = material.address;
    // A picked material starts at one unit; at a proposed price of 2.5 the line total is 1 × 2.5 =
    // 2.5.
    l.amount = 1;
    l.price = LastMaterialPrice(dm, material.code, QString(), 1);
    l.totalPrice = l.amount * l.price;
    return l;
}

bool fillBomLineFromMaterial(data::DataModule &dm, BomLine &line, const QString &ownerCode, QString *message)
{
    bool found = false;
    // The line's typed code is looked up; on a miss the line stays untouched and the message names
    // that code.
    const MaterialRecord m = loadMaterialByCode(dm, line.goodCode, &found);
    if (!found) {
        if (message)
            *message = QStringLiteral("材料 \"%1\" 不存在，请检查输入？").arg(line.goodCode);
        return false;
    }
    line.goodName = m.name;
    line.type = m.type;
    line.spec = m.spec;
    line.address = m.address;
    line.unit = m.unit;
    // The amount the user entered is kept and the price refreshed: amount 3 at price 2 gives a
    // total of 6.
    line.price = LastMaterialPrice(dm, line.goodCode, QString(), 1);
    line.totalPrice = line.amount * line.price;
    line.mainCode = ownerCode;
    return true;
}

QString bomLineDeleteQuestion(const QString &materialName)
{
    return QStringLiteral("真的要删除当前原料名为 \"%1\"的原料吗？").arg(materialName);
}

namespace {
const QString kBomLineGone =
    QStringLiteral("保存失败：物料清单中有原料已被其他用户删除，请重新打开该产品后再修改！");

// Deletes the lines the user removed (and stored lines cleared of their
// material code); lines another workstation added meanwhile stay. A line to
// update that is gone fails the save. A refusal on failure.
std::optional<SaveResult> writeLines(QSqlQuery &q, const QString &code, const QList<BomLine> &lines,
                                     const QList<qint64> &removedLines)
{
    // Copied so that stored lines cleared of their code can join the removals.
    QList<qint64> removed = removedLines;
    for (const BomLine &l : lines)
        if (l.id > 0 && l.goodCode.trimmed().isEmpty())
            removed << l.id;
    // Each delete is tied to this product's code, so an id from another product's lines deletes
    // nothing; a line already gone is not an error.
    for (qint64 id : std::as_const(removed))
        if (!detail::exec(q, QStringLiteral("delete from ProductDetail where F_ID = ? and F_mainCode = ?"),
                          {id, code}))
            return refuse(kSaveFailed, MsgError);
    for (const BomLine &l : lines) {
        // Blank lines not stored yet are skipped; stored blank ones were deleted above.
        if (l.goodCode.trimmed().isEmpty())
            continue;
        // One value list serves both statements in the same column order; the update adds the key
        // at the end. The total is recomputed as amount × price, not taken from the line.
        const QVariantList values{code,        nz(l.goodCode), nz(l.goodName), nz(l.type), nz(l.spec),
                                  nz(l.unit),  nz(l.address),  l.price,        l.amount,   l.amount * l.price,
                                  nz(l.memo)};
        bool ok = false;
        if (l.id > 0)
            ok = detail::exec(q,
                              QStringLiteral("update ProductDetail set F_mainCode = ?, F_goodCode = ?, "
                                             "F_goodName = ?, F_Type = ?, F_Spec = ?, F_Unit = ?, F_address = ?, "
                                             "F_Price = ?, F_amount = ?, F_totalprice = ?, F_Memo1 = ? "
                                             "where F_ID = ?"),
                              values + QVariantList{l.id});
        else
            ok = detail::exec(q,
                              QStringLiteral("insert into ProductDetail(F_mainCode, F_goodCode, F_goodName, "
                                             "F_Type, F_Spec, F_Unit, F_address, F_Price, F_amount, "
                                             "F_totalprice, F_Memo1) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              values);
        if (!ok)
            return refuse(kSaveFailed, MsgError);
        // Only updates are checked: no affected row means the line was deleted elsewhere since the
        // dialog loaded it.
        if (l.id > 0 && q.numRowsAffected() < 1)
            return refuse(kBomLineGone, MsgError);
    }
    // No refusal means every line was written.
    return std::nullopt;
}
} // namespace

SaveResult saveProduct(data::DataModule &dm, const ProductRecord &rec, const QList<BomLine> &lines,
                       qint64 editId, const QList<qint64> &removedLines)
{
    // Any positive editId means editing; 0 or below stores a new row.
    const bool editing = editId > 0;
    QSqlQuery q(dm.db());
    bool ok = false;
    QString code = field(rec.code);
    // The code is read-only while editing, unless the product has none yet
    // (an import may leave it empty): then the dialog gives it one.
    QString stored;
    // The stored code is read first; failing to read it refuses the save.
    if (editing
        && !detail::readStoredCode(q, QStringLiteral("select F_code from Product where F_ID = ?"), editId, &stored))
        return refuse(kSaveFailed, MsgError);
    // A stored code wins over the dialog's: stored "P01" with typed "P02" saves under "P01". Only
    // a blank stored code lets the typed one through.
    if (!stored.isEmpty())
        code = stored;
    // A still-empty code is refused with the code field named.
    if (code.isEmpty())
        return refuse(kCodeEmpty, MsgInfo, kCodeField);

    // The duplicate query, the row being edited, the message and the field travel together to
    // beginCodeSave, checkRowWrite and savedId.
    const detail::CodeClash clash{QStringLiteral("select F_ID from Product where F_code = ?"), {code}, editId,
                                  kCodeTaken, kCodeField};
    std::optional<data::Transaction> tx;
    // beginCodeSave either refuses or leaves tx holding the open transaction that the later steps
    // use.
    if (auto refused = detail::beginCodeSave(q, dm.db(), tx, clash))
        return *refused;

    const QString name = field(rec.name);
    const QString type = field(rec.type);
    const QString spec = field(rec.spec);
    const QString unit = field(rec.unit);
    // head and tail are shared by both statements; F_totalprice sits between them.
    const QVariantList head{field(rec.pyCode), code, name, type, spec, rec.amount, unit, rec.price};
    const QVariantList tail{rec.price1, rec.price2, rec.deptUp, rec.deptDown, nz(rec.memo), rec.stopped};
    // An edit builds F_totalprice from kOpeningValueUpdate and its binds; an insert binds
    // openingValue directly, for example amount 10 at price 3 stores 30.
    if (editing)
        ok = detail::exec(q,
                          QStringLiteral("update Product set F_PYcode = ?, F_code = ?, F_name = ?, F_type = ?, "
                                         "F_spec = ?, F_amount = ?, F_unit = ?, F_price = ?, F_totalprice = ")
                              + detail::kOpeningValueUpdate
                              + QStringLiteral(", F_price1 = ?, F_price2 = ?, F_deptUp = ?, F_deptDown = ?, "
                                               "F_Memo1 = ?, F_flag = ? where F_ID = ?"),
                          head + detail::openingValueBinds(rec.amount, rec.price) + tail + QVariantList{editId});
    else
        ok = detail::exec(q,
                          QStringLiteral("insert into Product(F_PYcode, F_code, F_name, F_type, F_spec, F_amount, "
                                         "F_unit, F_price, F_totalprice, F_price1, F_price2, F_deptUp, "
                                         "F_deptDown, F_Memo1, F_flag) "
                                         "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          head + QVariantList{openingValue(rec.amount, rec.price)} + tail);
    // A failed write becomes a refusal here, with the engine and clash taken into account, inside
    // the open transaction.
    if (auto refused = detail::checkRowWrite(q, ok, dm.engine(), *tx, clash))
        return *refused;
    // The saved row's key comes back here and ok records whether it was obtained.
    const qint64 id = detail::savedId(q, clash, &ok);
    // Lines are keyed by the product code, so they are written only once the row is in place.
    if (ok)
        if (auto refused = writeLines(q, code, lines, removedLines))
            return *refused;
    // Only edits copy values out; these updates run on the same query and transaction.
    if (ok && editing) {
        // Launches, the product line of requisitions and returns, and product
        // receipts and issues; sales and plan lines keep their copies.
        ok = detail::exec(q,
                          QStringLiteral("update ProductTC set F_name = ?, F_type = ?, F_spec = ?, F_unit = ? "
                                         "where F_code = ?"),
                          {name, type, spec, unit, code})
            && detail::exec(
                q,
                QStringLiteral("update depotD set F_GoodName = ?, F_Type = ?, F_Spec = ?, F_Unit = ? "
                               "where F_GoodCode = ? and ("
                               "(F_flag = 1 and F_Code in (select m.F_Code from depotM m where m.F_Flag in (-2, 2))) "
                               "or F_Code in (select m.F_Code from depotM m where m.F_Flag in (3, -3)))"),
                {name, type, spec, unit, code});
    }
    // commitSave commits only when every step succeeded and returns the code and key.
    return detail::commitSave(*tx, ok, code, id);
}

QString productDeleteQuestion(const QString &code)
{
    return QStringLiteral("真的要删除当前产品编号为%1产品吗？").arg(code);
}

SaveResult deleteProduct(data::DataModule &dm, qint64 id)
{
    // The transaction is opened first; if it is not active, nothing is deleted.
    data::Transaction tx(dm.db());
    QSqlQuery q(dm.db());
    QString code;
    // Lines go by code, and only under a real one: blank codes are shared by
    // rows that have none yet.
    bool ok = tx.isActive()
        && detail::readStoredCode(q, QStringLiteral("select F_code from Product where F_ID = ?"), id, &code)
        && detail::exec(q, QStringLiteral("delete from Product where F_ID = ?"), {id});
    if (ok && !code.isEmpty())
        ok = detail::exec(q, QStringLiteral("delete from ProductDetail where F_mainCode = ?"), {code});
    // Any failed step or a failed commit gives the same refusal.
    if (!ok || !tx.commit())
        return refuse(kDeleteFailed, MsgError);
    SaveResult r;
    r.ok = true;
    // The result carries the code read before the delete, blank if the product had none.
    r.code = code;
    r.id = id;
    return r;
}

int changeProductTypes(data::DataModule &dm, const QList<qint64> &ids, const QString &path)
{
    // Each listed key gets path as its F_type.
    return detail::setCategory(dm, QStringLiteral("update Product set F_type = ? where F_ID = ?"), ids, path);
}

ListQuery productCodePickQuery()
{
    // The code picker offers in-use products in code order.
    return {QStringLiteral("select * from Product where F_flag = ? order by F_code"), {false}};
}

ListQuery productPickerQuery(data::Engine engine, const PickerSession &session, const PickerFilter &filter)
{
    // The shared goods picker builds on a Product base that starts with (1=1), with the session
    // and filter passed through.
    return detail::goodsPickerQuery(engine, QStringLiteral("select * from Product where (1=1) "), session, filter);
}

} // namespace velmora::catalogue
