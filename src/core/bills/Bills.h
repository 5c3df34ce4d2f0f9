#pragma once
#include "BillKinds.h"
#include "data/DataModule.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace velmora::bills {

// One depotD row. id 0 is a line not stored yet.
struct BillLine
{
    qint64 id = 0;
    QString code;      // bill number (stamped at save)
    QString goodCode;
    QString goodName;
    QString type;
    QString spec;
    QString unit;
    QString address;
    double amount = 0;
    double price = 0;
    double totalPrice = 0;
    double cbPrice = 0;
    QString mem;
    int flag = 0;      // 0 ordinary line, 1 product line of a requisition or return
};

// One depotM row, with the product line joined for requisitions and returns.
struct BillHeader
{
    qint64 id = 0;
    QString code;
    int flag = 0;
    int operFlag = 0;
    QDate makeDate;    // business date; invalid when the row has none
    QDate date;        // 制单日期; invalid when the row has none
    QString empName;
    QString client;
    QString depot;
    QString clType;
    QString oldCode;
    QString scCode;
    QString mem;
    double amount = 0;
    double totalPrice = 0;
    QString maker;
    QString auditer;
    bool checked = false;
    // Requisition / return only: the F_flag = 1 line (empty otherwise).
    BillLine productLine;
    // The production number, from F_OLDcode or F_SCcode by kind.
    QString productionNumber() const;
};

// What a bill window hands to a save: the header as entered and the line
// batch. id 0 saves a new bill; code is then only the proposed number.
struct BillDraft
{
    int flag = 0;
    qint64 id = 0;
    QString code;
    QDate makeDate;
    QString dateText;  // 制单日期 as typed, yyyy-MM-dd; validated by the save
    QString empName;
    QString client;
    QString depot;
    QString clType;
    QString oldCode;   // 生产单号 (material kinds) or 原始单号 (product kinds)
    QString scCode;    // 生产单号 of the product kinds
    QString mem;
    QString auditer;   // the 审核人 box
    QList<BillLine> lines;        // current ordinary lines: id 0 inserted, others updated
    QList<qint64> deletedLineIds; // stored lines removed from the batch
    BillLine productLine;         // requisition / return: the product fields (code, price, amount, total)
};

// Outcome of a core bill operation: ok, or the message for the window with
// its kind (0 information, 2 warning, 3 error); code and id of the stored
// bill (the number may differ from the proposal when another workstation
// took it).
struct BillResult
{
    bool ok = false;
    QString message;
    int kind = 0;
    QString code;
    qint64 id = 0;
    QString focus; // objectName of the field at fault, if any
};

// An item of an outgoing bill that the audit would take below zero.
struct ShortLine
{
    QString goodCode;
    double remaining = 0; // stock without this bill minus all its lines of the item (< 0)
    // '审核记帐以后，将会造成当前货品"{code}" 数量为 "{remaining}"，真的要审核记帐吗？'
    QString question() const;
};

// Proposed number of a new bill of this kind today: prefix + yyyymmdd +
// three digits. Empty (ok false) on a database failure or when the day's
// 999 numbers are used up (message says which).
QString NextSerialCode(data::DataModule &dm, int flag, bool *ok = nullptr, QString *message = nullptr,
                       QDate today = QDate::currentDate());

// The bills of a kind made out on a day (F_date), ordered by number;
// requisitions and returns only with their product line, joined. ok false on
// a database failure (already shown by the data module).
QList<BillHeader> dayBills(data::DataModule &dm, int flag, QDate day, bool *ok = nullptr);
// One bill by number, or nullopt (also on a failure).
std::optional<BillHeader> loadBill(data::DataModule &dm, const QString &code);
// The ordinary lines of a bill in entry order (F_ID); requisitions and
// returns leave the product line out, other kinds return every line.
QList<BillLine> billLines(data::DataModule &dm, int flag, const QString &code, bool *ok = nullptr);

// Writes the draft in one transaction: header insert or update, the line
// batch (blank codes dropped, lines stamped with the number), header totals,
// the product line of requisitions and returns (refreshed from the
// catalogue). A new bill takes its final number inside the transaction.
BillResult saveBill(data::DataModule &dm, const BillDraft &draft);
// The same inside the caller's open write transaction, for bills that stand
// or fall together; the caller commits (or lets it roll back on a failure).
BillResult saveBillWithin(data::DataModule &dm, const BillDraft &draft);
// Deletes header and lines in one transaction; refused when audited.
BillResult deleteBill(data::DataModule &dm, const QString &code);
// Items of an outgoing bill that its lines together would take below zero,
// in the order of their first line (empty for other kinds); asked before
// auditBill. On a database failure error gets the message to show.
QList<ShortLine> auditShortLines(data::DataModule &dm, const QString &code, QString *error = nullptr);
// Marks the bill audited by the logged-in operator and runs the kind's
// follow-ups on production launches, all in one transaction.
BillResult auditBill(data::DataModule &dm, const QString &code);
// Marks the bill not audited; refused unless the operator is "000". A bill
// never audited only gets the operator as F_Auditer.
BillResult unauditBill(data::DataModule &dm, const QString &code);

// A catalogue item for a typed line code: name, category, specification,
// unit (and origin for materials), the proposed price, 数量 1
// for the product kinds, stamped with the bill number. nullopt when the code
// is in no catalogue (or on a failure, ok false).
std::optional<BillLine> lineForCode(data::DataModule &dm, int flag, const QString &goodCode,
                                    const QString &billCode, bool *ok = nullptr);
// Product fields for a requisition or return: code, name, category, spec,
// unit and the proposed price (LastProductPrice kind 3). nullopt when unknown.
std::optional<BillLine> productLineForCode(data::DataModule &dm, const QString &productCode, bool *ok = nullptr);
// Material lines of a requisition rebuilt from the product's bill of
// materials for a product quantity, in BOM order, described as a typed line
// of the material is; empty when the product has no bill of materials.
QList<BillLine> linesFromBom(data::DataModule &dm, const QString &productCode, double quantity,
                             bool *ok = nullptr);

// Refuses NaN, infinities, absurd magnitudes and (for quantities) negative
// values. Returns the message to show, or an empty text when the value is fine.
QString quantityProblem(double value);
QString priceProblem(double value);
// Parses a typed 制单日期 (yyyy-MM-dd); invalid date when the text is not one.
QDate parseBillDate(const QString &text);

inline const QString kBadBillDate = QStringLiteral("制单日期不是有效的日期（yyyy-MM-dd），请检查输入！");
inline const QString kBillGone = QStringLiteral("此单据已被删除，请刷新后再操作！");
inline const QString kBillChanged = QStringLiteral("此单据已被其他工作站修改或删除，请刷新后再操作！");
inline const QString kDayFull = QStringLiteral("今天此类单据已满999张，不能再新增！");
inline const QString kUnauditRefused = QStringLiteral("只有系统管理员才能反审核单据！");
inline const QString kFollowUpFailed = QStringLiteral("审核失败：更新生产投产记录时出错，审核已撤销！");
inline const QString kAuditFailed = QStringLiteral("审核失败，请检测数据库连接！");
inline const QString kBadQuantity = QStringLiteral("数量必须是不小于零的有效数字！");
inline const QString kBadPrice = QStringLiteral("单价或金额不是有效的数字！");

} // namespace velmora::bills
