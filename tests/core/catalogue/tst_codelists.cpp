/*
 * Tests the editor for simple code lists, which store each kind's entries as t_code rows with that
 * kind in F_type. Reading returns one kind in insertion order with row ids. Saving takes the
 * edited list plus the ids to delete, applies removals, rewrites rows marked changed, inserts new
 * rows of id 0 and leaves every other row alone.
 */
#include "TestDb.h"
#include "catalogue/CodeLists.h"
#include "data/Messages.h"
#include <QtTest>

using namespace velmora;
using namespace velmora::catalogue;

namespace {
QStringList names(const QList<CodeEntry> &rows)
{
    QStringList out;
    for (const CodeEntry &r : rows)
        out << r.name;
    return out;
}
} // namespace

class TstCodeLists : public QObject
{
    Q_OBJECT
private slots:
    void tabsInScreenOrder();
    void readGivesOneKindInOrder();
    void batchWritesRemovalsChangesAndNewRows();
    void unchangedRowsAreNotRewritten();
    void newEntryIsOfferedByItsDropDowns();
};

void TstCodeLists::tabsInScreenOrder()
{
    QStringList kinds;
    for (const CodeListTab &t : codeListTabs())
        kinds << t.kind;
    // Ten tabs in a fixed order; titles are padded with spaces.
    QCOMPARE(kinds, (QStringList{"empname", "unit", "depot", "clttype", "suptype", "clck", "clrk", "cpck", "cprk",
                                 "abSheet1"}));
    QCOMPARE(codeListTitle(codeListTabs().at(0)), QString("业 务 员"));
    QCOMPARE(codeListTitle(codeListTabs().at(2)), QString("部    门"));
}

void TstCodeLists::readGivesOneKindInOrder()
{
    test::TestDb db;
    QVERIFY(db.dm().ExecSql("delete from t_code"));
    for (const char *n : {"千克", "个", "米"})
        QVERIFY(db.dm().ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {"unit", QString::fromUtf8(n)}));
    QVERIFY(db.dm().ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {"depot", "仓库"}));
    bool ok = false;
    const QList<CodeEntry> rows = readCodeList(db.dm(), "unit", &ok);
    QVERIFY(ok);
    // Insertion order is kept rather than sorted by name, and the depot row is excluded.
    QCOMPARE(names(rows), (QStringList{"千克", "个", "米"}));
    QVERIFY(rows.at(0).id > 0);
}

void TstCodeLists::batchWritesRemovalsChangesAndNewRows()
{
    test::TestDb db;
    ScopedMessageResponder messages;
    QVERIFY(db.dm().ExecSql("delete from t_code"));
    for (const char *n : {"张伟", "王芳", "李强"})
        QVERIFY(db.dm().ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {"empname", QString::fromUtf8(n)}));
    QList<CodeEntry> rows = readCodeList(db.dm(), "empname");
    // The middle entry's id is passed as a deletion; what was row 2 is now row 1, renamed and
    // marked changed.
    const qint64 removed = rows.takeAt(1).id;
    rows[1].name = "李强强";
    rows[1].changed = true;
    rows.append({0, "赵敏", true});
    // A new blank entry is stored with an empty name, giving four rows.
    rows.append({0, "", true});
    QString error;
    QVERIFY2(saveCodeList(db.dm(), "empname", rows, {removed}, &error), qPrintable(error));
    QCOMPARE(names(readCodeList(db.dm(), "empname")), (QStringList{"张伟", "李强强", "赵敏", ""}));
    QCOMPARE(db.dm().QueryInteger("select count(*) from t_code where F_type = ?", {"empname"}), 4);
    QVERIFY(messages.shown().isEmpty());
}

void TstCodeLists::unchangedRowsAreNotRewritten()
{
    test::TestDb db;
    QVERIFY(db.dm().ExecSql("delete from t_code"));
    QVERIFY(db.dm().ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {"unit", "个"}));
    QList<CodeEntry> rows = readCodeList(db.dm(), "unit");
    // Another workstation renames the entry meanwhile.
    QVERIFY(db.dm().ExecSql("update t_code set F_name = ? where F_type = ?", {"只", "unit"}));
    // The row read earlier is not marked changed, so saving does not write its old name over the
    // concurrent rename.
    rows.append({0, "箱", true});
    QVERIFY(saveCodeList(db.dm(), "unit", rows, {}));
    QCOMPARE(names(readCodeList(db.dm(), "unit")), (QStringList{"只", "箱"}));
}

void TstCodeLists::newEntryIsOfferedByItsDropDowns()
{
    test::TestDb db;
    const QStringList before = codeListItems(db.dm(), "unit");
    // The whitespace-only entry adds nothing to the drop-down, and the new entry comes last.
    QVERIFY(saveCodeList(db.dm(), "unit", {{0, "吨", true}, {0, "  ", true}}, {}));
    QCOMPARE(codeListItems(db.dm(), "unit"), before + QStringList{"吨"});
    // The combo query finds the new entry exactly once, and another kind's list does not offer it.
    QCOMPARE(db.dm().FillComboItems("select f_name from t_code where (F_type = ?)", {"unit"}).count("吨"), 1);
    QVERIFY(!codeListItems(db.dm(), "depot").contains("吨"));
}

QTEST_GUILESS_MAIN(TstCodeLists)
#include "tst_codelists.moc"
