#include "WorkerRun.h"
#include "data/Connection.h"
#include <QSqlError>
#include <QThread>
#include <QUuid>

namespace velmora::ui {

namespace {

// How to reach the database again from another thread.
struct ConnectionTarget
{
    QString driver, database, host, user, password, options;
    int port = -1;
};

ConnectionTarget targetOf(const QSqlDatabase &db)
{
    return {db.driverName(), db.databaseName(), db.hostName(), db.userName(), db.password(), db.connectOptions(),
            db.port()};
}

// Runs the statistic on a connection of the worker thread's own.
statistics::StatRows runOnOwnConnection(const ConnectionTarget &target, const StatisticsRunner &run,
                                        const statistics::FilterValues &values, const statistics::Progress &progress)
{
    const QString name = QStringLiteral("statistics-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    statistics::StatRows rows;
    {
        QSqlDatabase own = QSqlDatabase::addDatabase(target.driver, name);
        own.setDatabaseName(target.database);
        own.setHostName(target.host);
        own.setUserName(target.user);
        own.setPassword(target.password);
        own.setConnectOptions(target.options);
        own.setPort(target.port);
        if (!own.open()) {
            rows.message = own.lastError().text();
        } else {
            data::tuneConnection(own);
            rows = run(own, values, progress);
            own.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace

void runInWorkerThread(const QSqlDatabase &db, const StatisticsRunner &run, const statistics::FilterValues &values,
                       const statistics::Progress &progress, const std::function<void(const statistics::StatRows &)> &done)
{
    QThread *worker = QThread::create([target = targetOf(db), run, values, progress, done] {
        done(runOnOwnConnection(target, run, values, progress));
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

} // namespace velmora::ui
