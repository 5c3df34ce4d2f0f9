/*
 * Tests the DataGrid widget and the helpers around it: a footer row that follows the columns and
 * sums shown rows, sorting by header clicks, row navigation, the column chooser, layouts saved in
 * cfg_grid, number formats and pick lists, Excel export and opening, and print layout and preview.
 * Modal dialogs go to ScopedDialogRunner lambdas and messages to ScopedMessageResponder, so no
 * test waits on a user. Most tests share a grid from sixColumns and fillRows. Those rows arrive
 * out of code order, so codes() shows every reorder as a short string such as BAC or ABC.
 */
#include "SheetFiles.h"
#include "TestDb.h"
#include "app/DialogSeam.h"
#include "data/DataGrid.h"
#include "data/GridFooter.h"
#include "data/GridOperations.h"
#include "data/GridPrinter.h"
#include "data/uFrmDispFieldXz.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;
using data::GridColumn;

namespace {

QList<GridColumn> sixColumns()
{
    // Six columns of width 150, 900 in all, captioned with the field name minus its two-character
    // prefix (F_Code gives Code).
    QList<GridColumn> columns;
    const QStringList fields{"F_Code", "F_Name", "F_Spec", "F_Unit", "F_Amount", "F_Mem"};
    for (const QString &f : fields)
        columns << GridColumn::make(f, f.mid(2), 150);
    // Column 0 shows fixed text in the footer, and column 4 sums its values.
    columns[0].footerType = data::FooterType::Text;
    columns[0].footerValue = QStringLiteral("合  计");
    columns[4].footerType = data::FooterType::Sum;
    // With this format the sum 2 + 1.5 + 30 prints as 33.5, with no trailing zeros.
    columns[4].displayFormat = QStringLiteral("0.##");
    return columns;
}

void fillRows(DataGrid &grid)
{
    // Codes arrive as B, A, C with amounts 2, 1.5 and 30. Two rows share one unit, so the filter
    // test can sum 2 + 1.5.
    grid.rowSet()->setRows({"F_Code", "F_Name", "F_Spec", "F_Unit", "F_Amount", "F_Mem"},
                           {{"B", "乙", "", "个", 2, "z"}, {"A", "甲", "", "个", 1.5, "y"}, {"C", "丙", "", "箱", 30, "x"}});
}

QString codes(const DataGrid &grid)
{
    // Concatenates codes in model row order: BAC after fillRows, ABC after an ascending sort on
    // amount.
    QString s;
    for (int r = 0; r < grid.rowSet()->rowCount(); ++r)
        s += grid.rowSet()->value(r, QStringLiteral("F_Code")).toString();
    return s;
}

// Left edge, in the grid's coordinates, of a column's title and of its footer cell.
int titleLeft(const DataGrid &grid, int column)
{
    // The header section position is mapped from the header viewport into grid coordinates. That
    // makes it comparable with the footer cell, which sits in a different widget.
    const QHeaderView *h = grid.view()->horizontalHeader();
    return h->viewport()->mapTo(&grid, QPoint(h->sectionViewportPosition(column), 0)).x();
}

int footerLeft(const DataGrid &grid, int column)
{
    // Same mapping for the footer cell, whose rect is looked up by logical column.
    return grid.footer()->mapTo(&grid, grid.footer()->cellRect(column).topLeft()).x();
}

QAction *menuAction(QMenu *menu, const QString &text)
{
    // Exact text match. Returns nullptr when the menu has no such action, which the QVERIFY after
    // each lookup catches.
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

void insertLayoutRow(data::DataModule &dm, const QString &field, const QString &caption, int order)
{
    // Stored layout rows all belong to grid name TstGridUi, with width 80 and visible. order sets
    // the column position.
    QVERIFY(dm.ExecSql(QStringLiteral("insert into cfg_grid(F_name, F_FieldName, F_Caption, F_Width, F_Visible, "
                                      "F_Order) values (?, ?, ?, ?, ?, ?)"),
                       {"TstGridUi", field, caption, 80, true, order}));
}

} // namespace

class TstDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void footerFollowsColumns();
    void footerIsNoDataRow();
    void titleClickSorts_data();
    void titleClickSorts();
    void navigation();
    void chooseColumnsThroughDialog_data();
    void chooseColumnsThroughDialog();
    void saveLayoutAsksFirst();
    void formatsAndPickLists();
    void exportWritesWorkbook();
    void exportNobodyOpensSaysWhere();
    void launcherExitTellsWhetherOpened_data();
    void launcherExitTellsWhetherOpened();
    void printLayout();
    void printPreviewThroughSeam();
};

