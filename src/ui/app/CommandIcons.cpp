/*
 * Looks for an SVG resource named after the command, and returns a null icon when there is no such
 * file.
 */
#include "CommandIcons.h"
#include <QFile>

namespace velmora::ui {

QIcon commandIcon(const QString &command)
{
    const QString path = QStringLiteral(":/icons/%1.svg").arg(command);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace velmora::ui
