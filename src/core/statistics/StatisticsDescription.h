#pragma once
#include "data/Dialect.h"
#include "data/Filters.h"
#include "data/GridColumn.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace velmora::statistics {

// The families of query and statistics windows; the frame differs by family
// in formats, sorting and the buttons it shows.
enum class Family { BillQuery, Summary, Detail, Ledger, CurrentStock, Analysis };

// What a filter box is on screen, which also tells the window which picker
// or list belongs to it.
enum class FilterKind {
    FromDate,
    ToDate,
    Text,
    Staff,            // combo of t_code "empname"
    Department,       // combo of t_code "depot"
    Supplier,         // box with the supplier picker
    Client,           // box with the client picker
    MaterialCode,     // box with the raw-material picker
    ProductCode,      // box with the product picker
    MaterialCategory, // box with the raw-material category picker
    ProductCategory,  // box with the product category picker
    SubType,          // drop-down list of bill sub-types
    Choice,           // radio buttons, each choice with its own condition
    Check,            // check box read by the statements themselves
};

enum class Match { Prefix, Contains, Category, None };

// One radio button: its text and the condition (program text with ?
// placeholders) it adds; an empty sql adds nothing. For a grouping option
// sql is the grouping expression instead.
struct Choice
{
    QString caption;
    QString sql;
    QVariantList binds;
};

struct Filter
{
    QString key;       // objectName of the box
    QString option;    // its name on the command line, e.g. "supplier"
    FilterKind kind = FilterKind::Text;
    QString caption;
    QString column;    // program text, e.g. "m.F_OLDcode"
    Match match = Match::Prefix;
    bool inLines = false; // part of "the bill has a line that ..." (bill queries)
    QList<Choice> choices; // Choice
    QStringList items;     // SubType: the items on opening
    // SubType: the t_code kind that refills the list when it is entered, per
    // choice of the option named refillFrom ("" keeps the items).
    QString refillFrom;
    QStringList refillKinds;
};

// What the user set, as the window holds it or the command line gives it.
struct FilterValues
{
    std::optional<QDate> from;
    std::optional<QDate> to;
    QHash<QString, QString> texts; // by filter key
    QHash<QString, int> choices;   // by filter key: the picked choice (0 when absent)
    QHash<QString, bool> checks;   // by filter key
    int grouping = 0;              // picked grouping choice

    QString text(const QString &key) const { return texts.value(key); }
    int choice(const QString &key) const { return choices.value(key, 0); }
    bool check(const QString &key) const { return checks.value(key, false); }
};

struct Statement
{
    QString sql;
    QVariantList binds;
};

// What a description's statements are built from for one run.
struct RunContext
{
    data::Engine engine = data::Engine::SQLite;
    const FilterValues *values = nullptr;
    QString session;          // this run's rows in the scratch tables
    data::SqlCondition tail;  // the filters' conditions in order, " and ..." text
    QString grouping;         // the picked grouping expression
    // tail.sql glued after a WHERE, with a leading "and".
    QString andTail() const { return tail.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" and %1 ").arg(tail.sql); }
};

// One query or statistics window as data: what the frame shows and what the
// runner executes.
struct StatisticsDescription
{
    QString className;
    QString caption;
    int action = 0;            // main-menu action (permission code)
    Family family = Family::Summary;
    QString layoutName;
    QString reportTemplate;
    QString exportTitle;       // empty: no export button
    QString exportCaption = QStringLiteral("导出");
    QString periodTitle = QStringLiteral("统计"); // memoDate's title
    QString dateCaption;       // empty: no date range
    bool designNeedsRight = false; // "设置" only for "000" and the design right

    QList<Filter> filters;     // in the order their conditions are appended
    // "m.F_Code in (select d.F_Code from depotD d where %1)": the bill-line
    // filters (inLines) go inside, together.
    QString lineSubquery;
    QString groupingCaption;   // caption before the grouping option
    QList<Choice> groupings;   // empty: no grouping option

    QList<data::GridColumn> columns; // the grid's columns unless a layout is stored
    int formatKind = 0;        // numeric display formats by field name (0 none)
    bool firstClickAscending = false;
    bool sortable = true;
    QString redBelowZeroField; // rows whose value rounds below zero are red
    int progressSteps = 0;     // > 0: a progress bar while running

    // Scratch work in order (may be empty), then the result. Every value is bound.
    std::function<QList<Statement>(const RunContext &)> statements;
    std::function<Statement(const RunContext &)> result;

    const Filter *filter(const QString &key) const;
    bool hasDates() const;
};

// The marker a list offers for "every item": it adds no condition.
inline const QString kAllItems = QStringLiteral("==全部==");

// What refuses a run before it starts: a start date after the end date.
// Empty when the range is sound (or open at either end).
QString dateRangeProblem(const FilterValues &v);

// The conditions of the filters that apply, in the description's order, with
// their values bound. Blank boxes, "==全部==", unticked dates and choices
// without sql add nothing; texts are matched as data::containsCondition and
// its neighbours say. The end date is inclusive, also for dates stored with a
// time of day; a bill without a date is outside every range.
data::SqlCondition filterConditions(const StatisticsDescription &d, data::Engine engine, const FilterValues &v);

// Every statistic and query window the program has, for the windows and the
// command line.
const QList<StatisticsDescription> &statisticsCatalogue();
// By window class name, letter case ignored; nullptr when unknown.
const StatisticsDescription *findStatistic(const QString &className);

// The parts of the catalogue, each in its own unit.
QList<StatisticsDescription> billQueryDescriptions();
QList<StatisticsDescription> summaryDescriptions();
// Details, stock ledgers, current stock lists and period analyses.
QList<StatisticsDescription> movementDescriptions();

} // namespace velmora::statistics
