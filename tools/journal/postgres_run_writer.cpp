#include "run_writer.h"

#include <libpq-fe.h>

#include <deque>
#include <set>

namespace {

// The run, and its tasks by how many there are (a test has at most sixty),
// in one statement.
std::string runInsert(std::size_t tasks)
{
    std::string values;
    for (int i = 1; i <= kRunValues; ++i) values += (i > 1 ? ", $" : "$") + std::to_string(i);
    const std::string run = std::string("INSERT INTO runs (") + kRunColumns + ") VALUES (" + values +
                            ") ON CONFLICT (digest) DO NOTHING RETURNING id";
    if (tasks == 0) return run;
    std::string rows;
    for (std::size_t t = 1; t <= tasks; ++t) {
        const int at = kRunValues + static_cast<int>(2 * t) - 1;
        rows += (t > 1 ? ", (" : "(") + std::to_string(t) + ", $" + std::to_string(at) + "::integer, $" +
                std::to_string(at + 1) + "::text)";
    }
    return "WITH r AS (" + run +
           "), t AS (INSERT INTO run_tasks (run_id, task, percent, answer) SELECT r.id, v.task, v.percent, v.answer"
           " FROM r, (VALUES " + rows + ") AS v(task, percent, answer)) SELECT id FROM r";
}

std::string runStatement(std::size_t tasks) { return "sot_run_" + std::to_string(tasks); }

constexpr const char* kAside = "sot_aside";
constexpr const char* kPrune = "sot_prune";

// The values of one statement as libpq takes them; numbers as text, bytes as they are.
class Parameters {
public:
    void text(std::string_view s) { add(s, 0); }
    void bytes(std::string_view s) { add(s, 1); }
    void number(long long n)
    {
        numbers_.push_back(std::to_string(n));
        add(numbers_.back(), 0);
    }
    int count() const { return static_cast<int>(values_.size()); }
    const char* const* values() const { return values_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    // Text goes as a C string: every value here is a whole std::string, ended by its 0.
    void add(std::string_view s, int format)
    {
        values_.push_back(s.empty() ? "" : s.data());
        lengths_.push_back(static_cast<int>(s.size()));
        formats_.push_back(format);
    }
    std::vector<const char*> values_;
    std::vector<int> lengths_, formats_;
    std::deque<std::string> numbers_;
};

class PostgresRunWriter : public RunWriter {
public:
    PostgresRunWriter(pg_conn* db, WriterOptions options) : db_(db), options_(std::move(options)) {}

    bool writeAll(const std::vector<MessageRows>& messages, std::vector<WrittenRows>* written) override
    {
        written->assign(messages.size(), {});
        if (!prepareFor(messages)) return false;
        // Each message's statements, sent at once and answered at once: what
        // comes before the sync is one transaction, committed by the sync
        // when all of it went well and undone by the first that did not.
        if (PQenterPipelineMode(db_) != 1) return failed("cannot begin: ");
        bool sent = true;
        for (const MessageRows& m : messages) sent = sent && (m.run ? sendRun(m) : sendRejected(m));
        if (!sent || PQpipelineSync(db_) != 1) {
            failed("cannot send the runs: ");
            PQpipelineSync(db_);
            return finish(written, false);
        }
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (!messages[i].run) {
                if (!take("") || !take("")) return finish(written, false);
                continue;
            }
            PGresult* r = PQgetResult(db_);
            const bool ok = r != nullptr && PQresultStatus(r) == PGRES_TUPLES_OK;
            if (ok && PQntuples(r) == 1) (*written)[i] = {WrittenRows::Kind::Kept, std::atoll(PQgetvalue(r, 0, 0))};
            // No row: the digest is there already, kept before by this receiver or another.
            else if (ok) (*written)[i].kind = WrittenRows::Kind::Duplicate;
            else failedWith(r, "cannot write the run: ");
            PQclear(r);
            if (r) drain();
            if (!ok) return finish(written, false);
        }
        return finish(written, true);
    }

private:
    bool failed(const std::string& what)
    {
        error_ = what + PQerrorMessage(db_);
        while (!error_.empty() && (error_.back() == '\n' || error_.back() == ' ')) error_.pop_back();
        return false;
    }

    void failedWith(PGresult* r, const std::string& what)
    {
        if (r == nullptr || PQresultStatus(r) == PGRES_PIPELINE_ABORTED) {
            failed(what);
            return;
        }
        error_ = what + PQresultErrorMessage(r);
        while (!error_.empty() && (error_.back() == '\n' || error_.back() == ' ')) error_.pop_back();
    }