void TstDataGrid::footerFollowsColumns()
{
    DataGrid grid;
    grid.setColumns(sixColumns());
    fillRows(grid);
    grid.setFooterVisible(true);
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // Every footer cell that is not empty must start where its header section starts and be as
    // wide. Hidden columns have empty cells and are skipped.
    auto aligned = [&grid] {
        for (int c = 0; c < 6; ++c) {
            const QRect cell = grid.footer()->cellRect(c);
            if (cell.isEmpty())
                continue;
            if (footerLeft(grid, c) != titleLeft(grid, c)
                || cell.width() != grid.view()->horizontalHeader()->sectionSize(c))
                return false;
        }
        return true;
    };
    QVERIFY(aligned());
    QCOMPARE(grid.footerText(0), QStringLiteral("合  计"));
    QCOMPARE(grid.footerText(4), QStringLiteral("33.5"));

    QHeaderView *header = grid.view()->horizontalHeader();
    // Resizing, moving logical column 4 to the front and hiding column 1 must each keep the footer
    // aligned. Cells stay addressed by logical index after the move.
    header->resizeSection(0, 90);
    QVERIFY(aligned());
    header->moveSection(4, 0);
    QVERIFY(aligned());
    QCOMPARE(footerLeft(grid, 4), titleLeft(grid, 4));
    grid.setColumnVisible(1, false);
    QVERIFY(grid.footer()->cellRect(1).isEmpty());
    QVERIFY(aligned());

    // The grid keeps its own scroll bar. At width 600 against 900 of columns it is visible, and it
    // follows the view's bar, which keeps the footer scrolled with the titles.
    const QScrollBar *bar = grid.findChild<QScrollBar *>(QStringLiteral("gridScrollBar"));
    QVERIFY(bar && bar->isVisible());
    grid.view()->horizontalScrollBar()->setValue(120);
    QCOMPARE(bar->value(), 120);
    QVERIFY(aligned());
}

void TstDataGrid::footerIsNoDataRow()
{
    DataGrid grid;
    grid.setColumns(sixColumns());
    fillRows(grid);
    grid.setFooterVisible(true);
    grid.setMultiSelect(true);
    // Select all covers three rows, so the footer is not a model row.
    grid.view()->selectAll();
    QCOMPARE(grid.rowSet()->rowCount(), 3);
    QCOMPARE(grid.selectedRowNumbers(), (QList<int>{0, 1, 2}));

    grid.setTitleSort(DataGrid::TitleSort::AscendingFirst);
    // Sorting the model changes neither the footer text nor the sum.
    grid.rowSet()->sort(4, Qt::DescendingOrder);
    QCOMPARE(grid.footerText(4), QStringLiteral("33.5"));
    QCOMPARE(grid.footerText(0), QStringLiteral("合  计"));

    // The shown rows make the sum.
    grid.rowSet()->setRowFilter([](const data::RowView &r) { return r.value(QStringLiteral("F_Unit")) == "个"; });
    QCOMPARE(grid.footerText(4), QStringLiteral("3.5"));
    // An edit updates the sum with no new filter or sort. Setting that row's amount to 4 gives
    // 5.5, which means the row replaced the 2.
    grid.rowSet()->setValue(0, QStringLiteral("F_Amount"), 4);
    QCOMPARE(grid.footerText(4), QStringLiteral("5.5"));
}

void TstDataGrid::titleClickSorts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("firstClick");
    QTest::addColumn<QString>("secondClick");
    // The mode decides whether the first click on a title sorts descending or ascending. The
    // second click reverses it.
    QTest::newRow("descending first") << int(DataGrid::TitleSort::DescendingFirst) << "CBA" << "ABC";
    QTest::newRow("ascending first") << int(DataGrid::TitleSort::AscendingFirst) << "ABC" << "CBA";
}

