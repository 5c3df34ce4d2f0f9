// Backup and restore of a PostgreSQL database. A dump is a list of objects
// with their definitions; a restore reads from it only the rows of the
// program's own tables, as data, into tables the program builds from its
// delivered schema. No statement of the file is ever run, so whatever it
// holds (functions, triggers, views, COPY ... TO PROGRAM) stays text,
// whatever the role the program connects with may do.
#include "BackupCommon.h"
#include "data/DatabaseInstaller.h"
#include "data/Transaction.h"
#include "stock/StockJournal.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>
#include <optional>

namespace velmora::maintenance::backup {

namespace {

constexpr int kToolTimeoutMs = 600000;
constexpr int kQuietMs = 60000;
// Longest line of table data taken from a dump; the program's rows are far shorter.
constexpr qint64 kMaxLine = 64 * 1024 * 1024;
// Rows bound in one insert.
constexpr int kRowsPerInsert = 5000;
// The schema a restore loads into; never in a backup (see backupPg).
const QString kScratchPrefix = QStringLiteral("velmora_restore_");

QString pgProgram(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        found = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(*it, name);
        if (QFileInfo(found).isExecutable())
            return found;
    }
    return name;
}

// The connection's account reaches the tools through the environment, never
// the command line.
QProcessEnvironment pgEnvironment(const QSqlDatabase &db)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!db.hostName().isEmpty())
        env.insert(QStringLiteral("PGHOST"), db.hostName());
    if (db.port() > 0)
        env.insert(QStringLiteral("PGPORT"), QString::number(db.port()));
    if (!db.userName().isEmpty())
        env.insert(QStringLiteral("PGUSER"), db.userName());
    if (!db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
    env.insert(QStringLiteral("PGDATABASE"), db.databaseName());
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=10000"));
    return env;
}

struct PgRun
{
    bool ok = false;
    QString output;
    QString error;
};

PgRun runPgTool(const QSqlDatabase &db, const QString &tool, const QStringList &args, int timeoutMs = kToolTimeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(pgEnvironment(db));
    p.start(pgProgram(tool), args);
    PgRun run;
    if (!p.waitForStarted()) {
        run.error = tool + QStringLiteral(" cannot start");
        return run;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        run.error = tool + QStringLiteral(" timed out");
        return run;
    }
    run.output = QString::fromUtf8(p.readAllStandardOutput());
    run.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    run.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return run;
}

int backendPid(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
}

// Sessions on the database besides db's own and, as it may take a moment to
// leave after it closed, the restore's loading session.
int otherPgSessions(QSqlDatabase db, int loaderPid = 0)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from pg_stat_activity "
                             "where datname = current_database() and pid <> pg_backend_pid() and pid <> ?"));
    q.addBindValue(loaderPid);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

// ---- the dump's table of contents -----------------------------------------

// One line of "pg_restore --list": "id; catalog oid TYPE schema name owner".
struct TocEntry
{
    QString line;
    QString type;  // "TABLE DATA", "FUNCTION", ...
    QString schema;
    QStringList names; // what follows the schema, without the owner
};

std::optional<TocEntry> parseTocLine(const QString &line)
{
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ (.+)$"));
    static const QRegularExpression typeWord(QStringLiteral("^[A-Z]+$"));
    const auto m = entry.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList words = m.captured(1).split(u' ', Qt::SkipEmptyParts);
    TocEntry e{line, {}, {}, {}};
    QStringList type;
    while (words.size() > 2 && typeWord.match(words.first()).hasMatch())
        type << words.takeFirst();
    e.type = type.join(u' ');
    e.schema = words.takeFirst();
    words.removeLast(); // the owner
    e.names = words;
    return e;
}

// What a restore takes from a dump: the delivered tables it holds and the
// list of their rows for pg_restore; or why it takes nothing.
struct DumpContents
{
    BackupResult refused; // ok when the dump may be loaded
    QSet<QString> tables; // lower-case delivered tables the dump defines
    QStringList dataList; // "TABLE DATA" lines of those tables
};

