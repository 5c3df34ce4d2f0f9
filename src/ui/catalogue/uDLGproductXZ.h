#pragma once
#include "CataloguePicker.h"
#include "catalogue/Products.h"
#include <QList>
#include <functional>

namespace velmora::ui {

// Where taken products go. The bill targets add a line per product; the two
// requisition header targets take one product for the bill's header and
// close the picker.
enum class ProductPickTarget {
    ProductReceipt,
    ProductIssue,
    SalesReturn,
    SalesIssue,
    PlanBill,
    RequisitionHeader,
    RequisitionReturnHeader,
};

// One taken product: a line of the target, or the header's product fields.
struct ProductPickLine
{
    QString ownerNumber; // the bill's number
    QString goodCode;
    QString goodName;
    QString type;
    QString spec;
    QString unit;
    double amount = 1;
    double price = 0;
};
using ProductLineSink = std::function<void(const ProductPickLine &)>;

// "产成品选择".
class TDLGproductXZ : public CataloguePicker
{
    Q_OBJECT
public:
    TDLGproductXZ(QWidget *parent, Mode mode);

    void setTarget(ProductPickTarget target, const QString &ownerNumber, ProductLineSink sink);
    QList<ProductPickLine> taken() const { return m_out.taken; }

protected:
    void takeRow(data::DataModule &dm, int row) override;
    bool closesOnTake() const override;

private:
    PickTargetOf<ProductPickTarget, ProductPickLine> m_out;
};

// A product code for a query field: the chosen row's code, or initialCode.
QString PickProductCode(QWidget *parent, const QString &initialCode);
// Takes products for a bill: lines handed to sink as taken and returned in
// order. For the header targets at most one product, and the picker closes.
QList<ProductPickLine> PickProductsInto(QWidget *parent, ProductPickTarget target, const QString &ownerNumber,
                                        const ProductLineSink &sink = {});

} // namespace velmora::ui
