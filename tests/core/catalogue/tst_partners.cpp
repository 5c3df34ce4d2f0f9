/*
 * Qt Test cases for clients and suppliers, which share the t_client table and are told apart by
 * kind. The cases cover code uniqueness within a kind, duplicates written by another connection,
 * edits that leave the code alone, list and picker searches, delete prompts and the values offered
 * in the left-hand list. Partners are saved through savePartner or raw SQL and read back through
 * the list and picker queries.
 */
#include "TestDb.h"
#include "catalogue/Partners.h"
#include "data/Messages.h"
#include <QSqlQuery>
#include <QtTest>

using namespace velmora;
using namespace velmora::catalogue;

namespace {
// The name defaults to 单位 followed by the code. Other fields stay at the record's defaults.
PartnerRecord partner(PartnerKind kind, const QString &code, const QString &name = {})
{
    PartnerRecord p;
    p.kind = kind;
    p.code = code;
    p.name = name.isEmpty() ? QStringLiteral("单位") + code : name;
    return p;
}

// A failed open yields "<failed>" so it cannot match an expected empty list. Rows are read by the
// F_Code column.
QStringList codes(data::DataModule &dm, const ListQuery &lq)
{
    QSqlQuery q(dm.db());
    QStringList out;
    if (!lq.open(dm, q))
        return {QStringLiteral("<failed>")};
    while (q.next())
        out << q.record().value(q.record().indexOf("F_Code")).toString();
    return out;
}

int count(data::DataModule &dm, const QString &sql, const QVariantList &binds = {})
{
    return dm.QueryInteger(sql, binds);
}
} // namespace

class TstPartners : public QObject
{
    Q_OBJECT
private slots:
    void codesUniqueWithinKind_data();
    void codesUniqueWithinKind();
    void codeStoredByAnotherWorkstation_data();
    void codeStoredByAnotherWorkstation();
    void emptyCodeRefused();
    void editNeverChangesCode();
    void listSearch();
    void pickerOffersInUsePartnersOnly();
    void deleteQuestions();
    void leftListValues();
};

void TstPartners::codesUniqueWithinKind_data()
{
    QTest::addColumn<int>("firstKind");
    QTest::addColumn<int>("secondKind");
    QTest::addColumn<QString>("message"); // empty: the second save succeeds
    // The kinds are passed as int: 1 is a client and 0 a supplier, as the row names show. The same
    // code is allowed across kinds and refused within one, with the message for that kind.
    QTest::newRow("client and supplier share a code") << 1 << 0 << "";
    QTest::newRow("supplier and client share a code") << 0 << 1 << "";
    QTest::newRow("two clients") << 1 << 1 << "客户编号重复，请重新输入！";
    QTest::newRow("two suppliers") << 0 << 0 << "供应商编号重复，请重新输入！";
}

void TstPartners::codesUniqueWithinKind()
{
    QFETCH(int, firstKind);
    QFETCH(int, secondKind);
    QFETCH(QString, message);
    test::TestDb db;
    auto &dm = db.dm();
    QVERIFY(savePartner(dm, partner(PartnerKind(firstKind), "001", "甲")).ok);
    // The second code has spaces around it. It is trimmed before the check, so it collides, and it
    // is stored as "001" when it does not.
    const SaveResult r = savePartner(dm, partner(PartnerKind(secondKind), " 001 ", "乙"));
    QCOMPARE(r.ok, message.isEmpty());
    QCOMPARE(r.message, message);
    // The row named 乙 is written only on success.
    QCOMPARE(count(dm, "select count(*) from t_client where F_Name = '乙'"), message.isEmpty() ? 1 : 0);
    if (r.ok)
        QCOMPARE(dm.QueryText("select F_Code from t_client where F_ID = ?", {r.id}), QString("001"));
}

void TstPartners::codeStoredByAnotherWorkstation_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("client") << 1 << "客户编号重复，请重新输入！";
    QTest::newRow("supplier") << 0 << "供应商编号重复，请重新输入！";
}

