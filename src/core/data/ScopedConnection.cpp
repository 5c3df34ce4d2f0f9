/*
 * Gives each scoped connection a registry name of its own, so several can reach one database side
 * by side, and removes that name from Qt's registry when the object goes.
 */
#include "ScopedConnection.h"
#include <QUuid>

namespace velmora::data {

namespace {
QString uniqueConnectionName(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
}
} // namespace

ScopedConnection::ScopedConnection(const QString &driver, const QString &prefix)
    : m_name(uniqueConnectionName(prefix)), m_db(QSqlDatabase::addDatabase(driver, m_name))
{
}

ScopedConnection::ScopedConnection(const ConnectionName &source, const QString &prefix)
    : m_name(uniqueConnectionName(prefix)), m_db(QSqlDatabase::cloneDatabase(source.name, m_name))
{
}

ScopedConnection::ScopedConnection(const QSqlDatabase &source, const QString &prefix)
    : ScopedConnection(ConnectionName{source.connectionName()}, prefix)
{
}

ScopedConnection::~ScopedConnection()
{
    m_db.close();
    // The handle is released first, because removeDatabase expects no QSqlDatabase still using the
    // name.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace velmora::data
