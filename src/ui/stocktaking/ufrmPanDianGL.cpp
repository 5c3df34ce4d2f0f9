/*
 * Stocktaking window. The operator picks a class, a date and a category, starts a count sheet,
 * types the counted quantities or reads them from a workbook, saves them and finally books the
 * sheet, all through the stocktaking functions on the data module. m_header holds the loaded
 * count, and updateState uses it to decide which actions, header fields and grid edits are
 * allowed; a booked count is read-only. Only the counted column is editable, and each edit passes
 * through dataChanged into lineEdited, which recomputes the difference and value columns.
 * m_filling is raised around the window's own writes to the grid so they are not taken as edits,
 * and saveIfChanged runs before switching, refreshing, starting a new count or booking.
 */
#include "ufrmPanDianGL.h"
#include "app/ChildWindowClose.h"
#include "app/ToolbarEntries.h"
#include "catalogue/uFrmTreeCodeMan.h"
#include "data/DataGrid.h"
#include "data/DatePicker.h"
#include "data/GridOperations.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "data/report/ReportActions.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora::ui {

using namespace stocktaking;

namespace {

// Print and design both use this report template.
const QString kTemplate = QStringLiteral("frPanDianGL");
const QString kCountField = QStringLiteral("F_CountAmount");
// Column order of the row set. It must match gridColumns and the QVariantList built in showLines,
// and gridColumns addresses columns by these positions (5 is F_BookAmount, 9 is F_DiffTotalPrice).
const QStringList kFields{QStringLiteral("F_GoodCode"), QStringLiteral("F_GoodName"), QStringLiteral("F_Type"),
                          QStringLiteral("F_Spec"),     QStringLiteral("F_Unit"),     QStringLiteral("F_BookAmount"),
                          kCountField,                  QStringLiteral("F_DiffAmount"),     QStringLiteral("F_Price"),
                          QStringLiteral("F_DiffTotalPrice")};

QList<data::GridColumn> gridColumns()
{
    using data::GridColumn;
    QList<GridColumn> columns{
        GridColumn::make(QStringLiteral("F_GoodCode"), kCodeCaption, 90),
        GridColumn::make(QStringLiteral("F_GoodName"), QStringLiteral("名称"), 140),
        GridColumn::make(QStringLiteral("F_Type"), QStringLiteral("类别"), 130),
        GridColumn::make(QStringLiteral("F_Spec"), QStringLiteral("规格"), 90),
        GridColumn::make(QStringLiteral("F_Unit"), QStringLiteral("单位"), 50),
        GridColumn::make(QStringLiteral("F_BookAmount"), QStringLiteral("账存数量"), 80),
        GridColumn::make(kCountField, kCountedCaption, 80),
        GridColumn::make(QStringLiteral("F_DiffAmount"), QStringLiteral("差异数量"), 80),
        GridColumn::make(QStringLiteral("F_Price"), QStringLiteral("单价"), 80),
        GridColumn::make(QStringLiteral("F_DiffTotalPrice"), QStringLiteral("差异金额"), 90),
    };
    // The counted quantity is the only column the operator can type into; everything else comes
    // from the database or from lineEdited.
    for (GridColumn &c : columns)
        c.readOnly = c.fieldName != kCountField;
    // Columns that start out empty (nothing counted yet) still read as numbers.
    for (int i = 5; i < columns.size(); ++i)
        columns[i].alignment = data::ColumnAlignment::Right;
    // The footer puts a caption under the code column and sums the book, counted, difference and
    // difference-value columns (5, 6, 7, 9). The price at 8 is not summed.
    columns[0].footerType = data::FooterType::Text;
    columns[0].footerValue = QStringLiteral("合计");
    for (int i : {5, 6, 7, 9})
        columns[i].footerType = data::FooterType::Sum;
    return columns;
}

// Reads a grid row back into a CountLine so its difference and value can be computed the same way
// as for loaded lines.
CountLine lineOf(const data::RowSetModel &rows, int row)
{
    CountLine l;
    l.book = rows.value(row, QStringLiteral("F_BookAmount")).toDouble();
    l.price = rows.value(row, QStringLiteral("F_Price")).toDouble();
    // A null cell leaves counted empty, so a line not yet counted stays distinct from a count of
    // zero.
    const QVariant counted = rows.value(row, kCountField);
    if (!counted.isNull())
        l.counted = counted.toDouble();
    return l;
}

} // namespace

