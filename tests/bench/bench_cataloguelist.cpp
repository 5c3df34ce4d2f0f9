// Times the raw-material list on a large catalogue: opening TFrmGoodGl, the
// full search and a narrowing search, title-click sorts on a text and a
// numeric column, and scrolling the grid from top to bottom.
// Run: QT_QPA_PLATFORM=offscreen ./bench_cataloguelist [rows]
// With --shots <folder> it fills a few dozen rows of each catalogue instead
// and saves pictures of the three list windows there, for looking at.
#include "TestDb.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/Materials.h"
#include "catalogue/Partners.h"
#include "catalogue/Products.h"
#include "catalogue/uFrmCltMan.h"
#include "catalogue/uFrmGoodGl.h"
#include "catalogue/uFrmProductGL.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/RowSetModel.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <cstdio>

using namespace velmora;

namespace {

// A negative rows leaves the row count off the line; the flush makes each result appear at once
// even when stdout is piped and so fully buffered.
void timing(const char *what, qint64 ms, int rows = -1)
{
    if (rows >= 0)
        std::printf("%-46s %8lld ms  (%d rows)\n", what, static_cast<long long>(ms), rows);
    else
        std::printf("%-46s %8lld ms\n", what, static_cast<long long>(ms));
    std::fflush(stdout);
}

const QString kHanzi = QStringLiteral("钢板螺丝铜线铝管塑料橡胶玻璃纸箱木材油漆胶水布料电机轴承齿轮弹簧阀门");

// Joins two two-character slices of kHanzi, the first chosen by k % 20 and the second by (k / 7) %
// 20; k = 9 takes the slices at offsets 18 and 2.
QString hanziName(int k)
{
    return kHanzi.mid((k % 20) * 2, 2) + kHanzi.mid(((k / 7) % 20) * 2, 2);
}

// Fills small catalogues for pictures rather than timing: three categories with matching product
// categories, employees, 36 materials, 30 products with bills of materials and 40 partners, then
// saves one PNG per list window into folder.
int shots(data::DataModule &dm, const QString &folder)
{
    using namespace catalogue;
    const QStringList kinds{QStringLiteral("钢材"), QStringLiteral("塑料"), QStringLiteral("五金")};
    for (int c = 0; c < kinds.size(); ++c) {
        insertCategory(dm, CategoryKind::Goods, QStringLiteral("00%1").arg(c + 1), kinds[c],
                       childCategoryPath(kRootCategoryPath, kinds[c]));
        insertCategory(dm, CategoryKind::Products, QStringLiteral("00%1").arg(c + 1), kinds[c] + QStringLiteral("制品"),
                       childCategoryPath(kRootCategoryPath, kinds[c] + QStringLiteral("制品")));
    }
    // These names go into t_code as empname entries, and the partners below take their empName
    // from the same three, so the partner list shows names that exist.
    for (const char *e : {"张三", "李四", "王五"})
        dm.ExecSql(QStringLiteral("insert into t_code(F_name, F_type) values(?, ?)"), {QString::fromUtf8(e), QStringLiteral("empname")});
    // Codes run M1001 to M1036; i % 11 == 5 stops i = 5, 16 and 27, and only every fourth material
    // gets a memo.
    for (int i = 0; i < 36; ++i) {
        MaterialRecord m;
        m.code = QStringLiteral("M%1").arg(1001 + i);
        m.name = hanziName(i) + QString::number(i % 7 + 1) + QStringLiteral("号");
        m.pyCode = QStringLiteral("PY%1").arg(i);
        m.type = childCategoryPath(kRootCategoryPath, kinds[i % 3]);
        m.spec = QStringLiteral("%1×%2mm").arg(10 + i % 9).arg(200 + 10 * (i % 5));
        m.hDepot = 1000 + i;
        m.dDepot = 50;
        m.price1 = 3.5 + i;
        m.price2 = 3.2 + i;
        m.amount = 120.5 + 10 * i;
        m.unit = QStringLiteral("公斤");
        m.price = 3.25 + i;
        m.totalPrice = m.amount * m.price;
        m.memo = i % 4 ? QString() : QStringLiteral("常用材料");
        m.stopped = i % 11 == 5;
        saveMaterial(dm, m);
    }
    for (int i = 0; i < 30; ++i) {
        ProductRecord p;
        p.code = QStringLiteral("P%1").arg(2001 + i);
        p.name = hanziName(i + 3) + QStringLiteral("组件");
        p.type = childCategoryPath(kRootCategoryPath, kinds[i % 3] + QStringLiteral("制品"));
        p.spec = QStringLiteral("型号%1").arg(100 + i);
        p.unit = QStringLiteral("台");
        p.price1 = 1250 + i * 10;
        p.price2 = 1180 + i * 10;
        p.deptUp = 500;
        p.deptDown = 20;
        p.amount = 30 + i;
        p.price = 980.5 + i;
        p.totalPrice = p.amount * p.price;
        p.stopped = i % 9 == 4;
        QList<BomLine> lines;
        // Each product gets 4 to 6 lines. The material index (i + j * 5) % 36 always names one of
        // the 36 saved above (i = 3, j = 2 gives 13, so M1014), and because 36 is a multiple of 3
        // the line's category kinds[(i + j * 5) % 3] is the one that material was saved under.
        for (int j = 0; j < 4 + i % 3; ++j) {
            BomLine l;
            l.goodCode = QStringLiteral("M%1").arg(1001 + (i + j * 5) % 36);
            l.goodName = hanziName((i + j * 5) % 36) + QString::number((i + j * 5) % 7 + 1) + QStringLiteral("号");
            l.type = childCategoryPath(kRootCategoryPath, kinds[(i + j * 5) % 3]);
            l.spec = QStringLiteral("%1×200mm").arg(10 + j);
            l.unit = QStringLiteral("公斤");
            l.amount = 1.5 * (j + 1);
            l.price = 3.25 + j;
            l.totalPrice = l.amount * l.price;
            lines << l;
        }
        saveProduct(dm, p, lines);
    }
    for (int i = 0; i < 40; ++i) {
        PartnerRecord r;
        // Odd i are suppliers and even i clients, and the code is i / 2 + 1 padded to three
        // digits, so clients and suppliers each get 001 to 020, one pair sharing each code.
        r.kind = i % 2 ? PartnerKind::Supplier : PartnerKind::Client;
        r.code = QStringLiteral("%1").arg(i / 2 + 1, 3, 10, QChar(u'0'));
        r.name = hanziName(i) + (r.kind == PartnerKind::Client ? QStringLiteral("贸易有限公司") : QStringLiteral("材料厂"));
        r.empName = QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}.at(i % 3);
        r.address = QStringLiteral("江苏省苏州市工业园区%1号").arg(100 + i);
        r.linkMan = QStringLiteral("陈先生");
        r.handPhone = QStringLiteral("139%1").arg(10000000 + i * 7919);
        r.phone = QStringLiteral("0512-6%1").arg(1000000 + i * 131);
        r.postcode = QStringLiteral("215000");
        r.stopped = i % 13 == 6;
        savePartner(dm, r);
    }

