#pragma once
#include "data/GridColumn.h"
#include "data/RowSetModel.h"
#include <QTableView>
#include <QWidget>

class QMenu;
class QScrollBar;

namespace velmora::ui {

class GridFooter;

// The grid of every list, bill and statistics screen: a table over an
// in-memory result, a footer strip under it, title-click sorting, layout
// menu and record navigation. Widths, order and visibility of columns live
// in the header; everything else about a column in the model.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    enum class TitleSort { Off, AscendingFirst, DescendingFirst };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    QTableView *view() const { return m_view; }
    data::RowSetModel *rowSet() const { return m_model; }

    // Columns.
    void setColumns(const QList<data::GridColumn> &columns);
    // Every column in the order shown, with its present width and visibility
    // and its alignment as drawn.
    QList<data::GridColumn> currentColumns() const;
    int logicalColumn(int visualPosition) const;
    void setColumnVisible(int column, bool visible);
    void setColumnFormat(int column, const QString &picture);
    void setPickList(const QString &field, const QStringList &values);

    QString layoutName() const { return m_layoutName; }
    void setLayoutName(const QString &name) { m_layoutName = name; }

    // Footer strip.
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    QString footerText(int column) const;
    GridFooter *footer() const { return m_footer; }

    void setTitleSort(TitleSort mode);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setMultiSelect(bool multi);
    void setRowSelect(bool rows);
    QList<int> selectedRowNumbers() const;

    // Context menu: the screen's own actions, then the layout entries.
    void setLayoutMenuEnabled(bool enabled) { m_layoutMenu = enabled; }
    void setContextActions(const QList<QAction *> &actions) { m_contextActions = actions; }
    QMenu *createContextMenu(QWidget *parent);

    // Record navigation.
    int currentRow() const;
    bool isAtFirst() const;
    bool isAtLast() const;
    void setEnterMovesToNextColumn(bool on) { m_enterToNextColumn = on; }

public slots:
    void first();
    bool prior();
    bool next();
    void last();
    void moveToRow(int row);
    void chooseColumns();
    // "保存当前设置": asks first, saves only on OK.
    void askSaveLayout();

signals:
    void currentRowChanged(int row);
    void enterPressed(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColumnGeometry();
    void titleClicked(int column);
    void datasetLoaded();
    void syncScrollBar();
    void showContextMenu(const QPoint &pos);

    QTableView *m_view;
    data::RowSetModel *m_model;
    GridFooter *m_footer;
    QScrollBar *m_hbar;
    QVector<int> m_widths;
    QString m_layoutName;
    TitleSort m_titleSort = TitleSort::Off;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_readOnly = true;
    bool m_layoutMenu = true;
    bool m_enterToNextColumn = true;
    QList<QAction *> m_contextActions;
};

} // namespace velmora::ui