// Builds the toolbar, the header fields and the grid, wires the picker, the sheet list and grid
// edits, then fills the sheet list.
TfrmPanDianGL::TfrmPanDianGL(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmPanDianGL"));
    setWindowTitle(QStringLiteral("库存盘点"));
    // The widget is destroyed once it closes; closeEvent can still refuse the close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("pnlToolbar"));
    using E = ToolEntry<TfrmPanDianGL>;
    // The returned actions are keyed by their object names, which updateState looks up to enable
    // or disable them.
    m_actions = buildToolbar<TfrmPanDianGL>(
        this, toolbar,
        {E{"tbNew", QStringLiteral("新建"), QStyle::SP_FileIcon, &TfrmPanDianGL::newCount, QKeySequence(Qt::CTRL | Qt::Key_A)},
         E{"tbSave", QStringLiteral("保存"), QStyle::SP_DialogSaveButton, &TfrmPanDianGL::saveCount,
           QKeySequence(Qt::CTRL | Qt::Key_S)},
         E{"tbDel", QStringLiteral("删除"), QStyle::SP_TrashIcon, &TfrmPanDianGL::deleteCount, {}, true},
         E{"tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogDetailedView, &TfrmPanDianGL::printSheet},
         E{"tbSet", QStringLiteral("设计"), QStyle::SP_FileDialogContentsView, &TfrmPanDianGL::designSheet},
         E{"tbExport", QStringLiteral("导出"), QStyle::SP_DriveFDIcon, &TfrmPanDianGL::exportSheet},
         E{"tbImport", QStringLiteral("读入"), QStyle::SP_DialogOpenButton, &TfrmPanDianGL::readCounts, {}, true},
         E{"tbBook", QStringLiteral("生成盘点单"), QStyle::SP_DialogApplyButton, &TfrmPanDianGL::bookCount, {}, true},
         E{"tbRefresh", QStringLiteral("刷新"), QStyle::SP_BrowserReload, &TfrmPanDianGL::refreshList},
         E{"tbClose", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, &TfrmPanDianGL::closeWindow}});

    cbbClass = new QComboBox(this);
    cbbClass->setObjectName(QStringLiteral("cbbClass"));
    // The item data carries the class value that countClass returns and that openCount matches
    // with findData.
    cbbClass->addItem(QStringLiteral("原材料"), int(kMaterials));
    cbbClass->addItem(QStringLiteral("产成品"), int(kProducts));
    dtpCountDate = makeDatePicker(this, QStringLiteral("dtpCountDate"));
    edtType = new QLineEdit(this);
    edtType->setObjectName(QStringLiteral("edtType"));
    edtType->setPlaceholderText(kAllItems);
    btnType = new QToolButton(this);
    btnType->setObjectName(QStringLiteral("btnType"));
    btnType->setText(QStringLiteral("…"));
    cbbCount = new QComboBox(this);
    cbbCount->setObjectName(QStringLiteral("cbbCount"));
    cbbCount->setMinimumWidth(260);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));

    auto *header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("盘点对象："), this), 0, 0);
    header->addWidget(cbbClass, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("盘点日期："), this), 0, 2);
    header->addWidget(dtpCountDate, 0, 3);
    header->addWidget(new QLabel(QStringLiteral("类    别："), this), 0, 4);
    auto *type = new QHBoxLayout;
    type->setSpacing(0);
    type->addWidget(edtType);
    type->addWidget(btnType);
    header->addLayout(type, 0, 5);
    header->addWidget(new QLabel(QStringLiteral("盘 点 单："), this), 1, 0);
    header->addWidget(cbbCount, 1, 1, 1, 3);
    header->addWidget(lblState, 1, 4, 1, 2);
    header->setColumnStretch(5, 1);

    grdDetail = new DataGrid(this);
    grdDetail->setObjectName(QStringLiteral("grdDetail"));
    grdDetail->setColumns(gridColumns());
    // An empty row set with the full field list, so the columns are bound before any count is
    // loaded.
    grdDetail->rowSet()->setRows(kFields, {});
    grdDetail->setFooterVisible(true);
    grdDetail->setTitleSort(DataGrid::TitleSort::AscendingFirst);
    grdDetail->setLayoutName(QStringLiteral("PanDianGL"));
    LoadGridLayout(grdDetail, QStringLiteral("PanDianGL"));
    ApplyNumberFormats(grdDetail, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(6, 4, 6, 6);
    body->addLayout(header);
    body->addWidget(grdDetail, 1);
    layout->addLayout(body, 1);
    resize(980, 600);

    // The category picker opens the goods tree or the products tree, depending on the chosen
    // class, starting from the typed text.
    connect(btnType, &QToolButton::clicked, this, [this] {
        const auto kind = countClass() == kMaterials ? catalogue::CategoryKind::Goods : catalogue::CategoryKind::Products;
        edtType->setText(TFrmTreeCodeMan::PickCategory(this, kind, edtType->text()));
    });
    // Pending counts are saved before another sheet is opened; if saving fails, the chosen sheet
    // is not loaded.
    connect(cbbCount, &QComboBox::activated, this, [this](int index) {
        if (saveIfChanged())
            openCount(cbbCount->itemData(index).toString());
    });
    // Recomputes each row in the changed range. Writes made while m_filling is set are skipped,
    // which also keeps lineEdited's own setValue calls from re-entering here.
    connect(grdDetail->rowSet(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                if (m_filling)
                    return;
                for (int r = from.row(); r <= to.row(); ++r)
                    lineEdited(r);
            });
    // The window starts with the list filled and, when countCode yields a code, that sheet open.
    refreshList();
}

