// Figures as grids, footers, reports and the spreadsheet export show them:
// one rounding rule on the decimal value typed, and export failures told.
#include "data/GridColumn.h"
#include "data/NumberFormat.h"
#include "data/RowSetModel.h"
#include "data/XlsxWriter.h"
#include "data/report/ReportFunctions.h"
#include "data/report/ReportLayout.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::data;

class TstFigures : public QObject
{
    Q_OBJECT

private slots:
    // 2.675, 1.005 and 2.175 lie just below their halves in binary; they
    // round up as typed, half away from zero, the sign kept apart.
    void roundsAsTyped_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("shown");
        QTest::newRow("2.675") << 2.675 << "0.00" << "2.68";
        QTest::newRow("1.005") << 1.005 << "0.##" << "1.01";
        QTest::newRow("1.5 x 1.45") << 1.5 * 1.45 << "￥,0.00" << "￥2.18";
        QTest::newRow("negative half") << -2.675 << "0.00" << "-2.68";
        QTest::newRow("carry into thousands") << 999.995 << ",0.00" << "1,000.00";
        QTest::newRow("below half") << 2.674999 << "0.00" << "2.67";
        QTest::newRow("whole") << 0.5 << "0." << "1";
        QTest::newRow("trailing zeros dropped") << 1.10 << "0.0##" << "1.1";
        QTest::newRow("rounds to zero, no sign") << -0.004 << "0.00" << "0.00";
        QTest::newRow("large") << 123456789012.345 << ",0.00" << "123,456,789,012.35";
    }
    void roundsAsTyped()
    {
        QFETCH(double, value);
        QFETCH(QString, picture);
        QFETCH(QString, shown);
        // grid cell
        QCOMPARE(formatNumber(value, picture), shown);
        QCOMPARE(displayText(value, picture), shown);
        // footer sum of the one row
        RowSetModel model;
        model.setRows({QStringLiteral("F_Money")}, {{value}});
        GridColumn column = GridColumn::make(QStringLiteral("F_Money"), QStringLiteral("金额"));
        column.displayFormat = picture;
        column.footerType = FooterType::Sum;
        model.setColumns({column});
        QCOMPARE(model.footerText(0), shown);
        // export: the cell's number format shows as many decimals as the grid
        const PictureParts parts = parsePicture(picture);
        QString digits = shown;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
        const qsizetype point = digits.indexOf(u'.');
        QCOMPARE(shownDecimals(value, parts), point < 0 ? 0 : int(digits.size() - point - 1));
        // report
        report::ReportInput in;
        in.variables.insert(QStringLiteral("x"), value);
        QCOMPARE(report::expandText(QStringLiteral("[FormatFloat('%1', x)]").arg(picture), in), shown);
    }

    // The bill line 1.5 × 1.45: the figure and the amount in words agree.
    void lineTotalMatchesAmountInWords()
    {
        report::ReportInput in;
        QCOMPARE(report::expandText(QStringLiteral("[FormatFloat('￥,0.00', 1.5 * 1.45)] [MoneyMinToBig(1.5 * 1.45)]"), in),
                 QStringLiteral("￥2.18 贰元壹角捌分"));
        in.variables = {{QStringLiteral("price"), 1.45}, {QStringLiteral("amount"), 1.5}};
        QCOMPARE(report::expandText(QStringLiteral("[FormatFloat('￥,0.00', price * amount)]"), in), QStringLiteral("￥2.18"));
        QCOMPARE(report::moneyMinToBig(1.5 * 1.45), QStringLiteral("贰元壹角捌分"));
    }

    void roundedUnitsAndDigits()
    {
        qint64 units = 0;
        QVERIFY(roundedUnits(2.675, 2, &units));
        QCOMPARE(units, 268);
        QVERIFY(roundedUnits(-1.005, 2, &units));
        QCOMPARE(units, -101);
        QVERIFY(!roundedUnits(1e300, 2, &units));
        QCOMPARE(roundedDigits(9.9999, 3), QStringLiteral("10.000"));
        QCOMPARE(roundedDigits(qQNaN(), 2), QString());
        QCOMPARE(shownDecimals(qQNaN(), parsePicture(QStringLiteral("0.0##"))), 1);
        QCOMPARE(formatNumber(qInf(), QStringLiteral("0.00")), QStringLiteral("inf"));
    }

    // A cell the sheet cannot hold is a failed export with its place named,
    // not a "success" with the text silently missing.
    void exportReportsCellsItCannotWrite()
    {
        RowSetModel model;
        const QString longText(40000, u'备');
        model.setRows({QStringLiteral("F_Code"), QStringLiteral("F_Mem")},
                      {{QStringLiteral("A01"), QStringLiteral("短")}, {QStringLiteral("A02"), longText}});
        const QList<GridColumn> columns{GridColumn::make(QStringLiteral("F_Code"), QStringLiteral("编码")),
                                        GridColumn::make(QStringLiteral("F_Mem"), QStringLiteral("备注"))};
        model.setColumns(columns);
        QTemporaryDir dir;
        QString error;
        QVERIFY(!writeGridWorkbook(dir.filePath(QStringLiteral("a.xlsx")), QStringLiteral("导出"), columns, model, &error));
        QCOMPARE(error, QStringLiteral("第3行第2列的文字超过 32767 个字符"));

        // One row more than a sheet holds under its caption row.
        model.setRows({QStringLiteral("F_Code"), QStringLiteral("F_Mem")},
                      QList<QVariantList>(1048576, QVariantList{QStringLiteral("A"), QString()}));
        error.clear();
        QVERIFY(!writeGridWorkbook(dir.filePath(QStringLiteral("c.xlsx")), QStringLiteral("导出"), columns, model, &error));
        QCOMPARE(error, QStringLiteral("共 1048576 行，超过一个工作表能容纳的 1048575 行"));

        // Within the limit all is well.
        model.setRows({QStringLiteral("F_Code"), QStringLiteral("F_Mem")},
                      {{QStringLiteral("A01"), QString(32767, u'备')}});
        error.clear();
        QVERIFY2(writeGridWorkbook(dir.filePath(QStringLiteral("b.xlsx")), QStringLiteral("导出"), columns, model, &error),
                 qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TstFigures)
#include "tst_figures.moc"
