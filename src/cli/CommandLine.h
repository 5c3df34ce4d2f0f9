#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class QTextStream;

namespace velmora::cli {

// Exit statuses of the command line.
enum Status { Ok = 0, Usage = 2, NoDatabase = 3, RunFailed = 4, WriteFailed = 5 };

// Runs the command line: arguments without the program name, the program's
// folder (for Config.ini and Qr/), and where text and messages go.
int runCommandLine(const QStringList &arguments, const QString &programDir, QTextStream &out, QTextStream &err);

// One cell as the CSV output writes it: dates as yyyy-MM-dd, yes/no as 1/0,
// numbers of numeric fields in their shortest exact form.
QString csvCell(const QVariant &value, bool numeric);
// A CSV field, quoted when it holds a separator, a quote or a line break.
QString csvField(const QString &text);

} // namespace velmora::cli