void TstDataGrid::titleClickSorts()
{
    QFETCH(int, mode);
    QFETCH(QString, firstClick);
    QFETCH(QString, secondClick);
    DataGrid grid;
    grid.setColumns(sixColumns());
    fillRows(grid);
    grid.setTitleSort(DataGrid::TitleSort(mode));
    grid.resize(1000, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView *header = grid.view()->horizontalHeader();
    auto click = [&](int column) {
        // The click lands 10 pixels inside the section, well within its width of 150.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    };

    // Amount is column 4. Descending order is C(30), B(2), A(1.5), which reads CBA.
    click(4);
    QCOMPARE(codes(grid), firstClick);
    QCOMPARE(header->sortIndicatorSection(), 4);
    click(4);
    QCOMPARE(codes(grid), secondClick);
    QCOMPARE(header->sortIndicatorOrder(),
             mode == int(DataGrid::TitleSort::DescendingFirst) ? Qt::AscendingOrder : Qt::DescendingOrder);

    // A memo column takes the arrow, the rows stay.
    click(5);
    QCOMPARE(header->sortIndicatorSection(), 5);
    QCOMPARE(codes(grid), secondClick);

    // A new result drops the arrow.
    fillRows(grid);
    QCOMPARE(header->sortIndicatorSection(), -1);
}

void TstDataGrid::navigation()
{
    DataGrid grid;
    grid.setColumns(sixColumns());
    // A grid with no rows counts as both first and last, and next() reports failure.
    QVERIFY(grid.isAtFirst() && grid.isAtLast());
    QVERIFY(!grid.next());
    fillRows(grid);
    QCOMPARE(grid.currentRow(), 0);
    QVERIFY(grid.isAtFirst());
    // prior() at the first row returns false and leaves the current row where it was. next() at
    // the last row behaves the same.
    QVERIFY(!grid.prior());
    QCOMPARE(grid.currentRow(), 0);
    QVERIFY(grid.next());
    QCOMPARE(grid.currentRow(), 1);
    grid.last();
    QCOMPARE(grid.currentRow(), 2);
    QVERIFY(grid.isAtLast());
    QVERIFY(!grid.next());
    QVERIFY(grid.prior());
    QCOMPARE(grid.currentRow(), 1);
    grid.first();
    QCOMPARE(grid.currentRow(), 0);
}

void TstDataGrid::chooseColumnsThroughDialog_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("确定") << true;
    QTest::newRow("取消") << false;
}

void TstDataGrid::chooseColumnsThroughDialog()
{
    QFETCH(bool, confirm);
    DataGrid grid;
    grid.setColumns(sixColumns());
    // Spec (logical 2) is hidden, and Unit (logical 3) moves to the front, as the trailing comment
    // lists.
    grid.setColumnVisible(2, false);
    grid.view()->horizontalHeader()->moveSection(3, 0); // Unit, Code, Name, Spec, Amount, Mem

    QString title;
    QStringList listed;
    QList<bool> ticked;
    // The chooser lists columns in visual order with a tick for each visible one. That makes Unit
    // item 0 and the hidden Spec item 3.
    ScopedDialogRunner runner([&](QDialog *d) {
        title = d->windowTitle();
        auto *list = d->findChild<QListWidget *>(QStringLiteral("clbFields"));
        for (int i = 0; list && i < list->count(); ++i) {
            listed << list->item(i)->text();
            ticked << (list->item(i)->checkState() == Qt::Checked);
        }
        // Unticks Unit and ticks Spec, so confirming swaps which of the two is hidden.
        list->item(0)->setCheckState(Qt::Unchecked); // Unit
        list->item(3)->setCheckState(Qt::Checked);   // Spec
        d->findChild<QPushButton *>(confirm ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
        return d->result();
    });
    // The chooser is reached through the context menu action, just as a user would.
    QMenu *menu = grid.createContextMenu(&grid);
    QAction *choose = menuAction(menu, QStringLiteral("显示字段列表"));
    QVERIFY(choose);
    choose->trigger();
    delete menu;

    QCOMPARE(title, QStringLiteral("字段列表"));
    QCOMPARE(listed, (QStringList{"Unit", "Code", "Name", "Spec", "Amount", "Mem"}));
    QCOMPARE(ticked, (QList<bool>{true, true, true, false, true, true}));
    const QHeaderView *header = grid.view()->horizontalHeader();
    // On OK, Unit (logical 3) is hidden and Spec (logical 2) is shown. On Cancel both keep their
    // earlier state.
    QCOMPARE(header->isSectionHidden(3), confirm);
    QCOMPARE(header->isSectionHidden(2), !confirm);
    if (confirm)
        QVERIFY(header->sectionSize(2) > 0);
}

void TstDataGrid::saveLayoutAsksFirst()
{
    test::TestDb db;
    data::DataModule &dm = db.dm();
    insertLayoutRow(dm, "F_Code", "编码", 0);
    insertLayoutRow(dm, "F_Name", "名称", 1);
    insertLayoutRow(dm, "F_Amount", "数量", 2);

    DataGrid grid;
    // LoadGridLayout replaces the column set passed in with the three stored columns.
    grid.setColumns({GridColumn::make("F_Other", "别的")});
    // The name is matched without regard to case: stored TstGridUi, loaded as tstgridui here and
    // TSTGRIDUI below.
    LoadGridLayout(&grid, QStringLiteral("tstgridui"));
    QCOMPARE(grid.rowSet()->columnCount(), 3);
    QHeaderView *header = grid.view()->horizontalHeader();
    // Amount moves to visual position 0, and Code (logical 0) is widened to 140. Saving should
    // record both.
    header->moveSection(2, 0);
    header->resizeSection(0, 140);

    QMenu *menu = grid.createContextMenu(&grid);
    QAction *save = menuAction(menu, QStringLiteral("保存当前设置"));
    QVERIFY(save && save->isEnabled());
    const QString widthSql = QStringLiteral("select F_Width from cfg_grid where F_name = 'TstGridUi' and F_FieldName = ?");
    const QString orderSql = QStringLiteral("select F_Order from cfg_grid where F_name = 'TstGridUi' and F_FieldName = ?");
    {
        // Cancelling the confirmation writes nothing: Code keeps width 80 and Amount keeps order
        // 2.
        ScopedMessageResponder messages({AnswerCancel});
        save->trigger();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text, QStringLiteral("真的要保存当前网格设置吗？"));
        QCOMPARE(messages.shown().at(0).kind, int(MsgQuestion));
        QCOMPARE(dm.QueryInteger(widthSql, {"F_Code"}), 80);
        QCOMPARE(dm.QueryInteger(orderSql, {"F_Amount"}), 2);
    }
    {
        // OK stores the current width and visual order of each column: Code width 140, Amount
        // order 0.
        ScopedMessageResponder messages({AnswerOk});
        save->trigger();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(dm.QueryInteger(widthSql, {"F_Code"}), 140);
        QCOMPARE(dm.QueryInteger(orderSql, {"F_Amount"}), 0);
    }
    delete menu;

    DataGrid again;
    // Reloading builds columns in stored order. F_Amount becomes column 0, and the widened Code
    // moves to index 1.
    LoadGridLayout(&again, QStringLiteral("TSTGRIDUI"));
    QCOMPARE(again.rowSet()->column(0).fieldName, QStringLiteral("F_Amount"));
    QCOMPARE(again.view()->horizontalHeader()->sectionSize(1), 140);
}

void TstDataGrid::formatsAndPickLists()
{
    test::TestDb db;
    data::DataModule &dm = db.dm();
    DataGrid grid;
    grid.setColumns({GridColumn::make("F_GoodCode", "编码"), GridColumn::make("F_Price", "单价"),
                     GridColumn::make("F_TotalPrice", "金额"), GridColumn::make("F_Amount", "数量"),
                     GridColumn::make("F_Unit", "单位")});
    // Formats are chosen by field name from the DataModule's formats for price, total and amount.
    // Fields not matched, such as the code, get none.
    ApplyNumberFormats(&grid, 1);
    QCOMPARE(grid.rowSet()->column(0).displayFormat, QString());
    QCOMPARE(grid.rowSet()->column(1).displayFormat, dm.formats.sPriceFormat);
    QCOMPARE(grid.rowSet()->column(2).displayFormat, dm.formats.sTotalFormat);
    QCOMPARE(grid.rowSet()->column(3).displayFormat, dm.formats.sAmountFormat);

    // The empty unit name is kept in the pick list like any other entry.
    for (const char *unit : {"个", "箱", ""})
        QVERIFY(dm.ExecSql(QStringLiteral("insert into t_code(F_type, F_name) values (?, ?)"), {"gridunit", unit}));
    const QString sql = QStringLiteral("select F_name from t_code where F_type = ? order by F_ID");
    FillPickList(sql, &grid, QStringLiteral("f_unit"), {"gridunit"});
    QCOMPARE(grid.rowSet()->column(4).pickList, (QStringList{"个", "箱", ""}));
    // A query that returns no rows leaves the existing pick list as it was.
    FillPickList(sql, &grid, QStringLiteral("f_unit"), {"nothing"});
    QCOMPARE(grid.rowSet()->column(4).pickList.size(), 3);

    grid.rowSet()->setRows({"F_GoodCode", "F_Price", "F_TotalPrice", "F_Amount", "F_Unit"}, {{"A", 1.5, 3, 2, "个"}});
    // Display text comes from the price format applied above, not from the raw 1.5.
    QCOMPARE(grid.rowSet()->data(grid.rowSet()->index(0, 1)).toString(), QStringLiteral("￥1.50"));
    grid.setReadOnly(false);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Editing the unit cell opens a combo box holding the pick list, positioned on the cell's
    // current value.
    grid.view()->edit(grid.rowSet()->index(0, 4));
    auto *combo = grid.view()->findChild<QComboBox *>(QStringLiteral("cbbPickList"));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), QStringLiteral("个"));
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Return);
    // The edit is committed through the event loop, hence QTRY. The row is then marked Modified.
    QTRY_COMPARE(grid.rowSet()->value(0, QStringLiteral("F_Unit")).toString(), QStringLiteral("箱"));
    QCOMPARE(grid.rowSet()->rowState(0), data::RowSetModel::RowState::Modified);
}

