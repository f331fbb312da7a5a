// Where sot-journal keeps what it receives: every well-formed message as a
// file of its own under "messages" and as one row of "journal.csv", every
// malformed one under "malformed". Files are numbered in arrival order.
#pragma once
#include "core/text.h"
#include <filesystem>
#include <string>

class JournalStore {
public:
    explicit JournalStore(std::filesystem::path folder);
    // Keeps the bytes of one connection; returns the line to report.
    std::string keep(const Text& bytes, const std::string& peer, const std::string& receivedAt);
    // Keeps what came on a connection that went wrong, with the reason.
    std::string keepAside(const Text& bytes, const std::string& peer, const std::string& reason);

private:
    std::string nextNumber() const;
    std::filesystem::path folder_;
};
