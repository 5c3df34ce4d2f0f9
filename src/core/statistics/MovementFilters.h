#pragma once
#include "data/RowReader.h"
#include "data/Transaction.h"
#include "data/Dialect.h"
#include "data/DialectDates.h"
#include "data/Filters.h"
#include "StatisticsDescription.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace velmora::statistics {

// Match and FilterValues are those of the statistics descriptions; a box's
// text is taken trimmed.

// One filter box of a window: key of its value, caption, the column it tests
// and how. The order of a window's list is the order its conditions join.
struct FilterBox
{
    QString key;
    QString caption;
    QString column;
    Match match = Match::Contains;
    // Which picker the box's button opens, if any ("good", "product",
    // "goodType", "productType", "client", "supplier", "emp", "depot").
    QString picker;
};

// A grid column of a window's result: the field, its caption, and whether
// the footer sums it.
struct ColumnSpec
{
    QString field;
    QString caption;
    bool footerSum = false;
};

// What names a statistic window and its outputs.
struct WindowTexts
{
    QString windowClass;
    QString caption;
    int action = 0;
    QString layoutName;
    QString templateName;
    QString exportTitle;
};

// The name a row-kind code shows under.
struct KindText
{
    int code = 0;
    QString text;
};
QString kindTextOf(const QList<KindText> &texts, const QVariant &code);
// "case {code} when ? then ? ... else '' end as {name}", texts bound.
Statement kindTextColumn(const QString &code, const QString &name, const QList<KindText> &texts);

// Filter keys the movement windows share.
namespace key {
inline const QString oldCode = QStringLiteral("oldCode");
inline const QString scCode = QStringLiteral("scCode");
inline const QString empName = QStringLiteral("empName");
inline const QString client = QStringLiteral("client");
inline const QString depot = QStringLiteral("depot");
inline const QString goodCode = QStringLiteral("goodCode");
inline const QString goodName = QStringLiteral("goodName");
inline const QString type = QStringLiteral("type");
inline const QString spec = QStringLiteral("spec");
inline const QString mdGoodCode = QStringLiteral("mdGoodCode");
inline const QString mdGoodName = QStringLiteral("mdGoodName");
inline const QString mdType = QStringLiteral("mdType");
} // namespace key

// The bill's day, whatever time part a date brought in from elsewhere has:
// from inclusive, to inclusive (everything before the next day).
void appendDateRange(data::ConditionBuilder &where, const QString &column, const std::optional<QDate> &from,
                     const std::optional<QDate> &to);
// Every box that holds text, in the boxes' order.
void appendBoxes(data::ConditionBuilder &where, const QList<FilterBox> &boxes, const FilterValues &values);

// A finished result, read wholly into memory, or the reason there is none.
struct StatRows : data::RowSet
{
    bool ok = false;
    QString message;

    QVariant value(int row, const QString &name) const;
};

// The named date fields as days whatever the engine hands back (text on
// SQLite, with a time of day where another program stored one).
void datesAsDays(StatRows &rows, const QStringList &fields);

// Reports the step a long run has reached (1 .. its maximum).
using Progress = std::function<void(int step)>;

// Runs the work statements, reporting after each from firstStep on, then
// reads the result; the first failure ends the run with its message.
StatRows runPlan(QSqlDatabase db, const QList<Statement> &work, const Statement &result, const Progress &progress,
                 int firstStep);

// Runs statements one by one on db; the first failure stops the run and
// names the error.
class StatementRun
{
public:
    explicit StatementRun(QSqlDatabase db) : m_db(std::move(db)) {}
    bool exec(const QString &sql, const QVariantList &binds = {});
    // computed: as for data::readRows.
    bool read(const QString &sql, const QVariantList &binds, StatRows &out,
              const std::function<void()> &computed = {});
    bool failed() const { return !m_error.isEmpty(); }
    // Ends the run before its next statement.
    void fail(const QString &error) { m_error = error.isEmpty() ? QStringLiteral("?") : error; }
    QString error() const { return m_error; }
    data::Engine engine() const { return data::engineOf(m_db); }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
    QString m_error;
};

// The rows one run writes into a scratch table carry this run's own mark and
// live only in a transaction that is never committed: windows and
// workstations running the same statistic at once each see only their
// figures, and nothing stays behind, even when the program dies mid-run.
class ScratchSession
{
public:
    explicit ScratchSession(StatementRun &run);
    ScratchSession(const ScratchSession &) = delete;
    ScratchSession &operator=(const ScratchSession &) = delete;
    const QString &id() const { return m_id; }

private:
    QString m_id;
    data::Transaction m_scratch;
};

} // namespace velmora::statistics
