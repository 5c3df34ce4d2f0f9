/*
 * Wraps a QTableView over a RowSetModel, with a footer strip and a horizontal scroll bar of its
 * own placed under the strip. The outer bar mirrors the table's hidden bar both ways and the
 * footer is repainted or recomputed on header and model changes. m_widths remembers every column's
 * width, so a hidden column can come back at its old size. Title-click sorting keeps its own
 * column and order, which model resets and new loads clear. Navigation goes through moveToRow, and
 * the Enter key emits enterPressed and can step to the next visible column.
 */
#include "DataGrid.h"
#include "GridDelegate.h"
#include "GridFooter.h"
#include "GridOperations.h"
#include "data/Messages.h"
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace velmora::ui {

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent),
      m_view(new QTableView(this)),
      m_model(new data::RowSetModel(this)),
      m_footer(new GridFooter(this)),
      m_hbar(new QScrollBar(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("DataGrid"));
    m_view->setObjectName(QStringLiteral("gridView"));
    m_hbar->setObjectName(QStringLiteral("gridScrollBar"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridDelegate(m_view));
    m_view->setWordWrap(false);
    m_view->setAlternatingRowColors(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The strip sits between the rows and the scroll bar, so the table's own
    // bar is replaced by one under the strip.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QHeaderView *vertical = m_view->verticalHeader();
    vertical->hide();
    vertical->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font height plus 6 pixels and can't be resized by the user.
    vertical->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionsMovable(true);
    // Title clicks stay off until setTitleSort turns on some mode other than Off.
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setMinimumSectionSize(4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_hbar);
    // The footer stays hidden until setFooterVisible, and the bar until syncScrollBar finds
    // something to scroll.
    m_footer->hide();
    m_hbar->hide();

    // update only repaints the strip; invalidate makes it recompute its values first.
    auto refreshFooter = [this] { m_footer->update(); };
    auto recomputeFooter = [this] { m_footer->invalidate(); };
    // Only positive sizes are recorded, so hiding a column (size 0) keeps its remembered width for
    // when it is shown again.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (size > 0 && logical < m_widths.size())
            m_widths[logical] = size;
        m_footer->update();
    });
    connect(header, &QHeaderView::sectionMoved, this, refreshFooter);
    connect(header, &QHeaderView::geometriesChanged, this, refreshFooter);
    connect(header, &QHeaderView::sectionCountChanged, this, recomputeFooter);
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);

    // On a reset the geometry slot runs before the footer one, since Qt calls slots in the order
    // they were connected.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumnGeometry);
    connect(m_model, &QAbstractItemModel::modelReset, this, recomputeFooter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, recomputeFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, recomputeFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, recomputeFooter);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, recomputeFooter);
    connect(m_model, &data::RowSetModel::loaded, this, &DataGrid::datasetLoaded);

    QScrollBar *inner = m_view->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, &DataGrid::syncScrollBar);
    // The two bars feed each other; setting the value a bar already has emits nothing, which ends
    // the loop.
    connect(inner, &QScrollBar::valueChanged, this, [this](int v) {
        m_hbar->setValue(v);
        m_footer->update();
    });
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.row()); });
    connect(m_view, &QWidget::customContextMenuRequested, this, &DataGrid::showContextMenu);
    m_view->installEventFilter(this);
    setFocusProxy(m_view);
}

DataGrid::~DataGrid()
{
    // Children still signal while QWidget's destructor hides them, when this
    // object is no longer a DataGrid.
    m_view->removeEventFilter(this);
    m_view->horizontalScrollBar()->disconnect(this);
    m_view->horizontalHeader()->disconnect(this);
    m_view->selectionModel()->disconnect(this);
    m_view->disconnect(this);
    m_model->disconnect(this);
}

void DataGrid::syncScrollBar()
{
    const QScrollBar *inner = m_view->horizontalScrollBar();
    // Range and steps are copied from the table's bar; with a range such as 0..0 there is nothing
    // to scroll and the outer bar hides.
    m_hbar->setRange(inner->minimum(), inner->maximum());
    m_hbar->setPageStep(inner->pageStep());
    m_hbar->setSingleStep(inner->singleStep());
    m_hbar->setValue(inner->value());
    m_hbar->setVisible(inner->maximum() > inner->minimum());
    m_footer->update();
}

void DataGrid::setColumns(const QList<data::GridColumn> &columns)
{
    m_model->setColumns(columns);
}

