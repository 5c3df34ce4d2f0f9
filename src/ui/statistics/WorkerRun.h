#pragma once
#include "StatisticsWindowSpec.h"

namespace velmora::ui {

// Runs a statistic in a worker thread on a connection of its own to the
// database of db, so the window keeps drawing; progress and done are called
// in that thread.
void runInWorkerThread(const QSqlDatabase &db, const StatisticsRunner &run, const statistics::FilterValues &values,
                       const statistics::Progress &progress, const std::function<void(const statistics::StatRows &)> &done);

} // namespace velmora::ui
