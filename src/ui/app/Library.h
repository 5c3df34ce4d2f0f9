#pragma once
#include <QString>
class QWidget;

namespace velmora::ui {

// Routes the program's messages to the shared library's message box.
void installLibraryMessages();
// Size-and-position rule of the shared library.
void dispFormPos(QWidget *window, int kind);

} // namespace velmora::ui
