/*
 * Command-line entry point: it builds a windowless GUI application, hands the arguments to
 * runCommandLine with the executable's folder, and exits with the status that call returns.
 */
#include "CommandLine.h"
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Reports are laid out with fonts; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("velmora"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    // Drops the program path, so runCommandLine sees only the typed arguments.
    args.removeFirst();
    const int status = velmora::cli::runCommandLine(args, QCoreApplication::applicationDirPath(), out, err);
    out.flush();
    err.flush();
    return status;
}
