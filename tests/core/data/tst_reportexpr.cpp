// The report language: amount in words, period caption, expressions.
#include "data/DataModule.h"
#include "data/report/ReportFunctions.h"
#include "data/report/ReportLayout.h"
#include <QtTest>

using namespace velmora;
using namespace velmora::report;

// Qt Test cases for the report expression language, run against a small fixed input. Each slot
// ending in _data supplies the table rows for the slot of the same name without the suffix.
class TestReportExpr : public QObject
{
    Q_OBJECT

private:
    // Returns a fresh input on each call so no test sees another's changes. frxDM holds one header
    // row. The three frxDD lines carry F_TotalPrice 0.1, 0.2 and 0.3, so SUM gives 0.6, and the
    // first F_Amount is 2.0. The variable PageMaxRow is 5.
    static ReportInput sampleInput()
    {
        ReportInput in;
        in.dataSets.insert(QStringLiteral("frxDM"),
                           ReportDataSet({QStringLiteral("F_Code"), QStringLiteral("F_MakeDate"), QStringLiteral("F_Name")},
                                         {{QStringLiteral("CJD20240315007"), QDate(2024, 3, 15), QStringLiteral("钢板")}}));
        in.dataSets.insert(QStringLiteral("frxDD"),
                           ReportDataSet({QStringLiteral("F_Amount"), QStringLiteral("F_TotalPrice")},
                                         {{2.0, 0.1}, {3.0, 0.2}, {5.0, 0.3}}));
        in.variables = {{QStringLiteral("PageMaxRow"), 5}, {QStringLiteral("sCurKHname"), QStringLiteral("宏达机械厂")}};
        return in;
    }

private slots:
    // The expected words keep a zero digit together with its unit inside the number, as in 零拾. An
    // amount with no fen ends in 整. The -35.2 row pins that the sign is dropped from the wording.
    void moneyInWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("1204.50") << "1204.50" << "壹千贰佰零拾肆元伍角零分";
        QTest::newRow("100") << "100" << "壹佰零拾零元整";
        QTest::newRow("0") << "0" << "零元整";
        QTest::newRow("0.05") << "0.05" << "零元零角伍分";
        QTest::newRow("-35.2") << "-35.2" << "叁拾伍元贰角零分";
        QTest::newRow("10.10") << "10.10" << "壹拾零元壹角零分";
        QTest::newRow("12345678.00") << "12345678.00" << "壹千贰佰叁拾肆万伍千陆佰柒拾捌元整";
    }
    // Checks the same wording by three routes: the function name in mixed case, the name in lower
    // case, and a bracketed call inside expandText that reads a double field.
    void moneyInWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        const ReportInput in = sampleInput();
        // As a template author writes it, in any letter case.
        QCOMPARE(evaluateExpression(QStringLiteral("MoneyMinToBig(%1)").arg(amount), in).toString(), words);
        QCOMPARE(evaluateExpression(QStringLiteral("moneymintobig(%1)").arg(amount), in).toString(), words);
        // From a data set field holding a double, as a query hands it over.
        ReportInput fromField = in;
        fromField.dataSets.insert(QStringLiteral("frxDM"),
                                  ReportDataSet({QStringLiteral("F_TotalPrice")}, {{amount.toDouble()}}));
        QCOMPARE(expandText(QStringLiteral("[MONEYMINTOBIG(frxDM.\"F_TotalPrice\")]"), fromField), words);
    }

    void periodCaption_data()
    {
        // A ticked box puts its formatted date into the caption. An unticked start falls back to
        // fixed wording for system start, and an unticked end to fixed wording for the last booked
        // day.
        QTest::addColumn<bool>("startTicked");
        QTest::addColumn<bool>("endTicked");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::newRow("both unticked") << false << false << "采购统计" << "采购统计日期：自 启用系统 至 记帐最后一天";
        // A title of only spaces counts as blank, so the caption starts with no title prefix.
        QTest::newRow("start only, blank title")
            << true << false << "  " << "统计日期：自 2024年03月01日 至 记帐最后一天";
        QTest::newRow("both ticked") << true << true << "" << "统计日期：自 2024年03月01日 至 2024年03月31日";
        QTest::newRow("end only") << false << true << "销售统计" << "销售统计日期：自 启用系统 至 2024年03月31日";
    }
    void periodCaption()
    {
        QFETCH(bool, startTicked);
        QFETCH(bool, endTicked);
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QCOMPARE(PeriodCaption(startTicked, QDate(2024, 3, 1), endTicked, QDate(2024, 3, 31), title), caption);
    }

    // Each row pairs an expression with its result as text. Errors come back as text beginning
    // with "#ERR: " instead of failing the call.
    void evaluate_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("multiplication first") << "2+3*4" << "14";
        QTest::newRow("parentheses") << "(2+3)*4" << "20";
        QTest::newRow("unary minus") << "-2*3" << "-6";
        QTest::newRow("left to right") << "10-4-3" << "3";
        QTest::newRow("division") << "7/2" << "3.5";
        // div and mod work on integers: 7 div 2 is 3, 7 mod 3 is 1, and 3 + 1 gives 4.
        QTest::newRow("div and mod") << "7 div 2 + 7 mod 3" << "4";
        QTest::newRow("comparison under and") << "IIF(1+2>2 and not (1=2), 'y', 'n')" << "y";
        // If the right side of or were evaluated, 1/0 would turn the whole result into the
        // division-by-zero error shown further down.
        QTest::newRow("or short") << "IIF(1=1 or 1/0=1, 'y', 'n')" << "y";
        // Decimal addition prints 0.3 rather than the binary drift of 0.1 + 0.2.
        QTest::newRow("decimals exact") << "0.1+0.2" << "0.3";
        QTest::newRow("text join") << "frxDM.\"F_Code\"+'/'+frxDM.F_Name" << "CJD20240315007/钢板";
        // Outside an aggregate the angle-bracket field reads the first frxDD line: 2.0 * 2 gives
        // 4.
        QTest::newRow("angle field") << "<frxDD.\"F_Amount\">*2" << "4";
        QTest::newRow("variable any case") << "pagemaxrow+1" << "6";
        QTest::newRow("company") << "sCurKHname" << "宏达机械厂";
        QTest::newRow("format float") << "FormatFloat('￥,0.00', 1234.5)" << "￥1,234.50";
        QTest::newRow("format date") << "FormatDateTime('yyyy年mm月dd日', frxDM.\"F_MakeDate\")" << "2024年03月15日";
        QTest::newRow("sum exact") << "SUM(<frxDD.\"F_TotalPrice\">)" << "0.6";
        QTest::newRow("count") << "COUNT(<frxDD.\"F_Amount\">)" << "3";
        QTest::newRow("quote doubled") << "'it''s'" << "it's";
        QTest::newRow("unknown field") << "frxDM.\"F_Nope\"" << "#ERR: 未知字段 frxDM.\"F_Nope\"";
        QTest::newRow("unknown data set") << "frxXX.\"F_Code\"" << "#ERR: 未知数据集 frxXX";
        QTest::newRow("division by zero") << "1/0" << "#ERR: 除数为零";
        QTest::newRow("div by zero") << "5 div 0" << "#ERR: 除数为零";
        // An error raised inside an aggregate's argument reaches the top unchanged.
        QTest::newRow("error inside sum") << "SUM(1/0)" << "#ERR: 除数为零";
        QTest::newRow("unknown variable") << "NoSuchThing" << "#ERR: 未知变量 NoSuchThing";
        // The message reports the function name in upper case, whatever case was written.
        QTest::newRow("unknown function") << "Frobnicate(1)" << "#ERR: 未知函数 FROBNICATE";
        QTest::newRow("wrong argument count") << "IIF(1, 2)" << "#ERR: 函数 IIF 的参数个数不对";
        QTest::newRow("incomplete") << "2+" << "#ERR: 表达式不完整";
        QTest::newRow("unbalanced") << "(2+3" << "#ERR: 缺少右括号";
        QTest::newRow("text minus number") << "'abc'-1" << "#ERR: 类型不匹配";
    }
    void evaluate()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(evaluateExpression(expression, sampleInput()).toString(), expected);
    }

    // Bracketed pieces are replaced by their values, and the text around them is kept verbatim.
    void textWithExpressions()
    {
        const ReportInput in = sampleInput();
        QCOMPARE(expandText(QStringLiteral("单据编号：[frxDM.\"F_Code\"]  共[COUNT(<frxDD.\"F_Amount\">)]行"), in),
                 QStringLiteral("单据编号：CJD20240315007  共3行"));
        // An unclosed bracket is text; an error shows in place and the rest still prints.
        QCOMPARE(expandText(QStringLiteral("a[1/0]b [x"), in), QStringLiteral("a#ERR: 除数为零b [x"));
    }

    void pageMaxRowFollowsTheOptions()
    {
        // The module gets a default QSqlDatabase. The test sets settings and login fields directly
        // and opens no connection.
        data::DataModule dm{QSqlDatabase()};
        data::setDmData(&dm);
        dm.settings.iPrintNum = 7;
        dm.login.sCurKHname = QStringLiteral("宏达机械厂(0571-8888)");
        // reportVariables reads the settings at each call, so the later change to iPrintNum shows
        // up in the next result.
        QCOMPARE(reportVariables({}).value(kPageMaxRow).toInt(), 7);
        dm.settings.iPrintNum = 12; // the options window saved a new value
        QCOMPARE(reportVariables({}).value(kPageMaxRow).toInt(), 12);
        QCOMPARE(reportVariables({}).value(kCompanyCaption).toString(), QStringLiteral("宏达机械厂(0571-8888)"));
        // A screen's own answers come first.
        const QVariantMap answers = reportVariables({{kPeriodCaption, QStringLiteral("统计日期：…")},
                                                     {kCompanyCaption, QStringLiteral("本厂")}});
        QCOMPARE(answers.value(kPeriodCaption).toString(), QStringLiteral("统计日期：…"));
        QCOMPARE(answers.value(kCompanyCaption).toString(), QStringLiteral("本厂"));
        // Clears the global pointer because dm is local and is destroyed when this slot returns.
        data::setDmData(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestReportExpr)
#include "tst_reportexpr.moc"
