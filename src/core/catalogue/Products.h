#pragma once
#include "CatalogueCommon.h"
#include "Materials.h"
#include "data/DataModule.h"
#include <QList>
#include <QSqlRecord>
#include <QStringList>

namespace velmora::catalogue {

class PickerSession;

// One Product row as TFrmProductEdit shows it.
struct ProductRecord
{
    qint64 id = 0;
    QString pyCode;
    QString code;
    QString name;
    QString type;
    QString spec;
    QString unit;
    double price1 = 0;
    double price2 = 0;
    double deptUp = 0;
    double deptDown = 0;
    double amount = 0;
    double price = 0;
    double totalPrice = 0;
    QString memo;
    bool stopped = false;
};

// One ProductDetail line: how much of a material one unit consumes.
struct BomLine
{
    qint64 id = 0; // 0 for a line not stored yet
    QString mainCode;
    QString goodCode;
    QString goodName;
    QString type;
    QString spec;
    QString unit;
    QString address;
    double price = 0;
    double amount = 0;
    double totalPrice = 0;
    QString memo;
};

ProductRecord productFromRecord(const QSqlRecord &r);
ProductRecord loadProduct(data::DataModule &dm, qint64 id, bool *found = nullptr);
BomLine bomLineFromRecord(const QSqlRecord &r);

// Search fields of TFrmProductGL, in the order of its chooser.
enum class ProductField { None, PYcode, Code, Name, Spec };
QStringList productFieldItems();

struct ProductSearch
{
    ProductField field = ProductField::None;
    QString text;
    QString categoryPath; // empty: the root
    bool includeStopped = false;
};

ListQuery productListQuery(data::Engine engine, const ProductSearch &search);
// The bill of materials of one product, as the lower grid shows it.
ListQuery bomLinesQuery(const QString &productCode);
QList<BomLine> loadBomLines(data::DataModule &dm, const QString &productCode);

// Typing a material code into a line: fills the copies from the catalogue
// and the proposed price. False with the message when there is no such code.
bool fillBomLineFromMaterial(data::DataModule &dm, BomLine &line, const QString &ownerCode, QString *message);
// A line taken through the raw-material picker.
BomLine bomLineFromMaterial(data::DataModule &dm, const MaterialRecord &material, const QString &ownerCode);
inline const QString kBomZeroAmount = QStringLiteral("对不起，材料数量不能为零！");
QString bomLineDeleteQuestion(const QString &materialName);

// TFrmProductEdit "确定": the product and its line list in one transaction.
// editId 0 stores a new product. lines is the list as the dialog holds it:
// lines with a blank material code are dropped (deleted when stored);
// removedLines are the stored lines the user removed. Other stored lines
// stay (another workstation may have added them); a line to update that is
// gone fails the save. In edit mode the code is the stored one (unless it is
// blank), and launches and product bill lines get the new descriptive values.
// 金额 is 单价 × 期初数量; an edit that leaves both keeps the stored figure.
SaveResult saveProduct(data::DataModule &dm, const ProductRecord &rec, const QList<BomLine> &lines,
                       qint64 editId = 0, const QList<qint64> &removedLines = {});

QString productDeleteQuestion(const QString &code);
// The row with this key and, under a non-blank code, its bill of materials,
// in one transaction.
SaveResult deleteProduct(data::DataModule &dm, qint64 id);

inline const QString kProductTypeQuestion = QStringLiteral("真的要改变当前所选货品的类型吗？");
int changeProductTypes(data::DataModule &dm, const QList<qint64> &ids, const QString &path);

// TDLGproductXZ.
ListQuery productCodePickQuery();
ListQuery productPickerQuery(data::Engine engine, const PickerSession &session, const PickerFilter &filter);

} // namespace velmora::catalogue
