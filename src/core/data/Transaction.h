/*
 * A non-copyable guard over one connection's write transaction: the first of commit() or
 * rollback() ends it, and lastError() keeps the text of the last statement that failed.
 */
#pragma once
#include <QSqlDatabase>
#include <QString>

namespace velmora::data {

// Scope guard: rolls back unless commit() succeeded.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    QString lastError() const { return m_error; }

private:
    bool run(const QString &statement);
    QSqlDatabase m_db;
    bool m_active = false;
    QString m_error;
};

} // namespace velmora::data
