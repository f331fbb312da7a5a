/*
 * Turns a finished run into the bytes of its group, appends them, and takes groups back out of a
 * file. Nothing stored says how many tasks a group has, so reading goes by the closing name
 * record: decodeGroup accepts a group only where that record stands, and both readers step on from
 * group to group until it refuses. Appending goes through monitorWholeLength, which tells how much
 * of the present file stays before the new group follows.
 */
#include "results/monitor_file.h"
#include "core/byte_record.h"
#include "core/files.h"
#include "session/program.h"

Text TMonitorRecord::encode() const
{
    RecordWriter w(kSize);
    w.putInt32(kErrors, errors);
    w.putInt32(kGuessableErrors, guessableErrors);
    w.putInt32(kCountedItems, countedItems);
    // With both names empty the string fields are left unwritten, so a counter record has no
    // length byte 4 at offset 16 and isMonitorNameRecord does not take it for a name record.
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
    // Three stretches of n counter records and one name record: for 2 tasks that is 7 records, 308
    // bytes.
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
    // isMonitorNameRecord asks for a pupil's name of at least one character; with an empty one the
    // readers would stop before this group.
    name.pupilName = p.run.pupilName.empty() ? Text(p.run.resultName) : p.run.pupilName;
    group += name.encode();
    return group;
}

std::filesystem::path monitoringFilePath(const std::filesystem::path& testFolder)
{
    const auto existing = files::findIgnoringCase(testFolder, "Monitor.dm");
    return existing ? *existing : testFolder / "Monitor.dm";
}

files::AppendOutcome appendMonitoringGroup(const Program& p)
{
    const int n = p.taskCount();
    return files::appendGroup(monitoringFilePath(p.sets.testFolder), monitoringGroup(p),
                              [n](std::uint64_t size, const files::PieceReader& read) {
                                  return monitorWholeLength(size, read, n);
                              });
}

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLatinLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::size_t groupSizeFor(int n) { return static_cast<std::size_t>(3 * n + 1) * TMonitorRecord::kSize; }

} // namespace

bool isMonitorNameRecord(TextView r)
{
    const RecordReader in(r);
    const std::size_t name = TMonitorRecord::kResultName;
    const unsigned char pupilLength = in.byte(TMonitorRecord::kPupilName);
    // A short string starts with its length, so "A012" is stored as 4, 'A', '0', '1', '2'.
    return r.size() == TMonitorRecord::kSize && in.byte(name) == 4 && isLatinLetter(in.byte(name + 1)) &&
           isDigit(in.byte(name + 2)) && isDigit(in.byte(name + 3)) && isDigit(in.byte(name + 4)) &&
           pupilLength >= 1 && pupilLength <= 20;
}

namespace {

// The group of n tasks at the start of `bytes` into g; false where the
// whole groups end.
bool decodeGroup(TextView bytes, int n, MonitorGroup& g)
{
    const std::size_t size = TMonitorRecord::kSize;
    if (bytes.size() < groupSizeFor(n)) return false;
    // Records count from 0 here. With n = 2, records 0 and 1 hold errors, 2 and 3 guessable
    // errors, 4 and 5 counted items, and 6 the names.
    const auto record = [&](int k) { return bytes.substr(static_cast<std::size_t>(k) * size, size); };
    // Tested before g is touched, so a refused group leaves g as it was.
    if (!isMonitorNameRecord(record(3 * n))) return false;
    g.tasks.clear();
    for (int t = 0; t < n; ++t)
        g.tasks.push_back({TMonitorRecord::decode(record(t)).errors,
                           TMonitorRecord::decode(record(n + t)).guessableErrors,
                           TMonitorRecord::decode(record(2 * n + t)).countedItems});
    const TMonitorRecord name = TMonitorRecord::decode(record(3 * n));
    g.resultName = name.resultName;
    g.pupilName = name.pupilName;
    return true;
}

} // namespace

MonitorReading readMonitorFile(TextView bytes, int n)
{
    MonitorReading reading;
    if (n < 1 || n > kMaxTasks) return reading;
    MonitorGroup g;
    // wholeBytes grows only by groups that were found to fit, so it never passes the end of the
    // bytes and substr stays in range.
    while (decodeGroup(bytes.substr(reading.wholeBytes), n, g)) {
        reading.groups.push_back(std::move(g));
        reading.wholeBytes += groupSizeFor(n);
    }
    return reading;
}

MonitorScan scanMonitorFile(const std::filesystem::path& file, int n, const std::function<void(const MonitorGroup&)>& each,
                            std::uint64_t end)
{
    MonitorScan scan;
    files::FileStream in(file, {fileLimits::kRecordFile, false});
    in.endAt(end);
    MonitorGroup g;
    if (n >= 1 && n <= kMaxTasks)
        while (decodeGroup(in.ahead(groupSizeFor(n)), n, g)) {
            // The same g is filled again for the next group, so a callback that wants to keep one
            // must copy it.
            each(g);
            in.skip(groupSizeFor(n));
            scan.wholeBytes = in.offset();
        }
    // Taken after the loop, so a fault met while reading is reported beside the groups already
    // handed out.
    scan.fault = in.fault();
    scan.size = in.size();
    return scan;
}

std::vector<MonitorGroup> readMonitorGroups(TextView bytes, int n) { return readMonitorFile(bytes, n).groups; }

std::uint64_t monitorWholeLength(std::uint64_t size, const files::PieceReader& read, int n)
{
    if (n < 1 || n > kMaxTasks) return size;
    const std::size_t record = TMonitorRecord::kSize;
    const std::uint64_t groupSize = groupSizeFor(n);
    // With n = 2 and 700 bytes, two groups take 616 and the tail is 84. If that tail holds no name
    // record and the record at 572 is one, the result is 616.
    const std::uint64_t tail = size % groupSize;
    if (tail == 0) return size;
    const std::uint64_t whole = size - tail;
    const Text torn = read(whole, static_cast<std::size_t>(tail));
    // A name record in the tail points to groups of another size, and the file keeps its full
    // length. A single group of a one-task test is 176 bytes; read with n = 2 it is all tail, with
    // its name record at 132.
    for (std::size_t at = 0; at + record <= torn.size(); at += record)
        if (isMonitorNameRecord(TextView(torn).substr(at, record))) return size;
    // The last supposed group must end in a name record too, or n does not fit this file and
    // nothing may be cut. With whole at 0 there is no such record to look at.
    if (whole > 0 && !isMonitorNameRecord(read(whole - record, record))) return size;
    return whole;
}
