#pragma once
#include <QString>
#include <QStringList>

class QTextStream;

namespace velmora::cli {

// velmora backup [--database ds] [--folder dir]: today's backup file in dir,
// or in the backup folder the program keeps in its settings.
int backupCommand(const QStringList &args, const QString &programDir, QTextStream &out, QTextStream &err);

// velmora restore [--database ds] --file f --password p: replaces the
// database with a backup, with the same checks and password as the window.
int restoreCommand(const QStringList &args, const QString &programDir, QTextStream &out, QTextStream &err);

// velmora check-stock [--database ds]: recomputes the stock journal, the
// balances and the month sums from the bills and writes, as CSV, every item
// whose stored figures differ. StockDiffers when there is any.
int checkStockCommand(const QStringList &args, const QString &programDir, QTextStream &out, QTextStream &err);

// velmora rebuild-stock [--database ds]: rebuilds them from the bills in one
// transaction.
int rebuildStockCommand(const QStringList &args, const QString &programDir, QTextStream &out, QTextStream &err);

} // namespace velmora::cli
