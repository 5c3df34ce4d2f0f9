#pragma once
#include "data/RowSetModel.h"
#include "statistics/MovementFilters.h"
#include "data/DataGrid.h"
#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSplitter;
class QStatusBar;

namespace velmora::ui {

// A row of radio buttons; the first is picked on opening.
struct OptionRow
{
    QString name;      // objectName prefix of the buttons ("rbPeriod" → rbPeriod0 …)
    QString caption;   // label in front, may be empty
    QStringList choices;
};

// What a run gets from the filter panel.
struct MovementRunInput
{
    statistics::FilterValues values;
    QList<int> options;   // picked choice of each option row
    bool checked = false; // the window's check box
};

using MovementRunner =
    std::function<statistics::StatRows(QSqlDatabase db, const MovementRunInput &input, const statistics::Progress &)>;

// Everything one movement statistic window differs in.
struct MovementWindowSpec
{
    statistics::WindowTexts texts;
    bool hasDates = true;
    QString dateCaption;
    QList<statistics::FilterBox> boxes;
    QList<statistics::ColumnSpec> columns;
    QString footerText;
    QList<OptionRow> options;
    QString checkName;    // objectName of the check box; empty: none
    QString checkCaption;
    bool hasExport = true;
    // Progress bar over the grid while a run goes, up to this step; 0: none.
    int progressSteps = 0;
    // Runs on a connection of its own thread so the window keeps drawing.
    bool inBackground = false;
    bool busyCursor = false;
    DataGrid::TitleSort titleSort = DataGrid::TitleSort::DescendingFirst;
    // Answers memoDate and sCurKHname to its reports.
    bool reportAnswers = true;
    MovementRunner run;
    data::RowSetModel::CellStyler styler;
};

// The statistics frame of the movement windows: toolbar, date range, filter
// boxes, options, grid with footer, status bar, print, design and export
// around one description; "查询" runs the description's statements in core.
class MovementWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MovementWindow(MovementWindowSpec spec, QWidget *parent = nullptr);
    ~MovementWindow() override;

    const MovementWindowSpec &spec() const { return m_spec; }
    DataGrid *grid() const { return m_grid; }
    data::RowSetModel *rows() const;
    QLineEdit *box(const QString &key) const;
    QComboBox *comboBox(const QString &key) const;
    QCheckBox *checkBox() const { return m_check; }
    QProgressBar *progressBar() const { return m_progress; }
    bool isRunning() const { return m_running; }
    MovementRunInput currentInput() const;
    QString statusCount() const;

public slots:
    void runQuery();
    void first();
    void prior();
    void next();
    void last();
    void print();
    void design();
    void exportGrid();
    void exitWindow();

signals:
    // The result of a run is in the grid (or the run failed).
    void resultShown();

protected:
    // The result just went into the grid.
    virtual void showResult(const statistics::StatRows &rows);
    // Double-click or Enter on a row of the result.
    virtual void activateRow(int row) { Q_UNUSED(row); }
    virtual void checkToggled(bool on) { Q_UNUSED(on); }
    // The area under the filters; windows with a chart put theirs beside the grid.
    QSplitter *lowerArea() const { return m_lower; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildFilters(QGridLayout *layout);
    void setResultButtons(bool on);
    void updateNavigation();
    void finishRun(const statistics::StatRows &rows);
    QVariantMap reportAnswers() const;

    MovementWindowSpec m_spec;
    DataGrid *m_grid = nullptr;
    QSplitter *m_lower = nullptr;
    QHash<QString, QAction *> m_actions;
    QCheckBox *m_fromTicked = nullptr;
    QCheckBox *m_toTicked = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QHash<QString, QWidget *> m_boxes;
    QList<QList<QRadioButton *>> m_optionButtons;
    QCheckBox *m_check = nullptr;
    QProgressBar *m_progress = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_countPanel = nullptr;
    bool m_running = false;
    int m_runId = 0;
};

} // namespace velmora::ui