DumpContents readDump(const QSqlDatabase &db, const QString &file, const data::SchemaScript &schema)
{
    DumpContents dump;
    const PgRun list = runPgTool(db, QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, 60000);
    if (!list.ok) {
        dump.refused = failure(kNotOurs, MsgError, list.error, file);
        return dump;
    }
    QList<TocEntry> entries;
    QString ours; // the schema that holds the program's tables in the dump
    for (const QString &line : list.output.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u';'))
            continue;
        const std::optional<TocEntry> e = parseTocLine(line);
        if (!e) {
            dump.refused = failure(kDamaged, MsgError, QStringLiteral("unreadable entry: ") + line.left(200), file);
            return dump;
        }
        if (e->type == QLatin1String("TABLE") && e->names.value(0).compare(QLatin1String("sysinfo"), Qt::CaseInsensitive) == 0)
            ours = e->schema;
        entries << *e;
    }
    if (ours.isEmpty()) {
        dump.refused = failure(kNotOurs, MsgError, QStringLiteral("table missing: SysInfo"), file);
        return dump;
    }

    QStringList foreign;
    for (const TocEntry &e : std::as_const(entries)) {
        const QString name = e.names.join(u' ');
        const QString last = e.names.value(e.names.size() - 1);
        bool known = false;
        if (e.type == QLatin1String("ACL") || e.type == QLatin1String("DEFAULT ACL"))
            known = true; // grants, not objects; never restored
        else if (e.schema == QLatin1String("-"))
            known = QStringList{QStringLiteral("public"), QStringLiteral("SCHEMA public"), QStringLiteral("plpgsql"),
                                QStringLiteral("EXTENSION plpgsql")}
                        .contains(name);
        else if (e.schema != ours)
            known = false;
        else if (e.type == QLatin1String("TABLE") || e.type == QLatin1String("TABLE DATA"))
            known = e.names.size() == 1 && schema.table(name);
        else if (e.type.startsWith(QLatin1String("SEQUENCE")))
            known = schema.accounts(u"sequence", last);
        else if (e.type == QLatin1String("CONSTRAINT"))
            known = e.names.size() == 2 && schema.accounts(u"constraint", last, e.names.first());
        else if (e.type == QLatin1String("INDEX"))
            known = e.names.size() == 1 && schema.accounts(u"index", name);
        // Delivered views, triggers and functions: named only, their text is
        // never taken (the scratch schema gets the delivered ones).
        else if (e.type == QLatin1String("VIEW"))
            known = e.names.size() == 1 && schema.accounts(u"view", name);
        else if (e.type == QLatin1String("RULE"))
            known = e.names.size() == 2 && schema.accounts(u"rule", last, e.names.first());
        else if (e.type == QLatin1String("TRIGGER"))
            known = e.names.size() == 2 && schema.accounts(u"trigger", last, e.names.first());
        else if (e.type == QLatin1String("FUNCTION"))
            known = schema.accounts(u"function", name.section(u'(', 0, 0));
        if (!known) {
            foreign << e.type.toLower() + u' ' + (e.schema == QLatin1String("-") ? QString() : e.schema + u'.') + name;
            continue;
        }
        if (e.type == QLatin1String("TABLE"))
            dump.tables << name.toLower();
        else if (e.type == QLatin1String("TABLE DATA"))
            dump.dataList << e.line;
    }
    dump.refused = foreign.isEmpty() ? success({}, file) : refusal(kForeign, foreign, file);
    return dump;
}

// ---- rows out of the dump --------------------------------------------------

// One field of COPY's text format, its escapes undone.
QByteArray unescapeCopyField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c != '\\' || i + 1 >= field.size()) {
            out += c;
            continue;
        }
        const char n = field.at(++i);
        switch (n) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            int value = 0, digits = 0;
            while (digits < 2 && i + 1 < field.size() && std::isxdigit(static_cast<unsigned char>(field.at(i + 1)))) {
                value = value * 16 + QByteArray(1, field.at(++i)).toInt(nullptr, 16);
                ++digits;
            }
            out += digits ? char(value) : 'x';
            break;
        }
        default:
            if (n >= '0' && n <= '7') {
                int value = n - '0';
                for (int digits = 1; digits < 3 && i + 1 < field.size() && field.at(i + 1) >= '0' && field.at(i + 1) <= '7'; ++digits)
                    value = value * 8 + (field.at(++i) - '0');
                out += char(value);
            } else {
                out += n;
            }
        }
    }
    return out;
}

// Reads the rows of the listed tables out of the dump (pg_restore writes them
// as COPY blocks of text) and inserts them, bound, into the delivered tables
// reached through scratch. Every table and column name is checked against
// the delivered schema; the statements are the program's own.
class RowLoader
{
public:
    RowLoader(QSqlDatabase scratch, const data::SchemaScript &schema, const QString &file)
        : m_db(std::move(scratch)), m_schema(schema), m_file(file)
    {
    }