// Registered as the handler for file URLs, so a request to open the workbook lands in urls instead
// of starting a program.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Answers the export's save dialog with a file in dir (cancels when name is
// empty); remembers the name the dialog proposed.
struct SaveAnswer
{
    // File name the save dialog held when it appeared, taken from its first selected file.
    QString proposed;
    // Number of file dialogs answered. Other dialog kinds are rejected and not counted.
    int asked = 0;
    ScopedDialogRunner install(const QString &path)
    {
        return ScopedDialogRunner([this, path](QDialog *d) {
            auto *files = qobject_cast<QFileDialog *>(d);
            if (!files)
                return int(QDialog::Rejected);
            ++asked;
            // Read before selectFile so it records what the export proposed, not the answer.
            proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
            if (path.isEmpty())
                return int(QDialog::Rejected);
            files->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
};

void TstDataGrid::exportWritesWorkbook()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("材料出入库查询统计"));
    // The proposed file name comes from the title of the grid's window, followed by today's date
    // and .xlsx.
    auto *grid = new DataGrid(&window);
    QList<GridColumn> columns = sixColumns();
    columns[4].displayFormat.clear(); // a quantity without a display format, as the bill queries have
    grid->setColumns(columns);
    fillRows(*grid);
    QTemporaryDir dir;
    ScopedMessageResponder messages;

    // Cancelled: nothing written, nothing said.
    SaveAnswer cancel;
    {
        auto runner = cancel.install(QString());
        // A cancelled save returns an empty path and shows no message.
        QVERIFY(ExportGridToExcel(grid, QStringLiteral("材料出入库查询统计列表"), false).isEmpty());
    }
    QCOMPARE(cancel.asked, 1);
    QCOMPARE(cancel.proposed,
             QStringLiteral("材料出入库查询统计 %1.xlsx").arg(QDate::currentDate().toString("yyyy-MM-dd")));
    QVERIFY(messages.shown().isEmpty());
    // exportFileName turns the slash and the colon into underscores, keeps spaces, and appends the
    // date as yyyy-MM-dd.
    QCOMPARE(exportFileName(QStringLiteral("原材料/汇总: 一"), QDate(2026, 12, 8)),
             QStringLiteral("原材料_汇总_ 一 2026-12-08.xlsx"));

    const QString chosen = dir.filePath(QStringLiteral("三月 出入库.xlsx"));
    SaveAnswer save;
    QString written;
    {
        auto runner = save.install(chosen);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        // The true argument asks for the workbook to be opened after writing. The file URL
        // reaching the catcher shows that happened.
        written = ExportGridToExcel(grid, QStringLiteral("材料出入库查询统计列表"), true);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(chosen)});
    }
    QCOMPARE(written, chosen);
    QVERIFY(messages.shown().isEmpty());
    // Only the chosen file is written in the directory, with no temporary file left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("三月 出入库.xlsx")});

    // Quantities are numbers a sheet sums; codes and names stay text.
    const test::XlsxCells book = test::readXlsxCells(chosen);
    QCOMPARE(book.sheetName, QStringLiteral("材料出入库查询统计列表"));
    // Row 1 holds column captions, so data starts at row 2.
    QCOMPARE(book.cells.value("E1").text, QStringLiteral("Amount"));
    // Cells E2 to E4 hold amounts in model row order B, A, C, so 2, 1.5 and 30.
    for (const auto &[cell, value] : {std::pair{"E2", 2.0}, {"E3", 1.5}, {"E4", 30.0}}) {
        QVERIFY2(book.cells.value(cell).number, cell);
        QCOMPARE(book.cells.value(cell).text.toDouble(), value);
    }
    QCOMPARE(book.cells.value("A2").text, QStringLiteral("B"));
    QVERIFY(!book.cells.value("A2").number);
}