void TstPartners::codeStoredByAnotherWorkstation()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    test::TestDb db;
    auto &dm = db.dm();
    QSqlDatabase other = db.openSecond("ws2");
    QSqlQuery q(other);
    // The raw insert stores the kind in F_operFlag.
    q.prepare("insert into t_client(F_Code, F_Name, F_operFlag) values('001', '别处', ?)");
    q.addBindValue(kind);
    QVERIFY(q.exec());
    const SaveResult r = savePartner(dm, partner(PartnerKind(kind), "001"));
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QCOMPARE(r.focus, QString("edtCode"));
    QCOMPARE(count(dm, "select count(*) from t_client"), 1);
}

void TstPartners::emptyCodeRefused()
{
    test::TestDb db;
    // Two spaces trim to an empty code, which is refused before anything is written.
    const SaveResult r = savePartner(db.dm(), partner(PartnerKind::Supplier, "  "));
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QString("当前客户编号不能为空！"));
    QCOMPARE(count(db.dm(), "select count(*) from t_client"), 0);
}

void TstPartners::editNeverChangesCode()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = savePartner(dm, partner(PartnerKind::Client, "001")).id;
    savePartner(dm, partner(PartnerKind::Client, "002"));
    PartnerRecord p = loadPartner(dm, id);
    // Even though 002 already exists, no duplicate error follows, because the code is not written
    // on an edit.
    p.code = "002"; // the box is read-only; a stray value changes nothing
    p.name = " 新名 ";
    p.linkMan = " 张三 ";
    const SaveResult r = savePartner(dm, p, id);
    QVERIFY2(r.ok, qPrintable(r.message));
    const PartnerRecord stored = loadPartner(dm, id);
    QCOMPARE(stored.code, QString("001"));
    QCOMPARE(stored.name, QString("新名"));
    // The name is stored trimmed, but the contact keeps its spaces.
    QCOMPARE(stored.linkMan, QString(" 张三 "));
}

void TstPartners::listSearch()
{
    test::TestDb db;
    auto &dm = db.dm();
    PartnerRecord a = partner(PartnerKind::Client, "0101", "东方公司");
    a.empName = "李四";
    a.type = "批发";
    PartnerRecord b = partner(PartnerKind::Client, "0201", "西方公司");
    b.empName = "王五";
    b.address = "东街1号";
    PartnerRecord c = partner(PartnerKind::Client, "0102", "停用公司");
    c.stopped = true;
    c.empName = "李四";
    for (const PartnerRecord &p : {a, b, c, partner(PartnerKind::Supplier, "0101", "东方供应")})
        QVERIFY(savePartner(dm, p).ok);
    const auto e = db.engine();
    PartnerSearch s;
    // A default search lists only non-stopped clients, so the supplier with the same code 0101 is
    // absent.
    QCOMPARE(codes(dm, partnerListQuery(e, s)), QStringList({"0101", "0201"}));
    s.includeStopped = true;
    QCOMPARE(codes(dm, partnerListQuery(e, s)), QStringList({"0101", "0102", "0201"}));
    s.field = PartnerField::Code;
    // The leading space is trimmed and the code matches from the start, so 0201 drops out.
    s.text = " 01";
    QCOMPARE(codes(dm, partnerListQuery(e, s)), QStringList({"0101", "0102"}));
    // The list value narrows by the salesman by default: 0101 and 0102 both have 李四.
    s.listValue = "李四";
    QCOMPARE(codes(dm, partnerListQuery(e, s)), QStringList({"0101", "0102"}));
    s.listValue = "王五";
    // 王五 belongs only to 0201, which the code filter already excludes, so no row is left.
    QCOMPARE(codes(dm, partnerListQuery(e, s)), QStringList{});
    // kAllRows lifts the list filter. An address search matches inside the text, and only 0201 has
    // an address.
    s.listValue = kAllRows;
    s.field = PartnerField::Address;
    s.text = "东";
    QCOMPARE(codes(dm, partnerListQuery(e, s)), QStringList{"0201"});
    s = {};
    s.listBy = PartnerListBy::Type;
    s.listValue = "批发";
    QCOMPARE(codes(dm, partnerListQuery(e, s)), QStringList{"0101"});
    s = {};
    s.kind = PartnerKind::Supplier;
    QCOMPARE(codes(dm, partnerListQuery(e, s)), QStringList{"0101"});
}

