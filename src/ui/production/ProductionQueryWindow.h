#pragma once
#include "app/ToolbarEntries.h"
#include "data/GridColumn.h"
#include "data/report/ReportDataSet.h"
#include "production/ProductionLists.h"
#include <QDate>
#include <QHash>
#include <QVariantMap>
#include <QWidget>
#include <optional>

class QAction;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace velmora::data {
class RowSetModel;
}

namespace velmora::ui {

class DataGrid;
class ProductionQueryWindow;

// Everything the planning query lists differ in besides their filters.
struct QueryWindowDescription
{
    QString className;
    QString caption;
    QString layoutName;
    QString exportTitle;
    QList<data::GridColumn> columns;
    QList<ReportVariant> reports;  // the first is what the buttons themselves do
    QList<ToolEntry<ProductionQueryWindow>> toolbar;
    bool hideDesignWithoutRight = false;
    QString periodTitle;         // word put into the printed period caption
};

// The window's description from what core says the list shows; its only
// report prints the list.
QueryWindowDescription describeList(const production::ListDescription &list);

// 查询 (Ctrl+Q), the record buttons, 打印, 设置, 导出 and 退出 of a
// planning list around its filters and grid; everything but 查询, 操作 and
// 退出 waits for the first query.
class ProductionQueryWindow : public QWidget
{
    Q_OBJECT
public:
    ProductionQueryWindow(const QueryWindowDescription &description, QWidget *parent = nullptr);

    const QueryWindowDescription &description() const { return m_desc; }
    DataGrid *grid() const { return m_grid; }
    data::RowSetModel *rows() const;
    QAction *command(const QString &buttonName) const { return m_actions.value(buttonName); }
    QLabel *countLabel() const { return m_count; }

    void query();
    void firstRow();
    void priorRow();
    void nextRow();
    void lastRow();
    void printFirst() { printList(0); }
    void designFirst() { designList(0); }
    void printList(int report);
    void designList(int report);
    void exportList();
    void closeWindow();
    // 操作: the grid's menu under its button.
    void showOperations();
    virtual void replenish() {}

    // Standard entries, with the window's own inserted after 查询.
    static QList<ToolEntry<ProductionQueryWindow>> toolbarWith(const QList<ToolEntry<ProductionQueryWindow>> &own,
                                                               const QString &exportCaption = {});

protected:
    // Runs the statements and opens the result; false when it failed (the
    // window shows the message).
    virtual bool runQuery() = 0;
    virtual report::ReportDataSet reportDetail() const { return {}; }
    virtual void queried() {}

    QGridLayout *filters() const { return m_filters; }
    QVBoxLayout *bodyLayout() const { return m_body; }
    void start();

    // Filter widgets, named as the screens name them.
    QLineEdit *addText(int row, int column, const QString &caption, const char *name);
    // A text box with a button that runs pick and puts its answer in the box.
    QLineEdit *addPicked(int row, int column, const QString &caption, const char *name, const char *buttonName,
                         std::function<QString(QWidget *, const QString &)> pick);
    // Code (with the item picker), name and category (with the category
    // picker) of raw materials or of products, as edtCode, edtName, edtType.
    struct ItemFilters
    {
        QLineEdit *code = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *type = nullptr;
    };
    ItemFilters addItemFilters(int row, bool materials, const QStringList &captions);
    struct DateRange
    {
        QCheckBox *fromOn = nullptr;
        QDateEdit *from = nullptr;
        QCheckBox *toOn = nullptr;
        QDateEdit *to = nullptr;
        std::optional<QDate> fromDate() const;
        std::optional<QDate> toDate() const;
    };
    DateRange addDateRange(int row, int column, const QString &caption);
    void setPeriod(const DateRange &range) { m_period = range; }

private:
    void enableAfterQuery(bool queried);
    QVariantMap reportAnswers() const;

    QueryWindowDescription m_desc;
    QHash<QString, QAction *> m_actions;
    QGridLayout *m_filters = nullptr;
    QVBoxLayout *m_body = nullptr;
    DataGrid *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_operator = nullptr;
    DateRange m_period;
    bool m_queried = false;
};

} // namespace velmora::ui
