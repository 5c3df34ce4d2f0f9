// Report layout: fixed-row pagination, totals, groups, templates on disk,
// data sets from queries, PDF output.
#include "TestDb.h"
#include "data/RowSetModel.h"
#include "data/report/ReportDefaults.h"
#include "data/report/ReportFunctions.h"
#include "data/report/ReportLayout.h"
#include "data/report/ReportRenderer.h"
#include <QBuffer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::report;

namespace {

// Line amounts in fen, so expected totals are exact integers.
qint64 lineFen(int i) { return 1234 + 3107 * i; }

ReportInput billInput(int lines, int pageMaxRow)
{
    ReportInput in;
    in.dataSets.insert(QStringLiteral("frxDM"),
                       ReportDataSet({QStringLiteral("F_Code"), QStringLiteral("F_MakeDate"), QStringLiteral("F_CLtype"),
                                      QStringLiteral("F_client"), QStringLiteral("F_depot"), QStringLiteral("F_OLDcode"),
                                      QStringLiteral("F_Mem"), QStringLiteral("F_Maker"), QStringLiteral("F_Auditer"),
                                      QStringLiteral("F_EmpName")},
                                     {{QStringLiteral("CJD20240315001"), QDate(2024, 3, 15), QStringLiteral("采购入库"),
                                       QStringLiteral("华东钢材"), QStringLiteral("一车间"), QString(), QString(),
                                       QStringLiteral("王丽"), QString(), QStringLiteral("李强")}}));
    QList<QVariantList> rows;
    for (int i = 0; i < lines; ++i)
        rows.append({QStringLiteral("Y%1").arg(i + 1), QStringLiteral("材料%1").arg(i + 1), QStringLiteral("\\钢材"),
                     QString(), QStringLiteral("张"), 1.0 + i, 0.5, double(lineFen(i)) / 100.0, QString()});
    in.dataSets.insert(QStringLiteral("frxDD"),
                       ReportDataSet({QStringLiteral("F_GoodCode"), QStringLiteral("F_GoodName"), QStringLiteral("F_Type"),
                                      QStringLiteral("F_Spec"), QStringLiteral("F_Unit"), QStringLiteral("F_Amount"),
                                      QStringLiteral("F_Price"), QStringLiteral("F_TotalPrice"), QStringLiteral("F_Mem")},
                                     rows));
    // The variable keys are the shared constants, not literal names, so the delivered bill
    // template finds them.
    in.variables = {{kPageMaxRow, pageMaxRow}, {kCompanyCaption, QStringLiteral("宏达机械厂")}};
    in.formats = data::buildNumberFormats(2, 2, 2);
    return in;
}

// Builds the template from the delivered outline for frInGoodDeptGL, so pagination is tested
// against the generated bill layout.
ReportTemplate deliveredBill()
{
    TemplateOutline outline;
    deliveredOutline(QStringLiteral("frInGoodDeptGL"), &outline);
    return generateTemplate(outline);
}

// Parses printed money back into integer fen. "￥1,234.5" loses its symbol and comma to become
// "1234.5", then 1234 * 100 + 50 gives 123450.
qint64 fenOf(QString money)
{
    money.remove(u'￥').remove(u',');
    const QStringList parts = money.split(u'.');
    // leftJustified pads a one-digit fraction to two digits. A missing fraction gives an empty
    // part that pads to "00" and so adds nothing.
    return parts.value(0).toLongLong() * 100 + parts.value(1).leftJustified(2, u'0').toLongLong();
}

// Formats fen with the same money pattern the report uses, so 123450 becomes ￥1,234.50 and the
// strings can be compared directly.
QString money(qint64 fen) { return data::formatNumber(double(fen) / 100.0, QStringLiteral("￥,0.00")); }

} // namespace

