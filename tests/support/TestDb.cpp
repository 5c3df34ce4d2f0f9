/*
 * Gives each test a freshly installed database: an SQLite file in a private temporary folder, or a
 * newly created PostgreSQL database made through a shared admin connection. The constructor opens
 * the test's own connection, installs the schema, tunes the connection and registers a DataModule
 * as dmData. openSecond adds further connections named after the first, and the destructor
 * releases the module, removes all those connections and drops the PostgreSQL database.
 */
#include "TestDb.h"
#include <cstdio>
#include "data/Connection.h"
#include "data/DatabaseInstaller.h"
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <atomic>

namespace velmora::test {

namespace {
// Counts TestDb objects in this process, so each gets its own connection name even when several
// exist at once.
std::atomic<int> g_counter{0};

// Ends the whole run through qFatal when the PostgreSQL address is unset, since no test could
// proceed without it.
QString pgAdminAddress()
{
    const QString url = qEnvironmentVariable("VELMORA_TEST_PG");
    if (url.isEmpty())
        qFatal("VELMORA_TEST_DB=pg needs VELMORA_TEST_PG (scripts/test.sh starts the server and sets it)");
    return url;
}

// The "pg-admin" connection is created on first use and reused by name afterwards; nothing here
// closes it.
QSqlDatabase adminConnection()
{
    const QString name = QStringLiteral("pg-admin");
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isOpen()) {
        data::setConnectionTarget(db, pgAdminAddress(), false);
        if (!db.open())
            qFatal("cannot reach the test PostgreSQL server: %s", qPrintable(db.lastError().text()));
    }
    return db;
}
} // namespace

// Only the exact value "pg" selects PostgreSQL. An unset or any other value gives SQLite.
data::Engine TestDb::engineFromEnvironment()
{
    return qEnvironmentVariable("VELMORA_TEST_DB") == QLatin1String("pg") ? data::Engine::PostgreSQL
                                                                          : data::Engine::SQLite;
}

TestDb::TestDb() : m_engine(engineFromEnvironment())
{
    // The PostgreSQL name joins the process id, this counter and eight characters of a fresh UUID,
    // so parallel test processes do not pick the same database name.
    const int n = ++g_counter;
    m_connection = QStringLiteral("testdb-%1").arg(n);
    if (m_engine == data::Engine::PostgreSQL) {
        m_pgName = QStringLiteral("velmora_t_%1_%2_%3")
                       .arg(QCoreApplication::applicationPid())
                       .arg(n)
                       .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        QSqlQuery q(adminConnection());
        if (!q.exec(QStringLiteral("CREATE DATABASE ") + m_pgName))
            qFatal("cannot create a test database: %s", qPrintable(q.lastError().text()));
        // The test database's address is the admin address with its path replaced by the new
        // database name.
        QUrl url(pgAdminAddress());
        url.setPath(u'/' + m_pgName);
        m_dataSource = url.toString();
    } else {
        // m_dir is declared before m_module and is already constructed when this body runs, so its
        // path is valid here.
        m_dataSource = m_dir.filePath(QStringLiteral("Velmora.db"));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(data::driverFor(m_engine), m_connection);
    data::setConnectionTarget(db, m_dataSource, false);
    if (!db.open())
        qFatal("cannot open the test database: %s", qPrintable(db.lastError().text()));
    const data::InstallResult r = data::installDatabase(db);
    if (!r.ok)
        qFatal("installing the test database failed: %s", qPrintable(r.error));
    data::tuneConnection(db);
    // The module is built only after installation and tuning, so it always sees the complete
    // schema.
    m_module = std::make_unique<data::DataModule>(db);
    m_module->BuildNumberFormats();
    data::setDmData(m_module.get());
}

TestDb::~TestDb()
{
    // The module is released before the connections it was built on are removed.
    m_module.reset();
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // Matches this object's own connection and every "-<name>" connection added by openSecond.
        if (name == m_connection || name.startsWith(m_connection + u'-')) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    // A benchmark's database may be kept for a look at its plans afterwards.
    if (!m_pgName.isEmpty() && qEnvironmentVariableIsSet("VELMORA_TEST_KEEP_PG")) {
        std::fprintf(stderr, "kept PostgreSQL database %s\n", qPrintable(m_pgName));
    } else if (!m_pgName.isEmpty()) {
        QSqlQuery q(adminConnection());
        // WITH (FORCE) lets PostgreSQL drop the database even if other sessions are still
        // attached.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
    }
}

QSqlDatabase TestDb::connection() const { return QSqlDatabase::database(m_connection, false); }

QSqlDatabase TestDb::openSecond(const QString &name) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(data::driverFor(m_engine), m_connection + u'-' + name);
    data::setConnectionTarget(db, m_dataSource, false);
    // The 15000 ms busy timeout makes an SQLite second connection wait on locks held by the first
    // instead of failing at once.
    db.setConnectOptions(m_engine == data::Engine::SQLite ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000") : QString());
    db.open();
    data::tuneConnection(db);
    return db;
}

} // namespace velmora::test
