/*
 * Runs a four-page import wizard whose page index is m_step: 0 picks the Excel file, 1 reads the
 * workbook and shows a sheet, 2 maps the system's fields to sheet headings, 3 shows an editable
 * preview. Every move calls perform, which does the work of the step being entered and then shows
 * its page, so going back and forward again reruns that work and discards edits made on later
 * pages. Step 4 is not a page: it writes the preview rows and closes on success. Whatever the
 * outcome, done then cleans up after the import kind.
 */
#include "uFrmExcelImport.h"
#include "app/DialogButtons.h"
#include "app/DialogSeam.h"
#include "catalogue/uDLGeditCurList.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "data/Places.h"
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace velmora::ui {

namespace {
constexpr int kColumnWidth = 75;

QLabel *note(const QString &text)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

QTableWidget *grid(const char *name)
{
    auto *t = new QTableWidget;
    t->setObjectName(QLatin1String(name));
    t->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    t->verticalHeader()->setDefaultSectionSize(22);
    return t;
}

// Rows shorter than the titles get empty cells through value(c), and cells beyond the titles are
// ignored; when editable is false, every cell loses its edit flag.
void fillGrid(QTableWidget *t, const QStringList &titles, const QList<QStringList> &rows, bool editable)
{
    t->clear();
    t->setColumnCount(int(titles.size()));
    t->setRowCount(int(rows.size()));
    t->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < titles.size(); ++c)
        t->setColumnWidth(c, kColumnWidth);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < titles.size(); ++c) {
            auto *item = new QTableWidgetItem(rows.at(r).value(c));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            t->setItem(r, c, item);
        }
    }
}
} // namespace

