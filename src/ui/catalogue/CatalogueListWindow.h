#pragma once
#include "CatalogueEditing.h"
#include "app/ToolbarEntries.h"
#include "catalogue/CatalogueCommon.h"
#include "catalogue/CategoryTree.h"
#include "data/GridColumn.h"
#include "data/report/ReportDataSet.h"
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QStatusBar;
class QToolButton;
class QTreeView;

namespace velmora::data {
class RowSetModel;
}

namespace velmora::ui {

class DataGrid;

// A category tree's items; the root's path role holds an empty text.
inline constexpr int kCategoryPathRole = Qt::UserRole + 1;
QStandardItem *categoryTreeItem(const catalogue::CategoryNode &node);

// The footer strip shows only when a column of the layout has a footer.
void showFooterWhenUsed(DataGrid *grid);

// What the user asked the list for, as the search bar and the tree hold it.
struct ListSearch
{
    int field = -1;        // position in the field chooser; -1 none chosen
    QString text;
    QString categoryPath;  // empty: the root, or no tree
    bool includeStopped = false;
};

// Everything a catalogue list differs in; the window itself is shared.
class CatalogueListWindow;

struct CatalogueListDescription
{
    QString className;
    QString caption;
    QString layoutName;
    QString exportTitle;
    QList<ReportVariant> reports;   // the first is what the buttons themselves do
    QStringList searchFields;
    QList<data::GridColumn> columns; // shown while the layout has no rows
    QString codeField = QStringLiteral("F_code");
    QString stoppedField;        // true = stopped: drawn red, hidden unless asked
    bool searchOnOpen = false;
    bool searchOnStoppedToggle = true;

    // Category tree on the left.
    std::optional<catalogue::CategoryKind> categoryKind;
    QString categoryRoot;
    // Non-empty: the grid menu offers the bulk category change, after this question.
    QString typeChangeQuestion;

    std::function<catalogue::ListQuery(data::Engine, const ListSearch &)> query;
    std::function<EditOutcome(QWidget *, EditMode, const QList<qint64> &ids, int current,
                              const QString &categoryPath)>
        edit;
    std::function<QString(const data::RowSetModel &, int row)> deleteQuestion;
    QString deleteTitle;         // empty: the question's own title
    // Deletes the row, showing its own failure; true when it went.
    std::function<bool(const data::RowSetModel &, int row)> deleteRow;
    // The list's own answers to report variables (a printed period).
    std::function<QVariantMap()> reportAnswers;
    // The toolbar, in order; empty: the standard entries of a list.
    QList<ToolEntry<CatalogueListWindow>> toolbar;
};

// The catalogue list screens: toolbar, search bar, optional category tree,
// grid, status bar, keys and grid menu around one description.
class CatalogueListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CatalogueListWindow(const CatalogueListDescription &description, QWidget *parent = nullptr);

    const CatalogueListDescription &description() const { return m_desc; }
    DataGrid *grid() const { return m_grid; }
    data::RowSetModel *rows() const;
    QTreeView *categoryTree() const { return m_tree; }
    QComboBox *fieldChooser() const { return m_field; }
    QLineEdit *searchText() const { return m_text; }
    QCheckBox *includeStopped() const { return m_stopped; }
    QLabel *countLabel() const { return m_count; }

    ListSearch currentSearch() const;
    // Puts a search into the bar and the tree without running it.
    void showSearch(const ListSearch &search);
    // The selected category's path; empty for the root or without a tree.
    QString selectedCategoryPath() const;
    bool selectCategory(const QString &path);
    // Row keys of the rows shown, in their order, and of the selected ones.
    QList<qint64> rowIds() const;
    QList<qint64> selectedIds() const;
    int findCode(const QString &code) const;

public slots:
    void search();
    // The last search again (the present bar when there was none).
    void refresh();
    void addRecord();
    void editRecord();
    void viewRecord();
    // A double-click: 修改 with the right to change, otherwise a look.
    void openCurrent();
    void deleteRecord();
    void changeCategory();
    void firstRow();
    void priorRow();
    void nextRow();
    void lastRow();
    void printList(int report = 0);
    void printFirst() { printList(0); }
    void designFirst() { designList(0); }
    void designList(int report = 0);
    void exportList();
    void closeWindow();
    // Buttons follow the rights of the operator logged in now.
    void applyRights();

protected:
    void changeEvent(QEvent *event) override;
    // Finishes what needs the subclass's widgets: the layout, the first search.
    void start();
    void setCaption(const QString &caption);
    // A layout or template change of the same window (clients and suppliers).
    void reloadLayout(const QString &layoutName);
    CatalogueListDescription &mutableDescription() { return m_desc; }
    void setSidePanel(QWidget *panel);
    QSplitter *bodySplitter() const { return m_body; }
    // The second report dataset, when the list prints with its lines.
    virtual report::ReportDataSet reportDetail() const { return {}; }
    virtual void currentRowChanged(int row) { Q_UNUSED(row); }
    // After each search, with its row count.
    virtual void searched(int count) { Q_UNUSED(count); }

private:
    void buildToolbar(QWidget *host);
    QWidget *buildSearchBar();
    QWidget *buildCategoryTree();
    void fillCategoryTree();
    void runSearch(const ListSearch &search);
    void runEdit(EditMode mode);
    void styleRows();

    CatalogueListDescription m_desc;
    std::optional<ListSearch> m_lastSearch;

    QAction *m_new = nullptr;
    QAction *m_edit = nullptr;
    QAction *m_del = nullptr;
    QAction *m_set = nullptr;
    QAction *m_changeType = nullptr;

    QComboBox *m_field = nullptr;
    QLineEdit *m_text = nullptr;
    QCheckBox *m_stopped = nullptr;
    QToolButton *m_treeToggle = nullptr;
    QTreeView *m_tree = nullptr;
    QStandardItemModel *m_treeModel = nullptr;
    QWidget *m_side = nullptr;
    QSplitter *m_split = nullptr;
    QSplitter *m_body = nullptr;
    DataGrid *m_grid = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_operator = nullptr;
    QLabel *m_count = nullptr;
};

// 新增 … 退出 of every catalogue list.
QList<ToolEntry<CatalogueListWindow>> standardListToolbar();

} // namespace velmora::ui