// No program takes the workbook: the user is told where it was saved, as
// information, not as an error.
void TstDataGrid::exportNobodyOpensSaysWhere()
{
    DataGrid grid;
    grid.setColumns(sixColumns());
    fillRows(grid);
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("汇总.xlsx"));
    ScopedMessageResponder messages;
    SaveAnswer save;
    auto runner = save.install(chosen);
    QStringList handed;
    // The opener receives the path and a failure callback. This one calls the callback, as when no
    // program takes the file.
    setFileOpener([&handed](const QString &path, const std::function<void()> &failed) {
        handed << path;
        failed();
    });
    const QString kept = ExportGridToExcel(&grid, QStringLiteral("汇总"), true);
    // Clears the opener set above, so it does not stay in place after this test.
    setFileOpener({});
    QCOMPARE(kept, chosen);
    QCOMPARE(handed, QStringList{kept});
    QVERIFY(QFileInfo(kept).size() > 0);
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().at(0).kind, int(MsgInfo));
    QVERIFY(messages.shown().at(0).text.contains(QDir::toNativeSeparators(kept)));
    // The path in the message uses native separators, so it matches what the user sees in a file
    // manager.
    QVERIFY(!messages.shown().at(0).text.contains(QStringLiteral("Excel软件没有安装")));
}