void DataGrid::applyColumnGeometry()
{
    QHeaderView *header = m_view->horizontalHeader();
    const int n = m_model->columnCount();
    // Each model column is re-measured. A width of 0 or less becomes 64; e.g. widths {90, 0} give
    // sections of 90 and 64. Any sort mark is cleared.
    m_widths.resize(n);
    for (int c = 0; c < n; ++c) {
        const data::GridColumn &col = m_model->column(c);
        const int w = col.width > 0 ? col.width : 64;
        m_widths[c] = w;
        header->resizeSection(c, w);
        header->setSectionHidden(c, !col.visible);
    }
    m_sortColumn = -1;
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_footer->invalidate();
}

QList<data::GridColumn> DataGrid::currentColumns() const
{
    QList<data::GridColumn> columns;
    const QHeaderView *header = m_view->horizontalHeader();
    // Columns come back in screen order, not model order. A hidden column reports its remembered
    // width, and a Default alignment is resolved to Right for numeric columns and Left otherwise.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        data::GridColumn c = m_model->column(logical);
        c.visible = !header->isSectionHidden(logical);
        c.width = c.visible ? header->sectionSize(logical) : m_widths.value(logical, c.width);
        if (c.alignment == data::ColumnAlignment::Default)
            c.alignment = m_model->isNumericColumn(logical) ? data::ColumnAlignment::Right : data::ColumnAlignment::Left;
        columns << c;
    }
    return columns;
}

int DataGrid::logicalColumn(int visualPosition) const
{
    return m_view->horizontalHeader()->logicalIndex(visualPosition);
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    QHeaderView *header = m_view->horizontalHeader();
    // Out-of-range columns, and columns already in the requested state, are left alone.
    if (column < 0 || column >= header->count() || header->isSectionHidden(column) == !visible)
        return;
    header->setSectionHidden(column, !visible);
    // A section that comes back with no size gets its remembered width, or 64 if none is recorded.
    if (visible && header->sectionSize(column) <= 0)
        header->resizeSection(column, m_widths.value(column, 64));
    m_footer->update();
}

void DataGrid::setColumnFormat(int column, const QString &picture)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    data::GridColumn c = m_model->column(column);
    c.displayFormat = picture;
    m_model->updateColumn(column, c);
}

void DataGrid::setPickList(const QString &field, const QStringList &values)
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Field names are compared case-insensitively, and every matching column gets the list,
        // not just the first.
        if (m_model->column(c).fieldName.toLower() != field.toLower())
            continue;
        data::GridColumn col = m_model->column(c);
        col.pickList = values;
        m_model->updateColumn(c, col);
    }
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
    m_footer->invalidate();
}

bool DataGrid::isFooterVisible() const
{
    // isHidden answers for the footer itself, even while the grid as a whole isn't shown.
    return !m_footer->isHidden();
}

QString DataGrid::footerText(int column) const
{
    return m_footer->text(column);
}

void DataGrid::setTitleSort(TitleSort mode)
{
    m_titleSort = mode;
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionsClickable(mode != TitleSort::Off);
    header->setSortIndicatorShown(mode != TitleSort::Off);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_sortColumn = -1;
}

