#pragma once
#include "data/DataModule.h"
#include <QSqlDatabase>
#include <QString>
#include <memory>

class QTextStream;

namespace velmora::cli {

// The database a command works on: the one given with --database, or the
// one the program's Config.ini names (see data::Places). While it lives it is the data
// module of the process; it closes the connection when it goes.
class CliDatabase
{
public:
    CliDatabase(const QString &given, const QString &programDir);
    ~CliDatabase();
    CliDatabase(const CliDatabase &) = delete;
    CliDatabase &operator=(const CliDatabase &) = delete;

    // False after writing why to err.
    bool open(QTextStream &err);
    // Whether writing path would write the database file or one of the
    // engine's files beside it, by any name or link.
    bool ownsFile(const QString &path) const;
    data::DataModule &dm() { return *m_dm; }
    QSqlDatabase db() const { return m_db; }

private:
    QString m_ds;
    std::shared_ptr<data::IniFile> m_config;
    QSqlDatabase m_db;
    std::unique_ptr<data::DataModule> m_dm;
    data::DataModule *m_previous = nullptr;
};

} // namespace velmora::cli