    BackupResult load(const QSqlDatabase &tools, const QStringList &dataList)
    {
        QTemporaryFile list;
        if (!list.open())
            return failure(kRestoreFailed, MsgError, list.errorString(), m_file);
        list.write((dataList.join(u'\n') + u'\n').toUtf8());
        list.close();
        QProcess p;
        p.setProcessEnvironment(pgEnvironment(tools));
        p.start(pgProgram(QStringLiteral("pg_restore")),
                {QStringLiteral("--data-only"), QStringLiteral("--use-list=") + list.fileName(),
                 QStringLiteral("--file=-"), m_file});
        if (!p.waitForStarted())
            return failure(kRestoreFailed, MsgError, QStringLiteral("pg_restore cannot start"), m_file);
        p.closeWriteChannel();
        const QDeadlineTimer deadline(kToolTimeoutMs);
        // pg_restore can spin on a damaged file without writing a thing.
        QDeadlineTimer quiet(kQuietMs);
        bool ok = true;
        while (ok) {
            if (p.canReadLine()) {
                quiet.setRemainingTime(kQuietMs);
                QByteArray line = p.readLine();
                line.chop(1);
                ok = take(line);
                continue;
            }
            if (p.bytesAvailable() > kMaxLine) {
                m_result = failure(kDamaged, MsgError, QStringLiteral("line too long"), m_file);
                ok = false;
            } else if (p.state() == QProcess::NotRunning) {
                if (p.bytesAvailable() > 0)
                    ok = take(p.readAll());
                break;
            } else if (deadline.hasExpired() || quiet.hasExpired()) {
                m_result = failure(kRestoreFailed, MsgError, QStringLiteral("pg_restore timed out"), m_file);
                ok = false;
            } else {
                p.waitForReadyRead(1000);
            }
        }
        if (!ok) {
            p.kill();
            p.waitForFinished();
            return m_result;
        }
        p.waitForFinished();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return failure(kDamaged, MsgError, QString::fromUtf8(p.readAllStandardError()).trimmed(), m_file);
        if (m_table)
            return failure(kDamaged, MsgError, QStringLiteral("rows of %1 end early").arg(m_table->name), m_file);
        return success({}, m_file);
    }

private:
    bool fail(const QString &message, const QString &detail)
    {
        m_result = failure(message, MsgError, detail, m_file);
        return false;
    }

    bool take(const QByteArray &line)
    {
        if (!m_table)
            return line.startsWith("COPY ") ? begin(QString::fromUtf8(line)) : true; // settings and comments: not run
        if (line == "\\.") {
            const bool flushed = flush();
            m_table = nullptr;
            return flushed;
        }
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != m_columns.size())
            return fail(kDamaged, QStringLiteral("a row of %1 has %2 fields").arg(m_table->name).arg(fields.size()));
        QJsonObject row;
        for (qsizetype i = 0; i < fields.size(); ++i)
            row.insert(m_keys.at(i), fields.at(i) == "\\N" ? QJsonValue(QJsonValue::Null)
                                                             : QJsonValue(QString::fromUtf8(unescapeCopyField(fields.at(i)))));
        m_rows.append(row);
        return m_rows.size() < kRowsPerInsert || flush();
    }

    bool begin(const QString &header)
    {
        static const QRegularExpression copy(QStringLiteral("^COPY \\w+\\.(\\w+) \\(([^)]*)\\) FROM stdin;$"));
        const auto m = copy.match(header);
        if (!m.hasMatch())
            return fail(kDamaged, QStringLiteral("unreadable data header: ") + header.left(200));
        m_table = m_schema.table(m.captured(1));
        if (!m_table)
            return fail(kForeign + u'\n' + m.captured(1), QStringLiteral("rows of an unknown table"));
        m_columns.clear();
        m_keys.clear();
        QStringList unknown;
        for (const QString &name : m.captured(2).split(QStringLiteral(", "))) {
            const auto it = std::find_if(m_table->columns.cbegin(), m_table->columns.cend(), [&](const data::ColumnDef &c) {
                return c.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == m_table->columns.cend()) {
                unknown << QStringLiteral("column %1.%2").arg(m_table->name, name);
                continue;
            }
            m_columns << it->name;
            m_keys << it->name.toLower();
        }
        if (!unknown.isEmpty()) {
            m_result = refusal(kForeign, unknown, m_file);
            return false;
        }
        // An older table may lack a column the installation step adds with its
        // default; one it cannot add is missing for good.
        QStringList missing;
        for (const data::ColumnDef &c : m_table->columns)
            if (!m_columns.contains(c.name) && !c.addableInPlace())
                missing << m_table->name + u'.' + c.name;
        if (!missing.isEmpty()) {
            m_result = refusal(kMissing, missing, m_file);
            return false;
        }
        return true;
    }

    // The rows go as one bound document that the server turns into typed
    // rows; columns an older table lacked take their defaults.
    bool flush()
    {
        if (m_rows.isEmpty())
            return true;
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM json_populate_recordset(null::%1, ?)")
                      .arg(m_table->name, m_columns.join(u',')));
        q.addBindValue(QString::fromUtf8(QJsonDocument(m_rows).toJson(QJsonDocument::Compact)));
        m_rows = QJsonArray();
        if (q.exec())
            return true;
        return fail(kDamaged, q.lastError().text());
    }

    QSqlDatabase m_db;
    const data::SchemaScript &m_schema;
    QString m_file;
    const data::TableDef *m_table = nullptr; // inside its COPY block
    QStringList m_columns;
    QStringList m_keys; // the columns as the server names them
    QJsonArray m_rows;
    BackupResult m_result;
};

