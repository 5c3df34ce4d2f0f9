#pragma once
#include "statistics/StatisticsDescription.h"
#include <QHash>
#include <QList>
#include <QVariantMap>
#include <QWidget>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;

namespace velmora::data {
class RowSetModel;
}

namespace velmora::ui {

class DataGrid;

// The frame every query and statistics window shares, built from a
// description: toolbar, keys, date range, filter boxes with their pickers,
// grouping option, read-only grid with footer, status bar, print, design
// and export. A run goes through the headless runner of the core.
class StatisticsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StatisticsWindow(const statistics::StatisticsDescription &description, QWidget *parent = nullptr);

    const statistics::StatisticsDescription &description() const { return m_desc; }
    DataGrid *grid() const { return m_grid; }
    data::RowSetModel *rows() const;
    QLabel *countLabel() const { return m_count; }
    bool hasResult() const { return m_hasResult; }

    // What the boxes hold now, as the runner takes it.
    statistics::FilterValues filterValues() const;
    // The box of a filter by its key (a line edit, combo box or button group's host).
    QWidget *filterBox(const QString &key) const { return m_boxes.value(key); }
    int grouping() const;
    void setGrouping(int index);
    // Report variables of this window: memoDate, and memoCaption with a grouping.
    QVariantMap reportAnswers() const;

public slots:
    void runQuery();
    void firstRow();
    void priorRow();
    void nextRow();
    void lastRow();
    void printResult();
    void designReport();
    void exportResult();
    void closeWindow();

protected:
    // A double-click on a row of a non-empty result.
    virtual void rowActivated(int row);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildToolbar();
    QWidget *buildFilters();
    QWidget *buildFilterBox(const statistics::Filter &f);
    QWidget *buildGrouping();
    void pick(const statistics::Filter &f, QLineEdit *edit);
    void refillSubType(const statistics::Filter &f, QComboBox *box);
    void setResultButtons(bool enabled);
    void updateNavigation();
    void styleRows();
    void applyGroupingTitle();

    statistics::StatisticsDescription m_desc;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, QButtonGroup *> m_choiceGroups;
    QCheckBox *m_fromOn = nullptr;
    QCheckBox *m_toOn = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QButtonGroup *m_grouping = nullptr;
    DataGrid *m_grid = nullptr;
    QProgressBar *m_progress = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_operator = nullptr;
    QLabel *m_count = nullptr;
    bool m_hasResult = false;
    bool m_staffFilled = false;
};

// Opens a stock bill modally in its editor when the operator may use that
// editor; false (and nothing shown) otherwise.
bool openBillModal(int flag, QDate day, const QString &code);

} // namespace velmora::ui