int TfrmPanDianGL::countClass() const { return cbbClass->currentData().toInt(); }

// Rebuilds the sheet list after saving pending edits; if the save fails, the list is left alone.
void TfrmPanDianGL::refreshList()
{
    if (!saveIfChanged())
        return;
    const QString current = countCode();
    cbbCount->clear();
    // Each entry shows code, class, date as yyyy-MM-dd, category (kAllItems when empty) and a
    // booked mark. The item data holds the code.
    for (const CountHeader &h : counts(*data::dmData(), true)) {
        const QString what = h.category.isEmpty() ? kAllItems : h.category;
        cbbCount->addItem(QStringLiteral("%1  %2  %3  %4%5")
                              .arg(h.code, h.countClass == kMaterials ? QStringLiteral("原材料") : QStringLiteral("产成品"),
                                   h.countDate.toString(QStringLiteral("yyyy-MM-dd")), what,
                                   h.booked() ? QStringLiteral("（已生成）") : QString()),
                          h.code);
    }
    // The code taken before clearing is reopened, so its header and lines, including a newly
    // booked state, are reloaded from the database.
    if (!current.isEmpty())
        openCount(current);
    else
        cbbCount->setCurrentIndex(-1);
    updateState();
}

// Loads one count and mirrors its header into the header fields and the list selection, then shows
// its lines.
void TfrmPanDianGL::openCount(const QString &code)
{
    data::DataModule &dm = *data::dmData();
    m_header = loadCount(dm, code);
    // An unknown code leaves no count loaded and an empty grid.
    if (!m_header) {
        grdDetail->rowSet()->setRows(kFields, {});
        updateState();
        return;
    }
    m_filling = true;
    cbbClass->setCurrentIndex(cbbClass->findData(m_header->countClass));
    dtpCountDate->setDate(m_header->countDate);
    edtType->setText(m_header->category);
    cbbCount->setCurrentIndex(cbbCount->findData(m_header->code));
    m_filling = false;
    showLines();
}

