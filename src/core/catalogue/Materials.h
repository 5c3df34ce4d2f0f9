#pragma once
#include "CatalogueCommon.h"
#include "data/DataModule.h"
#include <QList>
#include <QSqlRecord>
#include <QStringList>

namespace velmora::catalogue {

class PickerSession;

// One t_goods row as the edit dialog shows it.
struct MaterialRecord
{
    qint64 id = 0;
    QString code;
    QString name;
    QString pyCode;
    QString type;
    QString spec;
    QString address;
    double hDepot = 0;
    double dDepot = 0;
    double price1 = 0;
    double price2 = 0;
    double amount = 0;
    QString unit;
    double price = 0;
    double totalPrice = 0;
    QString memo;
    bool stopped = false;
};

MaterialRecord materialFromRecord(const QSqlRecord &r);
MaterialRecord loadMaterial(data::DataModule &dm, qint64 id, bool *found = nullptr);
MaterialRecord loadMaterialByCode(data::DataModule &dm, const QString &code, bool *found = nullptr);

// The unit drop-down of the material and product dialogs, blanks skipped.
QStringList unitNames(data::DataModule &dm);

// 金额 follows 单价 × 期初数量.
inline double openingValue(double amount, double price) { return amount * price; }

// Search fields of TFrmGoodGl, in the order of its chooser.
enum class MaterialField { None, PYcode, Code, Name, Spec };
QStringList materialFieldItems();

struct MaterialSearch
{
    MaterialField field = MaterialField::None;
    QString text;
    QString categoryPath; // empty: the root
    bool includeStopped = false;
};

ListQuery materialListQuery(data::Engine engine, const MaterialSearch &search);
QString materialCountText(int n); // "记录数：{n}"

// Edit dialog "确定". editId 0 saves a new material; otherwise the row with
// that key. A changed code and the new descriptive values reach
// bill-of-materials lines and the material lines of raw-material bills.
// 金额 is 单价 × 期初数量; an edit that leaves both keeps the stored figure.
SaveResult saveMaterial(data::DataModule &dm, const MaterialRecord &rec, qint64 editId = 0);

QString materialDeleteQuestion(const QString &name);
// Through the data module's delete-by-key, which reports its own failure.
bool deleteMaterial(data::DataModule &dm, qint64 id);

// Bulk category change; rows that cannot be stored are skipped. Returns the
// number of rows changed (categoryChangeShortfall tells the rest).
inline const QString kMaterialTypeQuestion = QStringLiteral("真的要改变当前所选商品的类型吗？");
inline const QString kNoRowsForTypeChange = QStringLiteral("请选择需要更改类型的货品资料！");
inline const QString kTypeNameEmpty = QStringLiteral("商品类型名称不能为空！");
int changeMaterialTypes(data::DataModule &dm, const QList<qint64> &ids, const QString &path);

// TDlgGoodXz.
struct PickerFilter
{
    QString code;
    QString name;
    QString spec;
    QString categoryPath;
};
// PickMaterialCode: in-use materials only.
ListQuery materialCodePickQuery();
QString materialCodePickCountText(int n);   // "当前原材料数量： {n} 个"
// PickMaterialsInto: everything this opening has not taken, stopped rows too.
ListQuery materialPickerQuery(data::Engine engine, const PickerSession &session, const PickerFilter &filter);
QString pickerCountText(int n);             // "当前货品数量： {n} 个"

} // namespace velmora::catalogue
