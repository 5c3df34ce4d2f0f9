#pragma once
#include "Dialect.h"
#include "NumberFormat.h"
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace velmora::data {

class IniFile;
struct RowSet;

inline const QString sAppTitle = QStringLiteral("Quindar生产管理软件");
inline const QString sAppVersion = QStringLiteral("v1.85(企业版) ");

// Who is logged in, with which rights.
struct LoginState
{
    QString sOperCode;
    QString sOperName;
    QString sPartCode;
    bool bNew = false;
    bool bEdit = false;
    bool bDel = false;
    bool bCheck = false;
    bool bSet = false;
    QString sCurKHname;
    bool isSuperUser() const { return sOperCode == QLatin1String("000"); }
};

struct DisplaySettings
{
    int iAmount = 2;
    int iPrice = 2;
    int iTotal = 2;
    int iPrintNum = 5;
    int ibak = 0;
};

// The one connection, the login values, the number formats and the small
// database helpers every screen shares. Failures are shown as the helper's
// message and turn into a neutral result.
class DataModule
{
public:
    explicit DataModule(QSqlDatabase db, std::shared_ptr<IniFile> config = {});
    ~DataModule();

    QSqlDatabase db() const { return m_db; }
    Engine engine() const { return engineOf(m_db); }
    IniFile *config() const { return m_config.get(); }
    void setConfig(std::shared_ptr<IniFile> config) { m_config = std::move(config); }

    bool ExecSql(const QString &sql, const QVariantList &binds = {});
    bool OpenSql(const QString &sql, QSqlQuery &query, const QVariantList &binds = {});
    // Every row of a select, read at once; the same message as OpenSql.
    bool OpenRows(const QString &sql, RowSet &rows, const QVariantList &binds = {});
    QString QueryText(const QString &sql, const QVariantList &binds = {});
    double QueryNumber(const QString &sql, const QVariantList &binds = {});
    int QueryInteger(const QString &sql, const QVariantList &binds = {});
    bool DeleteById(const QString &table, qint64 id);
    // Non-blank first fields in statement order.
    QStringList FillComboItems(const QString &sql, const QVariantList &binds = {});
    // First fields in order, blanks included; empty when there are no rows.
    QStringList FillPickList(const QString &sql, const QVariantList &binds = {});
    // Prefix + yyyymmdd + counter; the statement answers the greatest code
    // taken today. Its failure is not shown: ok turns false.
    QString NextSerialCode(const QString &sql, const QVariantList &binds, const QString &prefix,
                           int digits, bool *ok = nullptr, QDate today = QDate::currentDate());

    // Password handed to the engine where it takes one (compaction); a
    // setting, not a constant of the program.
    QString databasePassword() const;

    void ReadDisplaySettings();
    void BuildNumberFormats();
    QString NumberFormatFor(const QString &fieldName, int kind) const;

    LoginState login;
    DisplaySettings settings;
    NumberFormats formats;

    // Runs a statement with positional values; the caller reads the result.
    static bool run(QSqlQuery &query, const QString &sql, const QVariantList &binds, QString *error = nullptr);

private:
    bool firstValue(const QString &sql, const QVariantList &binds, QVariant *value);
    QSqlDatabase m_db;
    std::shared_ptr<IniFile> m_config;
};

// The program's data module (dmData); set once at start, and by tests.
DataModule *dmData();
void setDmData(DataModule *module);

} // namespace velmora::data
