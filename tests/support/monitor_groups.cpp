/*
 * A group is three passes over the tasks, one for each kind of figure, followed by one name
 * record: two tasks make seven records. A file is its groups joined end to end.
 */
#include "support/monitor_groups.h"
#include "core/cp1251.h"
#include "results/monitor_file.h"

Text monitorGroupBytes(const MonitorRun& run)
{
    const std::size_t n = run.errors.size();
    Text bytes;
    for (int kind = 0; kind < 3; ++kind)
        for (std::size_t t = 0; t < n; ++t) {
            TMonitorRecord r;
            if (kind == 0) r.errors = run.errors[t];
            if (kind == 1) r.guessableErrors = run.errors[t];
            // countedItems may be shorter than errors; tasks past its end get 0.
            if (kind == 2) r.countedItems = t < run.countedItems.size() ? run.countedItems[t] : 0;
            bytes += r.encode();
        }
    TMonitorRecord name;
    name.resultName = run.result;
    // The first character is read, so pupil must not be null.
    name.pupilName = *run.pupil ? cpText(run.pupil) : Text(run.result);
    return bytes + name.encode();
}

Text monitorFileBytes(const std::vector<MonitorRun>& runs)
{
    Text bytes;
    for (const MonitorRun& r : runs) bytes += monitorGroupBytes(r);
    return bytes;
}