// Fills the grid in kFields order from the stored lines. The counted, difference and value cells
// stay null for lines not yet counted.
void TfrmPanDianGL::showLines()
{
    QList<QVariantList> rows;
    for (const CountLine &l : countLines(*data::dmData(), m_header->code)) {
        // Turns a number into null unless the line has a count, so uncounted lines show blanks
        // instead of zeros.
        const auto ifCounted = [&l](double v) { return l.counted ? QVariant(v) : QVariant(); };
        rows << QVariantList{l.goodCode, l.goodName, l.type, l.spec, l.unit, l.book,
                             ifCounted(l.counted.value_or(0)), ifCounted(l.difference()), l.price, ifCounted(l.value())};
    }
    // acceptChanges after loading marks every row clean, so saveIfChanged and confirmClose see no
    // edits until the operator types.
    m_filling = true;
    grdDetail->rowSet()->setRows(kFields, rows);
    grdDetail->rowSet()->acceptChanges();
    m_filling = false;
    updateState();
}

// Normalises one edited count and recomputes its difference and value. With m_filling raised,
// these writes are not treated as further edits.
void TfrmPanDianGL::lineEdited(int row)
{
    data::RowSetModel *rows = grdDetail->rowSet();
    QVariant counted = rows->value(row, kCountField);
    m_filling = true;
    // Until a column holds a number the grid keeps typed text; a count is a
    // quantity or nothing.
    if (counted.typeId() == QMetaType::QString) {
        // Example: " 12 " trims and converts to 12.0; "abc" fails and becomes null, which also
        // blanks the difference and value.
        bool ok = false;
        const double d = counted.toString().trimmed().toDouble(&ok);
        counted = ok ? QVariant(d) : QVariant();
        rows->setValue(row, kCountField, counted);
    }
    // Difference and value come from CountLine, so typed lines and loaded lines are computed the
    // same way.
    const CountLine l = lineOf(*rows, row);
    rows->setValue(row, QStringLiteral("F_DiffAmount"), l.counted ? QVariant(l.difference()) : QVariant());
    rows->setValue(row, QStringLiteral("F_DiffTotalPrice"), l.counted ? QVariant(l.value()) : QVariant());
    m_filling = false;
}

// Sets the state text and enables the actions from the loaded count and the login rights.
void TfrmPanDianGL::updateState()
{
    const data::LoginState &login = data::dmData()->login;
    // A count is open for editing only while it is loaded and not booked.
    const bool open = m_header && !m_header->booked();
    if (!m_header)
        lblState->setText(QStringLiteral("选好盘点对象、日期和类别后按“新建”开始盘点"));
    else if (m_header->booked())
        lblState->setText(QStringLiteral("已生成盘点单  盘盈：%1  盘亏：%2")
                              .arg(m_header->inCode.isEmpty() ? QStringLiteral("无") : m_header->inCode,
                                   m_header->outCode.isEmpty() ? QStringLiteral("无") : m_header->outCode));
    else
        lblState->setText(QStringLiteral("盘点中（%1 制单）").arg(m_header->maker));
    // New needs only bNew, because it also serves to leave a loaded count.
    m_actions.value("tbNew")->setEnabled(login.bNew);
    m_actions.value("tbSave")->setEnabled(open && (login.bNew || login.bEdit));
    m_actions.value("tbImport")->setEnabled(open && (login.bNew || login.bEdit));
    m_actions.value("tbDel")->setEnabled(open && login.bDel);
    m_actions.value("tbBook")->setEnabled(open && login.bNew);
    m_actions.value("tbSet")->setEnabled(login.bSet || login.isSuperUser());
    // Print and export need a loaded count, even a booked one.
    for (const char *n : {"tbPrint", "tbExport"})
        m_actions.value(n)->setEnabled(m_header.has_value());
    grdDetail->setReadOnly(!open);
    // The header fields describe the loaded count, so they stay locked until no count is loaded.
    for (QWidget *w : std::initializer_list<QWidget *>{cbbClass, dtpCountDate, edtType, btnType})
        w->setEnabled(!m_header);
}

