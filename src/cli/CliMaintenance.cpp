/*
 * Carries out the backup, restore, check-stock and rebuild-stock commands. Each one parses its own
 * options, opens a CliDatabase, calls the maintenance or stock routine and maps the outcome to an
 * exit status from CommandLine.h. Messages go to err and results go to out. The connection and the
 * process-wide data module last only as long as the command.
 */
#include "CliMaintenance.h"
#include "CliDatabase.h"
#include "CommandLine.h"
#include "CsvWriter.h"
#include "data/GridColumn.h"
#include "maintenance/AutoBackup.h"
#include "maintenance/RestorePassword.h"
#include "maintenance/Backup.h"
#include "stock/StockJournal.h"
#include <QDir>
#include <QHash>
#include <QTextStream>
#include <memory>

namespace velmora::cli {

namespace {

// Options as name → value; every option takes a value. Empty message when
// the arguments are well formed.
QString parseOptions(const QStringList &args, const QStringList &known, QHash<QString, QString> *values)
{
    // A later copy of an option replaces the earlier one: --folder a --folder b gives b. A bare
    // "--" has an empty name and counts as unknown.
    for (int i = 0; i < args.size(); ++i) {
        const QString name = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
        if (name.isEmpty() || !known.contains(name))
            return QStringLiteral("不认识的选项 \"%1\"。").arg(args[i]);
        if (i + 1 >= args.size())
            return QStringLiteral("选项 \"%1\" 缺少值。").arg(args[i]);
        // The next argument is taken as the value even if it starts with --, so --folder
        // --database names a folder called --database.
        values->insert(name, args[++i]);
    }
    return {};
}

int usage(QTextStream &err, const QString &message)
{
    err << "velmora: " << message << "\n" << "请用 velmora --help 查看用法。\n";
    return Usage;
}

int report(const maintenance::BackupResult &result, QTextStream &out, QTextStream &err)
{
    if (!result.ok) {
        err << "velmora: " << result.message;
        if (!result.detail.isEmpty())
            err << "（" << result.detail << "）";
        err << "\n";
        // notWritten separates a file that could not be written (status 5) from any other failure
        // (status 4).
        return result.notWritten ? WriteFailed : RunFailed;
    }
    out << result.message << "\n" << QDir::toNativeSeparators(result.file) << "\n";
    return Ok;
}

// The database of a command that takes --database only; nullptr after
// writing why (status in *status).
std::unique_ptr<CliDatabase> openOnly(const QStringList &args, const QString &programDir, QTextStream &err,
                                      int *status)
{
    QHash<QString, QString> options;
    // Only --database is accepted, so any other option is a usage error before the database is
    // touched.
    const QString problem = parseOptions(args, {QStringLiteral("database")}, &options);
    if (!problem.isEmpty()) {
        *status = usage(err, problem);
        return nullptr;
    }
    auto database = std::make_unique<CliDatabase>(options.value(QStringLiteral("database")), programDir);
    if (!database->open(err)) {
        *status = NoDatabase;
        return nullptr;
    }
    return database;
}

} // namespace

int backupCommand(const QStringList &args, const QString &programDir, QTextStream &out, QTextStream &err)
{
    QHash<QString, QString> options;
    const QString problem = parseOptions(args, {QStringLiteral("database"), QStringLiteral("folder")}, &options);
    if (!problem.isEmpty())
        return usage(err, problem);
    CliDatabase database(options.value(QStringLiteral("database")), programDir);
    if (!database.open(err))
        return NoDatabase;
    QString folder = options.value(QStringLiteral("folder")).trimmed();
    // The default folder is read through the data module, which is why the database is opened
    // before the folder is settled.
    if (folder.isEmpty())
        folder = maintenance::backupFolder(database.dm());
    // With neither --folder nor a stored folder, the command stops with status 2.
    if (folder.isEmpty())
        return usage(err, QStringLiteral("没有设置备份目录，请用 --folder 指定。"));
    if (!maintenance::createBackupFolder(folder)) {
        err << "velmora: 无法建立备份目录 " << QDir::toNativeSeparators(folder) << "\n";
        return WriteFailed;
    }
    return report(maintenance::backupDatabase(database.db(), folder), out, err);
}

int restoreCommand(const QStringList &args, const QString &programDir, QTextStream &out, QTextStream &err)
{
    QHash<QString, QString> options;
    const QString problem = parseOptions(
        args, {QStringLiteral("database"), QStringLiteral("file"), QStringLiteral("password")}, &options);
    if (!problem.isEmpty())
        return usage(err, problem);
    const QString file = options.value(QStringLiteral("file"));
    // This is checked before opening, so a missing --file never opens the database.
    if (file.isEmpty())
        return usage(err, QStringLiteral("请用 --file 指定备份文件。"));
    CliDatabase database(options.value(QStringLiteral("database")), programDir);
    if (!database.open(err))
        return NoDatabase;
    // The password is checked against the open database; an absent --password is passed as an
    // empty string.
    if (!maintenance::restorePasswordAccepted(database.dm(), options.value(QStringLiteral("password")))) {
        err << "velmora: 对不起,恢复密码错误，你没有恢复数据的权限！\n";
        return RunFailed;
    }
    return report(maintenance::restoreDatabase(database.db(), file), out, err);
}

int checkStockCommand(const QStringList &args, const QString &programDir, QTextStream &out, QTextStream &err)
{
    int status = Ok;
    // status is set by openOnly only when it returns nullptr.
    const std::unique_ptr<CliDatabase> database = openOnly(args, programDir, err, &status);
    if (!database)
        return status;
    const stock::StockCheck check = stock::checkStock(database->db());
    // A check that could not run is status 4, kept apart from found differences.
    if (!check.ok) {
        err << "velmora: 检查库存失败：" << check.error << "\n";
        return RunFailed;
    }
    if (check.differences.isEmpty()) {
        out << "库存流水和结存与单据相符。\n";
        return Ok;
    }
    out << "class,code,what,stored,bills\n";
    // Item codes go through csvCell as text, so a code starting with = or - gets the leading
    // apostrophe.
    for (const stock::StockDifference &d : check.differences)
        out << d.stockClass << ',' << csvField(csvCell(d.code, false)) << ',' << csvField(d.what) << ','
            << data::plainFigure(d.storedAmount, {}) << ',' << data::plainFigure(d.billsAmount, {}) << "\n";
    // out is flushed first, so every CSV line comes before the summary on err when both reach one
    // terminal.
    out.flush();
    err << "velmora: " << check.differences.size()
        << " 处库存与单据不符，可用 velmora rebuild-stock 按单据重建。\n";
    // Status 6 lets scripts tell differences apart from failures.
    return StockDiffers;
}

int rebuildStockCommand(const QStringList &args, const QString &programDir, QTextStream &out, QTextStream &err)
{
    int status = Ok;
    const std::unique_ptr<CliDatabase> database = openOnly(args, programDir, err, &status);
    if (!database)
        return status;
    QString error;
    if (!stock::rebuildStock(database->db(), &error)) {
        err << "velmora: 重建库存失败，库存记录未改动：" << error << "\n";
        return RunFailed;
    }
    out << "库存流水和结存已按单据重建。\n";
    return Ok;
}

} // namespace velmora::cli
