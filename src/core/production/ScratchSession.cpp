/*
 * Gives each builder its own rows in a shared scratch table. build runs the caller's statements in
 * one transaction under a fresh time-stamped id, putting that id wherever a bind equals the
 * session marker. In the same transaction it sweeps stale ids of this form and this object's
 * previous rows. The id is stored only after commit, so clear and the destructor always delete by
 * the id of rows that really exist.
 */
#include "ScratchSession.h"
#include "data/Transaction.h"
#include <QSqlQuery>
#include <QUuid>

namespace velmora::production {

namespace {
const QString kPrefix = QStringLiteral("run-");
QDateTime g_clock;

QDateTime nowUtc()
{
    // An invalid override falls through to the real clock, so passing a default QDateTime to
    // setClockForTest undoes it.
    return g_clock.isValid() ? g_clock : QDateTime::currentDateTimeUtc();
}

QString stamp(const QDateTime &utc)
{
    // The fixed-width digits make string order follow time order, which the sweep's range
    // comparison relies on.
    return utc.toUTC().toString(QStringLiteral("yyyyMMddHHmmss"));
}
} // namespace

ProductionResult failed(const QString &message, int kind)
{
    ProductionResult r;
    r.message = message;
    r.kind = kind;
    return r;
}

ScratchSession::ScratchSession(data::DataModule &dm, QString table) : m_dm(dm), m_table(std::move(table)) {}

ScratchSession::~ScratchSession()
{
    clear();
}

QString ScratchSession::makeId(const QDateTime &utc)
{
    return kPrefix + stamp(utc) + u'-' + QUuid::createUuid().toString(QUuid::Id128);
}

QVariant ScratchSession::sessionBind()
{
    return QStringLiteral("\x01session");
}

void ScratchSession::setClockForTest(const QDateTime &utc)
{
    g_clock = utc;
}

bool ScratchSession::clear()
{
    // Nothing built yet, so no statement is run.
    if (m_id.isEmpty())
        return true;
    QSqlQuery q(m_dm.db());
    return data::DataModule::run(q, QStringLiteral("delete from %1 where F_Session = ?").arg(m_table), {m_id});
}

ProductionResult ScratchSession::build(const QList<Statement> &statements)
{
    const QDateTime now = nowUtc();
    const QString next = makeId(now);
    data::Transaction tx(m_dm.db());
    if (!tx.isActive())
        return failed(tx.lastError());
    QSqlQuery q(m_dm.db());
    QString error;
    // Only ids of this form are swept: other screens may keep their own
    // kinds of session in the same table.
    const QString sweep = QStringLiteral("delete from %1 where F_Session >= ? and F_Session < ?").arg(m_table);
    // Every id made by makeId shares the prefix and stamp width, so one whose stamp is older than
    // the stale age sorts below the upper bound.
    if (!data::DataModule::run(q, sweep, {kPrefix, kPrefix + stamp(now.addSecs(-3600 * kStaleHours))}, &error))
        return failed(error);
    if (!m_id.isEmpty()
        && !data::DataModule::run(q, QStringLiteral("delete from %1 where F_Session = ?").arg(m_table), {m_id}, &error))
        return failed(error);
    for (const Statement &s : statements) {
        QVariantList binds = s.binds;
        for (QVariant &v : binds)
            if (v.typeId() == QMetaType::QString && v == sessionBind())
                v = next;
        if (!data::DataModule::run(q, s.sql, binds, &error))
            return failed(error);
    }
    if (!tx.commit())
        return failed(tx.lastError());
    // Set only after commit, so a failed build leaves id() naming the rows still in the table.
    m_id = next;
    return done();
}

} // namespace velmora::production
