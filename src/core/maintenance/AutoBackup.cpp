#include "AutoBackup.h"
#include "data/IniFile.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <memory>

namespace velmora::maintenance {

bool autoBackupDue(int ibak, QDate today)
{
    switch (ibak) {
    case 1:
        return true;
    case 2:
        return today.dayOfWeek() == Qt::Monday;
    case 3:
        return today.day() == 1;
    default:
        return false;
    }
}

QString backupFolder(data::DataModule &dm)
{
    return dm.QueryText(QStringLiteral("select F_BakPath from SysInfo")).trimmed();
}

bool saveBackupSettings(data::DataModule &dm, const QString &folder, int ibak)
{
    dm.settings.ibak = ibak;
    const bool written = !dm.config() || dm.config()->writeInteger(QStringLiteral("config"), QStringLiteral("ibak"), ibak);
    return dm.ExecSql(QStringLiteral("update SysInfo set F_BakPath = ?"), {folder}) && written;
}

QString restorePassword(const data::DataModule &dm)
{
    const QString delivered = QStringLiteral("482957");
    return dm.config() ? dm.config()->readString(QStringLiteral("config"), QStringLiteral("restorepass"), delivered)
                       : delivered;
}

void startBackupInBackground(QSqlDatabase db, const QString &file, QObject *context,
                             std::function<void(const BackupResult &)> done)
{
    auto result = std::make_shared<BackupResult>();
    const QString source = db.connectionName();
    QThread *worker = QThread::create([source, file, result] {
        const QString name = QStringLiteral("velmora-autobackup-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase own = QSqlDatabase::cloneDatabase(source, name);
            if (own.open()) {
                *result = backupDatabaseTo(own, file);
            } else {
                result->message = QStringLiteral("数据备份失败！");
                result->kind = MsgError;
                result->detail = own.lastError().text();
            }
            own.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    QObject::connect(worker, &QThread::finished, context, [result, done] { done(*result); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

} // namespace velmora::maintenance
