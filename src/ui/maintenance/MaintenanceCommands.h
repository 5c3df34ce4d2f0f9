#pragma once

namespace velmora::ui {

class TFrmMain;

// Menu actions that work without a window of their own (compaction, the
// choice of the database for the next start). False for any other number.
bool runMaintenanceCommand(int number, TFrmMain *main);

} // namespace velmora::ui
