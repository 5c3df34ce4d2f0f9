/*
 * Keeps clients and suppliers, both in t_client and told apart by F_operFlag. partnerKindTexts
 * supplies each kind's captions, its t_code type list and its messages. The list, picker and save
 * paths all take the kind's flag, so the two kinds never mix in a list, a picker or a code clash.
 * savePartner checks the code, opens a transaction through the shared detail helpers, writes the
 * row and commits. Lists and pickers add their filters after a fixed leading condition.
 */
#include "Partners.h"
#include "data/Messages.h"
#include "data/Transaction.h"
#include <QSqlQuery>

namespace velmora::catalogue {

using detail::field;
using detail::nz;
using detail::refuse;

namespace {
const QString kCodeEmpty = QStringLiteral("当前客户编号不能为空！");
const QString kCodeField = QStringLiteral("edtCode");

// Client maps to 1 and supplier to 0; partnerFromRecord reads any stored value other than 1 as a
// supplier.
int flagOf(PartnerKind kind) { return kind == PartnerKind::Client ? 1 : 0; }

void appendListValue(ListQuery &q, PartnerListBy by, const QString &value)
{
    // An empty value or the all-rows entry adds no filter; otherwise the value is matched exactly
    // against the salesman column or the type column, depending on by.
    if (value.isEmpty() || value == kAllRows)
        return;
    q.sql += by == PartnerListBy::EmpName ? QStringLiteral("and F_empName = ? ") : QStringLiteral("and F_Type = ? ");
    q.binds << value;
}
} // namespace

const PartnerKindTexts &partnerKindTexts(PartnerKind kind)
{
    // Both sets are aggregate-initialised by position, so each string must sit at the place of the
    // member it fills; typeList, duplicateMessage and deleteLabel are read below by name.
    static const PartnerKindTexts client{
        QStringLiteral("客户档案管理"),    QStringLiteral("客户资料管理"),   QStringLiteral("cltman"),
        QStringLiteral("frcltMan"),        QStringLiteral("客户资料列表"),   QStringLiteral("客户资料 - 新增"),
        QStringLiteral("客户资料 - 修改"), QStringLiteral("客户资料选择"),   QStringLiteral("clttype"),
        QStringLiteral("客户编号重复，请重新输入！"), QStringLiteral("客户名称")};
    static const PartnerKindTexts supplier{
        QStringLiteral("供应厂商管理"),      QStringLiteral("供应商资料管理"), QStringLiteral("supman"),
        QStringLiteral("frSupMan"),          QStringLiteral("供应商资料列表"), QStringLiteral("供应商资料 - 新增"),
        QStringLiteral("供应商资料 - 修改"), QStringLiteral("供应商资料选择"), QStringLiteral("suptype"),
        QStringLiteral("供应商编号重复，请重新输入！"), QStringLiteral("供应商名称")};
    return kind == PartnerKind::Client ? client : supplier;
}

PartnerRecord partnerFromRecord(const QSqlRecord &r)
{
    using namespace detail;
    PartnerRecord p;
    p.id = key(r);
    p.code = text(r, "F_Code");
    p.name = text(r, "F_Name");
    p.type = text(r, "F_Type");
    p.empName = text(r, "F_empName");
    p.linkMan = text(r, "F_LinkMan");
    p.phone = text(r, "F_Phone");
    p.handPhone = text(r, "F_handPhone");
    p.fax = text(r, "F_fax");
    p.address = text(r, "F_Address");
    p.postcode = text(r, "F_Postcode");
    p.bank = text(r, "F_bank");
    p.account = text(r, "F_account");
    p.rateCode = text(r, "F_ratecode");
    p.homepage = text(r, "F_homepage");
    p.email = text(r, "F_Email");
    p.enrol = text(r, "F_Enrol");
    p.memo = text(r, "F_Mem");
    p.stopped = flag(r, "F_useFlag");
    p.kind = number(r, "F_operFlag") == 1 ? PartnerKind::Client : PartnerKind::Supplier;
    return p;
}

PartnerRecord loadPartner(data::DataModule &dm, qint64 id, bool *found)
{
    return detail::loadRecord(dm, QStringLiteral("select * from t_client where F_ID = ?"), id, found,
                              &partnerFromRecord);
}

QStringList partnerFieldItems()
{
    return {QStringLiteral("编  号"), QStringLiteral("名  称"), QStringLiteral("联系人"), QStringLiteral("地  址"),
            QStringLiteral("备  注")};
}

QStringList partnerListByItems()
{
    return {QStringLiteral("业务员"), QStringLiteral("类  型")};
}

QString partnerListTitle(PartnerListBy by)
{
    return by == PartnerListBy::EmpName ? QStringLiteral("业务员") : QStringLiteral("类  型");
}

QStringList partnerTypeNames(data::DataModule &dm, PartnerKind kind)
{
    // Distinct, non-blank type names sorted by name, taken from the kind's own type list (clttype
    // or suptype).
    return dm.FillComboItems(
        QStringLiteral("select distinct F_name from t_code where (F_name <> '') and F_type = ? order by F_name"),
        {partnerKindTexts(kind).typeList});
}

QStringList salesmanNames(data::DataModule &dm)
{
    // Salesmen in F_ID order with duplicates kept, unlike the sorted distinct list that
    // partnerListValues offers for filtering.
    return dm.FillComboItems(QStringLiteral("select F_name from t_code where (F_type = ?) order by F_ID"),
                             {QStringLiteral("empname")});
}

QStringList partnerListValues(data::DataModule &dm, PartnerKind kind, PartnerListBy by)
{
    // kAllRows heads the list so the user can choose no filter; appendListValue recognises it and
    // adds nothing.
    QStringList values{kAllRows};
    if (by == PartnerListBy::EmpName)
        values << dm.FillComboItems(
            QStringLiteral("select distinct F_name from t_code where (F_type = ?) order by F_name"),
            {QStringLiteral("empname")});
    else
        values << partnerTypeNames(dm, kind);
    return values;
}

ListQuery partnerListQuery(data::Engine engine, const PartnerSearch &search)
{
    using detail::Match;
    // The kind's flag is the first condition, so every other filter is appended with a leading
    // and.
    ListQuery q{QStringLiteral("select * from t_client where (F_operFlag = ?) "), {flagOf(search.kind)}};
    const QString t = search.text.trimmed();
    switch (search.field) {
    // The code matches from its start and the other fields anywhere; PartnerField::None adds no
    // text condition.
    case PartnerField::Code: detail::appendText(q, engine, QStringLiteral("F_Code"), t, Match::Prefix); break;
    case PartnerField::Name: detail::appendText(q, engine, QStringLiteral("F_Name"), t, Match::Anywhere); break;
    case PartnerField::LinkMan: detail::appendText(q, engine, QStringLiteral("F_LinkMan"), t, Match::Anywhere); break;
    case PartnerField::Address: detail::appendText(q, engine, QStringLiteral("F_Address"), t, Match::Anywhere); break;
    case PartnerField::Memo: detail::appendText(q, engine, QStringLiteral("F_Mem"), t, Match::Anywhere); break;
    case PartnerField::None: break;
    }
    if (!search.includeStopped) {
        q.sql += QStringLiteral("and (F_useFlag = ?) ");
        q.binds << false;
    }
    appendListValue(q, search.listBy, search.listValue);
    q.sql += QStringLiteral("order by F_Code");
    return q;
}

ListQuery partnerPickerQuery(data::Engine engine, const PartnerPickerSearch &search)
{
    using detail::Match;
    // Pickers hide stopped partners whatever the caller asks.
    ListQuery q{QStringLiteral("select * from t_client where (F_useFlag = ?) and (F_operFlag = ?) "),
                {false, flagOf(search.kind)}};
    // Each non-blank field adds its own condition, all matched anywhere, including the code,
    // unlike the list's prefix match; blank fields add nothing.
    if (!search.code.trimmed().isEmpty())
        detail::appendText(q, engine, QStringLiteral("F_Code"), search.code.trimmed(), Match::Anywhere);
    if (!search.name.trimmed().isEmpty())
        detail::appendText(q, engine, QStringLiteral("F_Name"), search.name.trimmed(), Match::Anywhere);
    if (!search.phone.trimmed().isEmpty())
        detail::appendText(q, engine, QStringLiteral("F_Phone"), search.phone.trimmed(), Match::Anywhere);
    appendListValue(q, search.listBy, search.listValue);
    q.sql += QStringLiteral("order by F_Code, F_Type");
    return q;
}

SaveResult savePartner(data::DataModule &dm, const PartnerRecord &rec, qint64 editId)
{
    const bool editing = editId > 0;
    const PartnerKindTexts &texts = partnerKindTexts(rec.kind);
    QSqlQuery q(dm.db());
    bool ok = false;
    // On an edit, the stored code replaces the one in rec, so a code changed in the dialog is
    // ignored; a failed read refuses with the save-failed message.
    QString code = field(rec.code);
    // A partner keeps its code for life.
    if (editing
        && !detail::readStoredCode(q, QStringLiteral("select F_Code from t_client where F_ID = ?"), editId, &code))
        return refuse(kSaveFailed, MsgError);
    // Checked after the stored code is read, so an edited row whose stored code is empty is
    // refused too.
    if (code.isEmpty())
        return refuse(kCodeEmpty, MsgInfo, kCodeField);

    // The clash lookup is scoped by F_operFlag, so a client and a supplier may share a code.
    const detail::CodeClash clash{QStringLiteral("select F_ID from t_client where F_Code = ? and F_operFlag = ?"),
                                  {code, flagOf(rec.kind)}, editId, texts.duplicateMessage, kCodeField};
    std::optional<data::Transaction> tx;
    if (auto refused = detail::beginCodeSave(q, dm.db(), tx, clash))
        return *refused;

    // The seventeen values follow the column order shared by the update and the insert; the insert
    // appends code and flag after them to match its last two columns.
    const QVariantList values{field(rec.name),    field(rec.type),     nz(rec.linkMan),    field(rec.phone),
                              field(rec.address), field(rec.postcode), field(rec.fax),     field(rec.handPhone),
                              nz(rec.memo),       rec.stopped,         field(rec.bank),    field(rec.account),
                              field(rec.rateCode), field(rec.homepage), field(rec.email),  field(rec.enrol),
                              field(rec.empName)};
    // The update sets neither F_Code nor F_operFlag, so an edit never changes a partner's code or
    // kind.
    if (editing)
        ok = detail::exec(q,
                          QStringLiteral("update t_client set F_Name = ?, F_Type = ?, F_LinkMan = ?, F_Phone = ?, "
                                         "F_Address = ?, F_Postcode = ?, F_fax = ?, F_handPhone = ?, F_Mem = ?, "
                                         "F_useFlag = ?, F_bank = ?, F_account = ?, F_ratecode = ?, "
                                         "F_homepage = ?, F_Email = ?, F_Enrol = ?, F_empName = ? where F_ID = ?"),
                          values + QVariantList{editId});
    else
        ok = detail::exec(q,
                          QStringLiteral("insert into t_client(F_Name, F_Type, F_LinkMan, F_Phone, F_Address, "
                                         "F_Postcode, F_fax, F_handPhone, F_Mem, F_useFlag, F_bank, F_account, "
                                         "F_ratecode, F_homepage, F_Email, F_Enrol, F_empName, F_Code, F_operFlag) "
                                         "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          values + QVariantList{code, flagOf(rec.kind)});
    // Unlike a material save, nothing else is rewritten after the row, so commit follows as soon
    // as the key is obtained.
    if (auto refused = detail::checkRowWrite(q, ok, dm.engine(), *tx, clash))
        return *refused;
    const qint64 id = detail::savedId(q, clash, &ok);
    return detail::commitSave(*tx, ok, code, id);
}

QString partnerDeleteQuestion(PartnerKind kind, const QString &name)
{
    // The kind's deleteLabel and the name fill the two placeholders in that order.
    return QStringLiteral("真的要删除当前%1为：“%2”的资料吗？").arg(partnerKindTexts(kind).deleteLabel, name);
}

bool deletePartner(data::DataModule &dm, qint64 id)
{
    return dm.DeleteById(QStringLiteral("t_client"), id);
}

} // namespace velmora::catalogue
