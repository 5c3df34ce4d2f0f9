/*
 * Tests the category trees of goods and products, which share t_treecode and are told apart by
 * F_flag. Codes grow by three digits per level. The tests cover building a tree from flat rows,
 * reading one kind, path strings under the two-backslash root, choosing the next code, deleting a
 * subtree and renaming a node. Most tests plant rows of the other kind to show each operation
 * touches only its own.
 */
#include "TestDb.h"
#include "catalogue/CategoryTree.h"
#include "data/Messages.h"
#include <QSqlQuery>
#include <QtTest>

using namespace velmora;
using namespace velmora::catalogue;

namespace {
// Root path of every category; deeper paths append names joined by single backslashes.
const QString kRoot = QStringLiteral("\\\\");

// One line per node, indented by level: "code name path".
void outline(const CategoryNode &node, int level, QStringList &out)
{
    // Two spaces per level, so depth shows in the leading blanks; recursion is depth first in
    // child order.
    out << QString(level * 2, u' ') + node.code + u' ' + node.name + u' ' + node.path;
    for (const CategoryNode &c : node.children)
        outline(c, level + 1, out);
}

QStringList outline(const CategoryNode &root)
{
    QStringList out;
    outline(root, 0, out);
    return out;
}

// Each row's name is N plus the code and its path is kRoot plus that name; flag selects the kind.
void addRows(data::DataModule &dm, const QStringList &codes, const QString &flag = "goodtype")
{
    for (const QString &code : codes)
        QVERIFY(dm.ExecSql("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(?,?,?,?)",
                           {code, "N" + code, kRoot + "N" + code, flag}));
}

QStringList storedCodes(data::DataModule &dm, const QString &flag = "goodtype")
{
    // Codes of one kind, sorted.
    return dm.FillPickList("select F_code from t_treecode where F_flag = ? order by F_code", {flag});
}
} // namespace

class TstCategoryTree : public QObject
{
    Q_OBJECT
private slots:
    void buildTree_data();
    void buildTree();
    void fillReadsOneKindWithTrimmedCaptions();
    void paths_data();
    void paths();
    void nextCode_data();
    void nextCode();
    void freedLastCodeIsHandedOutAgain();
    void deleteTakesTheSubtreeOfOneKind();
    void renameSameNameOtherCaseWritesNothing();
    void renameWritesOnlyItsOwnRow();
};

void TstCategoryTree::buildTree_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("expected");
    // Even with no rows the tree has the root node 000.
    QTest::newRow("empty") << QStringList() << QStringList{"000"};
    QTest::newRow("levels and climbing")
        << QStringList{"001", "001001", "001001001", "001002", "002", "002001"}
        << QStringList{"000", "  001", "    001001", "      001001001", "    001002", "  002", "    002001"};
    // 001001001 has no 001001 parent, so it hangs straight under 001 next to 001002.
    QTest::newRow("skipped level goes under the shorter node")
        << QStringList{"001", "001001001", "001002", "002"}
        << QStringList{"000", "  001", "    001001001", "    001002", "  002"};
}

void TstCategoryTree::buildTree()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, expected);
    QList<CategoryRow> rows;
    // Code, name and path are all the code, so no field contains a blank.
    for (const QString &c : codes)
        rows.append({c, c, c});
    QStringList got;
    for (const QString &line : outline(buildCategoryTree(rows, "全部")))
        got << line.section(u' ', 0, -3); // keep the indent and the code
    QCOMPARE(got, expected);
}

void TstCategoryTree::fillReadsOneKindWithTrimmedCaptions()
{
    test::TestDb db;
    QVERIFY(db.dm().ExecSql("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(?,?,?,?)",
                            {"001", " 钢材 ", kRoot + " 钢材 ", "goodtype"}));
    // A producttype row with the same code must not show up in the goods tree.
    addRows(db.dm(), {"001"}, "producttype");
    bool ok = false;
    const CategoryNode root = FillCategoryTree(db.dm(), "原材料类型资料", CategoryKind::Goods, &ok);
    QVERIFY(ok);
    QCOMPARE(outline(root), (QStringList{"000 原材料类型资料 " + kRoot, "  001 钢材 " + kRoot + " 钢材 "}));
    QVERIFY(root.isRoot());
}