void DataGrid::titleClicked(int column)
{
    QHeaderView *header = m_view->horizontalHeader();
    if (m_titleSort == TitleSort::Off)
        return;
    // A click on the same column flips the order; a click on another column starts from the mode's
    // first order. With AscendingFirst: column 2 gives ascending, column 2 again gives descending,
    // column 3 gives ascending.
    const Qt::SortOrder first = m_titleSort == TitleSort::AscendingFirst ? Qt::AscendingOrder : Qt::DescendingOrder;
    if (column == m_sortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        m_sortOrder = first;
    m_sortColumn = column;
    // The header has flipped its own arrow already; ours is the one that counts.
    header->setSortIndicator(column, m_sortOrder);
    // The arrow moves for any column, but the rows are reordered only when the column is sortable.
    if (m_model->column(column).sortable)
        m_model->sort(column, m_sortOrder);
}

void DataGrid::datasetLoaded()
{
    // A fresh load drops the sort mark and, when there are rows, makes the first one current.
    m_sortColumn = -1;
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_footer->invalidate();
    if (m_model->rowCount() > 0)
        moveToRow(0);
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void DataGrid::setMultiSelect(bool multi)
{
    m_view->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void DataGrid::setRowSelect(bool rows)
{
    m_view->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

QList<int> DataGrid::selectedRowNumbers() const
{
    QList<int> rows;
    const QItemSelection selection = m_view->selectionModel()->selection();
    // Ranges can overlap, and in cell selection one row can appear in several of them, so the rows
    // are sorted and deduplicated; ranges 3–4 and 4–5 give 3, 4, 5.
    for (const QItemSelectionRange &range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QMenu *DataGrid::createContextMenu(QWidget *parent)
{
    // The caller owns the menu. The layout entries appear only when m_layoutMenu is set, and
    // "save" is disabled while no layout name is known.
    auto *menu = new QMenu(parent);
    menu->addActions(m_contextActions);
    if (m_layoutMenu) {
        if (!m_contextActions.isEmpty())
            menu->addSeparator();
        QAction *choose = menu->addAction(QStringLiteral("显示字段列表"), this, &DataGrid::chooseColumns);
        choose->setObjectName(QStringLiteral("actDispFieldList"));
        QAction *save = menu->addAction(QStringLiteral("保存当前设置"), this, &DataGrid::askSaveLayout);
        save->setObjectName(QStringLiteral("actSaveGridSet"));
        save->setEnabled(!m_layoutName.isEmpty());
    }
    return menu;
}

void DataGrid::showContextMenu(const QPoint &pos)
{
    QMenu *menu = createContextMenu(this);
    // A fresh menu is built for each request and deleted after it closes; an empty one isn't shown
    // at all.
    if (!menu->isEmpty())
        menu->exec(m_view->viewport()->mapToGlobal(pos));
    delete menu;
}

void DataGrid::chooseColumns()
{
    ChooseGridColumns(this);
}

void DataGrid::askSaveLayout()
{
    if (m_layoutName.isEmpty())
        return;
    if (showMessage(QStringLiteral("真的要保存当前网格设置吗？"), MsgQuestion) == AnswerOk)
        SaveGridLayout(this, m_layoutName);
}

int DataGrid::currentRow() const
{
    return m_view->currentIndex().row();
}

bool DataGrid::isAtFirst() const
{
    // An empty grid, or one without a current row (-1), counts as being at the first row.
    return m_model->rowCount() == 0 || currentRow() <= 0;
}

bool DataGrid::isAtLast() const
{
    // An empty grid counts as being at the last row; with rows but no current row it does not.
    return m_model->rowCount() == 0 || currentRow() >= m_model->rowCount() - 1;
}

void DataGrid::moveToRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    int column = m_view->currentIndex().column();
    const QHeaderView *header = m_view->horizontalHeader();
    // The current column is kept if it is visible; otherwise the first visible column in screen
    // order is used. With none visible there is nothing to move to.
    if (column < 0 || header->isSectionHidden(column)) {
        column = -1;
        for (int v = 0; v < header->count() && column < 0; ++v) {
            if (!header->isSectionHidden(header->logicalIndex(v)))
                column = header->logicalIndex(v);
        }
    }
    if (column < 0)
        return;
    const QModelIndex index = m_model->index(row, column);
    m_view->setCurrentIndex(index);
    // A move by the program selects that row alone, whatever keys are held
    // (the Ctrl of a Ctrl+S that just saved would make it a toggle).
    if (m_view->selectionMode() != QAbstractItemView::NoSelection) {
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (m_view->selectionBehavior() == QAbstractItemView::SelectRows)
            flags |= QItemSelectionModel::Rows;
        m_view->selectionModel()->select(index, flags);
    }
    m_view->scrollTo(index);
}

void DataGrid::first()
{
    moveToRow(0);
}

bool DataGrid::prior()
{
    // prior and next report false at the edges and leave the current row as it was.
    if (isAtFirst())
        return false;
    moveToRow(currentRow() - 1);
    return true;
}

bool DataGrid::next()
{
    if (isAtLast())
        return false;
    moveToRow(currentRow() + 1);
    return true;
}

void DataGrid::last()
{
    // On an empty grid this asks for row -1, which moveToRow ignores.
    moveToRow(m_model->rowCount() - 1);
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // While a cell is edited the editor has the key, not the table.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            const QModelIndex current = m_view->currentIndex();
            emit enterPressed(current);
            if (m_enterToNextColumn && current.isValid()) {
                const QHeaderView *header = m_view->horizontalHeader();
                for (int v = header->visualIndex(current.column()) + 1; v < header->count(); ++v) {
                    const int logical = header->logicalIndex(v);
                    if (!header->isSectionHidden(logical)) {
                        m_view->setCurrentIndex(current.siblingAtColumn(logical));
                        break;
                    }
                }
            }
            return true;
        }
    }
    // The footer's cells follow the table's column positions, so a resize of the table repaints
    // the strip.
    if (watched == m_view && event->type() == QEvent::Resize)
        m_footer->update();
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora::ui
