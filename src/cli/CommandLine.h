#pragma once
#include <QString>
#include <QStringList>

class QTextStream;

namespace velmora::cli {

// Exit statuses of the command line.
// StockDiffers: check-stock found stored stock that its bills do not give.
enum Status { Ok = 0, Usage = 2, NoDatabase = 3, RunFailed = 4, WriteFailed = 5, StockDiffers = 6 };

// Runs the command line: arguments without the program name, the program's
// folder (for Config.ini and Qr/), and where text and messages go.
int runCommandLine(const QStringList &arguments, const QString &programDir, QTextStream &out, QTextStream &err);

} // namespace velmora::cli
