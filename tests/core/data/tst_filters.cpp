/*
 * Checks the SQL filter helpers against a test database. initTestCase fills t_goods once with
 * items chosen to trip up naive matching: sibling paths that share a prefix, LIKE wildcards,
 * quotes, letter case, full-width and Greek text, and empty or null categories. Each filter row
 * builds a category, contains or starts-with condition and compares the codes it finds, sorted by
 * code. foldMatchesTheEngine checks that foldText and the engine's foldedExpression agree. The two
 * builder tests check how ConditionBuilder joins conditions and what it yields when every
 * condition drops out.
 */
#include "TestDb.h"
#include "data/Filters.h"
#include "data/Messages.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace velmora;
using namespace velmora::data;

namespace {
// One seeded row of t_goods; code and name are UTF-8 literals turned into QString when inserted.
struct Item
{
    const char *code;
    const char *name;
    QVariant type; // null: no category at all
};

// Paths as stored: two backslashes before the top level, one between levels.
const QList<Item> kItems = {
    {"A1", "Bolt M8", QStringLiteral("\\\\钢材")},
    {"A2", "bolt m10", QStringLiteral("\\\\钢材\\圆钢")},
    {"A3", "Nut", QStringLiteral("\\\\钢材\\圆钢\\Φ12")},
    {"A4", "100%棉", QStringLiteral("\\\\钢材边角料")},
    {"A5", "a_b", QStringLiteral("\\\\钢材边角料\\废钢")},
    {"B1", "axb", QStringLiteral("\\\\50%_off")},
    {"B2", "O'Brien", QStringLiteral("\\\\50xxoff")},
    {"B3", "垫圈", QStringLiteral("\\\\50%_off\\子类")},
    {"C1", "空类", QStringLiteral("")},
    {"C2", "无类", QVariant(QMetaType::fromType<QString>())},
    {"S1", "steel plate", QStringLiteral("\\\\Steel")},
    {"S2", "STEEL BAR", QStringLiteral("\\\\Steel\\Bar")},
    {"W1", "圆钢Φ16", QStringLiteral("\\\\ΣΤΕΕΛ")},
    {"W2", "螺栓Ｍ８", QStringLiteral("\\\\ΣΤΕΕΛ\\ｍ８")},
};

// Expected result for filters that drop out. It equals the "order by F_code" result only because
// kItems is listed in ascending code order (A1 … W2), so a new item must go in code order.
QStringList allCodes()
{
    QStringList out;
    for (const Item &i : kItems)
        out << QString::fromUtf8(i.code);
    return out;
}
} // namespace

class TstFilters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void filter_data();
    void filter();
    void foldMatchesTheEngine_data();
    void foldMatchesTheEngine();
    void builderAndsInOrder();
    void emptyBuilderLeavesStatementAlone();

private:
    QStringList codesWhere(const SqlCondition &condition);
    // Made once in initTestCase and shared by every test, so a test that changes a row must put it
    // back, as builderAndsInOrder does with F_Flag.
    std::unique_ptr<test::TestDb> m_db;
};

// The QVariant type is bound as it stands, so C1 gets an empty category and C2 a SQL null.
void TstFilters::initTestCase()
{
    m_db = std::make_unique<test::TestDb>();
    for (const Item &i : kItems)
        QVERIFY(m_db->dm().ExecSql("insert into t_goods(F_code, F_name, F_type) values(?, ?, ?)",
                                   {QString::fromUtf8(i.code), QString::fromUtf8(i.name), i.type}));
}

void TstFilters::cleanupTestCase() { m_db.reset(); }

