/*
 * Builds bill lines from the item catalogues: t_goods for materials, Product for products.
 * readCopy fetches one item's descriptive columns through takeCopy; lineForCode and
 * productLineForCode then add a price from the last-price lookups. takeCatalogueCopies overwrites
 * the descriptive fields of a whole batch with one query. linesFromBom scales a product's
 * bill-of-materials rows by a quantity and then runs them through takeCatalogueCopies, so the
 * catalogue's current description replaces the BOM's own copy. Every select here puts code, name,
 * category, spec, unit and origin in columns 0 to 5, which is the layout takeCopy reads.
 */
#include "LineCopies.h"
#include "BillsDetail.h"
#include "StockLookup.h"
#include <QHash>

namespace velmora::bills {

using detail::nz;
using detail::run;

namespace {

QString catalogueOf(bool materials) { return materials ? QStringLiteral("t_goods") : QStringLiteral("Product"); }

// The catalogue columns a line copies, code first; products have no origin.
QString copyColumns(bool materials)
{
    // Products get an empty literal as the sixth column, so takeCopy still finds six columns and a
    // product line's address comes back empty.
    return QStringLiteral("F_code, F_name, F_type, F_spec, F_unit, %1")
        .arg(materials ? QStringLiteral("F_address") : QStringLiteral("''"));
}

// Reads by position only, so it depends on the column order of copyColumns or of the BOM select in
// linesFromBom.
void takeCopy(BillLine &l, const QSqlQuery &q)
{
    l.goodCode = q.value(0).toString();
    l.goodName = q.value(1).toString();
    l.type = q.value(2).toString();
    l.spec = q.value(3).toString();
    l.unit = q.value(4).toString();
    l.address = q.value(5).toString();
}

// The catalogue's copy of the item with code into l; false when the code is
// in no catalogue or on a failure (ok false).
bool readCopy(data::DataModule &dm, bool materials, const QString &code, BillLine &l, bool *ok)
{
    // ok starts true so that a false return with ok still true means "not in the catalogue", while
    // ok false means the query itself failed.
    if (ok)
        *ok = true;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!run(q, QStringLiteral("select %1 from %2 where F_code = ?").arg(copyColumns(materials), catalogueOf(materials)),
             {nz(code.trimmed())})) {
        if (ok)
            *ok = false;
        return false;
    }
    // When several rows match, only the first is used.
    if (!q.next())
        return false;
    takeCopy(l, q);
    return true;
}

} // namespace

// Codes are collected once each, blanks skipped: lines coded A, A, B and "" bind two placeholders
// "?,?". With no codes left, it returns true without querying.
bool takeCatalogueCopies(data::DataModule &dm, bool materials, QList<BillLine> &lines)
{
    QStringList codes;
    for (const BillLine &l : lines)
        if (!l.goodCode.isEmpty() && !codes.contains(l.goodCode))
            codes << l.goodCode;
    if (codes.isEmpty())
        return true;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    QVariantList binds;
    for (const QString &c : codes)
        binds << c;
    if (!run(q,
             QStringLiteral("select %1 from %2 where F_code in (%3) and F_code <> ''")
                 .arg(copyColumns(materials), catalogueOf(materials),
                      QStringList(codes.size(), QStringLiteral("?")).join(u',')),
             binds))
        return false;
    QHash<QString, BillLine> copies;
    while (q.next()) {
        BillLine copy;
        takeCopy(copy, q);
        copies.insert(copy.goodCode, copy);
    }
    // Lines whose code no catalogue row matched keep their own fields; code, amount and price are
    // never touched here.
    for (BillLine &l : lines) {
        const auto it = copies.constFind(l.goodCode);
        if (it == copies.constEnd())
            continue;
        l.goodName = it->goodName;
        l.type = it->type;
        l.spec = it->spec;
        l.unit = it->unit;
        l.address = it->address;
    }
    return true;
}

std::optional<BillLine> lineForCode(data::DataModule &dm, int flag, const QString &goodCode, const QString &billCode,
                                    bool *ok)
{
    if (ok)
        *ok = true;
    // An unknown kind yields nullopt while ok stays true, the same as an unknown code.
    const BillKind *kind = billKind(flag);
    if (!kind)
        return std::nullopt;
    const bool materials = kind->holdsMaterials();
    BillLine l;
    if (!readCopy(dm, materials, goodCode, l, ok))
        return std::nullopt;
    l.code = billCode.trimmed();
    bool priced = true;
    // The price lookup is told the bill number and the kind's priceKind; a lookup failure does not
    // drop the line.
    l.price = materials ? LastMaterialPrice(dm, l.goodCode, l.code, kind->priceKind, &priced)
                        : LastProductPrice(dm, l.goodCode, l.code, kind->priceKind, &priced);
    // Amount stays 0 unless the kind asks for 1, so the total is 0 then; with 1 and price 12.5 the
    // total is 12.5.
    if (kind->lookupSetsQuantityOne)
        l.amount = 1;
    l.totalPrice = l.amount * l.price;
    // ok now reports only the price lookup, since readCopy already succeeded.
    if (ok)
        *ok = priced;
    return l;
}

std::optional<BillLine> productLineForCode(data::DataModule &dm, const QString &productCode, bool *ok)
{
    BillLine l;
    if (!readCopy(dm, false, productCode, l, ok))
        return std::nullopt;
    // flag 1 marks this as the product line of a requisition or return; no amount is set, so
    // amount and total stay 0.
    l.flag = 1;
    bool priced = true;
    l.price = LastProductPrice(dm, l.goodCode, QString(), kProductReceipt, &priced);
    if (ok)
        *ok = priced;
    return l;
}

// Each BOM amount is per one product: 2.5 per unit with quantity 4 gives amount 10, and the total
// is 10 times the BOM price.
QList<BillLine> linesFromBom(data::DataModule &dm, const QString &productCode, double quantity, bool *ok)
{
    QList<BillLine> lines;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    bool opened = run(
        q,
        QStringLiteral("select b.F_goodCode, b.F_goodName, b.F_type, b.F_spec, b.F_unit, b.F_address, b.F_amount, "
                       "b.F_price from ProductDetail b where b.F_mainCode = ? order by b.F_ID"),
        {nz(productCode.trimmed())});
    // A failed select leaves the list empty and ok false.
    while (opened && q.next()) {
        BillLine l;
        takeCopy(l, q);
        l.amount = q.value(6).toDouble() * quantity;
        l.price = q.value(7).toDouble();
        l.totalPrice = l.amount * l.price;
        lines << l;
    }
    // The bill of materials keeps a copy of its own, which a bulk category
    // change leaves behind.
    opened = opened && takeCatalogueCopies(dm, true, lines);
    // If the catalogue refresh fails, the lines are still returned with the BOM's own
    // descriptions, but ok is false.
    if (ok)
        *ok = opened;
    return lines;
}

} // namespace velmora::bills