// Works in two steps. With a count loaded, it first drops it and unlocks the header fields; with
// none loaded, it starts a count from those fields.
void TfrmPanDianGL::newCount()
{
    if (!saveIfChanged())
        return;
    // A fresh count starts from the header fields as they stand.
    if (m_header) {
        m_header.reset();
        grdDetail->rowSet()->setRows(kFields, {});
        refreshList();
        return;
    }
    // On failure the message is shown and nothing is loaded.
    const CountResult r = startCount(*data::dmData(), countClass(), dtpCountDate->date(), edtType->text());
    if (!r.ok) {
        showMessage(r.message, r.kind);
        return;
    }
    m_header = loadCount(*data::dmData(), r.code);
    refreshList();
}

// Returns true when there is nothing to save: no count, a booked count or a clean grid. Otherwise
// it saves and returns false if rows are still dirty, so the caller stops.
bool TfrmPanDianGL::saveIfChanged()
{
    if (!m_header || m_header->booked() || !grdDetail->rowSet()->isDirty())
        return true;
    saveCount();
    // saveCount leaves the grid dirty when saveCounted fails, so this reports that failure.
    return !grdDetail->rowSet()->isDirty();
}

// Sends only the rows that are not clean, keyed by good code. An empty count is sent as an empty
// optional, so a cleared cell clears the stored count.
void TfrmPanDianGL::saveCount()
{
    if (!m_header)
        return;
    const data::RowSetModel &rows = *grdDetail->rowSet();
    QHash<QString, std::optional<double>> counted;
    // If two rows share a good code, the later row's count replaces the earlier one in the hash.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.rowState(r) != data::RowSetModel::RowState::Clean)
            counted.insert(rows.value(r, QStringLiteral("F_GoodCode")).toString(), lineOf(rows, r).counted);
    const CountResult result = saveCounted(*data::dmData(), m_header->code, counted);
    if (!result.ok) {
        showMessage(result.message, result.kind);
        return;
    }
    // Only after a successful save do the rows become clean; on failure the edits stay pending.
    grdDetail->rowSet()->acceptChanges();
}

// Deletes the loaded count after the operator confirms.
void TfrmPanDianGL::deleteCount()
{
    if (!m_header
        || showMessage(QStringLiteral("真的要删除盘点单 %1 吗？").arg(m_header->code), MsgQuestion) != AnswerOk)
        return;
    const CountResult r = stocktaking::deleteCount(*data::dmData(), m_header->code);
    if (!r.ok)
        showMessage(r.message, r.kind);
    // m_header is dropped before refreshList, so its saveIfChanged does not try to save the
    // deleted count's edits.
    m_header.reset();
    grdDetail->rowSet()->setRows(kFields, {});
    refreshList();
}

// Supplies memoDate with the count's code, date and category (kAllItems when empty); returns an
// empty map when no count is loaded.
QVariantMap TfrmPanDianGL::reportAnswers() const
{
    if (!m_header)
        return {};
    return {{QStringLiteral("memoDate"),
             QStringLiteral("盘点单号：%1    盘点日期：%2    类别：%3")
                 .arg(m_header->code, m_header->countDate.toString(QStringLiteral("yyyy-MM-dd")),
                      m_header->category.isEmpty() ? kAllItems : m_header->category)}};
}

// Previews the grid's rows, in their current state, with the template and memoDate.
void TfrmPanDianGL::printSheet()
{
    if (m_header)
        PreviewListReport(kTemplate, report::ReportDataSet::fromRowSet(*grdDetail->rowSet()), reportAnswers(), this);
}

