// Templates and data that used to crash, hang or misprint the report engine:
// integer traps, deep nesting, endless padding, hidden rows in totals,
// quadratic totals, huge whole numbers, long texts.
#include "data/report/ReportCheck.h"
#include "data/report/ReportDefaults.h"
#include "data/report/ReportExpression.h"
#include "data/report/ReportLayout.h"
#include <QElapsedTimer>
#include <QtTest>
#include <limits>

using namespace velmora;
using namespace velmora::report;

namespace {

// Builds a named text item at the given geometry with a box frame. All other ReportItem fields
// keep their defaults.
ReportItem cell(const QString &name, QRect geometry, const QString &text)
{
    ReportItem item;
    item.name = name;
    item.geometry = geometry;
    item.text = text;
    item.frame = ReportFrame::box();
    return item;
}

// Binds the band to dataset "frxDD", the name linesInput registers, so that cell texts such as
// <frxDD."F_Amount"> resolve. The default height of 60 matches the 60-unit cell heights used
// throughout.
ReportBand dataBand(const QList<ReportItem> &items, int height = 60)
{
    ReportBand band;
    band.kind = BandKind::DetailData;
    band.name = QStringLiteral("DetailData1");
    band.dataSet = QStringLiteral("frxDD");
    band.height = height;
    band.items = items;
    return band;
}

// Builds a band with no dataset. It is used for the page header, summary and page footer bands.
ReportBand band(BandKind kind, const QString &name, const QList<ReportItem> &items, int height = 60)
{
    ReportBand b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    b.items = items;
    return b;
}

ReportInput linesInput(const QList<QVariantList> &rows)
{
    ReportInput in;
    // Each row's QVariantList must follow this column order: F_Amount, F_TotalPrice, F_Mem.
    in.dataSets.insert(QStringLiteral("frxDD"),
                       ReportDataSet({QStringLiteral("F_Amount"), QStringLiteral("F_TotalPrice"), QStringLiteral("F_Mem")},
                                     rows));
    // PageMaxRow is offered as a variable so that band settings can name it in place of a literal
    // count.
    in.variables = {{QStringLiteral("PageMaxRow"), 5}};
    in.formats = data::buildNumberFormats(2, 2, 2);
    return in;
}

// Evaluates the expression and converts the result to text, so an error comes back as its "#ERR:
// ..." string and can be compared like any other value. The default input is empty: it has no
// datasets and no variables.
QString eval(const QString &expression, const ReportInput &in = {}) { return evaluateExpression(expression, in).toString(); }

} // namespace