TfrmExcelImport::TfrmExcelImport(QWidget *parent, int action) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmExcelImport"));
    setWindowTitle(QStringLiteral("Excel 数据导入"));
    const maintenance::ImportKind *kind = maintenance::importKindForAction(action);
    // An action with no import kind falls back to the first kind in the list.
    m_kind = kind ? *kind : maintenance::importKinds().first();

    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("pcMain"));

    // Step 0: the files.
    auto *prepare = new QWidget;
    prepare->setObjectName(QStringLiteral("tsPrepare"));
    auto *welcome = new QLabel(QStringLiteral("欢迎使用Quindar数据导入向导"));
    QFont big = welcome->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    welcome->setFont(big);
    // samplePath reads m_kind, so it must be computed after m_kind is set above.
    m_sample = new QLineEdit(samplePath());
    m_sample->setObjectName(QStringLiteral("edtSample"));
    m_sample->setReadOnly(true);
    auto *openSample = dialogButton(QStringLiteral("打开"), "btnOpenSample");
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("edtFile"));
    auto *openFile = dialogButton(QStringLiteral("打开"), "btnOpenFile");
    // A missing sample file gives a notice; an existing one is opened with the system's default
    // program.
    connect(openSample, &QPushButton::clicked, this, [this] {
        if (!QFileInfo::exists(m_sample->text()))
            showMessage(QStringLiteral("例子Excel文件不存在，请检查！"), MsgInfo);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_sample->text()));
    });
    connect(openFile, &QPushButton::clicked, this, [this] {
        QFileDialog dialog(this, QStringLiteral("请选择excel源文件"), QFileInfo(m_file->text().trimmed()).absolutePath(),
                           QStringLiteral("Excel文件(*.xls *.xlsx)"));
        dialog.setObjectName(QStringLiteral("dlgSourceFile"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("xls"));
        if (execDialog(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            m_file->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
    });
    auto *prepareLayout = new QVBoxLayout(prepare);
    prepareLayout->addWidget(welcome);
    prepareLayout->addSpacing(12);
    prepareLayout->addWidget(new QLabel(QStringLiteral("您可以参考以下模版来制做导入源文件")));
    auto *sampleRow = new QHBoxLayout;
    sampleRow->addWidget(m_sample, 1);
    sampleRow->addWidget(openSample);
    prepareLayout->addLayout(sampleRow);
    prepareLayout->addSpacing(12);
    prepareLayout->addWidget(new QLabel(QStringLiteral("请选择要导入的Excel源文件")));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(openFile);
    prepareLayout->addLayout(fileRow);
    prepareLayout->addStretch();

    // Step 1: the worksheet.
    auto *source = new QWidget;
    source->setObjectName(QStringLiteral("tsSource"));
    m_sheet = new QComboBox;
    m_sheet->setObjectName(QStringLiteral("cbbTable"));
    m_sheetGrid = grid("gridSheet");
    m_sheetGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Choosing another sheet refills the sheet grid through showSheet.
    connect(m_sheet, &QComboBox::currentIndexChanged, this, &TfrmExcelImport::showSheet);
    auto *sourceLayout = new QVBoxLayout(source);
    auto *sheetRow = new QHBoxLayout;
    sheetRow->addWidget(new QLabel(QStringLiteral("请选择一个表名：")));
    sheetRow->addWidget(m_sheet, 1);
    sourceLayout->addLayout(sheetRow);
    sourceLayout->addWidget(m_sheetGrid, 1);
    sourceLayout->addWidget(new QLabel(QStringLiteral("以上是要导入的数据，请检查是否有误！")));

    // Step 2: the mapping.
    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("tsFields"));
    m_mapGrid = grid("gridMap");
    auto *fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->addWidget(m_mapGrid, 1);
    fieldsLayout->addWidget(note(QStringLiteral(
        "说明：“源字段名”是本系统中显示的字段名称；“对应的Excel字段”是Excel表第一行的标题。"
        "本系统的字段在Excel中没有对应的字段时，请留空。")));

    // Step 3: the preview.
    auto *preview = new QWidget;
    preview->setObjectName(QStringLiteral("tsPreview"));
    m_previewGrid = grid("gridPreview");
    m_previewGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_previewGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_previewMenu = new QMenu(this);
    m_previewMenu->setObjectName(QStringLiteral("pmPreview"));
    QAction *bulk = m_previewMenu->addAction(QStringLiteral("批量修改当前所选列"), this, &TfrmExcelImport::changeSelectedColumn);
    bulk->setObjectName(QStringLiteral("actBulkEdit"));
    QAction *remove = m_previewMenu->addAction(QStringLiteral("删除当前指定所选行"), this, &TfrmExcelImport::deleteSelectedRows);
    remove->setObjectName(QStringLiteral("actDeleteRows"));
    connect(m_previewGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_previewMenu->popup(m_previewGrid->viewport()->mapToGlobal(at)); });
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(m_previewGrid, 1);
    previewLayout->addWidget(note(QStringLiteral(
        "以上数据还没有写入数据库，可以在这里补充完整后再点“完成”。按住Ctrl或Shift点击行前的箭头可选中多行，"
        "点右键可批量修改所选行的当前列或删除所选行；空行请删除。")));

    // The pages must stay in this order, because perform shows page m_step by index.
    m_pages->addWidget(prepare);
    m_pages->addWidget(source);
    m_pages->addWidget(fields);
    m_pages->addWidget(preview);

    m_prior = dialogButton(QStringLiteral("上一步"), "btnPrior");
    m_next = dialogButton(QStringLiteral("下一步"), "btnNext");
    auto *cancel = dialogButton(QStringLiteral("取  消"), "btnCancel");
    connect(m_prior, &QPushButton::clicked, this, &TfrmExcelImport::prior);
    connect(m_next, &QPushButton::clicked, this, &TfrmExcelImport::next);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttonRow({m_prior, m_next, cancel}));
    resize(640, 460);
    // Starting at step 0 shows the file page with the back button disabled.
    perform();
}

QString TfrmExcelImport::samplePath() const
{
    return QDir(data::programPlaces().samples).filePath(m_kind.sample + QStringLiteral(".xls"));
}

void TfrmExcelImport::next()
{
    ++m_step;
    perform();
}

void TfrmExcelImport::prior()
{
    // Going back never drops below step 0, but it still reruns the work of the step entered:
    // stepping back to 1 reloads the workbook, and stepping back to 2 reloads the saved mapping.
    m_step = qMax(0, m_step - 1);
    perform();
}