// Rights are checked here as well as in updateState. Designing works without a loaded count, on
// the empty grid.
void TfrmPanDianGL::designSheet()
{
    const data::LoginState &login = data::dmData()->login;
    if (login.bSet || login.isSuperUser())
        DesignListReport(kTemplate, report::ReportDataSet::fromRowSet(*grdDetail->rowSet()), reportAnswers(), this);
}

// The export is named after the sheet plus the count code.
void TfrmPanDianGL::exportSheet()
{
    if (m_header)
        ExportGridToExcel(grdDetail, QStringLiteral("盘点表") + m_header->code);
}

void TfrmPanDianGL::readCounts()
{
    if (!m_header)
        return;
    // Only .xlsx workbooks are offered; cancelling returns an empty path and nothing is read.
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("读入盘点表"), QString(),
                                                      QStringLiteral("Excel 文件 (*.xlsx)"));
    if (!path.isEmpty())
        readCountsFrom(path);
}

// Writes counts read from a workbook into the grid by good code. The rows stay dirty, so the
// operator reviews them and saves.
void TfrmPanDianGL::readCountsFrom(const QString &path)
{
    data::RowSetModel *rows = grdDetail->rowSet();
    // Maps each good code to its grid row; for a repeated code the last row wins.
    QHash<QString, int> rowOf;
    for (int r = 0; r < rows->rowCount(); ++r)
        rowOf.insert(rows->value(r, QStringLiteral("F_GoodCode")).toString(), r);
    // The sheet reader is given the codes the grid knows.
    const SheetCounts sheet = readCountSheet(path, rowOf.keys());
    if (!sheet.ok) {
        showMessage(sheet.message, MsgWarning);
        return;
    }
    // m_filling stays false here, so each written count goes through lineEdited like a typed one
    // and gets its difference and value.
    for (auto it = sheet.counted.cbegin(); it != sheet.counted.cend(); ++it)
        rows->setValue(rowOf.value(it.key()), kCountField, it.value());
    showMessage(QStringLiteral("已读入 %1 个实盘数量，请核对后保存。").arg(sheet.counted.size()), MsgInfo);
}

// Saves pending counts, asks once more, then books the count. The booking's own message takes
// precedence over the summary of the two bill codes, with "无" for a missing bill.
void TfrmPanDianGL::bookCount()
{
    if (!m_header || !saveIfChanged())
        return;
    if (showMessage(QStringLiteral("按实盘数量生成盘点单后，此盘点单不能再修改，确定生成吗？"), MsgQuestion) != AnswerOk)
        return;
    // The count goes from the data module, not from the grid; saveIfChanged above made sure the
    // grid is stored first.
    const CountResult r = stocktaking::bookCount(*data::dmData(), m_header->code);
    if (!r.ok)
        showMessage(r.message, r.kind);
    else if (!r.message.isEmpty())
        showMessage(r.message, r.kind);
    else
        showMessage(QStringLiteral("盘点单已生成。盘盈入库单：%1  盘亏出库单：%2")
                        .arg(r.inCode.isEmpty() ? QStringLiteral("无") : r.inCode,
                             r.outCode.isEmpty() ? QStringLiteral("无") : r.outCode),
                    MsgInfo);
    // Reloads the list and the count, so the booked mark shows and editing is locked.
    refreshList();
}

void TfrmPanDianGL::closeWindow() { closeChildWindow(this); }

// Asks only when an open count has unsaved edits; otherwise closing goes ahead.
bool TfrmPanDianGL::confirmClose()
{
    if (!m_header || m_header->booked() || !grdDetail->rowSet()->isDirty())
        return true;
    return showMessage(QStringLiteral("实盘数量尚未保存，真的要放弃所做的修改吗？"), MsgQuestion) == AnswerOk;
}

// A forced close skips the question; ignoring the event keeps the window and its edits.
void TfrmPanDianGL::closeEvent(QCloseEvent *event)
{
    if (!property("velmoraForcedClose").toBool() && !confirmClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace velmora::ui
