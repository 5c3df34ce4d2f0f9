#pragma once
#include "data/RowSetModel.h"
#include "statistics/MovementFilters.h"
#include "statistics/StatisticsDescription.h"
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSplitter;
class QStatusBar;

namespace velmora::ui {

class DataGrid;
class StatisticsWindow;

// Runs a statistic on db with what the filter panel holds; may run on a
// connection of a worker thread, so it touches nothing but db.
using StatisticsRunner = std::function<statistics::StatRows(QSqlDatabase db, const statistics::FilterValues &values,
                                                            const statistics::Progress &progress)>;

// One window of the frame: its description (texts, filters, options, check
// boxes, columns, formats, sorting, progress steps, statements) and what the
// frame does differently for it.
struct StatisticsWindowSpec
{
    statistics::StatisticsDescription description;

    // Object names: "chk" and "dtp" + these for the date range; the close button.
    QString fromName = QStringLiteral("From");
    QString toName = QStringLiteral("To");
    const char *closeName = "tbClose";
    // Filter boxes are named by their key; otherwise "edt" + the key capitalised.
    bool boxesNamedByKey = true;
    // The dates on a row of their own and the option rows and check boxes
    // together on the panel's last row, instead of flowing with the boxes.
    bool optionsOnOwnRows = false;

    // Runs on a connection of its own thread so the window keeps drawing.
    bool inBackground = false;
    bool busyCursor = false;
    // Answers memoDate, sCurKHname (and memoCaption) to its reports;
    // otherwise the data module's answers apply.
    bool reportAnswers = true;
    // The box another window's jump fills with a production number; empty: none.
    QString productionNumberKey;

    // Empty: the description's statements through the core runner.
    StatisticsRunner run;
    // Empty: rows of the description's redBelowZeroField below zero in red.
    data::RowSetModel::CellStyler styler;
    // Keeps only the rows of the open result it accepts; applied again at
    // once when a check box changes.
    std::function<bool(const data::RowView &row, const statistics::FilterValues &values)> rowFilter;
    // The result just went into the grid.
    std::function<void(StatisticsWindow &window)> afterResult;
    // Double-click on a row of a non-empty result.
    std::function<void(StatisticsWindow &window, int row)> activate;
    // A widget beside the grid, sharing the width with it (the analyses' chart).
    std::function<QWidget *(StatisticsWindow &window)> besideGrid;
};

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
    QWidget *filterBox(const QString &key) const { return m_boxes.value(key); }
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
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildToolbar();
    QWidget *buildFilters();
    QWidget *buildFilterBox(const statistics::Filter &f);
    QWidget *buildDates();
    QWidget *buildGrouping();
    QWidget *buildLowerArea();
    QStatusBar *buildStatusBar();
    void pick(const statistics::Filter &f, QLineEdit *edit);
    void refillSubType(const statistics::Filter &f, QComboBox *box);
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
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, QButtonGroup *> m_choiceGroups;
    QCheckBox *m_fromOn = nullptr;
    QCheckBox *m_toOn = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QButtonGroup *m_grouping = nullptr;
    DataGrid *m_grid = nullptr;
    QWidget *m_beside = nullptr;
    QProgressBar *m_progress = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_operator = nullptr;
    QLabel *m_count = nullptr;
    bool m_hasResult = false;
    bool m_staffFilled = false;
    bool m_running = false;
    int m_runId = 0;
};

// Opens a stock bill modally in its editor when the operator may use that
// editor; false (and nothing shown) otherwise.
bool openBillModal(int flag, QDate day, const QString &code);
// The same for the bill of a result row: its kind in kindField, F_date, F_code.
bool openBillOfRow(const data::RowSetModel &rows, int row, const QString &kindField);

} // namespace velmora::ui
