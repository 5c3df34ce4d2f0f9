#pragma once
#include "Bills.h"

namespace velmora::bills {

// One jhDepotD row. id 0 is a line not stored yet.
struct PlanLine
{
    qint64 id = 0;
    QString code;      // plan number (stamped at save)
    QString goodCode;
    QString goodName;
    QString type;
    QString spec;
    QString unit;
    double amount = 0;
    double price = 0;
    double totalPrice = 0;
    QString memo;
};

// One jhDepotM row.
struct PlanHeader
{
    qint64 id = 0;
    QString code;
    QDate makeDate;    // 开单日期; invalid when the row has none
    QDate date;        // day of the latest save
    QString empName;
    QString oldCode;
    QString depot;
    QString client;
    QString memo;
    QString maker;
    QString auditer;
    bool checked = false;
    QString zxFlag;
};

// A plan as the window hands it to a save; id 0 saves a new plan under the
// typed number.
struct PlanDraft
{
    qint64 id = 0;
    QString code;
    QDate makeDate;
    QString empName;
    QString oldCode;
    QString depot;
    QString client;
    QString memo;
    QString auditer;
    QList<PlanLine> lines;        // blank lines are kept
    QList<qint64> deletedLineIds;
};

// The plans whose 开单日期 is the day, ordered by number.
QList<PlanHeader> dayPlans(data::DataModule &dm, QDate day, bool *ok = nullptr);
// One plan by number, or nullopt.
std::optional<PlanHeader> loadPlan(data::DataModule &dm, const QString &code);
// The lines of a plan in entry order.
QList<PlanLine> planLines(data::DataModule &dm, const QString &code, bool *ok = nullptr);

// Saves in one transaction; refuses an empty or repeated number (focus
// "edtCode"); F_date becomes today. Result code/id are the stored plan's.
BillResult savePlan(data::DataModule &dm, const PlanDraft &draft, QDate today = QDate::currentDate());
// Deletes header and lines; refused when audited.
BillResult deletePlan(data::DataModule &dm, const QString &code);
// Marks audited; "此单据已经审核！" when it already is.
BillResult auditPlan(data::DataModule &dm, const QString &code);
// Marks not audited; refused unless the operator is "000".
BillResult unauditPlan(data::DataModule &dm, const QString &code);
// A product for a typed plan line code, with the proposed price and 数量 1;
// nullopt when the code is not a product.
std::optional<PlanLine> planLineForCode(data::DataModule &dm, const QString &goodCode, const QString &planCode,
                                        bool *ok = nullptr);

} // namespace velmora::bills