void TfrmExcelImport::perform()
{
    switch (m_step) {
    case 1:
        // A file that cannot be read sends the wizard back to step 0; that call ends in the
        // default case, so the recursion stops there.
        if (!openWorkbook()) {
            m_step = 0;
            perform();
            return;
        }
        break;
    case 2:
        loadMapping();
        break;
    case 3:
        fillPreview();
        break;
    // Step 4 does not change the page, because finish resets m_step to 3 itself.
    case 4:
        finish();
        return;
    default:
        // Step 0 and any unexpected value land here and show the file page.
        m_step = 0;
    }
    m_pages->setCurrentIndex(m_step);
    m_prior->setEnabled(m_step > 0);
    // The button reads 完成 on the mapping and preview pages; pressing it on the mapping page still
    // moves on to the preview.
    m_next->setText(m_step >= 2 ? QStringLiteral("完成") : QStringLiteral("下一步"));
}

bool TfrmExcelImport::openWorkbook()
{
    const QString path = m_file->text().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        showMessage(QStringLiteral("请选择要导入的excel源文件！"), MsgInfo);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_book = maintenance::readWorkbook(path);
    QApplication::restoreOverrideCursor();
    if (!m_book.ok) {
        showMessage(m_book.message, MsgError);
        return false;
    }
    // The blocker keeps clear and addItems from firing showSheet with passing indices; sheet 0 is
    // shown once, explicitly, after the list is filled.
    const QSignalBlocker block(m_sheet);
    m_sheet->clear();
    m_sheet->addItems(m_book.sheetNames());
    m_sheet->setCurrentIndex(0);
    showSheet(0);
    return true;
}

void TfrmExcelImport::showSheet(int index)
{
    // An index of -1, or one past the sheets, gives an empty worksheet, which empties the grid.
    const maintenance::Worksheet sheet = m_book.sheets.value(index);
    fillGrid(m_sheetGrid, sheet.headings, sheet.rows, false);
}

void TfrmExcelImport::loadMapping()
{
    // The saved mapping is read again every time step 2 is entered, so earlier choices made in the
    // combos are dropped.
    m_mapping = maintenance::loadImportMapping(*data::dmData(), m_kind.table);
    const QStringList headings = m_book.sheets.value(m_sheet->currentIndex()).headings;
    m_mapGrid->clear();
    m_mapGrid->setColumnCount(2);
    m_mapGrid->setRowCount(int(m_mapping.size()));
    m_mapGrid->setHorizontalHeaderLabels({QStringLiteral("源字段名"), QStringLiteral("对应的Excel字段")});
    m_mapGrid->setColumnWidth(0, 160);
    m_mapGrid->setColumnWidth(1, 200);
    for (int r = 0; r < m_mapping.size(); ++r) {
        auto *name = new QTableWidgetItem(m_mapping.at(r).fieldName);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        m_mapGrid->setItem(r, 0, name);
        auto *choice = new QComboBox;
        choice->setObjectName(QStringLiteral("cbbField_") + m_mapping.at(r).field);
        // The leading empty item lets a field stay unmapped.
        choice->addItem(QString());
        choice->addItems(headings);
        // A saved heading that the sheet lacks is appended, so setCurrentText can still select it;
        // otherwise the combo would stay on the empty item.
        if (!m_mapping.at(r).source.isEmpty() && !headings.contains(m_mapping.at(r).source))
            choice->addItem(m_mapping.at(r).source);
        choice->setCurrentText(m_mapping.at(r).source);
        m_mapGrid->setCellWidget(r, 1, choice);
    }
}

QList<maintenance::ImportMapping> TfrmExcelImport::mapping() const
{
    // The saved rows are copied and only their source is replaced with the trimmed combo text; a
    // row without a combo keeps its saved source.
    QList<maintenance::ImportMapping> rows = m_mapping;
    for (int r = 0; r < rows.size(); ++r)
        if (auto *choice = qobject_cast<QComboBox *>(m_mapGrid->cellWidget(r, 1)))
            rows[r].source = choice->currentText().trimmed();
    return rows;
}

