#pragma once
#include "data/DataModule.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace velmora::production {

// What a build or a command answers: ok, or the message the window shows.
struct ProductionResult
{
    bool ok = false;
    QString message;
    int kind = 3; // MessageKind
    qint64 id = 0;
};

inline ProductionResult done(qint64 id = 0)
{
    ProductionResult r;
    r.ok = true;
    r.id = id;
    return r;
}
ProductionResult failed(const QString &message, int kind = 3);

// A builder's rows in one scratch table, kept apart from every other
// window's and workstation's by F_Session. Each build takes a fresh id that
// starts with its time, so rows that a crashed program left behind can be
// recognised by age and swept by the next build; the object empties its own
// rows when it goes (the window closes).
class ScratchSession
{
public:
    ScratchSession(data::DataModule &dm, QString table);
    ~ScratchSession();
    ScratchSession(const ScratchSession &) = delete;
    ScratchSession &operator=(const ScratchSession &) = delete;

    const QString &table() const { return m_table; }
    const QString &id() const { return m_id; }
    data::DataModule &dm() const { return m_dm; }

    // Runs a build: inside one transaction, sweeps rows older than the
    // stale age, drops this session's previous rows and runs the statements
    // under a new id (binds equal to sessionBind() take that id). Stops at
    // the first failure and keeps nothing of the build; the previous rows stay.
    struct Statement
    {
        QString sql;
        QVariantList binds;
    };
    static QVariant sessionBind();
    ProductionResult build(const QList<Statement> &statements);
    // Empties this session's rows.
    bool clear();

    // Session ids are "run-" + UTC yyyyMMddHHmmss + "-" + a random part.
    static QString makeId(const QDateTime &utc);
    // Builds older than this are taken for left behind.
    static constexpr int kStaleHours = 24;
    // Overrides the clock for tests; invalid: the real one.
    static void setClockForTest(const QDateTime &utc);

private:
    data::DataModule &m_dm;
    QString m_table;
    QString m_id;
};

} // namespace velmora::production
