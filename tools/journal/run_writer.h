// The receiver's writes into the results database, straight through the
// engine's own interface on the connection Qt SQL opened: the values of a
// message are bound as they are (UTF-8 text, numbers, the raw bytes), with
// no conversion to Qt's strings and variants and back, each statement is
// prepared once per connection, and PostgreSQL gets the whole transaction
// in one trip to the server. Everything else (the schema, the board's
// reading, the reports) stays with Qt SQL.
#pragma once
#include "decoded_run.h"

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct pg_conn;

// One message as the database keeps it: a run with its tasks, or what is
// kept of a stream that was no message, among the rejected.
struct MessageRows {
    const DecodedRun* run = nullptr; // null: rejected
    std::string digest, receivedAt, peer, savedAt;
    Text rejectedBytes;
    std::string reason;
};

struct WrittenRows {
    enum class Kind { Kept, Duplicate, Failed };
    Kind kind = Kind::Failed;
    long long id = 0; // of the run kept
};

struct WriterOptions {
    std::string school;   // written into every run
    int rejectedKept = 100;
};

class RunWriter {
public:
    virtual ~RunWriter() = default;
    // Sends the rows of every message, to be written in one transaction;
    // false, with error(), when they could not be sent (nothing is then pending).
    virtual bool send(const std::vector<MessageRows>& messages) = 0;
    // The answer to what was sent last: false while it is still to come
    // (with `wait`, it is waited for). Then `committed` tells whether the
    // transaction is committed, with error() saying what failed when not,
    // and `written` holds one outcome per message in their order (all
    // Failed when nothing is written).
    virtual bool answer(bool wait, bool* committed, std::vector<WrittenRows>* written) = 0;
    // A socket that becomes readable when an answer comes; -1 for a writer
    // that answers as soon as it is sent, or whose connection is gone.
    virtual int socket() const { return -1; }
    // Takes in what the server said while no answer was awaited; false once
    // the connection is gone.
    virtual bool heed() { return true; }

    // Sends and waits: true once committed.
    bool writeAll(const std::vector<MessageRows>& messages, std::vector<WrittenRows>* written)
    {
        bool committed = false;
        if (!send(messages)) written->assign(messages.size(), {});
        else answer(true, &committed, written);
        return committed;
    }
    std::string error() const { return error_; }

protected:
    std::string error_;
};

// Writers on a connection Qt SQL opened and keeps; each must be gone before
// that connection is closed.
std::unique_ptr<RunWriter> sqliteRunWriter(sqlite3* db, WriterOptions options);
std::unique_ptr<RunWriter> postgresRunWriter(pg_conn* db, WriterOptions options);

// How an SQLite connection waits while another holds the file (the
// receiver writing, the board or a report reading): it tries again every
// `step`, up to five seconds as Qt's time-out did. The library's own waits
// grow to a tenth of a second, so that a board would lose the file to each
// next commit; the receiver tries more often still than the readers, so
// that a page never holds up the pupils' messages for long.
struct FileWait {
    std::chrono::microseconds step{1000};
    std::chrono::steady_clock::time_point since; // of the wait under way
};
// `wait` stays the connection's while it is open.
void waitForTheFile(sqlite3* db, FileWait* wait);

// The columns of "runs" a message fills, and their values in that order.
extern const char* const kRunColumns;
constexpr int kRunValues = 22;

struct BoundValue {
    enum class Kind { Text, Number, Bytes };
    Kind kind = Kind::Text;
    std::string_view text; // Text and Bytes: the bytes, alive as long as the rows
    long long number = 0;
};
std::array<BoundValue, kRunValues> runValues(const MessageRows& message, const std::string& school);
