#pragma once
#include <QSqlDatabase>
#include <QString>

namespace velmora::data {

// The name of a connection to reach the same database again.
struct ConnectionName
{
    QString name;
};

// A connection of its own, closed and removed again when the object goes.
class ScopedConnection
{
public:
    ScopedConnection(const QString &driver, const QString &prefix);
    // To the same database as the named connection, not yet open. Made from
    // the name alone, so a worker thread may make it.
    ScopedConnection(const ConnectionName &source, const QString &prefix);
    ScopedConnection(const QSqlDatabase &source, const QString &prefix);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace velmora::data