void TstDataGrid::launcherExitTellsWhetherOpened_data()
{
    // Body of a fake launcher script. A null script creates no launcher file at all.
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("failed");
    // xdg-open answers 3 when no program is known for the file, 4 when it failed.
    QTest::newRow("no program for it") << "exit 3" << true;
    QTest::newRow("program failed") << "exit 4" << true;
    QTest::newRow("opened") << "exit 0" << false;
    QTest::newRow("no launcher") << QString() << true;
}

void TstDataGrid::launcherExitTellsWhetherOpened()
{
    QFETCH(QString, script);
    QFETCH(bool, failed);
    QTemporaryDir dir;
    const QString launcher = dir.filePath("xdg-open");
    if (!script.isNull()) {
        QFile f(launcher);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + script + "\n").toUtf8());
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Shared so the flag stays alive however late the callback runs.
    auto told = std::make_shared<bool>(false);
    // The failure callback should run for a nonzero exit or a launcher that cannot start, and only
    // then.
    openWithLauncher(launcher, dir.filePath("book.xlsx"), [told] { *told = true; });
    // The answer comes when the launcher ends.
    if (failed)
        QTRY_VERIFY_WITH_TIMEOUT(*told, 5000);
    else
        QTest::qWait(1500);
    QCOMPARE(*told, failed);
}