    // The rest of one statement's results, up to the end that libpq marks.
    void drain()
    {
        while (PGresult* more = PQgetResult(db_)) PQclear(more);
    }

    // One statement's result: true when it did what it was sent for.
    bool take(const std::string& what)
    {
        PGresult* r = PQgetResult(db_);
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) failedWith(r, what);
        PQclear(r);
        if (r) drain();
        return ok;
    }

    // Ends the pipeline at its sync. After statements that all went well,
    // the sync's answer is the commit's, and an error before it is the
    // commit's error. Whatever failed is undone, and nothing of it counts.
    bool finish(std::vector<WrittenRows>* written, bool allWritten)
    {
        bool synced = false;
        // Two ends in a row: nothing is pending any more.
        for (int ends = 0; ends < 2 && !synced && PQstatus(db_) == CONNECTION_OK;) {
            PGresult* r = PQgetResult(db_);
            if (!r) {
                ++ends;
                continue;
            }
            ends = 0;
            const ExecStatusType status = PQresultStatus(r);
            synced = status == PGRES_PIPELINE_SYNC;
            if (allWritten && !synced && status != PGRES_PIPELINE_ABORTED) {
                failedWith(r, "cannot commit: ");
                allWritten = false;
            }
            PQclear(r);
        }
        PQexitPipelineMode(db_);
        if (PQstatus(db_) == CONNECTION_OK && PQtransactionStatus(db_) != PQTRANS_IDLE) PQclear(PQexec(db_, "ROLLBACK"));
        // A connection lost before the commit's answer: it may or may not
        // have been kept, and a message sent again is told by its digest.
        if (allWritten && !synced) failed("cannot commit: ");
        const bool committed = allWritten && synced;
        if (!committed) written->assign(written->size(), {});
        return committed;
    }

    bool sendPrepared(const char* name, const Parameters& p)
    {
        return PQsendQueryPrepared(db_, name, p.count(), p.values(), p.lengths(), p.formats(), 0) == 1;
    }

    bool sendRun(const MessageRows& m)
    {
        Parameters p;
        for (const BoundValue& v : runValues(m, options_.school)) {
            if (v.kind == BoundValue::Kind::Number) p.number(v.number);
            else if (v.kind == BoundValue::Kind::Bytes) p.bytes(v.text);
            else p.text(v.text);
        }
        for (const DecodedTask& t : m.run->tasks) {
            p.number(t.percent);
            p.text(t.answer);
        }
        return sendPrepared(runStatement(m.run->tasks.size()).c_str(), p);
    }

    bool sendRejected(const MessageRows& m)
    {
        Parameters aside, prune;
        aside.text(m.receivedAt);
        aside.text(m.peer);
        aside.text(m.reason);
        aside.bytes(m.rejectedBytes);
        // Only the latest are kept.
        prune.number(options_.rejectedKept);
        return sendPrepared(kAside, aside) && sendPrepared(kPrune, prune);
    }

    // The statements this connection has not prepared yet, once each.
    bool prepareFor(const std::vector<MessageRows>& messages)
    {
        for (const MessageRows& m : messages) {
            const bool ok =
                m.run ? prepare(runStatement(m.run->tasks.size()), runInsert(m.run->tasks.size()))
                      : prepare(kAside, "INSERT INTO rejected (received_at, peer, reason, bytes) VALUES ($1, $2, $3, $4)") &&
                            prepare(kPrune, "DELETE FROM rejected WHERE id <= (SELECT MAX(id) FROM rejected) - $1::integer");
            if (!ok) return false;
        }
        return true;
    }

    bool prepare(const std::string& name, const std::string& sql)
    {
        if (prepared_.count(name)) return true;
        PGresult* r = PQprepare(db_, name.c_str(), sql.c_str(), 0, nullptr);
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) failedWith(r, "cannot prepare the runs: ");
        PQclear(r);
        if (ok) prepared_.insert(name);
        return ok;
    }

    pg_conn* db_;
    WriterOptions options_;
    std::set<std::string> prepared_;
};

} // namespace

std::unique_ptr<RunWriter> postgresRunWriter(pg_conn* db, WriterOptions options)
{
    return std::make_unique<PostgresRunWriter>(db, std::move(options));
}
