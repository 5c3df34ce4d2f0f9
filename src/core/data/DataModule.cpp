/*
 * Wraps the program's one database connection with helpers that run a bound statement, show a
 * fixed message on failure and hand back a neutral value such as false, an empty string, zero or
 * an empty list. Every helper goes through the static run, which prepares, binds positional values
 * in order and executes. The Query* readers share firstValue, which reads only the first field of
 * the first row. A global pointer reached through dmData holds the module the screens use. Display
 * settings read from the configuration feed the number formats, so ReadDisplaySettings must come
 * before BuildNumberFormats.
 */
#include "DataModule.h"
#include "IniFile.h"
#include "Messages.h"
#include "RowReader.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace velmora::data {

namespace {
DataModule *g_module = nullptr;
const QString kFailed = QStringLiteral("操作失败，请检查数据连接... ");
const QString kOpenFailed = QStringLiteral("打开操作失败，请检查数据连接... ");
} // namespace

DataModule *dmData() { return g_module; }
void setDmData(DataModule *module) { g_module = module; }

DataModule::DataModule(QSqlDatabase db, std::shared_ptr<IniFile> config)
    : m_db(std::move(db)), m_config(std::move(config))
{
}

DataModule::~DataModule()
{
    // Cleared only when the pointer still names the module being destroyed, so destroying some
    // other module leaves the registered one in place.
    if (g_module == this)
        g_module = nullptr;
}

// A failed prepare skips binding and execution. When error is given, it receives the driver's text
// from whichever step failed.
bool DataModule::run(QSqlQuery &query, const QString &sql, const QVariantList &binds, QString *error)
{
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &v : binds)
            query.addBindValue(v);
        ok = query.exec();
    }
    if (!ok && error)
        *error = query.lastError().text();
    return ok;
}

bool DataModule::ExecSql(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    if (run(q, sql, binds))
        return true;
    showMessage(kFailed, MsgError);
    return false;
}

bool DataModule::OpenSql(const QString &sql, QSqlQuery &query, const QVariantList &binds)
{
    // finish releases any result the caller's query still holds before it is reused. It runs again
    // after a failure, so the caller never reads a half-open result.
    query.finish();
    if (run(query, sql, binds))
        return true;
    query.finish();
    showMessage(kOpenFailed, MsgError);
    return false;
}

bool DataModule::OpenRows(const QString &sql, RowSet &rows, const QVariantList &binds)
{
    if (readRows(m_db, sql, binds, rows))
        return true;
    showMessage(kOpenFailed, MsgError);
    return false;
}

// value is left untouched when the statement returns no rows, so callers that pass a null QVariant
// read that as having no result.
bool DataModule::firstValue(const QString &sql, const QVariantList &binds, QVariant *value)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!run(q, sql, binds)) {
        showMessage(kFailed, MsgError);
        return false;
    }
    if (q.next())
        *value = q.value(0);
    return true;
}

QString DataModule::QueryText(const QString &sql, const QVariantList &binds)
{
    QVariant v;
    firstValue(sql, binds, &v);
    return v.isNull() ? QString() : v.toString();
}

double DataModule::QueryNumber(const QString &sql, const QVariantList &binds)
{
    QVariant v;
    firstValue(sql, binds, &v);
    return v.isNull() ? 0.0 : v.toDouble();
}

int DataModule::QueryInteger(const QString &sql, const QVariantList &binds)
{
    QVariant v;
    firstValue(sql, binds, &v);
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (ok)
        return n;
    return int(v.toDouble());
}

bool DataModule::DeleteById(const QString &table, qint64 id)
{
    // Table names come from the program, never from input; refuse anything else.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QSqlQuery q(m_db);
    // The name is placed into the text because identifiers cannot be bound. A name that fails the
    // pattern takes the same failure path as a failed delete.
    if (identifier.match(table).hasMatch()
        && run(q, QStringLiteral("delete from %1 where F_ID = ?").arg(table), {id}))
        return true;
    showMessage(QStringLiteral("删除操作失败，请检查数据连接... "), MsgError);
    return false;
}

QStringList DataModule::FillComboItems(const QString &sql, const QVariantList &binds)
{
    QStringList items;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!run(q, sql, binds)) {
        showMessage(kFailed, MsgError);
        return items;
    }
    while (q.next()) {
        const QString text = q.value(0).toString();
        if (!text.trimmed().isEmpty())
            items << text;
    }
    return items;
}

QStringList DataModule::FillPickList(const QString &sql, const QVariantList &binds)
{
    QStringList items;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!run(q, sql, binds)) {
        showMessage(kFailed, MsgError);
        return items;
    }
    while (q.next())
        items << q.value(0).toString();
    return items;
}

// The last code keeps its head, and only its final digits characters are counted on. A leading '1'
// is put in front so leading zeros survive the numeric step, and mid(1) strips it again. Example
// with digits 4 and a last code ending in 0099: '10099' + 1 = 10100, and mid(1) gives '0100'. With
// no row, the head is prefix plus today's date and the counter starts from '0000', so the first
// code ends in 0001.
QString DataModule::NextSerialCode(const QString &sql, const QVariantList &binds, const QString &prefix,
                                   int digits, bool *ok, QDate today)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const bool opened = run(q, sql, binds);
    if (ok)
        *ok = opened;
    if (!opened)
        return {};
    const QString last = q.next() ? q.value(0).toString() : QString();
    QString head;
    QString counter;
    if (!last.isEmpty()) {
        head = last.left(last.size() - digits);
        counter = last.right(digits);
    } else {
        head = prefix + today.toString(QStringLiteral("yyyyMMdd"));
        counter = QString(digits, u'0');
    }
    bool numeric = false;
    const qint64 next = (QStringLiteral("1") + counter).toLongLong(&numeric) + 1;
    const QString bumped = QString::number(numeric ? next : 1).mid(1).right(digits);
    return head + bumped.rightJustified(digits, u'0');
}

// Without a configuration object the built-in fallback is returned; with one, config/dbpassword
// overrides it when present.
QString DataModule::databasePassword() const
{
    const QString fallback = QStringLiteral("tofravelum");
    return m_config ? m_config->readString(QStringLiteral("config"), QStringLiteral("dbpassword"), fallback) : fallback;
}

// Without a configuration object the current settings stay as they are. Each missing key takes the
// same default that the DisplaySettings member starts with.
void DataModule::ReadDisplaySettings()
{
    if (!m_config)
        return;
    settings.ibak = m_config->readInteger(QStringLiteral("config"), QStringLiteral("ibak"), 0);
    settings.iPrintNum = m_config->readInteger(QStringLiteral("config"), QStringLiteral("iPrintNum"), 5);
    settings.iAmount = m_config->readInteger(QStringLiteral("sys"), QStringLiteral("iAmount"), 2);
    settings.iPrice = m_config->readInteger(QStringLiteral("sys"), QStringLiteral("iPrice"), 2);
    settings.iTotal = m_config->readInteger(QStringLiteral("sys"), QStringLiteral("iTotal"), 2);
}

// Must run after ReadDisplaySettings, since the formats are built from the decimal places read
// there.
void DataModule::BuildNumberFormats()
{
    formats = buildNumberFormats(settings.iAmount, settings.iPrice, settings.iTotal);
}

QString DataModule::NumberFormatFor(const QString &fieldName, int kind) const
{
    return numberFormatForField(fieldName, kind, formats);
}

} // namespace velmora::data
