/*
 * Builds a new database from SQL scripts held as Qt resources under :/db. scriptStatements splits
 * a script into statements, and schemaStatements and seedStatements pick the engine's schema and
 * the delivered rows. installDatabase runs all of them inside one transaction, then gives the
 * super user '000' a hashed empty password. The transaction is committed only when every step has
 * succeeded.
 */
#include "DatabaseInstaller.h"
#include "Dialect.h"
#include "Transaction.h"
#include "access/PasswordHash.h"
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>


namespace velmora::data {

// A resource that cannot be opened yields an empty list, which installDatabase reports as a
// missing schema. Only whole lines starting with '--' are dropped as comments.
QStringList scriptStatements(const QString &resourceName)
{
    QFile f(QStringLiteral(":/db/") + resourceName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList statements;
    QString current;
    // A ';' inside a function's $$ body or a trigger's BEGIN ... END block
    // ends a statement of the body, not the one being read.
    bool dollarBody = false;
    bool triggerBlock = false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1String("--")))
            continue;
        current += line + u'\n';
        // An odd count of $$ on a line opens or closes a body. An even count, as in $$ ... $$ on
        // one line, leaves the state unchanged.
        if (t.count(QLatin1String("$$")) % 2 == 1)
            dollarBody = !dollarBody;
        if (t.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0
            && current.startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive))
            triggerBlock = true;
        // The END; line closes the block and falls through, so its ';' ends the CREATE TRIGGER
        // statement itself.
        if (triggerBlock && t.compare(QLatin1String("END;"), Qt::CaseInsensitive) == 0)
            triggerBlock = false;
        else if (dollarBody || triggerBlock)
            continue;
        if (t.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    // Text after the last ';' still counts as a statement.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QStringList schemaStatements(Engine engine)
{
    return scriptStatements(engine == Engine::PostgreSQL ? QStringLiteral("schema_postgres.sql")
                                                         : QStringLiteral("schema_sqlite.sql"));
}

QStringList seedStatements()
{
    // seed.sql first, then the rows screens deliver for themselves (seed_*.sql).
    QStringList statements = scriptStatements(QStringLiteral("seed.sql"));
    // Name order fixes the order in which the extra files run.
    const QStringList extra = QDir(QStringLiteral(":/db")).entryList({QStringLiteral("seed_*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : extra)
        statements += scriptStatements(name);
    return statements;
}

// error must not be null; it is written on every failure.
bool setSuperUserEmptyPassword(QSqlDatabase db, QString *error)
{
    const QString emptyHash = access::hashPassword(QString());
    if (emptyHash.isEmpty()) {
        *error = QStringLiteral("the password hash could not be made");
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update OperList set F_PassWord = ? where F_Code = ?"));
    q.addBindValue(emptyHash);
    q.addBindValue(QStringLiteral("000"));
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

InstallResult installDatabase(QSqlDatabase db)
{
    const QStringList statements = schemaStatements(engineOf(db)) + seedStatements();
    if (statements.isEmpty())
        return {false, QStringLiteral("the delivered schema is missing")};

    Transaction tx(db);
    if (!tx.isActive())
        return {false, tx.lastError()};
    QSqlQuery q(db);
    for (const QString &sql : statements) {
        // The error carries the failing statement so it can be found in the script. Returning here
        // skips the commit.
        if (!q.exec(sql))
            return {false, q.lastError().text() + QStringLiteral("\n") + sql};
    }
    QString error;
    if (!setSuperUserEmptyPassword(db, &error))
        return {false, error};
    if (!tx.commit())
        return {false, tx.lastError()};
    return {true, {}};
}

} // namespace velmora::data