void TstCategoryTree::paths_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("expected");
    // fromParent drops the last name; with one name, only kRoot is left.
    QTest::newRow("node's own path") << CategoryPathOf({"钢材", "圆钢"}, false) << kRoot + "钢材\\圆钢";
    QTest::newRow("from parent") << CategoryPathOf({"钢材", "圆钢"}, true) << kRoot + "钢材";
    QTest::newRow("top level from parent is the root") << CategoryPathOf({"钢材"}, true) << kRoot;
    QTest::newRow("child of the root") << childCategoryPath(kRoot, "钢材") << kRoot + "钢材";
    // Trailing blanks of the parent path are trimmed before the name is added, and no extra
    // backslash follows the root.
    QTest::newRow("root path with blanks") << childCategoryPath(kRoot + " ", "钢材") << kRoot + "钢材";
    QTest::newRow("child of a category") << childCategoryPath(kRoot + "钢材", "圆钢") << kRoot + "钢材\\圆钢";
}

void TstCategoryTree::paths()
{
    QFETCH(QString, got);
    QFETCH(QString, expected);
    QCOMPARE(got, expected);
}

void TstCategoryTree::nextCode_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("child");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");
    const int ok = NextCode::Ok;
    const int full = NextCode::Full;
    // Codes are three digits per level; both 000 and an empty selection select the root.
    QTest::newRow("empty tree, child of root") << QStringList() << "000" << true << ok << "001";
    QTest::newRow("second child of root") << QStringList{"001"} << "" << true << ok << "002";
    QTest::newRow("first child of 001") << QStringList{"001"} << "001" << true << ok << "001001";
    // Only codes one level below 001 count: the grandchild 001009001 is ignored, so after 001009
    // comes 001010.
    QTest::newRow("sibling of 001009")
        << QStringList{"001", "001001", "001005", "001009", "001009001"} << "001009" << false << ok << "001010";
    // A sibling follows the highest sibling, not the selected node: 003 gives 004.
    QTest::newRow("sibling of an earlier node follows the last")
        << QStringList{"001", "002", "003"} << "001" << false << ok << "004";
    QTest::newRow("gap is not filled") << QStringList{"001", "003"} << "" << true << ok << "004";
    // Carries into the hundreds: 099 + 1 = 100.
    QTest::newRow("099 gives 100") << QStringList{"001", "001099"} << "001" << true << ok << "001100";
    QTest::newRow("other kind does not count") << QStringList() << "" << true << ok << "001";
    // 999 is the last code of a level, so the level is full.
    QTest::newRow("parent with 999 children refuses a child")
        << QStringList{"001", "001999"} << "001" << true << full << "";
    QTest::newRow("sibling after 999 refused") << QStringList{"001", "001999"} << "001999" << false << full << "";
    QTest::newRow("root with 999 children refuses") << QStringList{"999"} << "000" << true << full << "";
    // The root has no siblings, which is a failure rather than a full level.
    QTest::newRow("root has no siblings") << QStringList{"001"} << "000" << false << int(NextCode::Failed) << "";
}

void TstCategoryTree::nextCode()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, selected);
    QFETCH(bool, child);
    QFETCH(int, status);
    QFETCH(QString, expected);
    test::TestDb db;
    addRows(db.dm(), existing);
    // Product rows 001, 002 and 002001 exist in every case and never raise the goods code.
    addRows(db.dm(), {"001", "002", "002001"}, "producttype");
    const NextCode next = NextCategoryCode(db.dm(), selected, CategoryKind::Goods,
                                           child ? NewCategory::Child : NewCategory::Sibling);
    QCOMPARE(int(next.status), status);
    QCOMPARE(next.code, expected);
}

void TstCategoryTree::freedLastCodeIsHandedOutAgain()
{
    test::TestDb db;
    addRows(db.dm(), {"001", "002", "002001"});
    // Removing 002 and its child leaves 001 the highest, so 002 is handed out again.
    QVERIFY(deleteCategorySubtree(db.dm(), CategoryKind::Goods, "002"));
    const NextCode next = NextCategoryCode(db.dm(), "", CategoryKind::Goods, NewCategory::Child);
    QCOMPARE(next.code, QString("002"));
}

