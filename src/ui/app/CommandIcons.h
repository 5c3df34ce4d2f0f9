#pragma once
#include <QIcon>

namespace velmora::ui {

// The picture of a command: a toolbar button's name ("tbNew") or a main
// window action's ("Action201"), from resources/command-icons.txt. A null
// icon for a command the table does not name.
QIcon commandIcon(const QString &command);

} // namespace velmora::ui
