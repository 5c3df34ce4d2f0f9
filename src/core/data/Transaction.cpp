/*
 * The constructor begins a write transaction with the engine's own statement, so isActive() tells
 * whether it started. Commit or rollback ends it once, and the destructor rolls back anything not
 * committed.
 */
#include "Transaction.h"
#include "Dialect.h"
#include <QSqlError>
#include <QSqlQuery>

namespace velmora::data {

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    m_active = run(beginWriteStatement(engineOf(m_db)));
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::run(const QString &statement)
{
    QSqlQuery q(m_db);
    if (q.exec(statement))
        return true;
    m_error = q.lastError().text();
    return false;
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    // A failed COMMIT is rolled back, so the guard ends inactive.
    if (!run(QStringLiteral("COMMIT"))) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    run(QStringLiteral("ROLLBACK"));
    m_active = false;
}

} // namespace velmora::data
