#pragma once
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <functional>

namespace velmora::bench {

// Median wall time of runs calls after one warming call, in milliseconds.
inline double medianMillis(int runs, const std::function<void()> &call)
{
    call();
    QList<qint64> times;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        call();
        times << t.nsecsElapsed();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2] / 1e6;
}

} // namespace velmora::bench