void TstDataGrid::printLayout()
{
    DataGrid grid;
    QList<GridColumn> columns{GridColumn::make("F_Code", "编码", 80), GridColumn::make("F_Name", "名称", 60),
                              GridColumn::make("F_Amount", "数量", 80)};
    columns[2].footerType = data::FooterType::Sum;
    columns[2].displayFormat = QStringLiteral("0.00");
    grid.setColumns(columns);
    QList<QVariantList> rows;
    // 150 rows force several pages. Row 5 has a long name to test wrapping, and row 0 has amount
    // -1.
    for (int i = 0; i < 150; ++i)
        rows << QVariantList{QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')),
                             i == 5 ? QStringLiteral("一个很长很长很长很长很长很长很长很长的名称") : QStringLiteral("名称"),
                             i == 0 ? -1 : 1};
    grid.rowSet()->setRows({"F_Code", "F_Name", "F_Amount"}, rows);
    // Any row with a negative amount is styled red, which only row 0 is. The printout must carry
    // that colour.
    grid.rowSet()->setCellStyler([](const data::RowSetModel &m, int row, int) {
        return m.value(row, QStringLiteral("F_Amount")).toDouble() < 0 ? data::CellStyle{Qt::red, {}}
                                                                         : data::CellStyle{};
    });
    grid.setFooterVisible(true);

    QTemporaryDir dir;
    // PDF output, so printing needs no printer device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("grid.pdf")));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Page paint area in device pixels, the space layoutPages may fill.
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();

    // Kind 1 keeps each row on one line. date asks for a print-date footer line, and the last
    // argument is the page header text.
    const GridPrintJob oneLine(&grid, QStringLiteral("产成品库存"), 1, QStringLiteral("date"), QStringLiteral("本公司"));
    QVERIFY(!oneLine.needsLandscape(printer.pageLayout()));
    const PrintLayout layout = oneLine.layoutPages(&printer, page);
    QVERIFY(layout.pages.size() > 1);
    const QString dateLine = QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QHash<int, int> cellsOfRowFive;
    qreal rowFiveHeight = 0;
    for (int p = 0; p < layout.pages.size(); ++p) {
        int titles = 0;
        int columnTitles = 0;
        QString footer;
        QString header;
        for (const PrintedText &t : layout.pages.at(p).items) {
            QVERIFY(t.rect.right() <= page.width() + 0.5);
            // Every item stays within the page width. Only cells are exempt from the bottom limit.
            QVERIFY(t.rect.bottom() <= page.height() + 0.5 || t.kind == PrintedText::Cell);
            titles += t.kind == PrintedText::Title;
            columnTitles += t.kind == PrintedText::ColumnTitle;
            if (t.kind == PrintedText::PageFooter)
                footer = t.text;
            if (t.kind == PrintedText::PageHeader)
                header = t.text;
            if (t.kind == PrintedText::Cell && t.text == QLatin1String("C005"))
                rowFiveHeight = t.rect.height();
        }
        // The report title appears on the first page only. The three column titles, the page
        // header and the date footer repeat on every page.
        QCOMPARE(titles, p == 0 ? 1 : 0);
        QCOMPARE(columnTitles, 3);
        QCOMPARE(footer, dateLine);
        QCOMPARE(header, QStringLiteral("本公司"));
    }
    const PrintedPage &first = layout.pages.first();
    const auto firstCell = std::find_if(first.items.cbegin(), first.items.cend(),
                                        [](const PrintedText &t) { return t.kind == PrintedText::Cell; });
    QCOMPARE(firstCell->text, QStringLiteral("C000"));
    QCOMPARE(firstCell->foreground, QColor(Qt::red));
    // On the last page, the item before the final one is the sum footer cell: 149 rows of 1 plus
    // -1 gives 148.00 in format 0.00.
    const PrintedText &lastItem = layout.pages.last().items.at(layout.pages.last().items.size() - 2);
    QCOMPARE(lastItem.kind, PrintedText::FooterCell);
    QCOMPARE(lastItem.text, QStringLiteral("148.00"));

    // Kind 0 lets a long text wrap onto more lines.
    const GridPrintJob grown(&grid, QStringLiteral("产成品库存"), 0, QString(), QString());
    const PrintLayout wrapped = grown.layoutPages(&printer, page);
    qreal grownHeight = 0;
    for (const PrintedPage &p : wrapped.pages)
        for (const PrintedText &t : p.items)
            if (t.kind == PrintedText::Cell && t.text == QLatin1String("C005"))
                grownHeight = t.rect.height();
    // With kind 0 the long name in row 5 wraps, so its row is taller than in the one-line layout.
    QVERIFY(grownHeight > rowFiveHeight);

    oneLine.print(&printer);
    QVERIFY(QFileInfo(printer.outputFileName()).size() > 0);
}

void TstDataGrid::printPreviewThroughSeam()
{
    DataGrid grid;
    grid.setColumns(sixColumns()); // 900 pixels: wider than a portrait page
    fillRows(grid);
    bool preview = false;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // The preview is rejected at once. The runner only records that a preview dialog came and its
    // printer's orientation.
    ScopedDialogRunner runner([&](QDialog *d) {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(d);
        preview = dialog != nullptr;
        if (dialog)
            orientation = dialog->printer()->pageLayout().orientation();
        return int(QDialog::Rejected);
    });
    // PrintGrid chooses landscape by itself because the columns are wider than a portrait page.
    PrintGrid(&grid, QStringLiteral("标题"), 1, QStringLiteral("date"), QString());
    QVERIFY(preview);
    QCOMPARE(orientation, QPageLayout::Landscape);
}

QTEST_MAIN(TstDataGrid)
#include "tst_datagrid.moc"
