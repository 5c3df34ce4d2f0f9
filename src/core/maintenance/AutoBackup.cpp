/*
 * Decides when an automatic backup is due, reads and saves the backup folder and mode, and runs a
 * backup away from the caller's thread. Saving writes the folder to SysInfo first and returns on
 * failure, so the mode changes only once the folder is stored. The worker thread and the finished
 * handler share one result through a shared pointer.
 */
#include "AutoBackup.h"
#include "data/IniFile.h"
#include "data/ScopedConnection.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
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
    // Any other mode, 0 included, is never due.
    default:
        return false;
    }
}

QString backupFolder(data::DataModule &dm)
{
    return dm.QueryText(QStringLiteral("select F_BakPath from SysInfo")).trimmed();
}

BackupResult saveBackupSettings(data::DataModule &dm, const QString &folder, int ibak)
{
    BackupResult r;
    r.kind = MsgError;
    QSqlQuery q(dm.db());
    if (!data::DataModule::run(q, QStringLiteral("update SysInfo set F_BakPath = ?"), {folder})
        || q.numRowsAffected() <= 0) {
        r.message = QStringLiteral("保存失败，请检测数据库连接！");
        r.detail = q.lastError().text();
        return r;
    }
    dm.settings.ibak = ibak;
    if (dm.config() && !dm.config()->writeInteger(QStringLiteral("config"), QStringLiteral("ibak"), ibak)) {
        r.message = QStringLiteral("配置文件写入失败，设置只在本次运行中有效！");
        return r;
    }
    r.ok = true;
    r.kind = MsgInfo;
    return r;
}

void startBackupInBackground(QSqlDatabase db, const QString &file, QObject *context,
                             std::function<void(const BackupResult &)> done)
{
    auto result = std::make_shared<BackupResult>();
    const QString source = db.connectionName();
    // The worker opens its own connection copied from the source by name, because a Qt database
    // connection may only be used in the thread that created it.
    QThread *worker = QThread::create([source, file, result] {
        data::ScopedConnection own(data::ConnectionName{source}, QStringLiteral("velmora-autobackup-"));
        if (own.db().open()) {
            *result = backupDatabaseTo(own.db(), file);
        } else {
            result->message = QStringLiteral("数据备份失败！");
            result->kind = MsgError;
            result->detail = own.db().lastError().text();
        }
    });
    // Queued to context's thread; if context is destroyed first, done is not called.
    QObject::connect(worker, &QThread::finished, context, [result, done] { done(*result); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

} // namespace velmora::maintenance
