/*
 * Shared helpers for the movement statistics. appendDateRange and appendBoxes add WHERE conditions
 * in the order they are called, and kindTextOf and kindTextColumn name row-kind codes, in memory
 * or in SQL. StatementRun executes statements on one connection and keeps the first error, which
 * makes every later call a no-op. runPlan drives a run's work statements and then its result
 * through a single StatementRun. ScratchSession gives a run its own mark and opens a transaction
 * on that run's connection.
 */
#include "MovementFilters.h"
#include "data/DataModule.h"
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace velmora::statistics {

void appendDateRange(data::ConditionBuilder &where, const QString &column, const std::optional<QDate> &from,
                     const std::optional<QDate> &to)
{
    // An absent or invalid bound adds no condition; a "to" on the 31st gives "column < the 1st of
    // the next month".
    if (from && from->isValid())
        where.add(QStringLiteral("%1 >= ?").arg(column), {*from});
    // A day ends where the next begins, so a stored time of day keeps the
    // bill on its own date; the calendar's last day leaves nothing after it.
    if (to && to->isValid() && to->addDays(1).year() <= 9999)
        where.add(QStringLiteral("%1 < ?").arg(column), {to->addDays(1)});
}

void appendBoxes(data::ConditionBuilder &where, const QList<FilterBox> &boxes, const FilterValues &values)
{
    // Each box's condition joins in list order with its trimmed text; Match::None boxes add
    // nothing.
    for (const FilterBox &box : boxes) {
        const QString text = values.text(box.key).trimmed();
        switch (box.match) {
        case Match::Prefix: where.startsWith(box.column, text); break;
        case Match::Contains: where.contains(box.column, text); break;
        case Match::Category: where.category(box.column, text); break;
        case Match::None: break;
        }
    }
}

QString kindTextOf(const QList<KindText> &texts, const QVariant &code)
{
    if (code.isNull())
        return {};
    // Non-numeric text converts to 0 and so matches a code-0 entry; with duplicate codes the first
    // listed wins.
    const int c = code.toInt();
    for (const KindText &k : texts)
        if (k.code == c)
            return k.text;
    return {};
}

Statement kindTextColumn(const QString &code, const QString &name, const QList<KindText> &texts)
{
    // With texts {1,"A"}, {-1,"B"} and code m.F_flag this yields "case m.F_flag when ? then ? when
    // ? then ? else '' end as name", bound 1, "A", -1, "B".
    Statement s{QStringLiteral("case %1").arg(code), {}};
    for (const KindText &k : texts) {
        s.sql += QStringLiteral(" when ? then ?");
        s.binds << k.code << k.text;
    }
    s.sql += QStringLiteral(" else '' end as %1").arg(name);
    return s;
}

QVariant StatRows::value(int row, const QString &name) const
{
    const int f = field(name);
    // An unknown field name gives a null QVariant rather than failing.
    return f < 0 ? QVariant() : at(row, f);
}

namespace {

QVariant day(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v;
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Text is cut to its first ten characters and read as an ISO date; unreadable text yields an
    // invalid QDate.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

// A date like the one above it (a bill's lines, an item's rows) is not
// parsed again.
void datesAsDays(StatRows &rows, const QStringList &fields)
{
    for (const QString &name : fields) {
        const int column = rows.field(name);
        if (column < 0)
            continue;
        // Both start null, so leading null values compare equal to above and stay null without
        // calling day().
        QVariant above, aboveDay;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QVariant &v = rows.at(row, column);
            if (v != above) {
                above = v;
                aboveDay = day(v);
            }
            rows.setValue(row, column, aboveDay);
        }
    }
}

namespace {

// PostgreSQL hands field names back in lower case; files and scripts read
// them as the statement spells them (F_code, F_enterAmount).
QString spelledAsWritten(const QString &selectList, const QString &field)
{
    // Whole-word and case-insensitive, so "f_code" finds "F_code" but not "F_codeX"; the last
    // match wins, and with no match the name is kept as the engine gave it.
    const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(field)),
                                  QRegularExpression::CaseInsensitiveOption);
    QString spelled = field;
    for (auto it = word.globalMatch(selectList); it.hasNext();)
        spelled = it.next().captured();
    return spelled;
}

// The select list of the statement's outermost select: a statement may
// start with named subqueries ("with moves as (...)").
QString outerSelectList(const QString &sql)
{
    // Parentheses raise the depth, so in "with moves as (select ...) select a, b from moves" the
    // inner select is skipped and "select a, b " is returned.
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && (i == 0 || sql.at(i - 1).isSpace())) {
            if (start < 0 && sql.mid(i, 7).compare(QLatin1String("select "), Qt::CaseInsensitive) == 0)
                start = i;
            else if (start >= 0 && sql.mid(i, 5).compare(QLatin1String("from "), Qt::CaseInsensitive) == 0)
                return sql.mid(start, i - start);
        }
    }
    // With no top-level "from", the rest of the text from select on is returned; with no select at
    // all it is empty, and no field is renamed.
    return start < 0 ? QString() : sql.mid(start);
}

} // namespace

bool StatementRun::exec(const QString &sql, const QVariantList &binds)
{
    // After the first failure every later exec and read returns false at once, so error() keeps
    // that first message.
    if (failed())
        return false;
    QSqlQuery q(m_db);
    return data::DataModule::run(q, sql, binds, &m_error);
}

bool StatementRun::read(const QString &sql, const QVariantList &binds, StatRows &out,
                        const std::function<void()> &computed)
{
    if (failed())
        return false;
    if (!data::readRows(m_db, sql, binds, out, &m_error, computed))
        return false;
    const QString selectList = outerSelectList(sql);
    for (QString &field : out.fields)
        field = spelledAsWritten(selectList, field);
    out.ok = true;
    return true;
}

StatRows runPlan(QSqlDatabase db, const QList<Statement> &work, const Statement &result, const Progress &progress,
                 int firstStep)
{
    StatementRun run(db);
    int step = firstStep;
    for (const Statement &s : work) {
        // exec's result is not checked here: a failure is kept in run, progress stops advancing,
        // and read then fails with that first error. With firstStep 1 and two statements, progress
        // reports 2 and 3.
        run.exec(s.sql, s.binds);
        if (progress && !run.failed())
            progress(++step);
    }
    StatRows out;
    if (!run.read(result.sql, result.binds, out)) {
        // Cleared so a failed result carries no partial fields or rows and ok stays false; only
        // message is set.
        out = StatRows{};
        out.message = run.error();
    }
    return out;
}

ScratchSession::ScratchSession(StatementRun &run)
    : m_id(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_scratch(run.db())
{
    // An inactive transaction fails the run at once with the transaction's error, so no statement
    // of that run executes.
    if (!m_scratch.isActive())
        run.fail(m_scratch.lastError());
}

} // namespace velmora::statistics