void TstPartners::pickerOffersInUsePartnersOnly()
{
    test::TestDb db;
    auto &dm = db.dm();
    PartnerRecord a = partner(PartnerKind::Client, "A01", "东方公司");
    a.phone = "555-1234";
    PartnerRecord stopped = partner(PartnerKind::Client, "A02", "东方停用");
    stopped.stopped = true;
    for (const PartnerRecord &p : {a, stopped, partner(PartnerKind::Client, "B01", "西方公司"),
                                   partner(PartnerKind::Supplier, "A03", "东方供应")})
        QVERIFY(savePartner(dm, p).ok);
    const auto e = db.engine();
    PartnerPickerSearch s;
    // The picker offers clients that are not stopped. Stopped A02 and supplier A03 are left out.
    QCOMPARE(codes(dm, partnerPickerQuery(e, s)), QStringList({"A01", "B01"}));
    s.code = "01"; // anywhere in the code
    QCOMPARE(codes(dm, partnerPickerQuery(e, s)), QStringList({"A01", "B01"}));
    s.name = "东方";
    // A02 also has 东方 in its name, but it is stopped.
    QCOMPARE(codes(dm, partnerPickerQuery(e, s)), QStringList{"A01"});
    s = {};
    s.phone = "1234";
    // The phone matches inside the stored text "555-1234".
    QCOMPARE(codes(dm, partnerPickerQuery(e, s)), QStringList{"A01"});
    s = {};
    s.kind = PartnerKind::Supplier;
    QCOMPARE(codes(dm, partnerPickerQuery(e, s)), QStringList{"A03"});
}

void TstPartners::deleteQuestions()
{
    QCOMPARE(partnerDeleteQuestion(PartnerKind::Client, "东方"), QString("真的要删除当前客户名称为：“东方”的资料吗？"));
    QCOMPARE(partnerDeleteQuestion(PartnerKind::Supplier, "西方"), QString("真的要删除当前供应商名称为：“西方”的资料吗？"));
}

void TstPartners::leftListValues()
{
    test::TestDb db;
    auto &dm = db.dm();
    // Two rows for 零售, an empty client type, a supplier type and a salesman. The test checks
    // de-duplication, dropping the empty name and separation by kind.
    for (const QStringList &row : QList<QStringList>{{"clttype", "零售"}, {"clttype", "零售"}, {"clttype", ""},
                                                     {"suptype", "原料商"}, {"empname", "赵六"}})
        QVERIFY(dm.ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {row[0], row[1]}));
    const QStringList types = partnerListValues(dm, PartnerKind::Client, PartnerListBy::Type);
    // kAllRows heads every list, and each name appears once.
    QCOMPARE(types.first(), kAllRows);
    QCOMPARE(types.count("零售"), 1);
    QVERIFY(!types.contains("原料商"));
    QVERIFY(!types.contains(""));
    // The salesman list comes from empname rows. The test expects them for suppliers too.
    const QStringList salesmen = partnerListValues(dm, PartnerKind::Supplier, PartnerListBy::EmpName);
    QCOMPARE(salesmen.first(), kAllRows);
    QVERIFY(salesmen.contains("赵六"));
    QVERIFY(partnerTypeNames(dm, PartnerKind::Supplier).contains("原料商"));
}

QTEST_GUILESS_MAIN(TstPartners)
#include "tst_partners.moc"
