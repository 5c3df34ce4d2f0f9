#pragma once
class QApplication;

namespace velmora::ui {

// Splash, database, main window, login, then the event loop.
int runProgram(QApplication &app);

} // namespace velmora::ui
