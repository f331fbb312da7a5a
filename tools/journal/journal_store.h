// Where sot-journal keeps what it receives: every well-formed message as a
// file of its own under "messages" and as one row of "journal.csv", a few of
// the latest rejected streams under "malformed", each with its monitoring
// password masked (files an earlier receiver wrote are masked at the
// start). Files are numbered in arrival order. The folder is read once at the start; afterwards an index
// in memory answers for the numbers and for the messages already kept, so a
// long day costs each message no more than the first.
#pragma once
#include "message_keeper.h"
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

struct StoreLimits {
    // Rejected streams kept for the teacher to look at: the latest ones,
    // each cut to its first bytes.
    std::size_t quarantineFiles = 100;
    std::size_t quarantineBytes = 16 * 1024;
};

class JournalStore : public MessageKeeper {
public:
    // Reads the folder: the numbers taken, the messages kept, the rejected
    // streams; and gives journal.csv the row of a message a crash left
    // without one.
    explicit JournalStore(std::filesystem::path folder, StoreLimits limits = {});

    // Keeps the bytes of one connection.
    StoreOutcome keep(const Text& bytes, const std::string& peer, const std::string& receivedAt) override;
    // Keeps what came on a connection that went wrong, with the reason.
    StoreOutcome keepAside(const Text& bytes, const std::string& peer, const std::string& reason) override;

private:
    std::string nextNumber();
    bool appendRow(const std::string& row);
    void maskCsv();
    void catchUpRows(const std::vector<std::filesystem::path>& messages);
    // A message kept before with exactly these bytes.
    const std::filesystem::path* keptBefore(const Text& bytes, std::uint64_t digest) const;

    std::filesystem::path folder_;
    StoreLimits limits_;
    long long last_ = 0;
    std::unordered_map<std::uint64_t, std::vector<std::filesystem::path>> kept_;
    std::deque<std::filesystem::path> quarantine_;
};