// ---- the scratch schema ------------------------------------------------------

// A schema of its own in the live database, holding the backup's rows in the
// delivered tables; dropped when the object goes.
class ScratchSchema
{
public:
    explicit ScratchSchema(QSqlDatabase db) : m_db(std::move(db)), m_name(uniqueName(kScratchPrefix).toLower()) {}
    ~ScratchSchema()
    {
        if (m_created)
            drop(m_db, m_name);
    }
    ScratchSchema(const ScratchSchema &) = delete;
    ScratchSchema &operator=(const ScratchSchema &) = delete;
    int loaderPid() const { return m_loaderPid; }

    // Loads the dump and proves it there: the delivered rows the older
    // schema lacks go in, unique keys hold, no column is missing.
    BackupResult load(const QString &file, const data::SchemaScript &schema, const DumpContents &dump)
    {
        QString error;
        if (!exec(m_db, QStringLiteral("CREATE SCHEMA %1").arg(m_name), &error))
            return failure(kRestoreFailed, MsgError, error, file);
        m_created = true;
        ScopedConnection scratch(m_db, QStringLiteral("velmora-restore-load-"));
        if (!scratch.db().open() || !exec(scratch.db(), QStringLiteral("SET search_path TO %1").arg(m_name), &error))
            return failure(kRestoreFailed, MsgError, error.isEmpty() ? scratch.db().lastError().text() : error, file);
        m_loaderPid = backendPid(scratch.db());
        for (const data::TableDef &t : schema.tables)
            if (dump.tables.contains(t.name.toLower()) && !exec(scratch.db(), t.statement, &error))
                return failure(kRestoreFailed, MsgError, error, file);
        RowLoader rows(scratch.db(), schema, file);
        if (BackupResult loaded = rows.load(m_db, dump.dataList); !loaded.ok)
            return loaded;
        // The tables an older program lacked come with their delivered rows.
        const data::UpgradeResult upgrade = data::upgradeDatabase(scratch.db());
        if (!upgrade.ok)
            return failure(kDamaged, MsgError, upgrade.error, file);
        if (const QStringList missing = missingColumns(scratch.db(), schema); !missing.isEmpty())
            return refusal(kMissing, missing, file);
        // The file's journal is never taken: it is rebuilt from the restored bills.
        if (!upgrade.stockRebuilt && !stock::rebuildStock(scratch.db(), &error))
            return failure(kRestoreFailed, MsgError, error, file);
        BackupResult ok = success(kRestoreDone, file);
        ok.detail = upgrade.upToDate() ? QString() : QStringLiteral("brought up to date: ") + upgrade.summary();
        return ok;
    }

    // The live tables' rows become the scratch tables' rows, in one transaction.
    bool replaceLive(const data::SchemaScript &schema, QString *error)
    {
        data::Transaction tx(m_db);
        if (!tx.isActive()) {
            *error = tx.lastError();
            return false;
        }
        QStringList tables;
        for (const data::TableDef &t : schema.tables)
            tables << t.name;
        if (!exec(m_db, QStringLiteral("TRUNCATE TABLE ") + tables.join(QStringLiteral(", ")), error))
            return false;
        // The journal rebuilt in the scratch schema comes along with the bills.
        if (!stock::copyWithUpkeepPaused(m_db, [&] { return copyTables(schema, error); }, error))
            return false;
        if (tx.commit())
            return true;
        *error = tx.lastError();
        return false;
    }

