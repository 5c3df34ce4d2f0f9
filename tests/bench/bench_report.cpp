// Times a list report whose data cell prints a report-wide total in a number
// format (a share of the whole, say), over growing row counts; and the
// delivered bill with long memos that grow their rows.
// Run: QT_QPA_PLATFORM=offscreen ./bench_report [rows...]
#include "data/report/ReportDefaults.h"
#include "data/report/ReportLayout.h"
#include <QGuiApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace velmora;
using namespace velmora::report;

namespace {

ReportInput input(int rows)
{
    // Each row cycles its values: row 45 gives amount 1 + 45 % 7 = 4, total 0.45 + 1.005 = 1.455,
    // and a memo repeated 5 times; rows whose number is a multiple of 40 have an empty memo.
    QList<QVariantList> data;
    for (int i = 0; i < rows; ++i)
        data.append({QStringLiteral("Y%1").arg(i), 1.0 + i % 7, 0.01 * (i % 100) + 1.005,
                     QStringLiteral("备注").repeated(i % 40)});
    ReportInput in;
    in.dataSets.insert(QStringLiteral("frxDD"),
                       ReportDataSet({QStringLiteral("F_Code"), QStringLiteral("F_Amount"), QStringLiteral("F_TotalPrice"),
                                      QStringLiteral("F_Mem")},
                                     data));
    // Number formats with 2 decimals for each of the three kinds.
    in.formats = data::buildNumberFormats(2, 2, 2);
    return in;
}

// One detail band per data row with three side-by-side cells. The middle cell prints the sum of
// F_TotalPrice over the whole report in the "@total" number format, so every row needs the
// report-wide total. The memo cell grows its row only when growingMemo is set.
ReportTemplate shareOfTotal(bool growingMemo)
{
    ReportItem code;
    code.name = QStringLiteral("Code");
    code.geometry = QRect(0, 0, 300, 60);
    code.text = QStringLiteral("[<frxDD.\"F_Code\">]");
    ReportItem share = code;
    share.name = QStringLiteral("Share");
    share.geometry = QRect(300, 0, 400, 60);
    share.text = QStringLiteral("[SUM(<frxDD.\"F_TotalPrice\">, report)]");
    share.format = {ReportFormat::Kind::Number, QStringLiteral("@total")};
    ReportItem memo = code;
    memo.name = QStringLiteral("Memo");
    memo.geometry = QRect(700, 0, 500, 60);
    memo.text = QStringLiteral("[<frxDD.\"F_Mem\">]");
    memo.growToFit = growingMemo;
    ReportBand band;
    band.kind = BandKind::DetailData;
    band.dataSet = QStringLiteral("frxDD");
    band.height = 60;
    band.items = {code, share, memo};
    ReportTemplate tpl;
    tpl.bands = {band};
    return tpl;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QString::fromLocal8Bit(argv[i]).toInt());
    // With no arguments, 2,000 and 10,000 rows are timed.
    if (counts.isEmpty())
        counts = {2000, 10000};
    // Every row count is timed twice, first with fixed-height memos and then with growing ones.
    for (const bool growing : {false, true}) {
        for (int rows : counts) {
            const ReportInput in = input(rows);
            QElapsedTimer t;
            // The clock starts after the input is built, so only building the report is timed.
            t.start();
            const ReportDocument doc = buildReport(shareOfTotal(growing), in);
            std::printf("%6d rows, report total in a formatted cell%s: %6lld ms, %d pages\n", rows,
                        growing ? ", growing memos" : "", static_cast<long long>(t.elapsed()), doc.pageCount());
            std::fflush(stdout);
        }
    }
    return 0;
}
