/*
 * Writes each batch of messages into SQLite in one transaction: runs with their tasks, and
 * rejected streams. send() does all the work and answer() hands over the result it left.
 * Statements are kept by their SQL text and reused, and message values are bound without a copy,
 * so the messages must stay unchanged while send() runs. A failure at one message undoes the whole
 * batch. While another connection holds the file, a busy handler retries in short sleeps for about
 * five seconds.
 */
#include "run_writer.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long a connection waits for the others on the file to let go.
constexpr auto kBusyAtMost = std::chrono::seconds(5);

// The statements of one connection, finalized before it is closed.
class Statements {
public:
    explicit Statements(sqlite3* db) : db_(db) {}
    ~Statements()
    {
        for (auto& [sql, s] : prepared_) sqlite3_finalize(s);
    }
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;

    // Null when the statement cannot be prepared (the connection's error says why).
    sqlite3_stmt* operator()(const std::string& sql)
    {
        const auto found = prepared_.find(sql);
        if (found != prepared_.end()) return found->second;
        sqlite3_stmt* s = nullptr;
        // The flag tells SQLite that the statement will be kept for long and used often. One that
        // fails to prepare is not stored, so the next call tries again.
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return nullptr;
        }
        return prepared_.emplace(sql, s).first->second;
    }

private:
    sqlite3* db_;
    // One entry for each distinct SQL text; the insert of tasks therefore has one for each number
    // of tasks met so far.
    std::map<std::string, sqlite3_stmt*> prepared_;
};

std::string placeholders(std::size_t n)
{
    std::string marks;
    for (std::size_t i = 0; i < n; ++i) marks += i ? ", ?" : "?";
    return marks;
}

// The tasks of one run in one statement: ?1 is the run, then each task's percentage and answer.
std::string tasksInsert(std::size_t n)
{
    std::string sql = "INSERT INTO run_tasks (run_id, task, percent, answer) VALUES ";
    // Two tasks give "(?1, 1, ?, ?), (?1, 2, ?, ?)". A bare ? takes the number after the largest
    // used so far, so the first task has parameters 2 and 3, the second 4 and 5.
    for (std::size_t t = 1; t <= n; ++t) sql += (t > 1 ? ", (?1, " : "(?1, ") + std::to_string(t) + ", ?, ?)";
    return sql;
}