// Joins the builder's where text between "select F_code from t_goods" and "order by F_code", so it
// relies on where() bringing its own surrounding spaces. A failed open returns {"<failed>"} rather
// than an empty list, so rows that expect no codes cannot pass by accident.
QStringList TstFilters::codesWhere(const SqlCondition &condition)
{
    ConditionBuilder where(m_db->engine());
    where.add(condition);
    QSqlQuery q(m_db->connection());
    // Gives any message raised by a failing query to the responder for the length of this call.
    ScopedMessageResponder messages;
    if (!m_db->dm().OpenSql("select F_code from t_goods" + where.where() + "order by F_code", q, where.binds()))
        return {"<failed>"};
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TstFilters::filter_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");

    // The bare top level: the two backslashes every stored path starts with.
    const QString root = QStringLiteral("\\\\");
    QTest::newRow("category with sub-categories") << "category" << "F_type" << root + "钢材"
                                                  << QStringList{"A1", "A2", "A3"};
    QTest::newRow("sub-category") << "category" << "F_type" << root + "钢材\\圆钢" << QStringList{"A2", "A3"};
    QTest::newRow("leaf category") << "category" << "F_type" << root + "钢材\\圆钢\\Φ12" << QStringList{"A3"};
    // 钢材边角料 begins with the same characters as 钢材, yet the first row leaves A4 and A5 out, so a
    // category match needs a whole level, not a plain text prefix.
    QTest::newRow("sibling sharing a prefix") << "category" << "F_type" << root + "钢材边角料"
                                              << QStringList{"A4", "A5"};
    QTest::newRow("part of a name is no category") << "category" << "F_type" << root + "钢" << QStringList{};
    // If % and _ acted as LIKE wildcards, B2's path 50xxoff would match too; B3 comes in as a
    // sub-category.
    QTest::newRow("percent and underscore are letters") << "category" << "F_type" << root + "50%_off"
                                                        << QStringList{"B1", "B3"};
    QTest::newRow("latin category in another case") << "category" << "F_type" << root + "STEEL"
                                                    << QStringList{"S1", "S2"};
    // The root and a null path both drop the filter, so even C1's empty and C2's null category are
    // listed.
    QTest::newRow("root: everything, empty category too") << "category" << "F_type" << root << allCodes();
    QTest::newRow("no path: everything") << "category" << "F_type" << QString() << allCodes();

    QTest::newRow("contains, other letter case") << "contains" << "F_name" << "BOLT" << QStringList{"A1", "A2"};
    QTest::newRow("contains percent") << "contains" << "F_name" << "%" << QStringList{"A4"};
    QTest::newRow("contains underscore") << "contains" << "F_name" << "_" << QStringList{"A5"};
    // The quote reaches the engine as a bound value, so it is matched like any letter.
    QTest::newRow("contains a quote") << "contains" << "F_name" << "'" << QStringList{"B2"};
    // No name holds "!", so a typed "!" must find nothing rather than act as the escape character.
    QTest::newRow("contains escape character") << "contains" << "F_name" << "!" << QStringList{};
    QTest::newRow("contains chinese") << "contains" << "F_name" << "类" << QStringList{"C1", "C2"};
    QTest::newRow("contains nothing typed") << "contains" << "F_name" << QString() << allCodes();
    QTest::newRow("starts with, other letter case") << "startsWith" << "F_code" << "s" << QStringList{"S1", "S2"};
    QTest::newRow("starts with, mixed case") << "startsWith" << "F_name" << "sTeEl" << QStringList{"S1", "S2"};
    // "Bolt M8" contains m8 but does not start with it.
    QTest::newRow("starts with is not contains") << "startsWith" << "F_name" << "m8" << QStringList{};
    // Literal % again: B2's 50xxoff stays out.
    QTest::newRow("starts with backslash path") << "startsWith" << "F_type" << root + "50%"
                                                << QStringList{"B1", "B3"};

    // Leading and trailing blanks, including the ideographic space U+3000, are trimmed before
    // matching.
    QTest::newRow("blanks around the text") << "contains" << "F_name" << " 垫圈\u3000 " << QStringList{"B3"};
    // Text that is only blanks counts as nothing typed.
    QTest::newRow("blanks only") << "contains" << "F_name" << "  " << allCodes();
    QTest::newRow("greek in another case") << "contains" << "F_name" << "φ16" << QStringList{"W1"};
    // Half-width m8 finds both A1's "M8" and W2's full-width "Ｍ８", so both sides are folded the
    // same way.
    QTest::newRow("half-width finds full-width") << "contains" << "F_name" << "m8" << QStringList{"A1", "W2"};
    QTest::newRow("full-width finds half-width") << "contains" << "F_name" << "Ｂｏｌｔ" << QStringList{"A1", "A2"};
    // Folding turns the full-width ％ into %, which is still matched literally; only A4 has one.
    QTest::newRow("full-width percent is a letter") << "contains" << "F_name" << "％" << QStringList{"A4"};
    QTest::newRow("starts with, folded") << "startsWith" << "F_name" << "ＳＴＥＥＬ " << QStringList{"S1", "S2"};
    QTest::newRow("greek category in another case") << "category" << "F_type" << root + "στεελ"
                                                    << QStringList{"W1", "W2"};
    // The trailing blank is trimmed and M8 finds the stored full-width level ｍ８.
    QTest::newRow("full-width sub-category") << "category" << "F_type" << root + "ΣΤΕΕΛ\\M8 " << QStringList{"W2"};
    QTest::newRow("codes: trimmed, latin case") << "startsWith" << "F_code" << " w1 " << QStringList{"W1"};
    // Codes are trimmed and ignore latin case (previous row), but a full-width Ｗ finds nothing,
    // unlike names.
    QTest::newRow("codes keep their width") << "startsWith" << "F_code" << "Ｗ" << QStringList{};
}