void TstCategoryTree::deleteTakesTheSubtreeOfOneKind()
{
    test::TestDb db;
    // Captures message boxes so the test can check that none was shown.
    ScopedMessageResponder messages;
    addRows(db.dm(), {"001", "001001", "001001001", "002", "002001"});
    addRows(db.dm(), {"001", "001001"}, "producttype");
    QVERIFY(deleteCategorySubtree(db.dm(), CategoryKind::Goods, "001"));
    QCOMPARE(storedCodes(db.dm()), (QStringList{"002", "002001"}));
    QCOMPARE(storedCodes(db.dm(), "producttype"), (QStringList{"001", "001001"}));
    // Neither the root code nor an empty code deletes anything.
    QVERIFY(!deleteCategorySubtree(db.dm(), CategoryKind::Goods, kRootCategoryCode));
    QVERIFY(!deleteCategorySubtree(db.dm(), CategoryKind::Goods, ""));
    QCOMPARE(storedCodes(db.dm()), (QStringList{"002", "002001"}));
    QVERIFY(messages.shown().isEmpty());
}

void TstCategoryTree::renameSameNameOtherCaseWritesNothing()
{
    test::TestDb db;
    QVERIFY(insertCategory(db.dm(), CategoryKind::Goods, "001", "Steel", kRoot + "Steel"));
    const CategoryRename r =
        renameCategoryTo(db.dm(), CategoryKind::Goods, "001", CategoryPathOf({"Steel"}, false), kRoot, "STEEL ");
    QCOMPARE(int(r.status), int(CategoryRename::Unchanged));
    QCOMPARE(db.dm().QueryText("select F_name from t_treecode where F_code = ?", {"001"}), QString("Steel"));
}

void TstCategoryTree::renameWritesOnlyItsOwnRow()
{
    test::TestDb db;
    ScopedMessageResponder messages;
    QVERIFY(insertCategory(db.dm(), CategoryKind::Goods, "001", "钢材", kRoot + "钢材"));
    QVERIFY(insertCategory(db.dm(), CategoryKind::Goods, "001001", "圆钢", kRoot + "钢材\\圆钢"));
    QVERIFY(insertCategory(db.dm(), CategoryKind::Goods, "001001001", "细", kRoot + "钢材\\圆钢\\细"));
    QVERIFY(insertCategory(db.dm(), CategoryKind::Products, "001001", "圆钢", kRoot + "钢材\\圆钢"));
    QVERIFY(db.dm().ExecSql("insert into t_goods(F_code,F_type) values(?,?)", {"G1", kRoot + "钢材\\圆钢"}));

    // Arguments are the code, the node's current path, its parent's path and the new name; the
    // result path is the parent path, a backslash and the new name.
    const CategoryRename r = renameCategoryTo(db.dm(), CategoryKind::Goods, "001001",
                                              CategoryPathOf({"钢材", "圆钢"}, false), kRoot + "钢材", "方钢");
    QCOMPARE(int(r.status), int(CategoryRename::Renamed));
    QCOMPARE(r.path, kRoot + "钢材\\方钢");
    QSqlQuery q(db.connection());
    QVERIFY(db.dm().OpenSql("select F_code,F_name,F_likecode,F_flag from t_treecode order by F_flag,F_code", q));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join(u'|');
    // Only 001001's name and path change; its child keeps the old path in its own row, and the
    // products row is untouched.
    QCOMPARE(rows, (QStringList{"001|钢材|" + kRoot + "钢材|goodtype",
                                "001001|方钢|" + kRoot + "钢材\\方钢|goodtype",
                                "001001001|细|" + kRoot + "钢材\\圆钢\\细|goodtype",
                                "001001|圆钢|" + kRoot + "钢材\\圆钢|producttype"}));
    // Goods filed under the old path keep it.
    QCOMPARE(db.dm().QueryText("select F_type from t_goods where F_code = ?", {"G1"}), kRoot + "钢材\\圆钢");
    QVERIFY(messages.shown().isEmpty());
}

QTEST_GUILESS_MAIN(TstCategoryTree)
#include "tst_categorytree.moc"