void TfrmExcelImport::fillPreview()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const maintenance::PreviewFill fill =
        maintenance::buildImportPreview(m_book.sheets.value(m_sheet->currentIndex()), mapping());
    // The preview is kept and shown even when building it failed, and the error appears
    // afterwards.
    m_preview = fill.preview;
    fillGrid(m_previewGrid, m_preview.titles, m_preview.rows, true);
    for (int c = 0; c < m_preview.titles.size(); ++c)
        if (QTableWidgetItem *h = m_previewGrid->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignCenter);
    QApplication::restoreOverrideCursor();
    if (!fill.ok)
        showMessage(fill.message, MsgError);
}

maintenance::ImportPreview TfrmExcelImport::previewRows() const
{
    // Titles and the other fields come from the stored preview, while the rows are rebuilt from
    // the grid, so cell edits and deleted rows are included; a cell without an item becomes an
    // empty string.
    maintenance::ImportPreview p = m_preview;
    p.rows.clear();
    for (int r = 0; r < m_previewGrid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_previewGrid->columnCount(); ++c) {
            const QTableWidgetItem *item = m_previewGrid->item(r, c);
            row << (item ? item->text() : QString());
        }
        p.rows << row;
    }
    return p;
}

void TfrmExcelImport::finish()
{
    // A failed write leaves the wizard on the preview page, so the next press of 完成 tries again
    // with the corrected rows.
    m_step = 3;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const maintenance::ImportResult r = maintenance::writeImport(*data::dmData(), m_kind, previewRows());
    QApplication::restoreOverrideCursor();
    if (r.ok) {
        showMessage(r.message, r.kind);
        accept();
        return;
    }
    // The first bad row becomes current without touching the selection, then every bad row is
    // selected as a whole row so the user can see it.
    if (!r.badRows.isEmpty()) {
        m_previewGrid->clearSelection();
        m_previewGrid->setCurrentCell(r.badRows.first(), 0, QItemSelectionModel::NoUpdate);
        for (int row : r.badRows)
            m_previewGrid->selectionModel()->select(m_previewGrid->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    showMessage(r.message, r.kind);
}

void TfrmExcelImport::changeSelectedColumn()
{
    // selectedRows returns only rows whose cells are all selected, which is what clicking the row
    // header gives.
    const QModelIndexList rows = m_previewGrid->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        showMessage(QStringLiteral("请选中要更新的行，前面的固定行显示为箭头，\n表示选中行！"), MsgInfo);
        return;
    }
    // The value goes into the current column; with no current column nothing happens.
    const int column = m_previewGrid->currentColumn();
    if (column < 0)
        return;
    const QString value = TDLGeditCurList::askValue(this);
    // An empty answer counts as cancelled, so this menu cannot blank a column.
    if (value.isEmpty())
        return;
    for (const QModelIndex &row : rows) {
        // Cells that have no item yet get a new one holding the value.
        if (QTableWidgetItem *item = m_previewGrid->item(row.row(), column))
            item->setText(value);
        else
            m_previewGrid->setItem(row.row(), column, new QTableWidgetItem(value));
    }
}

void TfrmExcelImport::deleteSelectedRows()
{
    const QModelIndexList selected = m_previewGrid->selectionModel()->selectedRows();
    // Without whole selected rows, the current row alone is deleted after its own question.
    if (selected.isEmpty()) {
        const int current = m_previewGrid->currentRow();
        if (current >= 0 && showMessage(QStringLiteral("真的要删除当前行吗？"), MsgQuestion) == AnswerOk)
            m_previewGrid->removeRow(current);
        return;
    }
    if (showMessage(QStringLiteral("真的要删除当前选中的多行数据吗？"), MsgQuestion) != AnswerOk)
        return;
    QList<int> rows;
    for (const QModelIndex &i : selected)
        rows << i.row();
    // Deleting from the highest row down keeps the lower indices valid: for rows 2 and 5, row 5
    // goes first, then row 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_previewGrid->removeRow(r);
}

void TfrmExcelImport::done(int result)
{
    // done runs for both accept and reject, so the cleanup happens after the dialog closes
    // whatever the result.
    QDialog::done(result);
    // Whatever the outcome: rows without code and name do not stay.
    maintenance::cleanUpAfterImport(*data::dmData(), m_kind);
}

} // namespace velmora::ui
