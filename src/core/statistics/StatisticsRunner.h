#pragma once
#include "StatisticsDescription.h"
#include "data/DataModule.h"
#include <functional>

namespace velmora::data {
class RowSetModel;
}

namespace velmora::statistics {

// Outcome of a run: ok, or the database's message for the window to show.
struct RunResult
{
    bool ok = false;
    QString message;
    int kind = 3; // error
    int rowCount = 0;
};

struct RunOptions
{
    // Called after each statement with (done, total); total counts the result.
    std::function<void(int done, int total)> progress;
};

// Runs a description headless with the given filters and reads the result
// into rows. The scratch work of one run is written under a session of its
// own inside one transaction that is rolled back once the result is read:
// runs at the same time, here or on other workstations, never see each
// other's rows, and nothing stays behind. The first statement that fails
// ends the run with its error and leaves rows empty; a start date after the
// end date runs nothing (dateRangeProblem's message, as a warning).
RunResult runStatistic(data::DataModule &dm, const StatisticsDescription &d, const FilterValues &values,
                       data::RowSetModel &rows, const RunOptions &options = {});

// The statements of a run as they would be executed (the bench reads their
// plans).
QList<Statement> plannedStatements(const StatisticsDescription &d, data::Engine engine, const FilterValues &values,
                                   const QString &session);

} // namespace velmora::statistics