// SQLite keeps the pointer, not a copy, so the text must live until the statement has been
// stepped. The length is passed along, so the text need not end in a zero byte.
void bindText(sqlite3_stmt* s, int at, std::string_view text)
{
    // Never null: an empty value is an empty text, as the columns ask.
    sqlite3_bind_text(s, at, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// SQLite calls this when it meets a lock, with `tries` counting from 0 in each wait, which is when
// the clock starts. Returning 1 makes it try again; 0 gives up, and the statement fails as busy.
int waitAgain(void* state, int tries)
{
    FileWait& wait = *static_cast<FileWait*>(state);
    if (tries == 0) wait.since = Clock::now();
    if (Clock::now() - wait.since > kBusyAtMost) return 0;
    std::this_thread::sleep_for(wait.step);
    return 1;
}

class SqliteRunWriter : public RunWriter {
public:
    SqliteRunWriter(sqlite3* db, WriterOptions options) : db_(db), options_(std::move(options)), statements_(db)
    {
        // The connection holds a pointer to wait_ from here on, and this handler replaces one set
        // earlier. No statement may wait on the connection once this writer is gone.
        waitForTheFile(db_, &wait_);
    }

    // In this process: written at once, and the answer kept for answer().
    bool send(const std::vector<MessageRows>& messages) override
    {
        committed_ = write(messages, &written_);
        // A failed write also counts as sent; answer() then reports it through `committed`, with
        // the reason in error().
        return true;
    }

    // The outcomes are moved out, so they can be collected once for each send.
    bool answer(bool, bool* committed, std::vector<WrittenRows>* written) override
    {
        *committed = committed_;
        *written = std::move(written_);
        return true;
    }

private:
    bool write(const std::vector<MessageRows>& messages, std::vector<WrittenRows>* written)
    {
        written->assign(messages.size(), {});
        // IMMEDIATE asks for the write lock now, so the wait for another writer comes before the
        // first row and not in the middle of the batch. If it fails, no transaction is open and
        // the outcomes already stand at Failed, so there is nothing to undo.
        if (!step("BEGIN IMMEDIATE", "cannot begin: ")) return false;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            // If the second of three messages fails, the first loses its Kept again and the third
            // is not tried.
            const bool ok = messages[i].run ? writeRun(messages[i], &(*written)[i]) : writeRejected(messages[i]);
            if (!ok) return undo(written);
        }
        // A failed COMMIT can leave the transaction open, so it is undone like a failed row.
        if (!step("COMMIT", "cannot commit: ")) return undo(written);
        return true;
    }

    bool failed(const std::string& what)
    {
        error_ = what + sqlite3_errmsg(db_);
        return false;
    }

    // A statement without values, run to its end.
    bool step(const char* sql, const char* what)
    {
        sqlite3_stmt* s = statements_(sql);
        if (!s) return failed(what);
        const int rc = sqlite3_step(s);
        // The reset ends the statement, which could otherwise stand in the way of a later COMMIT
        // or ROLLBACK. It reports the step's error once more, so the message is still there for
        // failed().
        sqlite3_reset(s);
        return rc == SQLITE_DONE || failed(what);
    }

    bool undo(std::vector<WrittenRows>* written)
    {
        // The ROLLBACK may fail and put its own message into error_, so the first cause is saved
        // and restored.
        const std::string why = error_;
        // After some errors, such as a full disk, SQLite may have rolled back by itself;
        // autocommit is then on again and a ROLLBACK would only fail.
        if (!sqlite3_get_autocommit(db_)) step("ROLLBACK", "");
        error_ = why;
        written->assign(written->size(), {});
        return false;
    }

    // A duplicate is a success that writes nothing, its tasks included. The same digest twice in
    // one batch gives Kept, then Duplicate.
    bool writeRun(const MessageRows& m, WrittenRows* written)
    {
        // Without RETURNING, which would give the statement a journal of its own.
        static const std::string runInsert = std::string("INSERT INTO runs (") + kRunColumns + ") VALUES (" +
                                             placeholders(kRunValues) + ") ON CONFLICT (digest) DO NOTHING";
        sqlite3_stmt* s = statements_(runInsert);
        if (!s) return failed("cannot prepare the run: ");
        const auto values = runValues(m, options_.school);
        for (int i = 0; i < kRunValues; ++i) {
            const BoundValue& v = values[static_cast<std::size_t>(i)];
            if (v.kind == BoundValue::Kind::Number) sqlite3_bind_int64(s, i + 1, v.number);
            else if (v.kind == BoundValue::Kind::Bytes)
                sqlite3_bind_blob(s, i + 1, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
            else bindText(s, i + 1, v.text);
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) return failed("cannot write the run: ");
        // Nothing inserted: the digest is there already, kept before by this receiver or another.
        if (sqlite3_changes(db_) == 0) {
            written->kind = WrittenRows::Kind::Duplicate;
            return true;
        }
        *written = {WrittenRows::Kind::Kept, sqlite3_last_insert_rowid(db_)};
        return writeTasks(m.run->tasks, written->id);
    }

    bool writeTasks(const std::vector<DecodedTask>& tasks, long long run)
    {
        // tasksInsert(0) would end at VALUES with no row after it, which is not valid SQL.
        if (tasks.empty()) return true;
        sqlite3_stmt* s = statements_(tasksInsert(tasks.size()));
        if (!s) return failed("cannot prepare the tasks: ");
        sqlite3_bind_int64(s, 1, run);
        for (std::size_t t = 0; t < tasks.size(); ++t) {
            // Follows the numbering in tasksInsert: for t = 1, the second task, the percentage is
            // parameter 4 and the answer 5.
            sqlite3_bind_int(s, static_cast<int>(2 + 2 * t), tasks[t].percent);
            bindText(s, static_cast<int>(3 + 2 * t), tasks[t].answer);
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE || failed("cannot write the tasks: ");
    }

    // The message's outcome is left at Failed even when its row is written, so for a rejected
    // stream only `committed` tells that it was kept.
    bool writeRejected(const MessageRows& m)
    {
        sqlite3_stmt* aside = statements_("INSERT INTO rejected (received_at, peer, reason, bytes) VALUES (?, ?, ?, ?)");
        // With 250 as the largest id and 100 to keep, ids up to 150 go and 151 to 250 stay. Gaps
        // in the ids count as well, so fewer rows may remain.
        sqlite3_stmt* prune = statements_("DELETE FROM rejected WHERE id <= (SELECT MAX(id) FROM rejected) - ?");
        if (!aside || !prune) return failed("cannot prepare the rejected: ");
        bindText(aside, 1, m.receivedAt);
        bindText(aside, 2, m.peer);
        bindText(aside, 3, m.reason);
        sqlite3_bind_blob(aside, 4, m.rejectedBytes.data(), static_cast<int>(m.rejectedBytes.size()), SQLITE_STATIC);
        int rc = sqlite3_step(aside);
        sqlite3_reset(aside);
        if (rc != SQLITE_DONE) return failed("");
        // Only the latest are kept.
        sqlite3_bind_int(prune, 1, options_.rejectedKept);
        rc = sqlite3_step(prune);
        sqlite3_reset(prune);
        return rc == SQLITE_DONE || failed("");
    }

    sqlite3* db_;
    WriterOptions options_;
    Statements statements_;
    FileWait wait_{std::chrono::microseconds(50), {}};
    bool committed_ = false;
    std::vector<WrittenRows> written_;
};

} // namespace

void waitForTheFile(sqlite3* db, FileWait* wait) { sqlite3_busy_handler(db, waitAgain, wait); }

std::unique_ptr<RunWriter> sqliteRunWriter(sqlite3* db, WriterOptions options)
{
    return std::make_unique<SqliteRunWriter>(db, std::move(options));
}