    // processEvents lets the show's layout and first paint happen before grab, so the picture has
    // the filled grid; each file is named cat-<name>.png.
    auto grab = [&](QWidget *w, const QString &name) {
        w->resize(1100, 640);
        w->show();
        QApplication::processEvents();
        const QString path = folder + QStringLiteral("/cat-") + name + QStringLiteral(".png");
        w->grab().save(path);
        std::printf("%s\n", qPrintable(path));
    };
    {
        ui::TFrmGoodGl w;
        w.includeStopped()->setChecked(true);
        grab(&w, QStringLiteral("goodgl"));
    }
    {
        ui::TFrmProductGL w;
        w.includeStopped()->setChecked(true);
        // The search is run explicitly and the current row moved to 2 so the picture shows a
        // selected row and whatever the window shows for it.
        w.search();
        w.grid()->moveToRow(2);
        grab(&w, QStringLiteral("productgl"));
    }
    {
        ui::TfrmCltMan w;
        w.applyAction(206);
        w.includeStopped()->setChecked(true);
        grab(&w, QStringLiteral("cltman"));
        w.applyAction(207);
        grab(&w, QStringLiteral("supman"));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Picture mode needs the folder as a second argument; otherwise argv[1], if present, is the
    // material count.
    if (argc > 2 && QByteArray(argv[1]) == "--shots") {
        test::TestDb db;
        // Every right is granted so the windows show their editing actions enabled.
        db.dm().login.bNew = db.dm().login.bEdit = db.dm().login.bDel = db.dm().login.bSet = true;
        db.dm().login.sOperName = QStringLiteral("系统管理员");
        return shots(db.dm(), QString::fromLocal8Bit(argv[2]));
    }
    // toInt gives 0 for text that is not a number, which loads no materials.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    test::TestDb db;
    data::DataModule &dm = db.dm();
    dm.login.bNew = dm.login.bEdit = dm.login.bDel = dm.login.bSet = true;
    std::printf("engine %s, %d materials\n", db.engine() == data::Engine::SQLite ? "SQLite" : "PostgreSQL", rows);

    QElapsedTimer t;
    t.start();
    {
        const QString &hanzi = kHanzi;
        QStringList paths;
        // Thirteen categories with codes 001 to 013; every material is spread over them by k % 13.
        for (int c = 0; c < 13; ++c) {
            const QString name = QStringLiteral("类别%1").arg(c);
            paths << catalogue::childCategoryPath(catalogue::kRootCategoryPath, name);
            catalogue::insertCategory(dm, catalogue::CategoryKind::Goods, QStringLiteral("%1").arg(c + 1, 3, 10, QChar(u'0')),
                                      name, paths.last());
        }
        QSqlDatabase conn = dm.db();
        // One transaction and one prepared statement, bound again for each row, keep the setup
        // load from paying a commit per row.
        conn.transaction();
        QSqlQuery q(conn);
        q.prepare(QStringLiteral("insert into t_goods(F_code, F_name, F_PYcode, F_type, F_spec, F_Hdepot, F_Ddepot, "
                                 "F_price1, F_price2, F_amount, F_unit, F_price, F_totalprice, F_Memo1, F_Flag) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            // Since 7919 is prime and does not divide 50,000, k runs through every value 0 to
            // 49,999 exactly once in a scattered order (i = 1 gives 7919, i = 7 gives 5433), so
            // the codes are distinct but not inserted sorted.
            const int k = (i * 7919) % rows;
            const double amount = double(k % 500) / 4;
            const double price = double(k % 997) / 100;
            q.addBindValue(QStringLiteral("M%1").arg(k, 6, 10, QChar(u'0')));
            // Names use k / 20 for the second slice and end in k % 977, so many names repeat and
            // the name search below matches a spread of rows.
            q.addBindValue(hanzi.mid((k % 20) * 2, 2) + hanzi.mid(((k / 20) % 20) * 2, 2) + QString::number(k % 977));
            q.addBindValue(QStringLiteral("PY%1").arg(k % 3001));
            q.addBindValue(paths.at(k % paths.size()));
            q.addBindValue(QStringLiteral("%1x%2").arg(k % 50).arg(k % 30));
            q.addBindValue(double(k % 900));
            q.addBindValue(double(k % 90));
            q.addBindValue(price * 1.1);
            q.addBindValue(price * 0.9);
            q.addBindValue(amount);
            q.addBindValue(k % 3 ? QStringLiteral("个") : QStringLiteral("箱"));
            q.addBindValue(price);
            q.addBindValue(amount * price);
            q.addBindValue(QStringLiteral("备注%1").arg(k % 101));
            // One row in fifty gets F_Flag true; for 50,000 rows that is 1,000.
            q.addBindValue(k % 50 == 0);
            q.exec();
        }
        conn.commit();
    }
    // restart returns the time since the last start and starts again, so each printed time covers
    // only the step just before it.
    timing("insert materials (setup, not the window)", t.restart());

    auto *w = new ui::TFrmGoodGl;
    w->resize(1200, 760);
    w->show();
    // Processing events here puts the layout and first paint inside the opening time instead of
    // the first search.
    QApplication::processEvents();
    timing("open TFrmGoodGl (tree, layout, shown)", t.restart());

    ui::DataGrid *grid = w->grid();
    QTableView *view = grid->view();
    // repaint paints synchronously, so the painting cost lands in the step being timed rather than
    // in a later event loop pass.
    auto paint = [&] {
        view->viewport()->repaint();
        grid->repaint();
    };

    w->includeStopped()->setChecked(true); // runs the search: every row
    paint();
    timing("search: everything (stopped included)", t.restart(), w->rows()->rowCount());

    w->includeStopped()->setChecked(false);
    paint();
    timing("search: in-use only", t.restart(), w->rows()->rowCount());

    w->fieldChooser()->setCurrentIndex(2);
    w->searchText()->setText(QStringLiteral("螺丝"));
    w->search();
    paint();
    timing("search: name contains 螺丝", t.restart(), w->rows()->rowCount());

    w->fieldChooser()->setCurrentIndex(1);
    w->searchText()->setText(QStringLiteral("M01"));
    w->search();
    paint();
    timing("search: code starts with M01", t.restart(), w->rows()->rowCount());

    // Clearing the field choice and text brings back the full in-use list for the sorts; the
    // restart throws that search's time away.
    w->fieldChooser()->setCurrentIndex(-1);
    w->searchText()->clear();
    w->search();
    paint();
    t.restart();

    QHeaderView *header = view->horizontalHeader();
    const int nameColumn = w->rows()->columnOfField(QStringLiteral("F_name"));
    const int priceColumn = w->rows()->columnOfField(QStringLiteral("F_totalprice"));
    // Emitting sectionClicked stands in for a title click; the columns are looked up by field name
    // so the test does not depend on column order.
    emit header->sectionClicked(nameColumn);
    paint();
    timing("sort by 原料名称 (text, ascending)", t.restart(), w->rows()->rowCount());
    emit header->sectionClicked(nameColumn);
    paint();
    timing("sort by 原料名称 again (descending)", t.restart());
    emit header->sectionClicked(priceColumn);
    paint();
    timing("sort by 金额 (numeric)", t.restart());

    QScrollBar *bar = view->verticalScrollBar();
    int pages = 0;
    // Scrolling repaints the rows, not the bars around them.
    for (int v = bar->minimum(); v <= bar->maximum(); v += bar->pageStep()) {
        bar->setValue(v);
        view->viewport()->repaint();
        ++pages;
    }
    const qint64 scrollMs = t.restart();
    std::printf("%-46s %8lld ms  (%d pages, %.2f ms a page)\n", "scroll top to bottom, page by page",
                static_cast<long long>(scrollMs), pages, pages ? double(scrollMs) / pages : 0.0);

    // Only one paint follows the 2,000 moves, so the time is almost all record navigation rather
    // than drawing.
    for (int i = 0; i < 2000; ++i)
        grid->next();
    paint();
    timing("2,000 × 后项 (record navigation)", t.restart());
    grid->last();
    paint();
    timing("末项", t.restart());

    // The window was made with new, so it is deleted here, while the QApplication still exists.
    delete w;
    return 0;
}
