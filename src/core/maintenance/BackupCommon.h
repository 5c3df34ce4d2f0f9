#pragma once
// What the engine-specific halves of backup and restore share.
#include "Backup.h"
#include "data/SchemaScript.h"
#include "data/ScopedConnection.h"
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace velmora::maintenance::backup {

inline const QString kBackupFailed = QStringLiteral("数据备份失败！");
inline const QString kBackupDone = QStringLiteral("数据备份成功！");
inline const QString kNotOurs = QStringLiteral("所选文件不是本系统的数据备份，不能恢复！");
inline const QString kDamaged = QStringLiteral("备份文件已损坏，不能恢复！");
inline const QString kForeign = QStringLiteral("备份文件含有本系统不提供的对象，不能恢复：");
inline const QString kMissing = QStringLiteral("备份文件缺少本系统需要的字段，不能恢复：");
inline const QString kInUse = QStringLiteral("数据库正在被使用！请确定已关闭其它使用该数据库程序！");
inline const QString kRestoreFailed = QStringLiteral("恢复失败！");
inline const QString kRestoreDone = QStringLiteral("数据恢复成功！");
inline const QString kSafetyFailed = QStringLiteral("当前数据库的安全副本保存失败，恢复取消！");
inline const QString kReopenFailed = QStringLiteral("恢复失败,数据文件已破坏，请联系技术人员处理...");

BackupResult failure(const QString &message, int kind, const QString &detail, const QString &file = {});
BackupResult success(const QString &message, const QString &file);
// message followed by the names, a bounded number of them.
BackupResult refusal(const QString &message, const QStringList &names, const QString &file);

QString uniqueName(const QString &prefix);

// A temporary sibling of file, created empty (so a folder that cannot be
// written shows here), and renamed over file once complete: the file is
// always either the previous copy or the whole new one.
struct Partial
{
    QString path;
    QString error;
    bool created = false;
};
Partial createPartial(const QString &file);
// A partial file with the journals an engine may have left beside it.
void removePartial(const QString &partial);
// Has write fill a partial of file, then puts it in file's place.
BackupResult writeBackup(const QString &file, const std::function<bool(const QString &partial, QString *error)> &write);

bool exec(QSqlDatabase db, const QString &statement, QString *error = nullptr);

// The delivered schema of db's engine.
data::SchemaScript deliveredSchema(const QSqlDatabase &db);

// "table.column" for every delivered column db lacks ("table" for a
// missing table).
QStringList missingColumns(QSqlDatabase db, const data::SchemaScript &schema);
// "column table.column" for every column of a delivered table that the
// program does not deliver (one without a default fails every save).
QStringList undeliveredColumns(QSqlDatabase db, const data::SchemaScript &schema);

using data::ScopedConnection;

BackupResult backupSqlite(QSqlDatabase db, const QString &file);
BackupResult verifySqlite(QSqlDatabase db, const QString &file);
BackupResult restoreSqlite(QSqlDatabase db, const QString &file, const QString &safetyFile);

BackupResult backupPg(QSqlDatabase db, const QString &file);
BackupResult verifyPg(QSqlDatabase db, const QString &file);
BackupResult restorePg(QSqlDatabase db, const QString &file, const QString &safetyFile);

} // namespace velmora::maintenance::backup
