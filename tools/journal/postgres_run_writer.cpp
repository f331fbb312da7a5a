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
    PostgresRunWriter(pg_conn* db, WriterOptions options) : db_(db), options_(std::move(options))
    {
        // The plan of an insert is the same whatever its values: planned once,
        // not again for every run. (A server older than 12 plans as it will.)
        PQclear(PQexec(db_, "SET plan_cache_mode = force_generic_plan"));
    }

    // Each message's statements, sent at once: what comes before the sync is
    // one transaction, committed by the sync when all of it went well and
    // undone by the first statement that did not.
    bool send(const std::vector<MessageRows>& messages) override
    {
        written_.assign(messages.size(), {});
        statements_.clear();
        read_ = 0;
        ended_ = true;
        allWritten_ = true;
        synced_ = false;
        if (!prepareFor(messages)) return false;
        if (PQenterPipelineMode(db_) != 1) return failed("cannot begin: ");
        bool sent = true;
        for (std::size_t i = 0; i < messages.size() && sent; ++i) sent = messages[i].run ? sendRun(messages[i], i) : sendRejected(i, messages[i]);
        if (sent && PQpipelineSync(db_) == 1) return true;
        // What went out is ended by the sync and its answer read, so that
        // nothing is left pending; none of it is confirmed, and a message
        // that comes again is told by its digest.
        failed("cannot send the runs: ");
        const std::string why = error_;
        PQpipelineSync(db_);
        bool committed = false;
        std::vector<WrittenRows> ignored;
        answer(true, &committed, &ignored);
        error_ = why;
        return false;
    }

    bool answer(bool wait, bool* committed, std::vector<WrittenRows>* written) override
    {
        while (!synced_ && PQstatus(db_) == CONNECTION_OK) {
            // What is read already is taken before the socket is asked again.
            if (!wait && PQisBusy(db_) && (PQconsumeInput(db_) != 1 || PQisBusy(db_))) {
                if (PQstatus(db_) == CONNECTION_OK) return false;
                break;
            }
            PGresult* r = PQgetResult(db_);
            if (r) {
                take(r);
                PQclear(r);
                continue;
            }
            // The end of one statement's results; one more means nothing is coming.
            if (ended_) break;
            ended_ = true;
            ++read_;
        }
        PQexitPipelineMode(db_);
        if (PQstatus(db_) == CONNECTION_OK && PQtransactionStatus(db_) != PQTRANS_IDLE) PQclear(PQexec(db_, "ROLLBACK"));
        // A connection lost before the commit's answer: kept or not, a
        // message that comes again is told by its digest.
        if (allWritten_ && !synced_) failed("cannot commit: ");
        *committed = allWritten_ && synced_;
        if (!*committed) written_.assign(written_.size(), {});
        *written = std::move(written_);
        return true;
    }

    int socket() const override { return PQstatus(db_) == CONNECTION_OK ? PQsocket(db_) : -1; }

    bool heed() override { return PQconsumeInput(db_) == 1 && PQstatus(db_) == CONNECTION_OK; }

private:
    enum class Statement { Run, Aside, Prune };

    bool failed(const std::string& what)
    {
        error_ = what + PQerrorMessage(db_);
        trim();
        return false;
    }

    void failedWith(PGresult* r, const std::string& what)
    {
        if (r == nullptr || PQresultStatus(r) == PGRES_PIPELINE_ABORTED) {
            failed(what);
            return;
        }
        error_ = what + PQresultErrorMessage(r);
        trim();
    }

    void trim()
    {
        while (!error_.empty() && (error_.back() == '\n' || error_.back() == ' ')) error_.pop_back();
    }

    // One result of the pipeline, in the order the statements were sent.
    void take(PGresult* r)
    {
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            synced_ = true;
            return;
        }
        ended_ = false;
        // The first error is the one to tell; those after it are only the statements it stopped.
        const bool first = allWritten_ && status != PGRES_PIPELINE_ABORTED;
        if (read_ >= statements_.size()) {
            // Past the statements, before the sync: the commit failed.
            if (first) failedWith(r, "cannot commit: ");
            allWritten_ = false;
            return;
        }
        const auto [message, what] = statements_[read_];
        const bool ok = what == Statement::Run ? status == PGRES_TUPLES_OK
                                               : status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) {
            if (first) failedWith(r, what == Statement::Run ? "cannot write the run: " : "");
            allWritten_ = false;
            return;
        }
        if (what != Statement::Run) return;
        // No row: the digest is there already, kept before by this receiver or another.
        if (PQntuples(r) == 1) written_[message] = {WrittenRows::Kind::Kept, std::atoll(PQgetvalue(r, 0, 0))};
        else written_[message].kind = WrittenRows::Kind::Duplicate;
    }

    bool sendPrepared(const char* name, const Parameters& p, std::size_t message, Statement what)
    {
        statements_.emplace_back(message, what);
        return PQsendQueryPrepared(db_, name, p.count(), p.values(), p.lengths(), p.formats(), 0) == 1;
    }

    bool sendRun(const MessageRows& m, std::size_t message)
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
        return sendPrepared(runStatement(m.run->tasks.size()).c_str(), p, message, Statement::Run);
    }

    bool sendRejected(std::size_t message, const MessageRows& m)
    {
        Parameters aside, prune;
        aside.text(m.receivedAt);
        aside.text(m.peer);
        aside.text(m.reason);
        aside.bytes(m.rejectedBytes);
        // Only the latest are kept.
        prune.number(options_.rejectedKept);
        return sendPrepared(kAside, aside, message, Statement::Aside) &&
               sendPrepared(kPrune, prune, message, Statement::Prune);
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
    // What was sent last and how far its answer is read.
    std::vector<std::pair<std::size_t, Statement>> statements_;
    std::vector<WrittenRows> written_;
    std::size_t read_ = 0;
    bool ended_ = true;       // the results of the statement before are all read
    bool allWritten_ = true;  // no statement failed
    bool synced_ = false;     // the sync's answer came: the transaction is over
};

} // namespace

std::unique_ptr<RunWriter> postgresRunWriter(pg_conn* db, WriterOptions options)
{
    return std::make_unique<PostgresRunWriter>(db, std::move(options));
}
