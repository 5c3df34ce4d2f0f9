/*
 * Executes a statistics description against the database and loads its result into a row model. A
 * run builds one RunContext from the filter values and a fresh session. It executes the scratch
 * statements in order inside a transaction that is opened only when there are any, then reads the
 * result statement. plannedStatements returns the same statement list without executing it.
 */
#include "StatisticsRunner.h"
#include "data/Messages.h"
#include "data/RowReader.h"
#include "data/RowSetModel.h"
#include "data/Transaction.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace velmora::statistics {

namespace {

RunContext contextFor(const StatisticsDescription &d, data::Engine engine, const FilterValues &values,
                      const QString &session)
{
    RunContext c;
    c.engine = engine;
    c.values = &values;
    c.session = session;
    c.tail = filterConditions(d, engine, values);
    if (!d.groupings.isEmpty())
        c.grouping = d.groupings.value(qBound(0, values.grouping, int(d.groupings.size()) - 1)).sql;
    return c;
}

bool exec(QSqlQuery &q, const Statement &s, QString *error)
{
    if (!data::DataModule::run(q, s.sql, s.binds, error)) {
        // When the run reports no text of its own, the driver's last error is used; error must not
        // be null.
        if (error->isEmpty())
            *error = q.lastError().text();
        return false;
    }
    return true;
}

RunResult failed(data::RowSetModel &rows, const QString &message)
{
    // A failed run leaves the model empty rather than showing the previous result; kind stays at
    // its error default.
    rows.clearRows();
    RunResult r;
    r.message = message;
    return r;
}

} // namespace

QList<Statement> plannedStatements(const StatisticsDescription &d, data::Engine engine, const FilterValues &values,
                                   const QString &session)
{
    const RunContext c = contextFor(d, engine, values, session);
    // statements may be unset, but result is always called.
    QList<Statement> all = d.statements ? d.statements(c) : QList<Statement>();
    all << d.result(c);
    return all;
}

RunResult runStatistic(data::DataModule &dm, const StatisticsDescription &d, const FilterValues &values,
                       data::RowSetModel &rows, const RunOptions &options)
{
    if (const QString problem = dateRangeProblem(values); !problem.isEmpty()) {
        RunResult refused = failed(rows, problem);
        refused.kind = MsgWarning;
        return refused;
    }
    const QString session = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const RunContext c = contextFor(d, dm.engine(), values, session);
    const QList<Statement> work = d.statements ? d.statements(c) : QList<Statement>();
    // total counts the result too: with two scratch statements it is 3, and progress reports 1/3
    // and 2/3, then 3/3 after the result is read.
    const int total = int(work.size()) + 1;
    QString error;

    // The scratch rows live only inside this transaction; it is never committed.
    std::optional<data::Transaction> scratch;
    if (!work.isEmpty()) {
        scratch.emplace(dm.db());
        if (!scratch->isActive())
            return failed(rows, scratch->lastError());
    }
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    for (int i = 0; i < work.size(); ++i) {
        if (!exec(q, work[i], &error))
            return failed(rows, error);
        if (options.progress)
            options.progress(i + 1, total);
    }
    // Releases the forward-only query before the result is read on the same connection.
    q.finish();
    const Statement result = d.result(c);
    data::RowSet read;
    if (!data::readRows(dm.db(), result.sql, result.binds, read, &error))
        return failed(rows, error.isEmpty() ? QStringLiteral("?") : error);
    rows.setDataset(std::move(read));
    if (options.progress)
        options.progress(total, total);
    RunResult r;
    r.ok = true;
    r.kind = 0;
    r.rowCount = rows.rowCount();
    return r;
}

} // namespace velmora::statistics