class TstReportRobust : public QObject
{
    Q_OBJECT

private slots:
    // The one quotient that does not fit a 64-bit integer used to trap the
    // processor and end the program.
    void integerDivisionStaysInRange_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // 9223372036854775808 is one past the largest qint64. The literal cannot be held, so div
        // and mod both report the range error instead of wrapping.
        QTest::newRow("2^63 div -1") << "9223372036854775808 div -1" << "#ERR: 数值超出范围";
        QTest::newRow("2^63 mod -1") << "9223372036854775808 mod -1" << "#ERR: 数值超出范围";
        QTest::newRow("beyond 2^63") << "10000000000000000000 div 3" << "#ERR: 数值超出范围";
        // The true quotient of the qint64 minimum by -1 is 2^63, which has no qint64 value. It is
        // this case that must give an error rather than a trap.
        QTest::newRow("least integer div -1") << "least div -1" << "#ERR: 数值超出范围";
        // The remainder of the same division is 0, which is representable, so mod succeeds.
        QTest::newRow("least integer mod -1") << "least mod -1" << "0";
        // Negation and Abs of the minimum also produce 2^63 and must report out of range.
        QTest::newRow("negated least integer") << "-least" << "#ERR: 数值超出范围";
        QTest::newRow("Abs of least integer") << "Abs(least)" << "#ERR: 数值超出范围";
        // The maximum divided by -1 is -(2^63 - 1), which fits.
        QTest::newRow("largest div -1") << "largest div -1" << "-9223372036854775807";
        // Truncating toward zero gives -7 div 2 = -3 and 7 mod -3 = 1, so the sum is -2. Floor
        // division would give -4 + (-2) = -6 instead.
        QTest::newRow("ordinary") << "-7 div 2 + 7 mod -3" << "-2";
    }
    void integerDivisionStaysInRange()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        ReportInput in;
        // The qint64 extremes are supplied as variables because the minimum cannot be written as a
        // literal: its magnitude is itself out of range.
        in.variables = {{QStringLiteral("least"), std::numeric_limits<qint64>::min()},
                        {QStringLiteral("largest"), std::numeric_limits<qint64>::max()}};
        QCOMPARE(eval(expression, in), expected);
    }

    // Thousands of brackets or signs overflowed the stack; a chain of
    // thousands of terms deepened the tree as far.
    void deepNestingIsAnError_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // Five thousand opening brackets must stop at the nesting check instead of recursing that
        // deep.
        QTest::newRow("brackets") << QString(5000, u'(') + u'1' + QString(5000, u')') << "#ERR: 表达式嵌套过深";
        // A hundred thousand unary minus signs nest one level each.
        QTest::newRow("signs") << QString(100000, u'-') + u'1' << "#ERR: 表达式嵌套过深";
        QTest::newRow("not") << QStringLiteral("not ").repeated(5000) + u'1' << "#ERR: 表达式嵌套过深";
        // Each "Abs(" adds one function-call level around the next.
        QTest::newRow("function arguments") << QStringLiteral("Abs(").repeated(5000) + u'1' + QString(5000, u')')
                                            << "#ERR: 表达式嵌套过深";
        // "1" followed by 100000 "+1" terms contains no brackets, yet it is still refused. The
        // limit therefore covers the depth a long operator chain builds, not only bracket depth.
        QTest::newRow("long chain") << QStringLiteral("1").append(QStringLiteral("+1").repeated(100000))
                                    << "#ERR: 表达式嵌套过深";
        // These two rows bound the limit from below. Fifty brackets and a hundred terms ("1" plus
        // 99 copies of "+1" = 100) must still evaluate.
        QTest::newRow("fifty brackets are fine") << QString(50, u'(') + u'1' + QString(50, u')') << "1";
        QTest::newRow("a hundred terms are fine") << QStringLiteral("1").append(QStringLiteral("+1").repeated(99)) << "100";
    }
    void deepNestingIsAnError()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(eval(expression), expected);
    }

    // Whole numbers beyond ~9×10^14 no longer fit in ten-thousandths: an
    // error instead of a wrapped figure; plain integer sums stay exact.
    void hugeWholeNumbers_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // big is 10^15. In ten-thousandths it becomes 10^19, past the qint64 maximum of about
        // 9.22×10^18. Mixing it with a fractional value therefore overflows.
        QTest::newRow("with money") << "big + 0.5" << "#ERR: 数值超出范围";
        QTest::newRow("times money") << "big * 1.5" << "#ERR: 数值超出范围";
        // Two whole numbers add as integers, so 10^15 + 1 stays exact.
        QTest::newRow("whole sum exact") << "big + 1" << "1000000000000001";
        // 10^15 × 10^5 = 10^20, beyond qint64 even as a plain integer.
        QTest::newRow("whole product overflows") << "big * 100000" << "#ERR: 数值超出范围";
        QTest::newRow("negated") << "-big" << "-1000000000000000";
        // Comparison with a whole number still works at this size.
        QTest::newRow("compares") << "IIF(big > 999999999999999, 'y', 'n')" << "y";
        // The report-wide SUM over F_Amount (10^15 and 1) is expected to report the range error,
        // unlike the plain integer sum "big + 1".
        QTest::newRow("report total") << "SUM(<frxDD.\"F_Amount\">)" << "#ERR: 数值超出范围";
        // big × 10 + 0 = 10^16 stays whole and prints with two decimals.
        QTest::newRow("in words, beyond the units") << "MoneyMinToBig(big * 10 + 0)" << "10000000000000000.00";
    }
    void hugeWholeNumbers()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        // Two rows whose F_Amount values are 10^15 and 1, the operands of the SUM row above.
        ReportInput in = linesInput({{qint64(1000000000000000), 1.0, QString()}, {qint64(1), 1.0, QString()}});
        in.variables.insert(QStringLiteral("big"), qint64(1000000000000000));
        QCOMPARE(eval(expression, in), expected);
    }

    // A fixed-rows band without height, or a row count beyond reason, padded
    // a page until memory ran out; the engine clamps, the designer refuses.
    void fixedRowsAreBounded_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("padding");
        // A zero-height band gets no padding rows at all, however many rows are asked for.
        QTest::newRow("no height") << 0 << "2000000000" << 0;
        // The count is clamped to what fits on the page. The one data row plus 39 padding rows
        // make 40 rows of 60, which is 2400 units of height.
        QTest::newRow("huge count") << 60 << "2000000000" << 39;
        // A count too large for an int clamps the same way instead of failing to parse.
        QTest::newRow("beyond an int") << 60 << "1000000000000000000000000000000" << 39;
        // A negative count pads nothing.
        QTest::newRow("negative") << 60 << "-5" << 0;
    }
    void fixedRowsAreBounded()
    {
        QFETCH(int, height);
        QFETCH(QString, rows);
        QFETCH(int, padding);
        ReportTemplate tpl;
        ReportBand lines = dataBand({cell(QStringLiteral("Amount"), QRect(0, 0, 300, height), QStringLiteral("[<frxDD.\"F_Amount\">]"))},
                                    height);
        lines.fixedRows = true;
        lines.rows = rows;
        tpl.bands = {lines};
        tpl.page = {2100, 2500, 100, 50, 100, 50};
        QElapsedTimer clock;
        clock.start();
        const ReportDocument doc = buildReport(tpl, linesInput({{1.0, 2.0, QString()}}));
        // The five-second limit catches padding that runs away, whether or not it would exhaust
        // memory.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.dataRows(0), 1);
        QCOMPARE(doc.paddingRows(0), padding); // what fits on the page after the one line
    }
    void designerRefusesBandSettings_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("problem");
        // A non-empty expected text is the refusal the designer must show. An empty string means
        // the settings are accepted.
        QTest::newRow("fixed, no height") << 0 << true << "PageMaxRow" << "每页固定行数的数据区高度不能为零";
        QTest::newRow("huge count") << 70 << true << "100000" << "每页固定行数须在 1 到 500 之间";
        QTest::newRow("zero count") << 70 << true << "0" << "每页固定行数须在 1 到 500 之间";
        // A row count given as an expression is not range-checked here; only literal counts are
        // held to 1..500.
        QTest::newRow("expression") << 70 << true << "PageMaxRow" << "";
        QTest::newRow("ordinary count") << 70 << true << "8" << "";
        // A band without fixed rows is not checked for height or count.
        QTest::newRow("not fixed, no height") << 0 << false << "100000" << "";
    }
    void designerRefusesBandSettings()
    {
        QFETCH(int, height);
        QFETCH(bool, fixed);
        QFETCH(QString, rows);
        QFETCH(QString, problem);
        ReportBand b = dataBand({}, height);
        b.fixedRows = fixed;
        b.rows = rows;
        QCOMPARE(bandSettingsProblem(b), problem);
    }

    // Report-wide SUM and COUNT count the rows that print, as page totals do.
    void reportTotalsCountPrintedRows()
    {
        ReportTemplate tpl;
        ReportBand lines = dataBand({cell(QStringLiteral("Money"), QRect(0, 0, 300, 60), QStringLiteral("[<frxDD.\"F_TotalPrice\">]"))});
        // Rows with F_Amount 1, 0, 2 and -1 are built, and only those with an amount above 0
        // print. Their prices, 10 and 30, give SUM 40 and COUNT 2.
        lines.visible = QStringLiteral("<frxDD.\"F_Amount\"> > 0");
        // The page header shows the report-wide SUM above the rows. Expecting 40 there means the
        // report total is known before the data rows are laid out.
        tpl.bands = {band(BandKind::PageHeader, QStringLiteral("PageHeader1"),
                          {cell(QStringLiteral("Ahead"), QRect(0, 0, 600, 60), QStringLiteral("[SUM(<frxDD.\"F_TotalPrice\">, report)]"))}),
                     lines,
                     band(BandKind::Summary, QStringLiteral("Summary1"),
                          {cell(QStringLiteral("Sum"), QRect(0, 0, 300, 60), QStringLiteral("[SUM(<frxDD.\"F_TotalPrice\">)]")),
                           cell(QStringLiteral("Count"), QRect(300, 0, 300, 60), QStringLiteral("[COUNT()]")),
                           cell(QStringLiteral("CountField"), QRect(600, 0, 300, 60),
                                QStringLiteral("[COUNT(<frxDD.\"F_TotalPrice\">)]"))}),
                     band(BandKind::PageFooter, QStringLiteral("PageFooter1"),
                          {cell(QStringLiteral("PageSum"), QRect(0, 0, 300, 60), QStringLiteral("[SUM(<frxDD.\"F_TotalPrice\">, page)]"))})};
        tpl.sortBands();
        const ReportDocument doc =
            buildReport(tpl, linesInput({{1.0, 10.0, QString()}, {0.0, 20.0, QString()}, {2.0, 30.0, QString()},
                                         {-1.0, 40.0, QString()}}));
        // The collected errors, one per line, become the failure message.
        QVERIFY2(doc.errors.isEmpty(), qPrintable(doc.errors.join(u'\n')));
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.dataRows(0), 2);
        QCOMPARE(doc.texts(0, QStringLiteral("PageSum")), QStringList{QStringLiteral("40")});
        QCOMPARE(doc.texts(0, QStringLiteral("Sum")), QStringList{QStringLiteral("40")});
        QCOMPARE(doc.texts(0, QStringLiteral("Ahead")), QStringList{QStringLiteral("40")});
        QCOMPARE(doc.texts(0, QStringLiteral("Count")), QStringList{QStringLiteral("2")});
        QCOMPARE(doc.texts(0, QStringLiteral("CountField")), QStringList{QStringLiteral("2")});
    }

    // A report total in a formatted data cell was summed again on every row
    // (10,000 rows took 37 s); it is summed once per precision.
    void reportTotalInDataCellIsSummedOnce()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 10000; ++i)
            rows.append({1.0, 0.01 * (i % 100) + 1.005, QString()});
        ReportItem share = cell(QStringLiteral("Share"), QRect(0, 0, 400, 60),
                                QStringLiteral("[SUM(<frxDD.\"F_TotalPrice\">, report)]"));
        share.format = {ReportFormat::Kind::Number, QStringLiteral("@total")};
        ReportTemplate tpl;
        tpl.bands = {dataBand({share})};
        QElapsedTimer clock;
        clock.start();
        const ReportDocument doc = buildReport(tpl, linesInput(rows));
        const qint64 ms = clock.elapsed();
        qInfo("10,000 rows with a report total in a formatted cell: %lld ms", ms);
        // A generous bound: it fails only if the total is summed again per row.
        QVERIFY(ms < 15000);
        // Each summand rounded to the two decimals printed: 1.005 → 1.01.
        qint64 fen = 0;
        // Rounding 1.005 + 0.01k gives 101 + k fen. Each cycle of 100 rows adds 10100 + 4950 =
        // 15050 fen, and 100 cycles add 1,505,000 fen, which is 15050.00.
        for (int i = 0; i < 10000; ++i)
            fen += 101 + (i % 100);
        const QString total = data::formatNumber(double(fen) / 100.0, QStringLiteral("￥,0.00"));
        // The first Share cell on the first page and the last one on the last page must both show
        // the same total, because the report total does not change from row to row.
        QCOMPARE(doc.texts(0, QStringLiteral("Share")).value(0), total);
        QCOMPARE(doc.texts(doc.pageCount() - 1, QStringLiteral("Share")).last(), total);
    }

    // A long memo grows its cell downwards, wrapped, and the row with it;
    // cells that reach the row's foot follow so the ruling stays closed.
    void longTextsGrowTheirBand()
    {
        // Four copies of a long sentence, enough to need several wrapped lines in a 400-wide cell.
        const QString memo = QStringLiteral("请于三月二十日前送达一车间，外包装须防潮，每箱贴标签注明批号与数量。").repeated(4);
        ReportItem code = cell(QStringLiteral("Code"), QRect(0, 0, 300, 60), QStringLiteral("[<frxDD.\"F_Amount\">]"));
        ReportItem note = cell(QStringLiteral("Memo"), QRect(300, 0, 400, 60), QStringLiteral("[<frxDD.\"F_Mem\">]"));
        note.growToFit = true;
        // A vertical line down the right edge of the row, 60 high as designed.
        ReportItem rule;
        rule.kind = ReportItem::Kind::Line;
        rule.name = QStringLiteral("Rule");
        rule.geometry = QRect(700, 0, 0, 60);
        ReportTemplate tpl;
        tpl.bands = {dataBand({code, note, rule})};
        const ReportDocument doc =
            buildReport(tpl, linesInput({{1.0, 1.0, memo}, {2.0, 1.0, QStringLiteral("短")}, {3.0, 1.0, QString()}}));
        QVERIFY2(doc.errors.isEmpty(), qPrintable(doc.errors.join(u'\n')));
        QList<const ReportPrimitive *> memos;
        QList<const ReportPrimitive *> codes;
        QList<const ReportPrimitive *> rules;
        for (const ReportPrimitive &p : doc.pages.at(0).primitives) {
            (p.itemName == QLatin1String("Memo") ? memos : p.itemName == QLatin1String("Code") ? codes : rules).append(&p);
        }
        // Three data rows give one memo primitive each.
        QCOMPARE(memos.size(), 3);
        QCOMPARE(memos.at(0)->text, memo);
        QVERIFY(memos.at(0)->wordWrap);
        const int grown = memos.at(0)->rect.height();
        // The first row must grow to at least 4 × 60 = 240.
        QVERIFY2(grown >= 4 * 60, qPrintable(QString::number(grown)));
        // The Code cell and the line both reach the row's foot, so each stretches to the grown
        // height.
        QCOMPARE(codes.at(0)->rect.height(), grown);
        QCOMPARE(rules.at(0)->line.dy(), grown);
        // The next row starts below the grown one; short texts keep the design.
        QCOMPARE(memos.at(1)->bandTop, memos.at(0)->bandTop + grown);
        // The short text keeps the designed height of 60, and the third, empty memo row starts 60
        // below it.
        QCOMPARE(memos.at(1)->rect.height(), 60);
        QCOMPARE(memos.at(2)->bandTop, memos.at(1)->bandTop + 60);

        // Without the property the text is cut as before.
        tpl.bands[0].items[1].growToFit = false;
        const ReportDocument cut = buildReport(tpl, linesInput({{1.0, 1.0, memo}}));
        // Index 1 relies on the single row's primitives following item order: Code, then Memo.
        QCOMPARE(cut.pages.at(0).primitives.at(1).rect.height(), 60);

        // Stored with the template; on for memos and names of the delivered ones.
        ReportTemplate back;
        // A template with growToFit off round-trips through JSON unchanged.
        QVERIFY(ReportTemplate::fromJson(tpl.toJson(), &back));
        QCOMPARE(back, tpl);
        tpl.bands[0].items[1].growToFit = true;
        // Turning the property on must also survive the round trip.
        QVERIFY(ReportTemplate::fromJson(tpl.toJson(), &back));
        QVERIFY(back.bands.at(0).items.at(1).growToFit);
        TemplateOutline outline;
        QVERIFY(deliveredOutline(QStringLiteral("frInGoodDeptGL"), &outline));
        const ReportTemplate bill = generateTemplate(outline);
        QStringList growing;
        for (const ReportItem &item : bill.band(BandKind::DetailData)->items) {
            if (item.growToFit)
                growing.append(item.name);
        }
        // Only the goods-name and memo cells of the generated detail band are expected to grow.
        QCOMPARE(growing, (QStringList{QStringLiteral("Cell_F_GoodName"), QStringLiteral("Cell_F_Mem")}));
    }

    // Expression errors are found before printing, with the place they are in.
    void problemsAreListedWithTheirPlace()
    {
        ReportTemplate tpl;
        // The three cells are a valid field, a misspelled field name, and a truncated expression
        // embedded in literal text.
        tpl.bands = {dataBand({cell(QStringLiteral("Good"), QRect(0, 0, 300, 60), QStringLiteral("[<frxDD.\"F_Amount\">]")),
                               cell(QStringLiteral("Typo"), QRect(300, 0, 300, 60), QStringLiteral("[<frxDD.\"F_Amout\">]")),
                               cell(QStringLiteral("Broken"), QRect(600, 0, 300, 60), QStringLiteral("共[1 +]行"))})};
        const ReportInput in = linesInput({{1.0, 2.0, QString()}});
        // The check before printing names the band kind, the band, the item and the bracketed
        // expression. It lists problems in item order and leaves out the valid cell.
        QCOMPARE(templateProblems(tpl, in),
                 (QStringList{QStringLiteral("明细数据 DetailData1 / Typo：[<frxDD.\"F_Amout\">] 未知字段 frxDD.\"F_Amout\""),
                              QStringLiteral("明细数据 DetailData1 / Broken：[1 +] 表达式不完整")}));
        const ReportDocument doc = buildReport(tpl, in);
        // Building the report reports the same two problems, each prefixed only by its item name.
        QCOMPARE(doc.errors, (QStringList{QStringLiteral("Typo：未知字段 frxDD.\"F_Amout\""),
                                          QStringLiteral("Broken：表达式不完整")}));
    }
};

// QTEST_MAIN creates the application object the test runs inside, then runs every private slot.
QTEST_MAIN(TstReportRobust)
#include "tst_reportrobust.moc"
