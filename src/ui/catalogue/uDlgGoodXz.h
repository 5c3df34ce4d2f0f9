#pragma once
#include "CataloguePicker.h"
#include "catalogue/Materials.h"
#include <QList>
#include <functional>

namespace velmora::ui {

// The line lists that take raw materials from the picker; the owner's number
// is the bill number, or the product code for a bill of materials.
enum class PickTarget { RawReceipt, RawIssue, Requisition, RequisitionReturn, BillOfMaterials };

// One taken material, as a line of the target gets it.
struct MaterialPickLine
{
    QString ownerNumber; // f_code of a bill line, F_mainCode of a BOM line
    QString goodCode;
    QString goodName;
    QString type;
    QString spec;
    QString address;
    QString unit;
    double amount = 1;
    double price = 0;
};
using MaterialLineSink = std::function<void(const MaterialPickLine &)>;

// "原材料选择".
class TDlgGoodXz : public CataloguePicker
{
    Q_OBJECT
public:
    TDlgGoodXz(QWidget *parent, Mode mode);

    // Multi pick: where taken materials go.
    void setTarget(PickTarget target, const QString &ownerNumber, MaterialLineSink sink);
    QList<MaterialPickLine> taken() const { return m_out.taken; }

protected:
    void takeRow(data::DataModule &dm, int row) override;

private:
    PickTargetOf<PickTarget, MaterialPickLine> m_out{PickTarget::BillOfMaterials};
};

// A material code for a query field: the chosen row's code, or initialCode
// when closed (or the list is empty).
QString PickMaterialCode(QWidget *parent, const QString &initialCode);
// Takes materials into a line list: each taken material is handed to sink at
// once (when given) and returned in order. The picker stays open on a
// double-click and closes on "确定" or "关闭".
QList<MaterialPickLine> PickMaterialsInto(QWidget *parent, PickTarget target, const QString &ownerNumber,
                                          const MaterialLineSink &sink = {});

} // namespace velmora::ui
