/*
 * Launches (ProductTC rows) for the production module: SQL for the launch list and the two source
 * pickers, the writes of the launch dialog, and the state commands with their concurrency check.
 * The state is F_TCflag read through coalesce(…, 0), so a null flag counts as pending in the state
 * names, the list filter and the state update alike. The product picker filters Product against a
 * PickerSession. The plan picker first fills tempJHproduct under a ScratchSession with
 * buildPlanRemainders, then reads and trims that session's rows with planRemainderQuery and
 * dropPlanRemainder.
 */
#include "Launches.h"
#include "data/Filters.h"
#include "data/Messages.h"
#include <QSqlQuery>

namespace velmora::production {

using catalogue::ListQuery;
using catalogue::detail::appendCategory;
using catalogue::detail::appendText;
using catalogue::detail::Match;
using catalogue::detail::nz;

// Any value outside 0..3, a negative one included, gives the empty string.
QString launchStateName(int state)
{
    switch (state) {
    case kPending: return QStringLiteral("待定");
    case kExecuting: return QStringLiteral("执行");
    case kPaused: return QStringLiteral("暂停");
    case kFinished: return QStringLiteral("完工");
    default: return {};
    }
}

// Builds a SQL case expression from the four names; for "F_TCflag" it gives: case
// coalesce(F_TCflag, 0) when 0 then '待定' when 1 then '执行' when 2 then '暂停' when 3 then '完工' else
// '' end. The column text is pasted in rather than bound, which is why it must be program text.
QString launchStateColumn(const QString &stateColumn)
{
    QString sql = QStringLiteral("case coalesce(%1, 0)").arg(stateColumn);
    for (int s = kPending; s <= kFinished; ++s)
        sql += QStringLiteral(" when %1 then '%2'").arg(s).arg(launchStateName(s));
    return sql + QStringLiteral(" else '' end");
}

const QList<LaunchCommandInfo> &launchCommands()
{
    // The entries must stay in LaunchCommand order (Execute, Pause, Finish), because launchCommand
    // looks them up by the enumerator's integer value. The list is built once, on the first call.
    static const QList<LaunchCommandInfo> commands = {
        {LaunchCommand::Execute, "actExecute", QStringLiteral("执行"), QStringLiteral("真的要执行当前产品记录吗？"),
         QStringLiteral("产品记录执行成功！"), kExecuting},
        {LaunchCommand::Pause, "actPause", QStringLiteral("暂停"), QStringLiteral("真的要暂停当前产品记录的执行吗？"),
         QStringLiteral("暂停执行当前产品记录成功！"), kPaused},
        {LaunchCommand::Finish, "actFinish", QStringLiteral("完工"), QStringLiteral("真的要完工产品记录的执行吗？"),
         QStringLiteral("当前产品记录执行完工成功！"), kFinished},
    };
    return commands;
}

const LaunchCommandInfo &launchCommand(LaunchCommand command)
{
    // The index is int(command): Execute 0, Pause 1, Finish 2.
    return launchCommands().at(int(command));
}

bool launchCommandEnabled(LaunchCommand command, int state)
{
    switch (command) {
    case LaunchCommand::Execute: return state == kPending || state == kPaused || state == kFinished;
    case LaunchCommand::Pause: return state == kExecuting;
    case LaunchCommand::Finish: return state == kExecuting || state == kPaused;
    }
    // Reached only for a LaunchCommand value outside the three enumerators.
    return false;
}

ProductionResult setLaunchState(data::DataModule &dm, qint64 id, int shownState, LaunchCommand command)
{
    // This check uses the state the window shows, not a fresh read; the conditional update below
    // checks it again in the database.
    if (!launchCommandEnabled(command, shownState))
        return failed(kLaunchChanged, MsgWarning);
    QSqlQuery q(dm.db());
    QString error;
    // The where clause makes the update conditional on the row still holding the shown state. A
    // change made meanwhile on another workstation therefore leaves zero rows affected instead of
    // being overwritten.
    if (!data::DataModule::run(q,
                               QStringLiteral("update ProductTC set F_TCflag = ? where F_ID = ? and coalesce(F_TCflag, 0) = ?"),
                               {launchCommand(command).target, id, shownState}, &error))
        return failed(error);
    if (q.numRowsAffected() == 1)
        return done(id);
    // With zero rows affected, a second read tells the two causes apart. Only a successful read
    // that finds no row reports the launch as gone; a row that is still present, or a failed read,
    // reports a changed state.
    bool ok = false;
    const qint64 found =
        catalogue::detail::firstId(q, QStringLiteral("select F_ID from ProductTC where F_ID = ?"), {id}, &ok);
    return failed(ok && found == 0 ? kLaunchGone : kLaunchChanged, MsgWarning);
}

// The captions are in LaunchField order (Code, Name, Type, Spec, Memo), so a caption's index is
// the enumerator's value.
QStringList launchFieldItems()
{
    return {QStringLiteral("货号"), QStringLiteral("品名"), QStringLiteral("类型"), QStringLiteral("规格"),
            QStringLiteral("备注")};
}

// Each condition is appended together with its bind, which keeps the binds in placeholder order.
// Both date bounds on F_TCdate are inclusive. The code matches from its start, the other fields
// anywhere, and LaunchField::None adds no text condition.
ListQuery launchListQuery(data::Engine engine, const LaunchSearch &s)
{
    // (1=1) lets every appended condition begin with "and", whether or not another came before it.
    ListQuery q{QStringLiteral("select ProductTC.*, %1 as F_state from ProductTC where (1=1) ")
                    .arg(launchStateColumn(QStringLiteral("F_TCflag"))),
                {}};
    if (s.from) {
        q.sql += QStringLiteral("and F_TCdate >= ? ");
        q.binds << *s.from;
    }
    if (s.to) {
        q.sql += QStringLiteral("and F_TCdate <= ? ");
        q.binds << *s.to;
    }
    const QString t = s.text.trimmed();
    switch (s.field) {
    case LaunchField::Code: appendText(q, engine, QStringLiteral("F_code"), t, Match::Prefix); break;
    case LaunchField::Name: appendText(q, engine, QStringLiteral("F_name"), t, Match::Anywhere); break;
    case LaunchField::Type: appendText(q, engine, QStringLiteral("F_type"), t, Match::Anywhere); break;
    case LaunchField::Spec: appendText(q, engine, QStringLiteral("F_spec"), t, Match::Anywhere); break;
    case LaunchField::Memo: appendText(q, engine, QStringLiteral("F_Memo1"), t, Match::Anywhere); break;
    case LaunchField::None: break;
    }
    // Any negative state means every state; a null flag matches 0 here, just as it does in
    // F_state.
    if (s.state >= 0) {
        q.sql += QStringLiteral("and coalesce(F_TCflag, 0) = ? ");
        q.binds << s.state;
    }
    // F_ID breaks ties, so launches that share a code keep a stable order.
    q.sql += QStringLiteral(" order by F_code, F_ID");
    return q;
}

// F_TCflag is not written, so the new row takes the column's default, and a null there reads as 待定
// through coalesce. Number and remark are trimmed; the other text goes through nz untrimmed.
ProductionResult addLaunch(data::DataModule &dm, const LaunchDraft &d)
{
    QSqlQuery q(dm.db());
    QString error;
    if (!data::DataModule::run(q,
                               QStringLiteral("insert into ProductTC(F_JHcode, F_code, F_name, F_type, F_spec, F_unit, "
                                              "F_TCdate, F_TCamount, F_Memo1) values(?,?,?,?,?,?,?,?,?)"),
                               {nz(d.number.trimmed()), nz(d.code), nz(d.name), nz(d.type), nz(d.spec), nz(d.unit),
                                d.date, d.amount, nz(d.memo.trimmed())},
                               &error))
        return failed(error);
    // The insert gives back no key, so the row is found again as the highest F_ID with the same
    // number and code. The same trim and nz forms as in the insert keep the match exact.
    bool ok = false;
    const qint64 id = catalogue::detail::firstId(
        q, QStringLiteral("select max(F_ID) from ProductTC where F_JHcode = ? and F_code = ?"),
        {nz(d.number.trimmed()), nz(d.code)}, &ok);
    return done(id);
}

// Code, name, type, spec and unit are left unchanged; only number, date, quantity and remark are
// written. Zero rows affected means the F_ID no longer exists.
ProductionResult changeLaunch(data::DataModule &dm, qint64 id, const LaunchDraft &d)
{
    QSqlQuery q(dm.db());
    QString error;
    if (!data::DataModule::run(q,
                               QStringLiteral("update ProductTC set F_JHcode = ?, F_TCdate = ?, F_TCamount = ?, "
                                              "F_Memo1 = ? where F_ID = ?"),
                               {nz(d.number.trimmed()), d.date, d.amount, nz(d.memo.trimmed()), id}, &error))
        return failed(error);
    return q.numRowsAffected() == 1 ? done(id) : failed(kLaunchGone, MsgWarning);
}

// Deletes by F_ID alone, whatever the launch's state.
ProductionResult deleteLaunch(data::DataModule &dm, qint64 id)
{
    QSqlQuery q(dm.db());
    QString error;
    if (!data::DataModule::run(q, QStringLiteral("delete from ProductTC where F_ID = ?"), {id}, &error))
        return failed(error);
    return q.numRowsAffected() == 1 ? done(id) : failed(kLaunchGone, MsgWarning);
}

// Looks for any launch that carries the trimmed number. ok may be null; when it is given, it
// receives whether the read succeeded, so a caller can tell "not launched" from "could not check".
bool numberLaunched(data::DataModule &dm, const QString &number, bool *ok)
{
    QSqlQuery q(dm.db());
    bool fine = false;
    const qint64 id = catalogue::detail::firstId(q, QStringLiteral("select F_ID from ProductTC where F_JHcode = ?"),
                                                 {nz(number.trimmed())}, &fine);
    if (ok)
        *ok = fine;
    return id > 0;
}

// Each plan bill number from jhDepotM that no launch names in F_JHcode, listed once (group by) and
// sorted.
QStringList unlaunchedPlanNumbers(data::DataModule &dm)
{
    // not exists: a launch without a number must not hide every plan.
    return dm.FillComboItems(QStringLiteral("select m.F_code from jhDepotM m where not exists "
                                            "(select 1 from ProductTC t where t.F_JHcode = m.F_code) "
                                            "group by m.F_code order by m.F_code"));
}

QString launchDeleteQuestion(const QString &name, const QString &date)
{
    // The two-argument arg() fills both placeholders in one pass, so a name that itself contains
    // "%2" is not replaced by the date.
    return QStringLiteral("真的要删除当前品名为：“%1”,投产日期为“%2”的资料吗？").arg(name, date);
}

QStringList productPickItems()
{
    // The captions are in ProductPickField order (Code, Name, Spec).
    return {QStringLiteral("货号"), QStringLiteral("品名"), QStringLiteral("规格")};
}

QStringList planPickItems()
{
    // The captions are in PlanPickField order (Number, Code, Name, Spec).
    return {QStringLiteral("计划单号"), QStringLiteral("货号"), QStringLiteral("品名"), QStringLiteral("规格")};
}

// Unlike the launch list, the code here matches anywhere. Rows already taken in this opening of
// the picker are excluded first, the category path filters F_type, and the rows are ordered by
// code.
ListQuery launchProductQuery(data::Engine engine, const catalogue::PickerSession &taken, ProductPickField field,
                             const QString &text, const QString &categoryPath)
{
    ListQuery q{QStringLiteral("select * from Product where (1=1) "), {}};
    taken.appendNotTaken(q);
    const QString t = text.trimmed();
    switch (field) {
    case ProductPickField::Code: appendText(q, engine, QStringLiteral("F_code"), t, Match::Anywhere); break;
    case ProductPickField::Name: appendText(q, engine, QStringLiteral("F_name"), t, Match::Anywhere); break;
    case ProductPickField::Spec: appendText(q, engine, QStringLiteral("F_spec"), t, Match::Anywhere); break;
    case ProductPickField::None: break;
    }
    appendCategory(q, engine, QStringLiteral("F_type"), categoryPath);
    q.sql += QStringLiteral(" order by F_code");
    return q;
}

// Plan lines and launches are stacked with union all in eight columns. The launch side carries
// null descriptions and 0 planned, so max() in each group picks a line's copy. Example: plan P1
// has two lines for code A of 60 and 40, and the launches under P1 for A total 30; then planned is
// 100, launched is 30 and F_amount is 70. A launch whose number names no plan gives a negative
// group, which is not inserted.
ProductionResult buildPlanRemainders(ScratchSession &session)
{
    // Netted per plan number and product code: copies of the description
    // that drifted apart must not split a launched line from its plan.
    const QString sql = QStringLiteral(
        "insert into tempJHproduct(F_JHcode, F_code, F_name, F_type, F_spec, F_unit, F_JHamount, F_TCamount, "
        "F_amount, F_flag, F_Session) "
        "select k.jh, k.code, coalesce(p.F_name, k.name), coalesce(p.F_type, k.type), coalesce(p.F_spec, k.spec), "
        "coalesce(p.F_unit, k.unit), k.planned, k.launched, k.planned - k.launched, 1, ? "
        "from (select u.jh, u.code, max(u.name) as name, max(u.type) as type, max(u.spec) as spec, "
        "max(u.unit) as unit, sum(u.planned) as planned, sum(u.launched) as launched "
        "from (select coalesce(d.F_Code, '') as jh, coalesce(d.F_GoodCode, '') as code, d.F_GoodName as name, "
        "d.F_Type as type, d.F_Spec as spec, d.F_Unit as unit, coalesce(d.F_Amount, 0) as planned, 0 as launched "
        "from jhDepotD d "
        "union all select coalesce(t.F_JHcode, ''), coalesce(t.F_code, ''), null, null, null, null, 0, "
        "coalesce(t.F_TCamount, 0) from ProductTC t) u "
        "group by u.jh, u.code having sum(u.planned) - sum(u.launched) > 0) k "
        "left join Product p on p.F_code = k.code and p.F_code <> ''");
    // There is one bind, the session value for F_Session.
    return session.build({{sql, {ScratchSession::sessionBind()}}});
}

ListQuery planRemainderQuery(data::Engine engine, const ScratchSession &session, PlanPickField field,
                             const QString &text, const QString &categoryPath)
{
    // The session id is the first bind because its placeholder comes first; each text condition
    // appended afterwards adds its own bind behind it.
    ListQuery q{QStringLiteral("select * from tempJHproduct where F_Session = ? "), {session.id()}};
    const QString t = text.trimmed();
    switch (field) {
    case PlanPickField::Number: appendText(q, engine, QStringLiteral("F_JHcode"), t, Match::Anywhere); break;
    case PlanPickField::Code: appendText(q, engine, QStringLiteral("F_code"), t, Match::Anywhere); break;
    case PlanPickField::Name: appendText(q, engine, QStringLiteral("F_name"), t, Match::Anywhere); break;
    case PlanPickField::Spec: appendText(q, engine, QStringLiteral("F_spec"), t, Match::Anywhere); break;
    case PlanPickField::None: break;
    }
    appendCategory(q, engine, QStringLiteral("F_type"), categoryPath);
    q.sql += QStringLiteral(" order by F_code, F_JHcode");
    return q;
}

// Removes the row only when it belongs to this session. The return value tells whether the
// statement ran, not whether a row was removed.
bool dropPlanRemainder(ScratchSession &session, qint64 rowId)
{
    QSqlQuery q(session.dm().db());
    return data::DataModule::run(q, QStringLiteral("delete from tempJHproduct where F_ID = ? and F_Session = ?"),
                                 {rowId, session.id()});
}

QString pickCountText(int n)
{
    return QStringLiteral("当前货品数量： %1 个").arg(n);
}

} // namespace velmora::production
