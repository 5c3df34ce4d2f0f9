/*
 * Supplies the report data for the bill editor. A header data set is built from the day's bills
 * and a detail data set from the grid, and both are passed to the preview or designer of the
 * chosen report variant. The header field list and each row's values are built in parallel, so
 * they must stay aligned column for column.
 */
#include "BillEditorWindow.h"
#include "data/DataModule.h"
#include "data/RowSetModel.h"
#include "data/report/ReportActions.h"

namespace velmora::ui {

using bills::BillHeader;
using bills::BillLine;

report::ReportDataSet BillEditorWindow::headerDataSet() const
{
    // The order here must match the values at each header row below, index for index.
    QStringList fields{QStringLiteral("F_ID"),       QStringLiteral("F_Code"),     QStringLiteral("F_Flag"),
                       QStringLiteral("F_MakeDate"), QStringLiteral("F_date"),     QStringLiteral("F_EmpName"),
                       QStringLiteral("F_client"),   QStringLiteral("F_depot"),    QStringLiteral("F_CLtype"),
                       QStringLiteral("F_OLDcode"),  QStringLiteral("F_SCcode"),   QStringLiteral("F_Mem"),
                       QStringLiteral("F_amount"),   QStringLiteral("F_TotalPrice"), QStringLiteral("F_Maker"),
                       QStringLiteral("F_Auditer"),  QStringLiteral("F_CheckFlag")};
    // F_Memo1 is added only when the flag is 0, and each row then adds mem a second time under
    // that field, keeping both lists aligned.
    if (m_desc.flag == 0)
        fields << QStringLiteral("F_Memo1");
    // The eight product fields are added only on product-line windows, matching the eight values
    // added per row below.
    if (m_desc.productLine)
        fields << QStringLiteral("F_goodcode") << QStringLiteral("F_goodname") << QStringLiteral("F_type")
               << QStringLiteral("F_spec") << QStringLiteral("F_unit") << QStringLiteral("F_price")
               << QStringLiteral("d_amount") << QStringLiteral("d_totalprice");
    QList<QVariantList> rows;
    for (const BillHeader &h : m_day) {
        QVariantList r{h.id,        h.code,   h.flag,   h.makeDate,   h.date,     h.empName, h.client,  h.depot,
                       h.clType,    h.oldCode, h.scCode, h.mem,       h.amount,   h.totalPrice, h.maker, h.auditer,
                       h.checked};
        if (m_desc.flag == 0)
            r << h.mem;
        if (m_desc.productLine) {
            const BillLine &p = h.productLine;
            r << p.goodCode << p.goodName << p.type << p.spec << p.unit << p.price << p.amount << p.totalPrice;
        }
        rows << r;
    }
    report::ReportDataSet set(fields, rows);
    // Fields are marked numeric only when present, e.g. F_price and d_amount exist only with a
    // product line.
    for (const char *n : {"F_amount", "F_TotalPrice", "F_price", "d_amount", "d_totalprice", "F_ID", "F_Flag"})
        if (set.fieldIndex(QLatin1String(n)) >= 0)
            set.setNumericField(set.fieldIndex(QLatin1String(n)), true);
    // A current index of -1 (no bill) is clamped to row 0.
    set.setCurrentRow(qMax(0, m_current));
    return set;
}

void BillEditorWindow::printReport(int variant)
{
    // A variant outside the description's report list is ignored.
    if (variant < 0 || variant >= m_desc.reports.size())
        return;
    PreviewBillReport(m_desc.reports.at(variant).templateName, headerDataSet(),
                      report::ReportDataSet::fromRowSet(*grdDetail->rowSet()), {}, this);
}

void BillEditorWindow::designReport(int variant)
{
    if (variant < 0 || variant >= m_desc.reports.size())
        return;
    const data::DataModule *dm = data::dmData();
    // Designing needs a data module and the bSet right; previewing does not.
    if (!dm || !dm->login.bSet)
        return;
    DesignBillReport(m_desc.reports.at(variant).templateName, headerDataSet(),
                     report::ReportDataSet::fromRowSet(*grdDetail->rowSet()), {}, this);
}

} // namespace velmora::ui
