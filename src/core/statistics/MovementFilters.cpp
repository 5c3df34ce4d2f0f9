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
    if (from && from->isValid())
        where.add(QStringLiteral("%1 >= ?").arg(column), {*from});
    if (to && to->isValid())
        where.add(QStringLiteral("%1 < ?").arg(column), {to->addDays(1)});
}

void appendBoxes(data::ConditionBuilder &where, const QList<FilterBox> &boxes, const FilterValues &values)
{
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
    const int c = code.toInt();
    for (const KindText &k : texts)
        if (k.code == c)
            return k.text;
    return {};
}

Statement kindTextColumn(const QString &code, const QString &name, const QList<KindText> &texts)
{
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
    return f < 0 ? QVariant() : at(row, f);
}

namespace {

// PostgreSQL hands field names back in lower case; files and scripts read
// them as the statement spells them (F_code, F_enterAmount).
QString spelledAsWritten(const QString &sql, const QString &field)
{
    const QString selectList = sql.left(sql.indexOf(QLatin1String(" from "), 0, Qt::CaseInsensitive));
    const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(field)),
                                  QRegularExpression::CaseInsensitiveOption);
    QString spelled = field;
    for (auto it = word.globalMatch(selectList); it.hasNext();)
        spelled = it.next().captured();
    return spelled;
}

} // namespace

bool StatementRun::exec(const QString &sql, const QVariantList &binds)
{
    if (failed())
        return false;
    QSqlQuery q(m_db);
    return data::DataModule::run(q, sql, binds, &m_error);
}

bool StatementRun::read(const QString &sql, const QVariantList &binds, StatRows &out)
{
    if (failed())
        return false;
    if (!data::readRows(m_db, sql, binds, out, &m_error))
        return false;
    for (QString &field : out.fields)
        field = spelledAsWritten(sql, field);
    out.ok = true;
    return true;
}

StatRows runPlan(QSqlDatabase db, const QList<Statement> &work, const Statement &result, const Progress &progress,
                 int firstStep)
{
    StatementRun run(db);
    int step = firstStep;
    for (const Statement &s : work) {
        run.exec(s.sql, s.binds);
        if (progress && !run.failed())
            progress(++step);
    }
    StatRows out;
    if (!run.read(result.sql, result.binds, out)) {
        out = StatRows{};
        out.message = run.error();
    }
    return out;
}

ScratchSession::ScratchSession(StatementRun &run)
    : m_id(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_scratch(run.db())
{
    if (!m_scratch.isActive())
        run.fail(m_scratch.lastError());
}

} // namespace velmora::statistics