void TstFilters::filter()
{
    QFETCH(QString, kind);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    const Engine engine = m_db->engine();
    SqlCondition condition;
    // Any kind other than category or contains falls to startsWithCondition.
    if (kind == "category")
        condition = categoryCondition(engine, column, value);
    else if (kind == "contains")
        condition = containsCondition(engine, column, value);
    else
        condition = startsWithCondition(engine, column, value);
    QCOMPARE(codesWhere(condition), expected);
}

void TstFilters::foldMatchesTheEngine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("ascii") << "Bolt M8" << "bolt m8";
    QTest::newRow("chinese and ascii") << "钢板A3" << "钢板a3";
    QTest::newRow("greek") << "Φ16 ΣΤΕΕΛ" << "φ16 στεελ";
    // Full-width letters, digits, comma and percent fold to their ASCII forms.
    QTest::newRow("full-width") << "螺栓Ｍ８，１００％" << "螺栓m8,100%";
    QTest::newRow("cyrillic") << "Болт" << "болт";
    // The ligature and the circled digit expand to plain letters and digits, like Unicode
    // compatibility normalisation.
    QTest::newRow("ligature and circled digit") << "ﬁ①" << "fi1";
    // A decomposed E with a combining accent is expected back as one precomposed lower-case
    // letter.
    QTest::newRow("combining accent") << QString::fromUtf8("E\xcc\x81") << QString::fromUtf8("\xc3\xa9");
    QTest::newRow("empty") << "" << "";
}

// The program folds a value exactly as the engine folds a column.
void TstFilters::foldMatchesTheEngine()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(foldText(text), folded);
    QSqlQuery q(m_db->connection());
    // cast(? as text) makes the bound value a text operand, so the engine folds exactly the string
    // bound below; the result must equal the C++ fold checked above.
    QVERIFY(q.prepare("select " + foldedExpression(m_db->engine(), "cast(? as text)")));
    q.addBindValue(text);
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
    QCOMPARE(q.value(0).toString(), folded);
}

void TstFilters::builderAndsInOrder()
{
    ScopedMessageResponder messages;
    // Marks A2 so the F_Flag = false condition drops it. Of the 钢材 subtree (A1, A2, A3), A3 "Nut"
    // fails starts-with b, which leaves A1, whose flag still compares equal to false.
    QVERIFY(m_db->dm().ExecSql("update t_goods set F_Flag = ? where F_code = ?", {true, "A2"}));
    ConditionBuilder where(m_db->engine());
    where.category("F_type", QStringLiteral("\\\\钢材"))
        .add("F_Flag = ?", {false})
        .contains("F_name", QString())
        .startsWith("F_name", "b");
    // The empty contains adds no bind, so the count is three.
    QCOMPARE(where.binds().size(), 3);
    QCOMPARE(codesWhere(where.condition()), QStringList{"A1"});
    // Puts A2 back as seeded, since the rows are shared.
    QVERIFY(m_db->dm().ExecSql("update t_goods set F_Flag = ? where F_code = ?", {false, "A2"}));
    QVERIFY(messages.shown().isEmpty());
}

// A root category and an empty contains both drop out, so nothing is added. where() and
// andClause() then give a single space, which still keeps the words apart when joined as in
// codesWhere.
void TstFilters::emptyBuilderLeavesStatementAlone()
{
    ConditionBuilder where(m_db->engine());
    where.category("F_type", QStringLiteral("\\\\")).contains("F_name", QString());
    QVERIFY(where.isEmpty());
    QCOMPARE(where.where(), QString(" "));
    QCOMPARE(where.andClause(), QString(" "));
    QVERIFY(where.binds().isEmpty());
}

QTEST_GUILESS_MAIN(TstFilters)
#include "tst_filters.moc"
