#pragma once
#include "statistics/StatisticsRunner.h"
#include <functional>

namespace velmora::data {
class RowSetModel;
}

namespace velmora::cli {

// What `run` can run: every query and statistics window and the planning
// lists, each described by its filters and grid, with how it fills its rows.
struct Listing
{
    statistics::StatisticsDescription description;
    std::function<statistics::RunResult(data::DataModule &, const statistics::FilterValues &, data::RowSetModel &)>
        run;
};

const QList<Listing> &listings();
// A caption as typed on the command line: without its blanks and colon.
QString squeezed(QString text);
// By window class name (letter case ignored) or by caption (blanks ignored).
const Listing *findListing(const QString &name);

} // namespace velmora::cli
