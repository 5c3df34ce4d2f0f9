/*
 * Runs a statistic off the GUI thread. A fresh QThread opens a connection of its own to the
 * database behind the caller's connection, tunes it, runs the runner on it and hands the rows to
 * done, all inside the worker thread.
 */
#include "WorkerRun.h"
#include "data/Connection.h"
#include "data/ScopedConnection.h"
#include <QSqlError>
#include <QThread>

namespace velmora::ui {

namespace {

// Runs the statistic on a connection of the worker thread's own.
statistics::StatRows runOnOwnConnection(const QString &source, const StatisticsRunner &run,
                                        const statistics::FilterValues &values, const statistics::Progress &progress)
{
    data::ScopedConnection own(data::ConnectionName{source}, QStringLiteral("statistics-"));
    statistics::StatRows rows;
    // When the open fails the runner never runs, and the returned rows carry only the database
    // error text as their message.
    if (!own.db().open()) {
        rows.message = own.db().lastError().text();
    } else {
        data::tuneConnection(own.db());
        rows = run(own.db(), values, progress);
    }
    return rows;
}

} // namespace

void runInWorkerThread(const QSqlDatabase &db, const StatisticsRunner &run, const statistics::FilterValues &values,
                       const statistics::Progress &progress, const std::function<void(const statistics::StatRows &)> &done)
{
    // The lambda captures copies of the connection name, runner, values and callbacks, so the
    // caller's QSqlDatabase is never used outside its own thread.
    QThread *worker = QThread::create([source = db.connectionName(), run, values, progress, done] {
        done(runOnOwnConnection(source, run, values, progress));
    });
    // The thread object deletes itself once the run and done have returned.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

} // namespace velmora::ui
