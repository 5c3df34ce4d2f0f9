#pragma once
#include "StatisticsWindowSpec.h"
#include <QHash>
#include <QVariantMap>
#include <QWidget>

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSplitter;
class QStatusBar;

namespace velmora::ui {

class DataGrid;
class StatisticsFilterPanel;

// The spec of a window of the statistics catalogue with the frame's defaults;
// the bill queries open the bill of a row on a double-click.
StatisticsWindowSpec catalogueWindow(const QString &className);

// The frame every query and statistics window shares, built from a spec:
// toolbar, keys, date range, filter boxes with their pickers, options and
// check boxes, grouping option, progress bar, read-only grid with footer,
// status bar, print, design and export.
class StatisticsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StatisticsWindow(StatisticsWindowSpec spec, QWidget *parent = nullptr);
    ~StatisticsWindow() override;

    const StatisticsWindowSpec &spec() const { return m_spec; }
    const statistics::StatisticsDescription &description() const { return m_spec.description; }
    DataGrid *grid() const { return m_grid; }
    data::RowSetModel *rows() const;
    QLabel *countLabel() const { return m_count; }
    QString statusCount() const;
    QProgressBar *progressBar() const { return m_progress; }
    QWidget *besideGrid() const { return m_beside; }
    bool hasResult() const { return m_hasResult; }
    bool isRunning() const { return m_running; }

    // What the boxes hold now, as the runner takes it.
    statistics::FilterValues filterValues() const;
    // The box of a filter by its key (a line edit, combo box, check box or button group's host).
    QWidget *filterBox(const QString &key) const;
    // The text box of a filter by its key, the edit of a combo box included.
    QLineEdit *box(const QString &key) const;
    int grouping() const;
    void setGrouping(int index);
    // Report variables of this window: memoDate, sCurKHname, and memoCaption with a grouping.
    QVariantMap reportAnswers() const;

public slots:
    void runQuery();
    // Another window's jump: the rows of one production number, at once.
    void queryProductionNumber(const QString &number);
    void firstRow();
    void priorRow();
    void nextRow();
    void lastRow();
    void printResult();
    void designReport();
    void exportResult();
    void closeWindow();

signals:
    // The result of a run is in the grid (or the run failed).
    void resultShown();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildToolbar();
    QWidget *buildGrouping();
    QWidget *buildLowerArea();
    QStatusBar *buildStatusBar();
    void setResultButtons(bool enabled);
    void updateNavigation();
    void styleRows();
    void applyGroupingTitle();
    void applyRowFilter();
    void startRun();
    void runInBackground(const statistics::FilterValues &values);
    void finishRun(bool ok, const QString &message, int kind);
    void showRows(const statistics::StatRows &result);

    StatisticsWindowSpec m_spec;
    QHash<QString, QAction *> m_actions;
    StatisticsFilterPanel *m_filters = nullptr;
    QButtonGroup *m_grouping = nullptr;
    DataGrid *m_grid = nullptr;
    QWidget *m_beside = nullptr;
    QProgressBar *m_progress = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_operator = nullptr;
    QLabel *m_count = nullptr;
    bool m_hasResult = false;
    bool m_running = false;
    int m_runId = 0;
};

// Opens a stock bill modally in its editor when the operator may use that
// editor; false (and nothing shown) otherwise.
bool openBillModal(int flag, QDate day, const QString &code);
// The same for the bill of a result row: its kind in kindField, F_date, F_code.
bool openBillOfRow(const data::RowSetModel &rows, int row, const QString &kindField);

} // namespace velmora::ui
