/*
 * Adapts the shared bill editor to production plans. describe() fills a BillEditorDescription with
 * the plan captions and flags and a BillStore whose lambdas call the plan functions. The helpers
 * in the anonymous namespace convert between plan records and bill records, field by field, on the
 * way in and out. The constructor hands describe() to BillEditorWindow, and showBill opens a new
 * window modally on one plan through openOnBill.
 */
#include "uFrmSCJHbillGL.h"
#include "bills/PlanBills.h"
#include "catalogue/uDLGproductXZ.h"

namespace velmora::ui {

using namespace bills;

namespace {

// Copies the header fields one by one, taking memo into mem; any BillHeader field not named here
// keeps its default.
BillHeader asHeader(const PlanHeader &p)
{
    BillHeader h;
    h.id = p.id;
    h.code = p.code;
    h.makeDate = p.makeDate;
    h.date = p.date;
    h.empName = p.empName;
    h.oldCode = p.oldCode;
    h.depot = p.depot;
    h.client = p.client;
    h.mem = p.memo;
    h.maker = p.maker;
    h.auditer = p.auditer;
    h.checked = p.checked;
    return h;
}

// Plan lines and bill lines share their fields but the remark's name.
template<class To, class From> To copyLine(const From &f)
{
    To t;
    t.id = f.id;
    t.code = f.code;
    t.goodCode = f.goodCode;
    t.goodName = f.goodName;
    t.type = f.type;
    t.spec = f.spec;
    t.unit = f.unit;
    t.amount = f.amount;
    t.price = f.price;
    t.totalPrice = f.totalPrice;
    return t;
}

// Copies the shared line fields, then the remark, which plans call memo.
BillLine asLine(const PlanLine &p)
{
    BillLine l = copyLine<BillLine>(p);
    l.mem = p.memo;
    return l;
}

// Builds the draft savePlan takes from the listed header fields and deletedLineIds, then converts
// each line in order, mapping mem back to memo.
PlanDraft asPlan(const BillDraft &d)
{
    PlanDraft p;
    p.id = d.id;
    p.code = d.code;
    p.makeDate = d.makeDate;
    p.empName = d.empName;
    p.oldCode = d.oldCode;
    p.depot = d.depot;
    p.client = d.client;
    p.memo = d.mem;
    p.auditer = d.auditer;
    p.deletedLineIds = d.deletedLineIds;
    for (const BillLine &l : d.lines) {
        PlanLine pl = copyLine<PlanLine>(l);
        pl.memo = l.mem;
        p.lines << pl;
    }
    return p;
}

} // namespace

BillEditorDescription TFrmSCJHbillGL::describe()
{
    // planBillKind supplies the names, captions, layout, report template and messages; the rest is
    // fixed here.
    const PlanBillKind &k = planBillKind();
    BillEditorDescription d;
    d.className = k.windowClass;
    d.caption = k.windowCaption;
    d.title = k.title;
    d.action = k.action;
    d.numberCaption = QStringLiteral("计划单号：");
    d.numberTyped = true;
    d.businessDateCaption = QStringLiteral("开单日期：");
    d.partnerCaption = QStringLiteral("客    户：");
    d.partnerKind = 1;
    d.productionCaption.clear();
    d.sourceCaption = QStringLiteral("原始单号：");
    d.showsMakeDay = false;
    // Must be set before billLineColumns below, which takes the remark column's field from it.
    d.memField = QStringLiteral("F_Memo1");
    d.columns = billLineColumns(QStringLiteral("货号"), QStringLiteral("品名"), d.memField);
    d.fixedFields = {QStringLiteral("F_GoodName"), QStringLiteral("F_Type"), QStringLiteral("F_Spec"),
                     QStringLiteral("F_Unit")};
    d.layoutName = k.layoutName;
    d.dayBeforeLayout = true;
    d.toolbar = standardBillToolbar();
    // A single report variant, so 打印 and 设置 get no drop-downs.
    d.reports = {{k.reportTemplate, {}, {}}};
    d.materials = false;
    d.enterMovesOn = false;
    d.askLineDelete = false;
    d.notFoundMessage = k.notFoundMessage;
    d.billDeleteQuestion = k.billDeleteQuestion;
    d.pickTarget = int(ProductPickTarget::PlanBill);

    // Only these six functions are set; shortLines, nextNumber and stocks stay empty, in line with
    // typed numbers and no outgoing stock checks.
    BillStore &s = d.store;
    // The ok flag passes straight through, so the window sees the plan query's failure as its own.
    s.day = [](data::DataModule &dm, QDate day, bool *ok) {
        QList<BillHeader> out;
        for (const PlanHeader &p : dayPlans(dm, day, ok))
            out << asHeader(p);
        return out;
    };
    s.lines = [](data::DataModule &dm, const QString &code, bool *ok) {
        QList<BillLine> out;
        for (const PlanLine &p : planLines(dm, code, ok))
            out << asLine(p);
        return out;
    };
    s.save = [](data::DataModule &dm, const BillDraft &draft) { return savePlan(dm, asPlan(draft)); };
    s.remove = [](data::DataModule &dm, const QString &code) { return deletePlan(dm, code); };
    s.audit = [](data::DataModule &dm, const QString &code) { return auditPlan(dm, code); };
    s.unaudit = [](data::DataModule &dm, const QString &code) { return unauditPlan(dm, code); };
    // No matching plan line gives nullopt unchanged.
    s.lookup = [](data::DataModule &dm, const QString &goodCode, const QString &planCode,
                  bool *ok) -> std::optional<BillLine> {
        const auto p = planLineForCode(dm, goodCode, planCode, ok);
        if (!p)
            return std::nullopt;
        return asLine(*p);
    };
    return d;
}

TFrmSCJHbillGL::TFrmSCJHbillGL(QWidget *parent) : BillEditorWindow(describe(), parent) {}

TFrmSCJHbillGL *TFrmSCJHbillGL::showBill(QDate day, const QString &code)
{
    // The cast holds because the window handed to openOnBill is a TFrmSCJHbillGL made here.
    return static_cast<TFrmSCJHbillGL *>(openOnBill(new TFrmSCJHbillGL, day, code));
}

} // namespace velmora::ui
