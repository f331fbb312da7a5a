// The results database of sot-journal: SQLite in a file by default, or a
// school's or district's PostgreSQL, through Qt SQL and one schema that the
// receiver creates and brings up to date itself. Every well-formed message
// is one row of "runs" with its decoded values and its raw bytes, and one
// row of "run_tasks" per task; a message that comes again is kept once,
// however many receivers write into the same database (the digest of the
// message as it came tells). The monitoring password a message carries is
// kept masked, in the columns and in the raw copy alike.
// One object is one connection, used by one thread only: the receiver
// writes through its own, the board reads through another.
#pragma once
#include "board_run.h"
#include "decoded_run.h"
#include "message_keeper.h"
#include "query_rows.h"
#include "run_writer.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct DatabaseTarget {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    QString file; // SQLite
    QString host, user, password, name, options; // PostgreSQL; options as libpq takes them
    int port = -1;
};

// "postgresql://user@host:5432/journal?sslmode=require", "postgresql:///journal?host=/run/postgresql",
// "sqlite:PATH" or a plain file path. False, with the reason, for anything else.
bool parseDatabaseUrl(const QString& text, DatabaseTarget* target, QString* error);
// The target as it may be printed: never with its password.
QString describe(const DatabaseTarget& target);

struct DatabaseOptions {
    int scale = kDefaultScale; // the grading system runs are graded on
    QString school;            // written into every run this receiver keeps
    int rejectedKept = 100;    // the latest rejected streams kept, each cut
    int rejectedBytes = 16 * 1024;
};

class ResultsDatabase : public MessageKeeper {
public:
    // The versions of the schema this receiver knows; a database left by a
    // newer one is not touched.
    static constexpr int kSchemaVersion = 3;

    explicit ResultsDatabase(DatabaseTarget target, DatabaseOptions options = {});
    ~ResultsDatabase() override;
    ResultsDatabase(const ResultsDatabase&) = delete;
    ResultsDatabase& operator=(const ResultsDatabase&) = delete;

    // Connects and creates or migrates the schema up to `version` (the
    // tests stop earlier to migrate from an old one). False with error().
    bool open(int version = kSchemaVersion);
    QString error() const { return error_; }
    // The school this receiver writes for; "" for a school's own database.
    std::string school() const { return options_.school.toStdString(); }
    int schemaVersion();

    StoreOutcome keep(const Text& bytes, const std::string& peer, const std::string& receivedAt) override;
    StoreOutcome keepAside(const Text& bytes, const std::string& peer, const std::string& reason) override;
    // In one transaction; a message that makes it fail is kept on its own
    // afterwards, so that it cannot cost the others their place.
    std::vector<StoreOutcome> keepAll(const std::vector<IncomingMessage>& batch) override;
    // PostgreSQL's answer is collected later, the receiver going on with its
    // senders meanwhile; one batch is on its way at a time.
    void send(const std::vector<IncomingMessage>& batch) override;
    std::optional<std::vector<StoreOutcome>> collect(bool wait) override;
    int answers() const override;

    // Runs in the order they were kept, with their per-task values when asked.
    std::optional<std::vector<BoardRun>> runs(const RunFilter& filter, bool withTasks);
    // The tests and classes among the runs of the filter, for the board's choices.
    std::vector<std::string> distinct(const char* column, const RunFilter& filter);
    // The raw bytes of a kept run, exactly as they came.
    std::optional<Text> rawOf(long long id);
    // A plain statement, and the first value a query answers, for checks at
    // a terminal and in the tests; false or nothing with error().
    bool exec(const QString& statement);
    std::optional<long long> number(const QString& query);

private:
    bool connect();
    bool migrate(int version);
    bool step(int version);
    bool maskKeptPasswords();
    bool usable();
    struct Batch;
    // The writer on this connection, made on first use; false with error().
    bool haveWriter();
    std::unique_ptr<Batch> prepare(const std::vector<IncomingMessage>& messages) const;
    std::vector<StoreOutcome> outcomesOf(const Batch& batch, bool committed, const std::vector<WrittenRows>& written);
    // Waits for the answer on its way, to be collected later, before the connection is used otherwise.
    void settle();
    StoreOutcome failed(const std::string& what);
    QSqlDatabase db() const;
    // The rows of a query, straight from SQLite where it is the engine; null with error().
    std::unique_ptr<QueryRows> select(const QString& query, const QVariantList& values);

    DatabaseTarget target_;
    DatabaseOptions options_;
    QString connection_;
    QString error_;
    bool broken_ = true; // no connection until the first open
    // The receiver's writes, with their statements prepared once for each connection.
    std::unique_ptr<RunWriter> writer_;
    std::unique_ptr<Batch> inFlight_;
    FileWait fileWait_; // a reader's; the receiver's writer waits with its own
};
