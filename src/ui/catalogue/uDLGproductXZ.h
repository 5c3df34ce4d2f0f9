#pragma once
#include "catalogue/Products.h"
#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace velmora::catalogue {
class PickerSession;
}

namespace velmora::ui {

class DataGrid;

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
class TDLGproductXZ : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { PickCode, PickInto };

    TDLGproductXZ(QWidget *parent, Mode mode);
    ~TDLGproductXZ() override;

    void search();
    int rowCount() const;
    QString codeAt(int row) const;
    void setCurrentRow(int row);
    QString currentCode() const;

    void setTarget(ProductPickTarget target, const QString &ownerNumber, ProductLineSink sink);
    bool takeCurrent();
    QList<ProductPickLine> taken() const { return m_taken; }

    DataGrid *grid() const { return m_grid; }

protected:
    void done(int result) override;

private:
    void buildUi();
    void fillCategories();
    void rowActivated();
    QString selectedPath() const;
    bool isHeaderTarget() const;

    Mode m_mode;
    std::unique_ptr<catalogue::PickerSession> m_session;
    ProductPickTarget m_target = ProductPickTarget::ProductReceipt;
    QString m_ownerNumber;
    ProductLineSink m_sink;
    QList<ProductPickLine> m_taken;

    QTreeWidget *m_tree = nullptr;
    QLineEdit *edtCode = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtSpec = nullptr;
    QPushButton *btnQuery = nullptr;
    DataGrid *m_grid = nullptr;
    QLabel *lblCount = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnClose = nullptr;
};

// A product code for a query field: the chosen row's code, or initialCode.
QString PickProductCode(QWidget *parent, const QString &initialCode);
// Takes products for a bill: lines handed to sink as taken and returned in
// order. For the header targets at most one product, and the picker closes.
QList<ProductPickLine> PickProductsInto(QWidget *parent, ProductPickTarget target, const QString &ownerNumber,
                                        const ProductLineSink &sink = {});

} // namespace velmora::ui
