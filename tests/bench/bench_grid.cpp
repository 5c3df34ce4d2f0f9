// Times the grid on a large result: 100,000 bill lines read from the
// database, sorted by a text and a numeric column, footer sums, scrolling
// an offscreen table from top to bottom, and the spreadsheet export.
// Run: QT_QPA_PLATFORM=offscreen ./bench_grid [rows]
#include "TestDb.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/GridFooter.h"
#include "data/XlsxWriter.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace velmora;

namespace {

// Pads the label to 46 columns so the timings line up, and flushes so each line shows up as soon
// as it is timed, even when stdout is piped.
void report(const char *what, qint64 ms)
{
    std::printf("%-46s %8lld ms\n", what, static_cast<long long>(ms));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The optional first argument sets the row count; a non-numeric argument gives 0, and then the
    // insert loop does nothing.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    test::TestDb db;
    data::DataModule &dm = db.dm();
    std::printf("engine %s, %d rows\n", db.engine() == data::Engine::SQLite ? "SQLite" : "PostgreSQL", rows);

    QElapsedTimer t;
    t.start();
    {
        const QString hanzi = QStringLiteral("钢板螺丝铜线铝管塑料橡胶玻璃纸箱木材油漆胶水布料电机轴承齿轮弹簧阀门");
        QSqlDatabase conn = dm.db();
        // All inserts go in one transaction with one commit, so the setup does not pay a commit
        // per row.
        conn.transaction();
        QSqlQuery q(conn);
        q.prepare(QStringLiteral("insert into depotD(F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, "
                                 "F_Amount, F_Price, F_TotalPrice, F_Mem) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            // Scatters the row order: for 100,000 rows, 7919 shares no factor with 100,000, so k
            // takes every value from 0 to 99,999 exactly once (i = 1 gives 7919, i = 2 gives
            // 15838), and the sorts below do not start from already sorted data.
            const int k = (i * 7919) % rows;
            // Twenty consecutive lines share one bill code, since the code is i / 20 padded to six
            // digits; i = 45 gives the code ending in 000002.
            q.addBindValue(QStringLiteral("CJD2024%1").arg(i / 20, 6, 10, QChar(u'0')));
            q.addBindValue(QStringLiteral("M%1").arg(k, 6, 10, QChar(u'0')));
            // The name joins two two-character slices picked by k % 20 and (k / 20) % 20 with a
            // number below 977, so many names repeat their text part.
            q.addBindValue(hanzi.mid((k % 20) * 2, 2) + hanzi.mid(((k / 20) % 20) * 2, 2) + QString::number(k % 977));
            q.addBindValue(QStringLiteral("\\原材料\\类%1").arg(k % 13));
            q.addBindValue(QStringLiteral("%1x%2").arg(k % 50).arg(k % 30));
            q.addBindValue(k % 3 ? QStringLiteral("个") : QStringLiteral("箱"));
            q.addBindValue(double(k % 500) / 4);
            q.addBindValue(double(k % 997) / 100);
            // The total is the amount times the price: k = 7919 gives 419 / 4 = 104.75 times 940 /
            // 100 = 9.40, which is 984.65.
            q.addBindValue(double(k % 500) / 4 * double(k % 997) / 100);
            q.addBindValue(QStringLiteral("备注%1").arg(k % 101));
            q.exec();
        }
        conn.commit();
    }
    report("insert rows (setup, not the grid)", t.restart());

    ui::DataGrid grid;
    QList<data::GridColumn> columns;
    const QStringList fields{"F_Code", "F_GoodCode", "F_GoodName", "F_Type", "F_Spec", "F_Unit",
                             "F_Amount", "F_Price", "F_TotalPrice", "F_Mem"};
    for (const QString &f : fields)
        columns << data::GridColumn::make(f, f.mid(2), 100);
    // Indexes 6, 7 and 8 follow the field list above: F_Amount, F_Price and F_TotalPrice; only the
    // amount and the total get footer sums.
    columns[6].displayFormat = dm.formats.sAmountFormat;
    columns[6].footerType = data::FooterType::Sum;
    columns[7].displayFormat = dm.formats.sPriceFormat;
    columns[8].displayFormat = dm.formats.sTotalFormat;
    columns[8].footerType = data::FooterType::Sum;
    grid.setColumns(columns);
    grid.setFooterVisible(true);
    grid.setTitleSort(ui::DataGrid::TitleSort::DescendingFirst);
    grid.resize(1000, 600);
    grid.show();
    QApplication::processEvents();
    // Restarts the clock so that showing the empty grid is not counted in the timings below.
    t.restart();

    const QString sql = QStringLiteral("select F_ID, F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, "
                                       "F_Price, F_TotalPrice, F_Mem from depotD order by F_ID");
    {
        QSqlQuery raw(dm.db());
        // Forward-only lets the driver drop each row once it has been read, the cheapest way to
        // walk the result.
        raw.setForwardOnly(true);
        raw.exec(sql);
        int n = 0;
        while (raw.next()) {
            // Touches all 11 selected columns, F_ID and the ten fields, so that every value is
            // fetched; n only keeps the reads in the loop.
            for (int i = 0; i < 11; ++i)
                n += raw.value(i).isNull() ? 0 : 1;
        }
        report("raw driver read of the same rows (reference)", t.restart());
    }
    grid.rowSet()->open(dm, sql);
    report("open: query into the grid's model", t.restart());
    QApplication::processEvents();
    // repaint() paints at once, where update() would only schedule a paint, so the paint falls
    // inside the timing.
    grid.view()->viewport()->repaint();
    grid.footer()->repaint();
    report("first paint with footer sums", t.restart());

    // Times the model sort together with a synchronous repaint of the visible rows. The labels
    // count columns in the order of the grid's column list (F_Code is 0), not the query's select
    // list, which starts with F_ID.
    auto sortBy = [&](int column, Qt::SortOrder order, const char *label) {
        t.restart();
        grid.rowSet()->sort(column, order);
        grid.view()->viewport()->repaint();
        report(label, t.elapsed());
    };
    sortBy(2, Qt::AscendingOrder, "sort text F_GoodName ascending + paint");
    sortBy(2, Qt::DescendingOrder, "sort text F_GoodName descending + paint");
    sortBy(8, Qt::DescendingOrder, "sort number F_TotalPrice descending + paint");
    sortBy(1, Qt::AscendingOrder, "sort text F_GoodCode ascending + paint");

    t.restart();
    // This total is read before the one-cell edit below, so the sum printed at the end is that of
    // the data as loaded.
    const QString total = grid.rowSet()->footerText(8);
    report("footer sum over all rows (one column)", t.elapsed());

    QScrollBar *bar = grid.view()->verticalScrollBar();
    const int steps = 500;
    qint64 worst = 0;
    QElapsedTimer whole;
    whole.start();
    for (int i = 0; i <= steps; ++i) {
        QElapsedTimer one;
        one.start();
        // The product is taken in 64 bits so that maximum times 500 cannot overflow an int; with a
        // maximum of 3,000,000, step 250 lands on 1,500,000. Steps 0 to 500 give 501 positions,
        // both ends included.
        bar->setValue(int(qint64(bar->maximum()) * i / steps));
        grid.view()->viewport()->repaint();
        worst = qMax(worst, one.elapsed());
    }
    report("scroll top to bottom, 501 repaints, total", whole.elapsed());
    report("  slowest single scroll + repaint", worst);

    t.restart();
    grid.last();
    grid.view()->viewport()->repaint();
    report("go to last row + paint", t.restart());

    t.restart();
    // Sets row 0's F_TotalPrice to 1.0; the footer repaint then shows how long the sum takes to
    // follow the edit.
    grid.rowSet()->setValue(0, QStringLiteral("F_TotalPrice"), 1.0);
    grid.footer()->repaint();
    report("edit one cell + footer recomputed", t.elapsed());

    // The temporary directory, and the workbook in it, are removed when dir goes out of scope at
    // the end of main.
    QTemporaryDir dir;
    t.restart();
    QString error;
    const bool written = data::writeGridWorkbook(dir.filePath(QStringLiteral("bench.xlsx")), QStringLiteral("导出"),
                                                 grid.currentColumns(), *grid.rowSet(), &error);
    report(written ? "export to xlsx" : "export to xlsx FAILED", t.elapsed());

    t.restart();
    // Opens the same statement again on the existing grid, timing how rows are replaced while the
    // column setup stays.
    grid.rowSet()->open(dm, sql);
    QApplication::processEvents();
    report("reopen (rows replaced, columns kept)", t.elapsed());
    std::printf("footer total F_TotalPrice: %s\n", qPrintable(total));
    return 0;
}