    // Rows of every delivered table but the upkeep's switch, from the scratch schema.
    bool copyTables(const data::SchemaScript &schema, QString *error)
    {
        for (const data::TableDef &t : schema.tables) {
            if (t.name.compare(QLatin1String("stockUpkeep"), Qt::CaseInsensitive) == 0)
                continue;
            QStringList columns;
            QStringList identities;
            for (const data::ColumnDef &c : t.columns) {
                columns << c.name;
                if (c.definition.contains(QLatin1String("IDENTITY"), Qt::CaseInsensitive))
                    identities << c.name;
            }
            const QString list = columns.join(u',');
            if (!exec(m_db, QStringLiteral("INSERT INTO %1 (%2) %3 SELECT %2 FROM %4.%1")
                                 .arg(t.name, list,
                                      identities.isEmpty() ? QString() : QStringLiteral("OVERRIDING SYSTEM VALUE"), m_name),
                      error))
                return false;
            for (const QString &column : std::as_const(identities)) {
                QSqlQuery q(m_db);
                q.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), coalesce(max(%1), 0) + 1, false) FROM %2")
                              .arg(column, t.name));
                q.addBindValue(t.name);
                q.addBindValue(column.toLower());
                if (!q.exec()) {
                    *error = q.lastError().text();
                    return false;
                }
            }
        }
        return true;
    }

    // Schemas of restores killed midway; only called while no other session
    // is connected, so none of them is still in use.
    static void dropStale(QSqlDatabase db)
    {
        static const QRegularExpression ours(QStringLiteral("^velmora_restore_[0-9a-f]+$"));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select nspname from pg_namespace where starts_with(nspname, ?)"));
        q.addBindValue(kScratchPrefix);
        QStringList stale;
        if (q.exec())
            while (q.next())
                if (ours.match(q.value(0).toString()).hasMatch())
                    stale << q.value(0).toString();
        for (const QString &name : std::as_const(stale))
            drop(db, name);
    }

private:
    static void drop(QSqlDatabase db, const QString &name)
    {
        // Without a notice per table it takes along.
        exec(db, QStringLiteral("SET client_min_messages TO warning"));
        exec(db, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(name));
        exec(db, QStringLiteral("RESET client_min_messages"));
    }

    QSqlDatabase m_db;
    QString m_name;
    bool m_created = false;
    int m_loaderPid = 0;
};

} // namespace

BackupResult backupPg(QSqlDatabase db, const QString &file)
{
    return writeBackup(file, [&](const QString &partial, QString *error) {
        const PgRun dump = runPgTool(db, QStringLiteral("pg_dump"),
                                     {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                      QStringLiteral("--no-privileges"),
                                      QStringLiteral("--exclude-schema=") + kScratchPrefix + u'*',
                                      QStringLiteral("--file=") + partial});
        *error = dump.error;
        return dump.ok;
    });
}

BackupResult verifyPg(QSqlDatabase db, const QString &file)
{
    const data::SchemaScript schema = deliveredSchema(db);
    const DumpContents dump = readDump(db, file, schema);
    if (!dump.refused.ok)
        return dump.refused;
    ScratchSchema scratch(db);
    return scratch.load(file, schema, dump);
}

BackupResult restorePg(QSqlDatabase db, const QString &file, const QString &safetyFile)
{
    const data::SchemaScript schema = deliveredSchema(db);
    const DumpContents dump = readDump(db, file, schema);
    if (!dump.refused.ok)
        return dump.refused;
    if (otherPgSessions(db) != 0)
        return failure(kInUse, MsgWarning, QStringLiteral("other sessions connected"), file);
    ScratchSchema::dropStale(db);
    ScratchSchema scratch(db);
    const BackupResult checked = scratch.load(file, schema, dump);
    if (!checked.ok)
        return checked;
    if (otherPgSessions(db, scratch.loaderPid()) != 0)
        return failure(kInUse, MsgWarning, QStringLiteral("other sessions connected"), file);
    if (BackupResult safety = backupPg(db, safetyFile); !safety.ok)
        return failure(kSafetyFailed, MsgError, safety.detail, file);
    QString error;
    if (!scratch.replaceLive(schema, &error))
        return failure(kRestoreFailed, MsgError, error, file);
    return checked;
}

} // namespace velmora::maintenance::backup
