#pragma once
#include "data/DataModule.h"
#include "data/Dialect.h"
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <memory>

namespace velmora::test {

// A fresh installed database on the engine named by VELMORA_TEST_DB
// ("sqlite" or "pg"; PostgreSQL is reached through VELMORA_TEST_PG, the
// address of a server database the test may create databases from).
// Dropped again when the object goes.
class TestDb
{
public:
    TestDb();
    ~TestDb();
    TestDb(const TestDb &) = delete;
    TestDb &operator=(const TestDb &) = delete;

    QSqlDatabase connection() const;
    data::Engine engine() const { return m_engine; }
    // The data module on this connection, installed as dmData().
    data::DataModule &dm() { return *m_module; }
    // What config/ds would hold to reach this database.
    QString dataSource() const { return m_dataSource; }
    // Another connection to the same database, as a second workstation.
    QSqlDatabase openSecond(const QString &name) const;
    // Folder for files the test writes (Config.ini and the like).
    QString scratchDir() const { return m_dir.path(); }

    static data::Engine engineFromEnvironment();

private:
    data::Engine m_engine;
    QString m_connection;
    QString m_dataSource;
    QString m_pgName;
    QTemporaryDir m_dir;
    std::unique_ptr<data::DataModule> m_module;
};

} // namespace velmora::test
