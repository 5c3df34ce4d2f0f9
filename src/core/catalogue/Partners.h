#pragma once
#include "CatalogueCommon.h"
#include "data/DataModule.h"
#include <QSqlRecord>
#include <QStringList>

namespace velmora::catalogue {

// t_client.F_operFlag.
enum class PartnerKind { Supplier = 0, Client = 1 };

// What differs between the client and the supplier screens.
struct PartnerKindTexts
{
    QString menuEntry;
    QString listCaption;
    QString layoutKey;
    QString reportTemplate;
    QString exportTitle;
    QString newCaption;
    QString editCaption;
    QString pickerCaption;
    QString typeList;        // t_code kind of 类型
    QString duplicateMessage;
    QString deleteLabel;
};
const PartnerKindTexts &partnerKindTexts(PartnerKind kind);

// One t_client row as TfrmCltEdit shows it.
struct PartnerRecord
{
    qint64 id = 0;
    QString code;
    QString name;
    QString type;
    QString empName;
    QString linkMan;
    QString phone;
    QString handPhone;
    QString fax;
    QString address;
    QString postcode;
    QString bank;
    QString account;
    QString rateCode;
    QString homepage;
    QString email;
    QString enrol;
    QString memo;
    bool stopped = false;
    PartnerKind kind = PartnerKind::Client;
};

PartnerRecord partnerFromRecord(const QSqlRecord &r);
PartnerRecord loadPartner(data::DataModule &dm, qint64 id, bool *found = nullptr);

// Search fields of TfrmCltMan, in the order of its chooser.
enum class PartnerField { None, Code, Name, LinkMan, Address, Memo };
QStringList partnerFieldItems();

// The left list: salesmen or kinds, "全部" first.
enum class PartnerListBy { EmpName, Type };
inline const QString kAllRows = QStringLiteral("全部");
QStringList partnerListByItems();                      // "业务员", "类  型"
QString partnerListTitle(PartnerListBy by);            // value column title
QStringList partnerListValues(data::DataModule &dm, PartnerKind kind, PartnerListBy by);
// Drop-downs of the edit dialog.
QStringList partnerTypeNames(data::DataModule &dm, PartnerKind kind);
QStringList salesmanNames(data::DataModule &dm);

struct PartnerSearch
{
    PartnerKind kind = PartnerKind::Client;
    PartnerField field = PartnerField::None;
    QString text;
    bool includeStopped = false;
    PartnerListBy listBy = PartnerListBy::EmpName;
    QString listValue; // empty or "全部": no condition
};
ListQuery partnerListQuery(data::Engine engine, const PartnerSearch &search);

// TDlgCltXz: in-use partners of the kind only.
struct PartnerPickerSearch
{
    PartnerKind kind = PartnerKind::Client;
    QString code;
    QString name;
    QString phone;
    PartnerListBy listBy = PartnerListBy::EmpName;
    QString listValue;
};
ListQuery partnerPickerQuery(data::Engine engine, const PartnerPickerSearch &search);

// TfrmCltEdit "确定". editId 0 stores a new partner of rec.kind; otherwise
// updates that row, whose code never changes. Codes are unique within a kind.
SaveResult savePartner(data::DataModule &dm, const PartnerRecord &rec, qint64 editId = 0);

QString partnerDeleteQuestion(PartnerKind kind, const QString &name);
// Through the data module's delete-by-key, which reports its own failure.
bool deletePartner(data::DataModule &dm, qint64 id);

} // namespace velmora::catalogue
