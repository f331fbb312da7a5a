#include "results/monitor_file.h"
#include "core/byte_record.h"
#include "core/files.h"
#include "session/program.h"

#include <algorithm>

Text TMonitorRecord::encode() const
{
    RecordWriter w(kSize);
    w.putInt32(kErrors, errors);
    w.putInt32(kGuessableErrors, guessableErrors);
    w.putInt32(kCountedItems, countedItems);
    if (!resultName.empty() || !pupilName.empty()) {
        w.putShortString(kResultName, 4, resultName);
        w.putShortString(kPupilName, 20, pupilName);
    }
    return w.bytes();
}

TMonitorRecord TMonitorRecord::decode(TextView bytes)
{
    const RecordReader r(bytes);
    TMonitorRecord m;
    m.errors = r.int32(kErrors);
    m.guessableErrors = r.int32(kGuessableErrors);
    m.countedItems = r.int32(kCountedItems);
    m.resultName = r.shortString(kResultName, 4);
    m.pupilName = r.shortString(kPupilName, 20);
    return m;
}

Text monitoringGroup(const Program& p)
{
    const int n = p.taskCount();
    Text group;
    group.reserve(static_cast<std::size_t>(3 * n + 1) * TMonitorRecord::kSize);
    for (int t = 1; t <= n; ++t) {
        TMonitorRecord r;
        r.errors = p.outcome(t).errors;
        group += r.encode();
    }
    for (int t = 1; t <= n; ++t) {
        TMonitorRecord r;
        r.guessableErrors = p.outcome(t).guessableErrors;
        group += r.encode();
    }
    for (int t = 1; t <= n; ++t) {
        TMonitorRecord r;
        r.countedItems = p.outcome(t).countedItems;
        group += r.encode();
    }
    TMonitorRecord name;
    name.resultName = p.run.resultName;
    name.pupilName = p.run.pupilName.empty() ? Text(p.run.resultName) : p.run.pupilName;
    group += name.encode();
    return group;
}

std::filesystem::path monitoringFilePath(const std::filesystem::path& testFolder)
{
    const auto existing = files::findIgnoringCase(testFolder, "Monitor.dm");
    return existing ? *existing : testFolder / "Monitor.dm";
}

bool appendMonitoringGroup(const Program& p)
{
    return files::appendGroup(monitoringFilePath(p.sets.testFolder), monitoringGroup(p));
}

std::vector<MonitorGroup> readMonitorGroups(TextView bytes, int n)
{
    std::vector<MonitorGroup> groups;
    n = std::clamp(n, 0, kMaxTasks);
    const std::size_t size = TMonitorRecord::kSize;
    const std::size_t groupSize = static_cast<std::size_t>(3 * n + 1) * size;
    for (std::size_t at = 0; at + groupSize <= bytes.size(); at += groupSize) {
        const auto record = [&](int k) { return TMonitorRecord::decode(bytes.substr(at + static_cast<std::size_t>(k) * size, size)); };
        MonitorGroup g;
        for (int t = 0; t < n; ++t)
            g.tasks.push_back({record(t).errors, record(n + t).guessableErrors, record(2 * n + t).countedItems});
        const TMonitorRecord name = record(3 * n);
        g.resultName = name.resultName;
        g.pupilName = name.pupilName;
        groups.push_back(std::move(g));
    }
    return groups;
}
