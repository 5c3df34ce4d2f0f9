#pragma once
#include "data/DataModule.h"
#include <functional>
#include <memory>

class QApplication;

namespace velmora::ui {

// What start-up asks of the person: progress to show, and a database file
// to pick when the configured one cannot be opened (empty: give up).
struct StartupHooks
{
    std::function<void(const QString &)> status;
    std::function<QString(const QString &startDir)> pickFile;
};

// Opens the database named in the program's Config.ini (see data::Places);
// when that fails, lets the user pick a file, stores its path and tries again.
std::unique_ptr<data::DataModule> openDataModule(const QString &programDir, const StartupHooks &hooks);

// The program's name and icon. No display name: Qt would append it to the
// caption of every window.
void setApplicationIdentity(QApplication &app);

// The Chinese locale and Qt's own Chinese texts (calendars, file and print
// dialogs), whatever the desktop's language; false when Qt's translations
// are not installed.
bool setProgramLanguage(QApplication &app);

// Splash, database, main window, login, then the event loop.
int runProgram(QApplication &app);

} // namespace velmora::ui
