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
    // The rows of every message in one transaction, one outcome each in their
    // order. True once the transaction is committed; false when anything
    // failed, with error() saying what, and nothing of them written (the
    // message whose statement failed, if one did, is marked Failed).
    virtual bool writeAll(const std::vector<MessageRows>& messages, std::vector<WrittenRows>* written) = 0;
    std::string error() const { return error_; }

protected:
    std::string error_;
};

// Writers on a connection Qt SQL opened and keeps; each must be gone before
// that connection is closed.
std::unique_ptr<RunWriter> sqliteRunWriter(sqlite3* db, WriterOptions options);
std::unique_ptr<RunWriter> postgresRunWriter(pg_conn* db, WriterOptions options);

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
