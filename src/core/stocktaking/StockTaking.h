#pragma once
#include "data/DataModule.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora::stocktaking {

// What a count covers: raw materials or products (the stock classes of the
// bills).
enum CountClass : int { kMaterials = 1, kProducts = 2 };

// One pdDepotM row.
struct CountHeader
{
    qint64 id = 0;
    QString code;
    int countClass = kMaterials;
    QDate countDate;   // stock as of the end of this day
    QString category;  // category path; empty for every item
    int state = 0;     // 0 counting, 1 booked
    QDate date;        // day the count was started
    QString maker;
    QString inCode;    // 盘盈 receipt booked, if any
    QString outCode;   // 盘亏 issue booked, if any
    bool booked() const { return state != 0; }
};

// One item of a count: catalogue copies, the book quantity as of the
// counting day, its price and the counted quantity (none until counted).
struct CountLine
{
    qint64 id = 0;
    QString goodCode;
    QString goodName;
    QString type;
    QString spec;
    QString unit;
    QString address;
    double book = 0;
    double price = 0;
    std::optional<double> counted;
    // counted − book (0 while not counted), and its value at the line's price.
    double difference() const;
    double value() const { return difference() * price; }
};

// Outcome of a count operation: ok, or the message for the window with its
// kind (0 information, 2 warning, 3 error). code is the count, inCode and
// outCode the bills a booking made.
struct CountResult
{
    bool ok = false;
    QString message;
    int kind = 0;
    QString code;
    QString inCode;
    QString outCode;
};

// Book quantities of the class's items in the category (with its
// sub-categories; empty or the root path for all) as of the end of day, by
// the stock rule of the bills: opening quantity of items not stopped plus the
// signed lines of the class's kinds dated up to that day. Price: the latest
// receipt line of the item, else its catalogue price. Ordered by code;
// counted stays empty. ok false on a database failure.
QList<CountLine> bookQuantities(data::DataModule &dm, int countClass, QDate day, const QString &category,
                                bool *ok = nullptr);

// Starts and stores a count of the class and category as of day, with every
// item's book quantity and price. Refused while an unbooked count of the same
// class covers any of the same items (the category, one above or below it,
// or all).
CountResult startCount(data::DataModule &dm, int countClass, QDate day, const QString &category);
// Counts newest first; unbooked only unless withBooked.
QList<CountHeader> counts(data::DataModule &dm, bool withBooked, bool *ok = nullptr);
std::optional<CountHeader> loadCount(data::DataModule &dm, const QString &code);
// The count's lines ordered by item code.
QList<CountLine> countLines(data::DataModule &dm, const QString &code, bool *ok = nullptr);
// Stores the counted quantities by item code (none clears a count); items
// not named keep theirs. Refused once booked or when a value is not a
// quantity.
CountResult saveCounted(data::DataModule &dm, const QString &code,
                        const QHash<QString, std::optional<double>> &counted);
// Drops an unbooked count, freeing its category.
CountResult deleteCount(data::DataModule &dm, const QString &code);
// "生成盘点单": books the differences of the counted items as ordinary bills
// in one transaction: gains as a receipt typed "盘盈", losses as an issue
// typed "盘亏", dated the counting day, at the lines' prices, the count's
// number in remark and source number. When bills dated up to the counting
// day changed a book quantity meanwhile, the stored book quantities are
// refreshed and nothing is booked (the message names the items).
CountResult bookCount(data::DataModule &dm, const QString &code);

// Captions of the count sheet's item code and counted columns, which a sheet
// read back is matched by.
inline const QString kCodeCaption = QStringLiteral("编码");
inline const QString kCountedCaption = QStringLiteral("实盘数量");

// Counted quantities read from a sheet: every value, or the problems found
// (then nothing is to be taken).
struct SheetCounts
{
    bool ok = false;
    QString message;                // the problems for the window, kind 2
    QHash<QString, double> counted; // item code → counted quantity
    QStringList problems;           // one text per bad row
};
// Reads the first sheet of an xlsx workbook: the row holding kCodeCaption
// and kCountedCaption is the heading; below it, a row with a code and a
// counted cell gives that item's count. Codes not in knownCodes and cells
// that are not quantities are named; empty counted cells are skipped.
SheetCounts readCountSheet(const QString &path, const QStringList &knownCodes);

inline const QString kCountFailed = QStringLiteral("保存失败，请检测数据库连接！");
inline const QString kCountGone = QStringLiteral("此盘点单已被删除，请刷新后再操作！");
inline const QString kCountBooked = QStringLiteral("此盘点单已经生成盘点单据，不能再次生成或修改！");
inline const QString kCategoryBusy = QStringLiteral("“%1”正在盘点中（盘点单 %2），不能重复盘点！");
inline const QString kAllItems = QStringLiteral("全部货品");
inline const QString kNothingCounted = QStringLiteral("还没有录入任何实盘数量，不能生成盘点单！");
inline const QString kNoDifference = QStringLiteral("实盘数量与账存数量全部相符，没有生成盘点单据，盘点已完成。");
inline const QString kBookChanged =
    QStringLiteral("盘点日的账存数量已有变动（%1），已按最新账存刷新，请核对后再生成盘点单！");
inline const QString kBadDay = QStringLiteral("盘点日期不是有效的日期！");
inline const QString kGainType = QStringLiteral("盘盈");
inline const QString kLossType = QStringLiteral("盘亏");

} // namespace velmora::stocktaking