// Tests for laying out reports: fixed-row bills, exact money totals, groups and linked details,
// grid-derived lists, page breaks, template JSON and its bounds, delivered template files, query
// data sets and PDF export.
class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the line count, the rows per page, the expected data rows on each page and
    // the blank padding rows on each page.
    void fixedRowsPagination_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pageMaxRow");
        QTest::addColumn<QList<int>>("dataRows");
        QTest::addColumn<QList<int>>("padding");
        // Zero lines still give one page, filled by five padded rows.
        QTest::newRow("no lines") << 0 << 5 << QList<int>{0} << QList<int>{5};
        QTest::newRow("N lines") << 5 << 5 << QList<int>{5} << QList<int>{0};
        // Six lines at five per page give pages of 5 and 1. The last page is padded by 4 so it
        // keeps its full height.
        QTest::newRow("N+1 lines") << 6 << 5 << QList<int>{5, 1} << QList<int>{0, 4};
        QTest::newRow("2N+1 lines") << 11 << 5 << QList<int>{5, 5, 1} << QList<int>{0, 0, 4};
        QTest::newRow("N of 3, 7 lines") << 7 << 3 << QList<int>{3, 3, 1} << QList<int>{0, 0, 2};
    }
    // Walks every page and checks its row counts, its page-number text and its page total. Padded
    // rows must be framed but carry no text. "Continued" appears on every page but the last, and
    // the grand total appears only on the last.
    void fixedRowsPagination()
    {
        QFETCH(int, lines);
        QFETCH(int, pageMaxRow);
        QFETCH(QList<int>, dataRows);
        QFETCH(QList<int>, padding);
        const ReportDocument doc = buildReport(deliveredBill(), billInput(lines, pageMaxRow));
        // On failure, shows every layout error, one per line.
        QVERIFY2(doc.errors.isEmpty(), qPrintable(doc.errors.join(u'\n')));
        QCOMPARE(doc.pageCount(), int(dataRows.size()));

        qint64 sumOfPages = 0;
        int line = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            QCOMPARE(doc.dataRows(p), dataRows.at(p));
            QCOMPARE(doc.paddingRows(p), padding.at(p));
            QCOMPARE(doc.texts(p, QStringLiteral("PageNo")),
                     QStringList{QStringLiteral("第%1页 共%2页").arg(p + 1).arg(doc.pageCount())});
            qint64 pageFen = 0;
            // line carries on across pages, so page 2 sums from line pageMaxRow onward.
            for (int r = 0; r < dataRows.at(p); ++r)
                pageFen += lineFen(line++);
            QCOMPARE(doc.texts(p, QStringLiteral("PageTotal_F_TotalPrice")), QStringList{money(pageFen)});
            // Parses the printed page total back into fen. If page totals were rounded differently
            // from the grand total, the check after the loop would catch it.
            sumOfPages += fenOf(doc.texts(p, QStringLiteral("PageTotal_F_TotalPrice")).value(0));
            // Padded rows are ruled but blank.
            for (const ReportPrimitive &prim : doc.pages.at(p).primitives) {
                if (prim.padding)
                    QVERIFY(prim.text.isEmpty() && prim.frame.any());
            }
            const bool last = p + 1 == doc.pageCount();
            QCOMPARE(doc.texts(p, QStringLiteral("Continued")).size(), last ? 0 : 1);
            QCOMPARE(doc.texts(p, QStringLiteral("GrandTotal_F_TotalPrice")).size(), last ? 1 : 0);
        }
        qint64 grandFen = 0;
        for (int i = 0; i < lines; ++i)
            grandFen += lineFen(i);
        const int lastPage = doc.pageCount() - 1;
        QCOMPARE(doc.texts(lastPage, QStringLiteral("GrandTotal_F_TotalPrice")), QStringList{money(grandFen)});
        QCOMPARE(sumOfPages, grandFen);
        // The label joins a fixed prefix with the capital-numeral wording of the grand total in
        // yuan.
        QCOMPARE(doc.texts(lastPage, QStringLiteral("GrandTotalLabel")),
                 QStringList{QStringLiteral("合计金额(大写)：") + moneyMinToBig(double(grandFen) / 100.0)});
    }

    void moneyTotalsAreExact()
    {
        // Doubles that drift when added as doubles: 0.1 + 0.2 + … the printed
        // total must be the sum of the printed figures.
        ReportInput in = billInput(0, 5);
        QList<QVariantList> rows;
        for (double v : {0.1, 0.2, 0.3, 1.005, 2.675, 1e7 + 0.01})
            rows.append({QStringLiteral("X"), QStringLiteral("x"), QString(), QString(), QString(), 1.0, v, v, QString()});
        // Keeps the field list and replaces the rows. Each v fills both F_Price and F_TotalPrice.
        in.dataSets[QStringLiteral("frxDD")] = ReportDataSet(in.dataSets.value(QStringLiteral("frxDD")).fields(), rows);
        const ReportDocument doc = buildReport(deliveredBill(), in);
        // Each line rounds half up to fen: 0.10 0.20 0.30 1.01 2.68 10000000.01
        QCOMPARE(doc.texts(doc.pageCount() - 1, QStringLiteral("GrandTotal_F_TotalPrice")),
                 QStringList{QStringLiteral("￥10,000,004.30")});
    }

    // Builds a template by hand with a group header on F_type, one data row per record, a group
    // footer and a summary.
    void groupsAndSummary()
    {
        ReportTemplate t;
        t.name = QStringLiteral("grouped");
        ReportBand gh;
        gh.kind = BandKind::GroupHeader;
        gh.height = 50;
        gh.condition = QStringLiteral("frxDM.\"F_type\"");
        gh.items.append({ReportItem::Kind::Text, QStringLiteral("GroupName"), QRect(0, 0, 500, 50),
                         QStringLiteral("[frxDM.\"F_type\"]")});
        ReportBand data;
        data.kind = BandKind::MasterData;
        data.dataSet = QStringLiteral("frxDM");
        data.height = 50;
        data.items.append({ReportItem::Kind::Text, QStringLiteral("Row"), QRect(0, 0, 500, 50),
                           QStringLiteral("[Line]. [frxDM.\"F_name\"]")});
        ReportBand gf;
        gf.kind = BandKind::GroupFooter;
        gf.height = 50;
        gf.items.append({ReportItem::Kind::Text, QStringLiteral("GroupSum"), QRect(0, 0, 500, 50),
                         QStringLiteral("[SUM(frxDM.\"F_amount\")]/[COUNT()]")});
        ReportBand summary;
        summary.kind = BandKind::Summary;
        summary.height = 50;
        summary.items.append({ReportItem::Kind::Text, QStringLiteral("All"), QRect(0, 0, 500, 50),
                              QStringLiteral("[SUM(frxDM.\"F_amount\")]")});
        t.bands = {gh, data, gf, summary};
        // sortBands arranges the bands in the order the layout needs, whatever order they were
        // appended in.
        t.sortBands();

        ReportInput in;
        in.dataSets.insert(QStringLiteral("frxDM"),
                           ReportDataSet({QStringLiteral("F_type"), QStringLiteral("F_name"), QStringLiteral("F_amount")},
                                         {{QStringLiteral("钢材"), QStringLiteral("钢板"), 2.5},
                                          {QStringLiteral("钢材"), QStringLiteral("圆钢"), 1.5},
                                          {QStringLiteral("辅料"), QStringLiteral("焊丝"), 3}}));
        const ReportDocument doc = buildReport(t, in);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.texts(0, QStringLiteral("GroupName")), (QStringList{QStringLiteral("钢材"), QStringLiteral("辅料")}));
        QCOMPARE(doc.texts(0, QStringLiteral("GroupSum")), (QStringList{QStringLiteral("4/2"), QStringLiteral("3/1")}));
        // Line is not reset at a group break: the third row prints 3 although it opens a new
        // group.
        QCOMPARE(doc.texts(0, QStringLiteral("Row")).last(), QStringLiteral("3. 焊丝"));
        // The summary SUM covers every row: 2.5 + 1.5 + 3 gives 7.
        QCOMPARE(doc.texts(0, QStringLiteral("All")), QStringList{QStringLiteral("7")});
    }

    // The detail band prints, under each master row, only the frxDD rows whose F_mainCode equals
    // that master's F_code, in data-set order.
    void linkedDetailFollowsItsMaster()
    {
        ReportTemplate t;
        ReportBand master;
        master.kind = BandKind::MasterData;
        master.dataSet = QStringLiteral("frxDM");
        master.height = 50;
        master.items.append({ReportItem::Kind::Text, QStringLiteral("Product"), QRect(0, 0, 500, 50),
                             QStringLiteral("[frxDM.\"F_code\"]")});
        ReportBand detail;
        detail.kind = BandKind::DetailData;
        detail.dataSet = QStringLiteral("frxDD");
        detail.height = 50;
        detail.linkMaster = QStringLiteral("F_code");
        detail.linkDetail = QStringLiteral("F_mainCode");
        detail.items.append({ReportItem::Kind::Text, QStringLiteral("Part"), QRect(0, 0, 500, 50),
                             QStringLiteral("[Line]:[frxDD.\"F_goodCode\"]")});
        t.bands = {master, detail};
        ReportInput in;
        in.dataSets.insert(QStringLiteral("frxDM"), ReportDataSet({QStringLiteral("F_code")}, {{QStringLiteral("P1")},
                                                                                              {QStringLiteral("P2")}}));
        in.dataSets.insert(QStringLiteral("frxDD"),
                           ReportDataSet({QStringLiteral("F_mainCode"), QStringLiteral("F_goodCode")},
                                         {{QStringLiteral("P2"), QStringLiteral("M1")},
                                          {QStringLiteral("P1"), QStringLiteral("M2")},
                                          {QStringLiteral("P2"), QStringLiteral("M3")}}));
        const ReportDocument doc = buildReport(t, in);
        QStringList order;
        for (const ReportPrimitive &p : doc.pages.first().primitives)
            order.append(p.text);
        // Line restarts at 1 under each master, so P2's parts print as 1:M1 and 2:M3.
        QCOMPARE(order, (QStringList{QStringLiteral("P1"), QStringLiteral("1:M2"), QStringLiteral("P2"),
                                     QStringLiteral("1:M1"), QStringLiteral("2:M3")}));
    }

    void gridRowsAndColumnsBecomeAReport()
    {
        // What a list screen hands over: every field of the rows as sorted, and
        // a default layout from its visible columns.
        data::RowSetModel model;
        model.setRows({QStringLiteral("F_code"), QStringLiteral("F_name"), QStringLiteral("F_amount")},
                      {{QStringLiteral("Y2"), QStringLiteral("圆钢"), 1.5}, {QStringLiteral("Y1"), QStringLiteral("钢板"), 2.0}});
        QList<data::GridColumn> columns = {data::GridColumn::make(QStringLiteral("F_code"), QStringLiteral("原料编码")),
                                           data::GridColumn::make(QStringLiteral("F_name"), QStringLiteral("原料名称")),
                                           data::GridColumn::make(QStringLiteral("F_amount"), QStringLiteral("数量"))};
        columns[1].visible = false;
        columns[2].displayFormat = QStringLiteral("0.00");
        columns[2].footerType = data::FooterType::Sum;
        model.setColumns(columns);
        // After sorting on column 0, Y1 comes first, as the value(0, ...) check confirms.
        model.sort(0, Qt::AscendingOrder);
        // The data set keeps every field, the hidden F_name included, takes its captions from the
        // columns, and reports the row passed here as currentRow().
        const ReportDataSet set = ReportDataSet::fromRowSet(model, 1);
        QCOMPARE(set.fields(), (QStringList{QStringLiteral("F_code"), QStringLiteral("F_name"), QStringLiteral("F_amount")}));
        QCOMPARE(set.captions().first(), QStringLiteral("原料编码"));
        QCOMPARE(set.value(0, QStringLiteral("F_code")).toString(), QStringLiteral("Y1"));
        QCOMPARE(set.currentRow(), 1);

        const ReportTemplate t = listTemplateFromGrid(QStringLiteral("frGrid"), QStringLiteral("原材料资料列表"), columns);
        ReportInput in;
        in.dataSets.insert(QStringLiteral("frxDM"), set);
        const ReportDocument doc = buildReport(t, in);
        QVERIFY2(doc.errors.isEmpty(), qPrintable(doc.errors.join(u'\n')));
        QCOMPARE(doc.texts(0, QStringLiteral("Cell_F_code")), (QStringList{QStringLiteral("Y1"), QStringLiteral("Y2")}));
        QVERIFY(doc.texts(0, QStringLiteral("Cell_F_name")).isEmpty()); // a hidden column is not printed
        // The column's display format 0.00 turns 2.0 into "2.00".
        QCOMPARE(doc.texts(0, QStringLiteral("Cell_F_amount")), (QStringList{QStringLiteral("2.00"), QStringLiteral("1.50")}));
        // The Sum footer type adds a total cell: 2.0 + 1.5 gives 3.50.
        QCOMPARE(doc.texts(0, QStringLiteral("Total_F_amount")), QStringList{QStringLiteral("3.50")});
    }

    // With no fixed rows, the body breaks onto a new page when it is full. Each primitive must end
    // above the bottom margin, at page.height - page.bottom.
    void pageBreaksWhenTheBodyIsFull()
    {
        // Without fixed rows a list runs on as many pages as its rows need,
        // the page footer at the foot of each page.
        TemplateOutline outline;
        QVERIFY(deliveredOutline(QStringLiteral("frGoodDeptTJ"), &outline));
        const ReportTemplate t = generateTemplate(outline);
        ReportInput in;
        QList<QVariantList> rows;
        for (int i = 0; i < 120; ++i)
            rows.append({QStringLiteral("Y%1").arg(i), QStringLiteral("料%1").arg(i), 10.0, 2.0});
        in.dataSets.insert(QStringLiteral("frxDM"),
                           ReportDataSet({QStringLiteral("F_code"), QStringLiteral("F_name"), QStringLiteral("F_amount"),
                                          QStringLiteral("F_totalPrice")},
                                         rows));
        const ReportDocument doc = buildReport(t, in);
        QVERIFY(doc.pageCount() >= 3);
        int total = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            total += doc.dataRows(p, BandKind::MasterData);
            for (const ReportPrimitive &prim : doc.pages.at(p).primitives)
                QVERIFY2(prim.rect.bottom() <= t.page.height - t.page.bottom, qPrintable(prim.itemName));
        }
        // The data rows of every page add up to all 120 rows, so no row is lost or repeated at a
        // break.
        QCOMPARE(total, 120);
        // The list total is 120 rows at 10.0 each, giving 1200.
        QCOMPARE(doc.texts(doc.pageCount() - 1, QStringLiteral("Total_F_amount")), QStringList{QStringLiteral("1200")});
    }

    // Gives every kind of property a non-default value, so both the JSON round trip and the
    // equality check cover all of them.
    void templateSaveThenLoad()
    {
        ReportTemplate t;
        t.name = QStringLiteral("roundtrip");
        t.page = {2410, 1400, 120, 80, 120, 80};
        t.setVariables(kVariableCategory, billVariables());
        ReportBand header;
        header.kind = BandKind::PageHeader;
        header.name = QStringLiteral("PageHeader1");
        header.height = 300;
        header.visible = QStringLiteral("Page = 1");
        ReportItem title{ReportItem::Kind::Text, QStringLiteral("Title"), QRect(0, 0, 2170, 90), QStringLiteral("入库单 [Page]")};
        title.font = {QStringLiteral("WenQuanYi Micro Hei"), 16.5, true, true, true};
        title.hAlign = HAlign::Center;
        title.vAlign = VAlign::Bottom;
        title.wordWrap = true;
        title.frame = {true, false, true, true, 3};
        title.format = {ReportFormat::Kind::Number, QStringLiteral("@total")};
        title.hideZeros = true;
        title.visible = QStringLiteral("Page > 0");
        title.color = QColor(200, 0, 0);
        title.fill = QColor(240, 240, 240);
        ReportItem rule{ReportItem::Kind::Line, QStringLiteral("Rule"), QRect(10, 95, 500, 0)};
        rule.lineWidth = 5;
        ReportItem box{ReportItem::Kind::Rect, QStringLiteral("Box"), QRect(0, 100, 300, 100)};
        box.fill = QColor(Qt::yellow);
        ReportItem logo{ReportItem::Kind::Image, QStringLiteral("Logo"), QRect(2000, 0, 170, 90)};
        // The logo bytes are a small PNG written into logo.image through a QBuffer.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&logo.image);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        header.items = {title, rule, box, logo};
        ReportBand detail;
        detail.kind = BandKind::DetailData;
        detail.name = QStringLiteral("DetailData1");
        detail.dataSet = QStringLiteral("frxDD");
        detail.fixedRows = true;
        detail.rows = QStringLiteral("PageMaxRow + 1");
        detail.linkMaster = QStringLiteral("F_Code");
        detail.linkDetail = QStringLiteral("F_Code");
        ReportBand footer;
        footer.kind = BandKind::PageFooter;
        footer.name = QStringLiteral("PageFooter1");
        footer.followContent = true;
        ReportBand group;
        group.kind = BandKind::GroupHeader;
        group.condition = QStringLiteral("frxDD.\"F_Type\"");
        // After sortBands the page header comes first and the page footer last, which the checks
        // after loading confirm.
        t.bands = {footer, detail, header, group}; // out of order on purpose
        t.sortBands();

        QTemporaryDir dir;
        // The Qr subfolder does not yet exist inside the fresh temporary folder, so save must
        // create it for the check to pass.
        const QString path = dir.filePath(QStringLiteral("Qr/roundtrip.json"));
        QString error;
        QVERIFY2(t.save(path, &error), qPrintable(error));
        ReportTemplate back;
        QVERIFY2(ReportTemplate::load(path, &back, &error), qPrintable(error));
        // Checks both the serialized form and operator==, so a field that one of them ignored
        // would show.
        QCOMPARE(back.toJson(), t.toJson());
        QVERIFY(back == t);
        QCOMPARE(back.bands.first().kind, BandKind::PageHeader);
        QCOMPARE(back.bands.last().kind, BandKind::PageFooter);

        // Every delivered default survives the trip too.
        for (const TemplateOutline &outline : deliveredOutlines()) {
            const ReportTemplate generated = generateTemplate(outline);
            ReportTemplate again;
            QVERIFY2(ReportTemplate::fromJson(generated.toJson(), &again, &error), qPrintable(outline.name));
            QVERIFY2(again == generated, qPrintable(outline.name));
        }
    }

    // Each row holds file content and the prefix its load error must start with. withItems wraps
    // items in the smallest template with a valid format marker and a single masterData band.
    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not json") << QByteArray("{ nope") << QStringLiteral("报表模板格式错误");
        QTest::newRow("foreign json") << QByteArray("{\"a\":1}") << QStringLiteral("不是报表模板文件");
        // A template is user data: past a bound it is refused, not grown into.
        auto withItems = [](const QByteArray &items) {
            return "{\"format\":\"velmora-report\",\"version\":1,\"bands\":[{\"kind\":\"masterData\",\"items\":["
                + items + "]}]}";
        };
        auto textItem = [](qsizetype length) {
            return "{\"name\":\"Memo1\",\"text\":\"" + QByteArray(length, 'x') + "\"}";
        };
        // The JSON itself is tiny, but kMaxTemplateBytes trailing spaces push the file past the
        // byte bound.
        QTest::newRow("past the size bound")
            << withItems("{}") + QByteArray(kMaxTemplateBytes, ' ') << QStringLiteral("报表模板超过8 MB，不能使用！");
        QTest::newRow("one item past the item bound")
            << withItems(QByteArray("{},").repeated(kMaxTemplateItems) + "{}")
            << QStringLiteral("报表模板的项目超过5000个，不能使用！");
        // A far larger count gives the same refusal as one item past the bound.
        QTest::newRow("200,000 items")
            << withItems(QByteArray("{},").repeated(199999) + "{}") << QStringLiteral("报表模板的项目超过5000个，不能使用！");
        QTest::newRow("a text one character past the bound")
            << withItems(textItem(kMaxTemplateText + 1)) << QStringLiteral("报表模板中“Memo1”的文字超过10000个字符，不能使用！");
        QTest::newRow("a text of 400 KB")
            << withItems(textItem(400 * 1024)) << QStringLiteral("报表模板中“Memo1”的文字超过10000个字符，不能使用！");
        QTest::newRow("unknown band")
            << QByteArray("{\"format\":\"velmora-report\",\"version\":1,\"bands\":[{\"kind\":\"sideBar\"}]}")
            << QStringLiteral("未知的区域类型 sideBar");
    }
    // What could not be loaded is not saved either; a template at the bounds is.
    void boundsKeptBySave()
    {
        // A band with exactly kMaxTemplateItems items and one text of exactly kMaxTemplateText
        // characters is accepted by both save and load.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.json"));
        ReportTemplate t;
        ReportBand band;
        band.items.resize(kMaxTemplateItems);
        band.items[0].text = QString(kMaxTemplateText, u'x');
        t.bands << band;
        QString error;
        QVERIFY2(t.save(path, &error), qPrintable(error));
        ReportTemplate back;
        QVERIFY2(ReportTemplate::load(path, &back, &error), qPrintable(error));
        QVERIFY(back == t);
        t.bands[0].items.append(ReportItem{});
        // One item more and save refuses with the same message load would give.
        QVERIFY(!t.save(path, &error));
        QCOMPARE(error, QStringLiteral("报表模板的项目超过5000个，不能使用！"));
        t.bands[0].items.removeLast();
        // A visible expression over the text bound is refused too, so the text bound covers more
        // than the text property.
        t.bands[0].items[1].visible = QString(kMaxTemplateText + 1, u'1');
        QVERIFY(!t.save(path, &error));
        QVERIFY2(error.contains(QStringLiteral("超过10000个字符")), qPrintable(error));
        // The refused save left the earlier file as it was, so loading brings back an empty
        // visible on item 1.
        QVERIFY(ReportTemplate::load(path, &back, &error));
        QVERIFY(back.bands[0].items[1].visible.isEmpty());
    }

    void loadFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        ReportTemplate t;
        QString error;
        QVERIFY(!ReportTemplate::fromJson(content, &t, &error));
        QVERIFY2(error.startsWith(message), qPrintable(error));
        // A missing file fails with its own message, separate from the format errors.
        QVERIFY(!ReportTemplate::load(QStringLiteral("/nonexistent/Qr/x.json"), &t, &error));
        QVERIFY(error.startsWith(QStringLiteral("找不到报表模板")));
    }

    // An empty template still gives one page, with nothing drawn on it.
    void missingTemplateGivesAnEmptyReport()
    {
        const ReportDocument doc = buildReport(ReportTemplate(), billInput(3, 5));
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.pages.first().primitives.isEmpty());
    }

    void deliveredFilesCoverEveryName()
    {
        // The folder named by VELMORA_QR_DIR must hold the delivered templates.
        const QString dir = QStringLiteral(VELMORA_QR_DIR);
        QVERIFY2(QFileInfo::exists(dir + QStringLiteral("/frInGoodDeptGL.json")), "the delivered Qr folder is missing");
        // The names the screens print, suffixes 1 and 2 being the bills' second and third variants.
        QStringList expectedNames;
        for (const char *bill : {"frInGoodDeptGL", "frOutGoodDeptGL", "frOutGoodLYgl", "frInGoodLYgl", "frInProductDeptGL",
                                 "frOutProductDeptGL", "frOutXiaoshouDeptGL", "frInXiaoshouDeptGL"})
            expectedNames << QString::fromLatin1(bill) << QString::fromLatin1(bill) + u'1' << QString::fromLatin1(bill) + u'2';
        expectedNames << QStringLiteral("frSCJHbillGL") << QStringLiteral("frProductTCgl") << QStringLiteral("frGoodXuQiuList")
                      << QStringLiteral("frGoodXuQiuList1") << QStringLiteral("frSCJHbillCX") << QStringLiteral("frSCjinduList")
                      << QStringLiteral("frGoodDeptCX") << QStringLiteral("frProductDeptCX") << QStringLiteral("frXiaoshouDeptCX")
                      << QStringLiteral("frLingYouDeptCX") << QStringLiteral("frCaigouTotalTJ") << QStringLiteral("frLingyongTotalTJ")
                      << QStringLiteral("frShengChanTotalTJ") << QStringLiteral("frXiaoshouTotalTJ")
                      << QStringLiteral("frCaigouDetailTJ") << QStringLiteral("frLingyongDetailTJ")
                      << QStringLiteral("frShengchanDetailTJ") << QStringLiteral("frXiaoshouDetailTJ")
                      << QStringLiteral("frGoodDetailTJ") << QStringLiteral("frProductDetailTJ") << QStringLiteral("frGoodDeptTJ")
                      << QStringLiteral("frProductDeptTJ") << QStringLiteral("frGoodLiuTongLLfx") << QStringLiteral("frShengChanNLfx")
                      << QStringLiteral("frGoodGl") << QStringLiteral("frProductGL") << QStringLiteral("frProductGL1")
                      << QStringLiteral("frcltMan") << QStringLiteral("frSupMan")
                      << QStringLiteral("frPanDianGL");
        // Both lists are sorted before comparing, so the check is on the set of names and not
        // their order.
        QStringList names = deliveredTemplateNames();
        names.sort();
        expectedNames.sort();
        QCOMPARE(names, expectedNames);
        for (const QString &name : names) {
            ReportTemplate t;
            QString error;
            QVERIFY2(ReportTemplate::load(QDir(dir).filePath(name + QStringLiteral(".json")), &t, &error),
                     qPrintable(name + u' ' + error));
            QVERIFY2(!t.isEmpty(), qPrintable(name));
            TemplateOutline outline;
            QVERIFY(deliveredOutline(name, &outline));
            // Bills must carry the bill variables and all other kinds the list variables.
            const QList<ReportVariable> expected = outline.kind == TemplateKind::Bill ? billVariables() : listVariables();
            QVERIFY2(t.variables == expected, qPrintable(name));
        }
        // The installation step fills in only what is missing.
        QTemporaryDir target;
        // The target starts with a single delivered file already present.
        QVERIFY(QFile::copy(QDir(dir).filePath(QStringLiteral("frGoodGl.json")), target.filePath(QStringLiteral("frGoodGl.json"))));
        QStringList written;
        // The function returns how many templates it wrote, which is every name but the copied
        // one. It lists them in written, and calling it again writes nothing.
        QCOMPARE(writeMissingTemplates(target.path(), &written), int(names.size()) - 1);
        QVERIFY(!written.contains(QStringLiteral("frGoodGl")));
        QCOMPARE(writeMissingTemplates(target.path()), 0);
    }

    void dataSetFromQuery()
    {
        test::TestDb db;
        auto &dm = db.dm();
        for (int i = 0; i < 3; ++i) {
            // Three lines for one bill code, with F_TotalPrice 0.1, 0.2 and 0.3 and each F_Price
            // 0.1.
            QVERIFY(dm.ExecSql(QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Amount, F_Price, "
                                              "F_TotalPrice) values (?, ?, ?, ?, ?, ?)"),
                               {QStringLiteral("CJD1"), QStringLiteral("Y%1").arg(i), QStringLiteral("料%1").arg(i), 1.0 + i,
                                QStringLiteral("0.1"), 0.1 * (i + 1)}));
        }
        QSqlQuery query(db.connection());
        QVERIFY(dm.OpenSql(QStringLiteral("select * from depotD where F_Code = ? order by F_ID"), query,
                           {QStringLiteral("CJD1")}));
        QVERIFY(query.seek(1)); // the screen stands on the second line
        // fromQuery copies all three rows and records the query's position as currentRow. The
        // query is left on the same row, as query.at() confirms.
        const ReportDataSet set = ReportDataSet::fromQuery(query);
        QCOMPARE(set.rowCount(), 3);
        QCOMPARE(set.currentRow(), 1);
        QCOMPARE(query.at(), 1);

        ReportInput in;
        in.dataSets.insert(QStringLiteral("frxDD"), set);
        // Field names match in any case: PostgreSQL answers them in lower case.
        QCOMPARE(expandText(QStringLiteral("[frxDD.\"F_GOODNAME\"]"), in), QStringLiteral("料1"));
        // Three prices of 0.1 sum to 0.3, and times 10 print as exactly 3.
        QCOMPARE(evaluateExpression(QStringLiteral("SUM(<frxDD.\"F_Price\">) * 10"), in).toString(), QStringLiteral("3"));
        QCOMPARE(evaluateExpression(QStringLiteral("SUM(<frxDD.\"F_TotalPrice\">)"), in).toString(), QStringLiteral("0.6"));
    }

    void pdfHasOnePagePerReportPage()
    {
        // Seven lines at five per page give two pages.
        const ReportDocument doc = buildReport(deliveredBill(), billInput(7, 5));
        QCOMPARE(doc.pageCount(), 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bill.pdf"));
        QString error;
        QVERIFY2(exportPdf(doc, path, QStringLiteral("原材料入库单"), &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // Counting "/Type /Page" followed by a line end leaves out "/Type /Pages", so only page
        // objects are counted.
        QCOMPARE(pdf.count(QByteArray("/Type /Page\n")) + pdf.count(QByteArray("/Type /Page\r")), 2);
    }
};

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
