/*
 * Records, in the shared tempCode table, the codes one picker opening has taken, keyed by a new
 * UUID for each object. take, isTaken and clear act only on rows of that id, and appendNotTaken
 * adds the filter that keeps those codes out of a picker's list query.
 */
#include "PickerScratch.h"
#include <QUuid>

namespace velmora::catalogue {

PickerSession::PickerSession(data::DataModule &dm)
    : m_dm(dm), m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

PickerSession::~PickerSession()
{
    // The destructor clears as well, so rows go even when the picker never calls clear; its result
    // is dropped here.
    clear();
}

bool PickerSession::take(const QString &code)
{
    QSqlQuery q(m_dm.db());
    return detail::exec(q, QStringLiteral("insert into tempCode(F_code, F_Session) values(?, ?)"),
                        {detail::nz(code), m_id});
}

bool PickerSession::isTaken(const QString &code) const
{
    QSqlQuery q(m_dm.db());
    bool ok = false;
    return detail::firstId(q, QStringLiteral("select count(*) from tempCode where F_Session = ? and F_code = ?"),
                           {m_id, detail::nz(code)}, &ok)
        > 0;
}

bool PickerSession::clear()
{
    QSqlQuery q(m_dm.db());
    return detail::exec(q, QStringLiteral("delete from tempCode where F_Session = ?"), {m_id});
}

void PickerSession::appendNotTaken(ListQuery &q, const QString &column) const
{
    // column is spliced into the SQL text, so it must be a column name; only the session id is
    // bound.
    q.sql += QStringLiteral("and not(%1 in (select F_code from tempCode where F_Session = ?)) ").arg(column);
    q.binds << m_id;
}

} // namespace velmora::catalogue
