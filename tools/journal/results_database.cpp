/*
 * Keeps received journal messages in an SQLite file or a PostgreSQL database and reads them back
 * for reports and the board. A message is masked, checked and decoded into a batch, which a writer
 * commits over the connection Qt opened; the outcome for each message is then told from the
 * written rows. With a server a batch may stay in flight between send() and collect(), so work on
 * the connection calls settle() first. A failed write or board query marks the connection broken,
 * and usable() opens it again, migrating the schema along the way. Reads go through QueryRows or a
 * plain QSqlQuery.
 */
#include "results_database.h"
#include "core/cp1251.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <atomic>
#include <map>

namespace {

bool isPostgres(const DatabaseTarget& t) { return t.engine == DatabaseTarget::Engine::PostgreSQL; }

// Qt keeps connections in one registry for the whole process, and adding a name twice replaces the
// earlier connection. The atomic counter gives each object a name of its own, the first being
// sot-journal-1, even when objects are made in several threads.
QString connectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("sot-journal-%1").arg(++next);
}

// The database's own words come first; the longer text of Qt is the fallback when the driver left
// them empty, for instance when the failure arose in the driver itself.
QString sqlError(const QSqlError& e)
{
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return text.trimmed();
}

// Copies the bytes with their length, so the bound value does not depend on the life of the text
// and a zero byte inside does not end it.
QByteArray bytesOf(const Text& t) { return QByteArray(t.data(), static_cast<qsizetype>(t.size())); }

// Never a null string: Qt SQL binds a null QString as NULL.
QString utf(const std::string& s)
{
    const QString u = QString::fromStdString(s);
    return u.isNull() ? QString("") : u;
}

// The filter as a WHERE clause over "runs" and the values it binds, in order.
QString whereOf(const RunFilter& f, QVariantList* values)
{
    // Clauses and values are appended in step, so the nth placeholder meets the nth value. The
    // clause texts are constants of this function; what the filter holds is bound and never
    // becomes part of the SQL.
    QStringList parts;
    const auto add = [&](const char* clause, const std::string& value) {
        parts << clause;
        values->push_back(utf(value));
    };
    if (!f.test.empty()) add("test = ?", f.test);
    if (!f.className.empty()) add("class = ?", f.className);
    if (!f.school.empty()) add("school = ?", f.school);
    // Dates are compared as text, which gives their order in time as long as they are written year
    // first with fixed widths. A run with an empty run_date falls out once a first day is given,
    // but passes a filter that has a last day alone, as the empty text sorts before any other.
    if (!f.from.empty()) add("run_date >= ?", f.from);
    if (!f.to.empty()) add("run_date <= ?", f.to);
    // "T" follows the date in every stamp and "U" follows "T".
    if (!f.receivedOn.empty()) {
        // For a day D this takes the stamps from D up to, but not including, D followed by "U". D
        // with T23:59:59 is inside, the next day's first stamp is outside, and no date arithmetic
        // is needed. A plain range also lets an index on the column serve the query.
        add("received_at >= ?", f.receivedOn);
        add("received_at < ?", f.receivedOn + "U");
    }
    if (!f.savedOn.empty()) {
        add("saved_at >= ?", f.savedOn);
        add("saved_at < ?", f.savedOn + "U");
    }
    // Zero or less means no lower bound. The bound is exclusive, so a caller passing the last id
    // it has seen gets the newer runs alone.
    if (f.afterId > 0) {
        parts << "id > ?";
        values->push_back(f.afterId);
    }
    // The leading space lets callers append the result straight to a table name, and an empty
    // filter adds nothing.
    return parts.isEmpty() ? QString() : " WHERE " + parts.join(" AND ");
}

} // namespace

// Fills the target only on success: the parts are gathered in a local copy, so a refused address
// leaves the caller's target as it was and sets the error. Text without a postgres scheme is taken
// as an SQLite file, with or without "sqlite:" in front.
bool parseDatabaseUrl(const QString& text, DatabaseTarget* target, QString* error)
{
    DatabaseTarget t;
    if (text.startsWith("postgresql://") || text.startsWith("postgres://")) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid()) {
            *error = "the database address is no URL";
            return false;
        }
        t.engine = DatabaseTarget::Engine::PostgreSQL;
        t.host = url.host();
        // An address without a port gives -1, which connect() and describe() both treat as not
        // given, leaving the driver its default.
        t.port = url.port(-1);
        t.user = url.userName();
        t.password = url.password();
        // The path still has its leading slash: "/runs" becomes "runs", and an absent path stays
        // empty.
        t.name = url.path().mid(1);
        QStringList options;
        // The options are read after the address proper, so one given here replaces the same part
        // of it, and of two with the same key the later wins. Other keys than those listed are
        // refused rather than passed on.
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            // A socket folder given as ?host=/run/postgresql, as libpq reads it.
            if (key == "host") t.host = value;
            else if (key == "user") t.user = value;
            else if (key == "dbname") t.name = value;
            else if (key == "port") t.port = value.toInt();
            else if (key == "sslmode" || key == "connect_timeout" || key == "application_name")
                options << key + "=" + value;
            else {
                *error = "the database address has an unknown option " + key;
                return false;
            }
        }
        // Qt takes connection options as key=value pairs parted by semicolons.
        t.options = options.join(';');
        // Tested after the options, because dbname may supply the name that the path lacks.
        if (t.name.isEmpty()) {
            *error = "the database address names no database";
            return false;
        }
    } else {
        t.file = text.startsWith("sqlite:") ? text.mid(7) : text;
        if (t.file.startsWith("//")) t.file = t.file.mid(2);
        if (t.file.isEmpty()) {
            *error = "the database file is not named";
            return false;
        }
    }
    *target = t;
    return true;
}

// Goes into messages people read, so the password and the options are left out. With user u, no
// host, port 5433 and name runs it gives "PostgreSQL u@localhost:5433/runs".
QString describe(const DatabaseTarget& t)
{
    if (!isPostgres(t)) return "SQLite " + t.file;
    return QStringLiteral("PostgreSQL %1%2%3/%4")
        .arg(t.user.isEmpty() ? QString() : t.user + "@", t.host.isEmpty() ? "localhost" : t.host,
             t.port > 0 ? ":" + QString::number(t.port) : QString(), t.name);
}

// Nothing is opened here; a connection exists only after open() or connect().
ResultsDatabase::ResultsDatabase(DatabaseTarget target, DatabaseOptions options)
    : target_(std::move(target)), options_(std::move(options)), connection_(connectionName())
{
}

ResultsDatabase::~ResultsDatabase()
{
    // The order matters: an answer still awaited has to be fetched through the writer, and the
    // writer works on the handle of the Qt connection, so it goes before that connection is
    // closed.
    settle();
    writer_.reset();
    {
        // The inner block ends the life of this copy before removeDatabase(), which warns and
        // leaves queries unusable while a copy of the connection is still around.
        QSqlDatabase d = QSqlDatabase::database(connection_, false);
        if (d.isValid()) d.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

// The false keeps Qt from opening a closed connection as a side effect of looking it up; opening
// belongs to connect(), which also sets the connection up.
QSqlDatabase ResultsDatabase::db() const { return QSqlDatabase::database(connection_, false); }

// Serves the first opening and each later one alike. On false, error_ says why and broken_ is left
// as it was, so after a lost connection the next usable() tries again.
bool ResultsDatabase::connect()
{
    settle();
    writer_.reset();
    // A reopening reuses the registered connection, since adding the same name again would replace
    // it with a Qt warning.
    QSqlDatabase d = QSqlDatabase::contains(connection_)
                         ? db()
                         : QSqlDatabase::addDatabase(isPostgres(target_) ? "QPSQL" : "QSQLITE", connection_);
    if (!d.isValid()) {
        error_ = QString("the %1 driver of Qt SQL is not installed").arg(isPostgres(target_) ? "QPSQL" : "QSQLITE");
        return false;
    }
    // Options take effect when a connection opens, so one that is still open has to be closed
    // before they are set.
    d.close();
    if (isPostgres(target_)) {
        d.setHostName(target_.host);
        if (target_.port > 0) d.setPort(target_.port);
        d.setUserName(target_.user);
        // Empty: libpq looks in PGPASSWORD and ~/.pgpass, which keep it off the command line.
        d.setPassword(target_.password);
        d.setDatabaseName(target_.name);
        // A server that is away is told in seconds, not after the system's minutes.
        QString options = target_.options;
        // A timeout named in the address is respected. The semicolon is added only when other
        // options stand before it: "sslmode=require" becomes "sslmode=require;connect_timeout=5".
        if (!options.contains("connect_timeout=")) options += QString(options.isEmpty() ? "" : ";") + "connect_timeout=5";
        d.setConnectOptions(options);
    } else {
        d.setDatabaseName(target_.file);
        // Another reader (the board, a report at the terminal) may hold the file for a moment.
        d.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
    }
    if (!d.open()) {
        error_ = "cannot open " + describe(target_) + ": " + sqlError(d.lastError());
        return false;
    }
    QSqlQuery q(d);
    // The server's notices ("already exists, skipping") are no news for the teacher.
    if (isPostgres(target_)) q.exec("SET client_min_messages TO WARNING");
    if (!isPostgres(target_)) {
        // The sender drops its copy on our confirmation: a kept message must
        // survive a power cut, so every commit reaches the disk. A rollback
        // journal rather than a write-ahead log: the log's index is a file
        // mapped into memory, and a full disk or a file made read-only then
        // ends the receiver with a bus error instead of an error it can
        // report and outlive. Nothing else of the file is mapped either.
        for (const char* pragma : {"PRAGMA journal_mode=PERSIST", "PRAGMA synchronous=FULL", "PRAGMA mmap_size=0",
                                   "PRAGMA foreign_keys=ON"})
            if (!q.exec(pragma)) {
                error_ = "cannot set up " + describe(target_) + ": " + sqlError(q.lastError());
                return false;
            }
        // A database left in the log's mode by an earlier receiver stays in
        // it while another program still has it open.
        const QVariant handle = d.driver()->handle();
        // The variant holds the pointer itself, so constData() points at a pointer and is read
        // through once. The cast is valid only after the type name has been compared.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            waitForTheFile(*static_cast<sqlite3* const*>(handle.constData()), &fileWait_);
        if (q.exec("PRAGMA journal_mode") && q.next() && q.value(0).toString().compare("wal", Qt::CaseInsensitive) == 0) {
            error_ = "cannot set up " + describe(target_) + ": another program has it open in write-ahead mode";
            return false;
        }
    }
    broken_ = false;
    return true;
}

// Runs on the same connection as the writer, which is why an awaited batch is finished first.
bool ResultsDatabase::exec(const QString& statement)
{
    settle();
    QSqlQuery q(db());
    if (q.exec(statement)) return true;
    error_ = sqlError(q.lastError());
    return false;
}

// Gives nullopt both when the query fails and when it answers no row; in the second case error_
// may be empty. A NULL, such as MAX over an empty table, comes back as 0.
std::optional<long long> ResultsDatabase::number(const QString& query)
{
    settle();
    QSqlQuery q(db());
    if (!q.exec(query) || !q.next()) {
        error_ = sqlError(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

// Zero stands for a database without the version table as well as for one at version 0. The error
// is not recorded.
int ResultsDatabase::schemaVersion()
{
    settle();
    QSqlQuery q(db());
    if (!q.exec("SELECT MAX(version) FROM schema_version") || !q.next()) return 0;
    return q.value(0).toInt();
}

// Called from step() inside the migration's transaction, so a failure halfway leaves no row
// changed once migrate() rolls back. Runs are narrowed to subjects containing a hyphen, while
// rejected streams are all looked at.
bool ResultsDatabase::maskKeptPasswords()
{
    // Runs and rejected streams kept before the journal masked them.
    for (const auto& [select, update] :
         {std::pair{"SELECT id, raw FROM runs WHERE subject LIKE '%-%'", "UPDATE runs SET raw = ?, subject = ? WHERE id = ?"},
          std::pair{"SELECT id, bytes FROM rejected", "UPDATE rejected SET bytes = ? WHERE id = ?"}}) {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.exec(select)) {
            error_ = sqlError(q.lastError());
            return false;
        }
        // Changes are collected first and written after the reading has ended, so the table is not
        // updated under its own open query. Rows that masking leaves alone are not written at all.
        std::vector<std::pair<qlonglong, Text>> changed;
        while (q.next()) {
            const QByteArray b = q.value(1).toByteArray();
            const Text raw(b.constData(), static_cast<std::size_t>(b.size()));
            if (Text masked = withPasswordMasked(raw); masked != raw) changed.emplace_back(q.value(0).toLongLong(), masked);
        }
        QSqlQuery u(db());
        u.prepare(update);
        for (const auto& [id, masked] : changed) {
            u.addBindValue(bytesOf(masked));
            // Both updates share this loop. The one for runs has three placeholders, bytes,
            // subject and id, and the one for rejected streams two, so the subject is bound only
            // where the statement names it.
            if (QString(update).contains("subject")) {
                // The subject is the second line of the message and is taken again from the masked
                // text, so that both columns agree. With fewer than two lines an empty, non-null
                // text is bound, as the column refuses NULL.
                const ReceivedMessage m = checkJournalMessage(masked);
                u.addBindValue(m.lines.size() > 1 ? utf(cp1251::toUtf8(m.lines[1])) : QString(""));
            }
            u.addBindValue(id);
            if (!u.exec()) {
                error_ = sqlError(u.lastError());
                return false;
            }
        }
    }
    return true;
}

// Brings the schema from the version before to this one. It relies on migrate() for the
// transaction and for the single row in schema_version; it does not roll back itself, but leaves
// the reason in error_ and returns false.
bool ResultsDatabase::step(int version)
{
    const bool pg = isPostgres(target_);
    const QString key = pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    const QString blob = pg ? "BYTEA" : "BLOB";
    QStringList statements;
    if (version == 1) {
        // The two engines differ here just in the type of the counting key and of raw bytes. The
        // UNIQUE on digest lets the table hold one run for a given digest.
        statements
            << "CREATE TABLE runs (id " + key +
                   ", digest TEXT NOT NULL UNIQUE, received_at TEXT NOT NULL, peer TEXT NOT NULL,"
                   " result TEXT NOT NULL, subject TEXT NOT NULL, seconds INTEGER NOT NULL,"
                   " saved_time TEXT NOT NULL, mode INTEGER NOT NULL, sorted INTEGER NOT NULL,"
                   " kind INTEGER NOT NULL, pupil TEXT NOT NULL, class TEXT NOT NULL, run_date TEXT NOT NULL,"
                   " test TEXT NOT NULL, success INTEGER NOT NULL, score INTEGER NOT NULL,"
                   " grade INTEGER NOT NULL, scale INTEGER NOT NULL, tasks INTEGER NOT NULL, raw " +
                   blob + " NOT NULL)"
            << "CREATE TABLE run_tasks (run_id BIGINT NOT NULL REFERENCES runs(id), task INTEGER NOT NULL,"
               " percent INTEGER NOT NULL, answer TEXT NOT NULL, PRIMARY KEY (run_id, task))"
            << "CREATE TABLE rejected (id " + key +
                   ", received_at TEXT NOT NULL, peer TEXT NOT NULL, reason TEXT NOT NULL, bytes " + blob +
                   " NOT NULL)";
    } else if (version == 2) {
        // Several schools' receivers writing into one district database.
        statements << "ALTER TABLE runs ADD COLUMN school TEXT NOT NULL DEFAULT ''"
                   << "CREATE INDEX runs_received ON runs (received_at)"
                   << "CREATE INDEX runs_test_class ON runs (test, class)"
                   << "CREATE INDEX runs_date ON runs (run_date)";
    } else if (version == 3) {
        // When the pupil saved the run, which the board shows and counts the
        // day by: a run sent again later still belongs to the day it was done.
        const QString clock = pg ? "saved_time ~ '^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$'"
                                 : "saved_time GLOB '[01][0-9]:[0-5][0-9]:[0-5][0-9]'"
                                   " OR saved_time GLOB '2[0-3]:[0-5][0-9]:[0-5][0-9]'";
        // A time such as 25:10:00 fails the pattern and the run falls back to its arrival stamp,
        // while 07:05:09 is joined to the run's date with a "T". The empty default is needed to
        // add a NOT NULL column to a table with rows. The parentheses hold SQLite's two patterns
        // together under the AND, and the index is built after the column is filled.
        statements << "ALTER TABLE runs ADD COLUMN saved_at TEXT NOT NULL DEFAULT ''"
                   << "UPDATE runs SET saved_at = CASE WHEN run_date <> '' AND (" + clock +
                          ") THEN run_date || 'T' || saved_time ELSE received_at END"
                   << "CREATE INDEX runs_saved ON runs (saved_at)";
    }
    QSqlQuery q(db());
    for (const QString& s : statements)
        if (!q.exec(s)) {
            error_ = QString("cannot bring the schema to version %1: %2").arg(version).arg(sqlError(q.lastError()));
            return false;
        }
    // The masking needs the same transaction as the statements above, so that version 3 is not
    // recorded while unmasked rows remain.
    if (version == 3 && !maskKeptPasswords()) {
        error_ = "cannot bring the schema to version 3: " + error_;
        return false;
    }
    // There is no WHERE, as the table holds one row, which migrate() has put there.
    if (!q.exec(QString("UPDATE schema_version SET version = %1").arg(version))) {
        error_ = QString("cannot bring the schema to version %1: %2").arg(version).arg(sqlError(q.lastError()));
        return false;
    }
    return true;
}

// All steps and the version number are committed together or not at all. IMMEDIATE takes SQLite's
// write lock at the start instead of at the first write, and the advisory lock of PostgreSQL ends
// by itself with the transaction.
bool ResultsDatabase::migrate(int version)
{
    const bool pg = isPostgres(target_);
    QSqlQuery q(db());
    // One receiver migrates at a time; the others wait and then find it done.
    if (!q.exec(pg ? "BEGIN" : "BEGIN IMMEDIATE") || (pg && !q.exec("SELECT pg_advisory_xact_lock(62062062)"))) {
        error_ = "cannot lock " + describe(target_) + ": " + sqlError(q.lastError());
        return false;
    }
    // Returns false so that failing branches can return its result directly. The outcome of the
    // ROLLBACK is ignored, which leaves the error_ set before it untouched.
    const auto rollback = [&] {
        QSqlQuery(db()).exec("ROLLBACK");
        return false;
    };
    if (!q.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
        error_ = "cannot create the schema: " + sqlError(q.lastError());
        return rollback();
    }
    // The count tells an empty table from one that says 0, since MAX over no rows is NULL and also
    // reads as 0. A new database has 0 rows, gets the row with 0 and then runs each step from 1
    // on.
    if (!q.exec("SELECT COUNT(*), MAX(version) FROM schema_version") || !q.next()) {
        error_ = "cannot read the schema version: " + sqlError(q.lastError());
        return rollback();
    }
    const int rows = q.value(0).toInt();
    const int current = q.value(1).toInt();
    if (rows == 0 && !q.exec("INSERT INTO schema_version (version) VALUES (0)")) {
        error_ = "cannot create the schema: " + sqlError(q.lastError());
        return rollback();
    }
    // A database ahead of this program is refused before anything in it is altered.
    if (current > kSchemaVersion) {
        error_ = QString("%1 has schema version %2, newer than this sot-journal knows (%3)")
                     .arg(describe(target_)).arg(current).arg(kSchemaVersion);
        return rollback();
    }
    // With version 1 stored and 3 asked for, steps 2 and 3 run; when the stored version is already
    // the one asked for, or above it, the loop does nothing.
    for (int v = current + 1; v <= version; ++v)
        if (!step(v)) return rollback();
    if (!q.exec("COMMIT")) {
        error_ = "cannot commit the schema: " + sqlError(q.lastError());
        return rollback();
    }
    return true;
}

bool ResultsDatabase::open(int version) { return connect() && migrate(version); }

// A connection lost (a restarted server, a file that could not be written)
// is opened again for the next message.
bool ResultsDatabase::usable() { return !broken_ || open(); }

// Marks the connection for reopening, so the next usable() connects afresh instead of writing into
// a connection in an unknown state.
StoreOutcome ResultsDatabase::failed(const std::string& what)
{
    broken_ = true;
    return {StoreOutcome::Kind::Failed, what + " in " + describe(target_).toStdString()};
}

// The writer is made at the first write and kept until connect() or the destructor drops it. After
// a reopening a new one is made here, because the old handle is gone.
bool ResultsDatabase::haveWriter()
{
    if (writer_) return true;
    const QVariant handle = db().driver()->handle();
    const WriterOptions options{options_.school.toStdString(), options_.rejectedKept};
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        writer_ = sqliteRunWriter(*static_cast<sqlite3* const*>(handle.constData()), options);
    // The name Qt registers the connection's type by: its typedef or the struct behind it.
    else if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        writer_ = postgresRunWriter(*static_cast<pg_conn* const*>(handle.constData()), options);
    if (!writer_) error_ = QString("the %1 driver of Qt SQL gives no connection to write through").arg(db().driverName());
    return writer_ != nullptr;
}

namespace {

// A message made ready to be written: masked, checked and decoded, with the
// words its outcome is told in.
struct Checked {
    ReceivedMessage message;
    DecodedRun run;
    std::string said; // malformed: why
    std::string who;  // a run: whose, from where
};

// Checking and decoding see the masked text, so the fault, the pupil and the raw bytes are all
// drawn from it. A non-empty "said" is the mark of a malformed message that prepare() and
// outcomeOf() go by; its bytes travel in run.raw although nothing was decoded.
Checked check(const IncomingMessage& in, int scale)
{
    // The password goes no further than this: what is kept of the message is masked.
    const Text kept = withPasswordMasked(in.bytes);
    Checked c;
    c.message = checkJournalMessage(kept);
    if (!c.message.wellFormed) {
        c.said = "malformed message from " + in.peer + ": " + c.message.fault;
        c.run.raw = kept;
        return c;
    }
    c.run = decodeRun(c.message, kept, scale);
    c.who = c.run.pupil + " (" + c.run.className + ") from " + in.peer;
    return c;
}

// Local time to the second, without an offset.
std::string now() { return QDateTime::currentDateTime().toString(Qt::ISODate).toStdString(); }

// Duplicates are told by the message as it came, as every receiver has kept them.
std::string digestOf(const Text& bytes)
{
    // Borrows the bytes without copying them, which holds because the hash is finished before the
    // function returns.
    const QByteArray b = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex().toStdString();
}

// Masks before cutting, so that the mask sees the whole text and the cut cannot split what it
// looks for. With a limit of 4 "abcdef" is kept as "abcd", and a shorter text stays whole.
MessageRows rejectedRows(const Text& bytes, const std::string& peer, const std::string& reason, std::size_t keep,
                         const std::string& at)
{
    MessageRows rows;
    rows.rejectedBytes = withPasswordMasked(bytes).substr(0, keep);
    rows.peer = peer;
    rows.reason = reason;
    rows.receivedAt = at;
    return rows;
}

// A malformed message is answered first, as its row among the written ones does not describe a
// run. The first ten characters of the arrival stamp are its date, which is compared with the
// run's own.
StoreOutcome outcomeOf(const Checked& c, const WrittenRows& w, const IncomingMessage& in)
{
    if (!c.said.empty()) return {StoreOutcome::Kind::Malformed, c.said + " -> rejected"};
    if (w.kind == WrittenRows::Kind::Duplicate) return {StoreOutcome::Kind::Duplicate, "duplicate " + c.who + ", dropped"};
    std::string note;
    // A pupil's PC whose clock is far off puts its runs on another day of the board.
    if (c.run.runDate.empty()) note = " (its date is no date: shown as arrived)";
    else if (c.run.runDate != in.receivedAt.substr(0, 10)) note = " (saved on " + c.run.runDate + ")";
    return {StoreOutcome::Kind::Stored, "received " + c.who + " -> run " + std::to_string(w.id) + note};
}

} // namespace

// The messages of one write as the writer has them.
struct ResultsDatabase::Batch {
    std::vector<IncomingMessage> messages;
    // The three lists share one index. The rows point at the runs in here, so this list must not
    // grow or be moved elsewhere once the rows are made.
    std::vector<Checked> checked;
    std::vector<MessageRows> rows;
};

std::unique_ptr<ResultsDatabase::Batch> ResultsDatabase::prepare(const std::vector<IncomingMessage>& messages) const
{
    auto b = std::make_unique<Batch>();
    b->messages = messages;
    // With the room reserved and the list filled before the first row is built, the addresses
    // taken for the rows stay valid.
    b->checked.reserve(messages.size());
    for (const IncomingMessage& m : messages) b->checked.push_back(check(m, options_.scale));
    b->rows.reserve(messages.size());
    // The clock is read at the first malformed message and that one stamp serves the others of the
    // batch.
    std::string arrived;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const Checked& c = b->checked[i];
        if (!c.said.empty()) {
            if (arrived.empty()) arrived = now();
            b->rows.push_back(rejectedRows(c.run.raw, messages[i].peer, c.message.fault,
                                           static_cast<std::size_t>(options_.rejectedBytes), arrived));
            continue;
        }
        MessageRows r;
        r.run = &c.run;
        r.digest = digestOf(messages[i].bytes);
        r.receivedAt = messages[i].receivedAt;
        r.peer = messages[i].peer;
        r.savedAt = savedStampOf(c.run, messages[i].receivedAt);
        b->rows.push_back(std::move(r));
    }
    return b;
}

// Gives one outcome for each message, in the order of the batch. When committed, "written" must
// hold an entry for each message; otherwise it is not looked at.
std::vector<StoreOutcome> ResultsDatabase::outcomesOf(const Batch& b, bool committed,
                                                      const std::vector<WrittenRows>& written)
{
    const std::size_t n = b.messages.size();
    std::vector<StoreOutcome> outcomes(n);
    if (committed) {
        for (std::size_t i = 0; i < n; ++i) outcomes[i] = outcomeOf(b.checked[i], written[i], b.messages[i]);
        return outcomes;
    }
    // One message the database takes badly must not cost the others;
    // a database that is away costs them all at once.
    const std::string why = writer_->error();
    // The reason is copied above because a retry may replace the writer. The small query is tried
    // only for larger batches: if it fails the database is away and all get the same outcome, and
    // if it works the messages are tried singly. A batch of one ends here, so the retry goes one
    // level deep.
    if (n == 1 || !QSqlQuery(db()).exec("SELECT 1")) {
        const Checked& first = b.checked.front();
        const StoreOutcome lost = failed(n == 1 && !first.said.empty() ? first.said + " (not kept: " + why + ")" : why);
        for (StoreOutcome& o : outcomes) o = lost;
        return outcomes;
    }
    // If the second of three is refused, the first is already stored, the second is told as
    // failed, and the third reopens the connection through usable() and is written on its own.
    for (std::size_t k = 0; k < n; ++k) outcomes[k] = keepAll({b.messages[k]}).front();
    return outcomes;
}

// Blocks until the batch is decided. An earlier batch in flight is finished first, and its
// outcomes wait in answered_ for collect().
std::vector<StoreOutcome> ResultsDatabase::keepAll(const std::vector<IncomingMessage>& batch)
{
    settle();
    if (!usable()) return std::vector<StoreOutcome>(batch.size(), {StoreOutcome::Kind::Failed, error_.toStdString()});
    if (!haveWriter()) return std::vector<StoreOutcome>(batch.size(), failed(error_.toStdString()));
    const std::unique_ptr<Batch> b = prepare(batch);
    std::vector<WrittenRows> written;
    const bool committed = writer_->writeAll(b->rows, &written);
    return outcomesOf(*b, committed, written);
}

// Each call leads to one set of outcomes, either put in answered_ at once or owed by the batch in
// flight. At most one batch is in flight, since settle() finishes the one before.
void ResultsDatabase::send(const std::vector<IncomingMessage>& batch)
{
    settle();
    const auto all = [&](const StoreOutcome& o) { answered_.emplace_back(batch.size(), o); };
    if (!usable()) return all({StoreOutcome::Kind::Failed, error_.toStdString()});
    if (!haveWriter()) return all(failed(error_.toStdString()));
    // SQLite, in this process, has its answer at once.
    if (writer_->socket() < 0) return answered_.push_back(keepAll(batch));
    std::unique_ptr<Batch> b = prepare(batch);
    if (!writer_->send(b->rows)) {
        answered_.push_back(outcomesOf(*b, false, {}));
        return;
    }
    // Kept whole until the answer comes, as the outcomes and a possible retry need the messages.
    // Moving the pointer leaves the batch where it is, so the rows still point at its runs.
    inFlight_ = std::move(b);
}

std::optional<std::vector<StoreOutcome>> ResultsDatabase::collect(bool wait)
{
    // A server that went away while nothing was awaited is found now, not
    // by the next batch it would refuse.
    if (answered_.empty() && !inFlight_ && writer_ && !broken_ && !writer_->heed()) broken_ = true;
    if (answered_.empty() && inFlight_) {
        bool committed = false;
        std::vector<WrittenRows> written;
        // Without waiting, an answer that is not there yet gives nullopt and the batch stays in
        // flight for the next call.
        if (!writer_->answer(wait, &committed, &written)) return std::nullopt;
        // Taken out before the outcomes are made: a retry goes through keepAll(), whose settle()
        // would otherwise wait for this same batch again.
        const std::unique_ptr<Batch> b = std::move(inFlight_);
        answered_.push_back(outcomesOf(*b, committed, written));
    }
    return MessageKeeper::collect(wait);
}

// Gives -1 when there is no writer, the connection is broken or the writer has no socket. A
// reopening can change the number, so it should be asked for anew rather than remembered.
int ResultsDatabase::answers() const { return writer_ && !broken_ ? writer_->socket() : -1; }

// Waits for the batch in flight, if there is one, and queues its outcomes for collect(), so a read
// between send() and collect() loses no answer.
void ResultsDatabase::settle()
{
    if (!inFlight_) return;
    bool committed = false;
    std::vector<WrittenRows> written;
    writer_->answer(true, &committed, &written);
    const std::unique_ptr<Batch> b = std::move(inFlight_);
    answered_.push_back(outcomesOf(*b, committed, written));
}

StoreOutcome ResultsDatabase::keep(const Text& bytes, const std::string& peer, const std::string& receivedAt)
{
    return keepAll({{bytes, peer, receivedAt}}).front();
}

// The caller has already judged the message, so it is told as malformed whatever happens here;
// trouble in keeping it changes the words but not the kind, and a failed write does not mark the
// connection broken.
StoreOutcome ResultsDatabase::keepAside(const Text& bytes, const std::string& peer, const std::string& reason)
{
    settle();
    const std::string said = "malformed message from " + peer + ": " + reason;
    if (!usable()) return {StoreOutcome::Kind::Malformed, said};
    std::vector<WrittenRows> written;
    if (!haveWriter()) return {StoreOutcome::Kind::Malformed, said + " (not kept: " + error_.toStdString() + ")"};
    if (!writer_->writeAll({rejectedRows(bytes, peer, reason, static_cast<std::size_t>(options_.rejectedBytes), now())},
                           &written))
        return {StoreOutcome::Kind::Malformed, said + " (not kept: " + writer_->error() + ")"};
    return {StoreOutcome::Kind::Malformed, said + " -> rejected"};
}

namespace {

// The rows of a query through Qt SQL.
class QtRows : public QueryRows {
public:
    // Forward only, so Qt need not hold rows already passed. QueryRows offers no way back either.
    explicit QtRows(const QSqlDatabase& d) : q_(d) { q_.setForwardOnly(true); }
    bool run(const QString& query, const QVariantList& values)
    {
        q_.prepare(query);
        for (const QVariant& v : values) q_.addBindValue(v);
        return q_.exec();
    }
    bool next() override { return q_.next(); }
    std::string text(int column) const override { return q_.value(column).toString().toStdString(); }
    long long number(int column) const override { return q_.value(column).toLongLong(); }
    std::string error() const override { return sqlError(q_.lastError()).toStdString(); }

private:
    QSqlQuery q_;
};

} // namespace

// Returns null with error_ set when the query cannot be started. It does not settle a batch
// itself, so callers do that first. The rows read from the live connection and have to be let go
// before it is closed.
std::unique_ptr<QueryRows> ResultsDatabase::select(const QString& query, const QVariantList& values)
{
    const QVariant handle = db().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        std::string why;
        auto rows = sqliteRows(*static_cast<sqlite3* const*>(handle.constData()), query.toStdString(), values, &why);
        if (!rows) error_ = QString::fromStdString(why);
        return rows;
    }
    auto rows = std::make_unique<QtRows>(db());
    if (rows->run(query, values)) return rows;
    error_ = QString::fromStdString(rows->error());
    return nullptr;
}

// Reads the runs and then, if asked, their tasks in a second query with the same filter. No match
// gives an empty list; nullopt means a failure.
std::optional<std::vector<BoardRun>> ResultsDatabase::runs(const RunFilter& filter, bool withTasks)
{
    settle();
    // The board asks again every second: a lost server connection is opened again here too.
    if (!usable()) return std::nullopt;
    QVariantList values;
    const QString where = whereOf(filter, &values);
    std::vector<BoardRun> runs;
    {
        // The inner block releases this reader before the tasks are asked for, so the first query
        // no longer holds the file. The column numbers below follow the order of this list and
        // must change with it.
        const std::unique_ptr<QueryRows> q =
            select("SELECT id, received_at, school, result, subject, pupil, class, test, run_date, saved_time, mode,"
                   " seconds, success, score, grade, scale, saved_at FROM runs" + where + " ORDER BY id",
                   values);
        if (!q) {
            broken_ = true;
            return std::nullopt;
        }
        const auto number = [&](int i) { return static_cast<int>(q->number(i)); };
        while (q->next()) {
            BoardRun r;
            r.id = q->number(0);
            r.receivedAt = q->text(1);
            r.school = q->text(2);
            r.result = q->text(3);
            r.subject = q->text(4);
            r.pupil = q->text(5);
            r.className = q->text(6);
            r.test = q->text(7);
            r.runDate = q->text(8);
            r.savedTime = q->text(9);
            r.mode = number(10);
            r.seconds = number(11);
            r.success = number(12);
            r.score = number(13);
            r.grade = number(14);
            r.scale = number(15);
            r.savedAt = q->text(16);
            runs.push_back(std::move(r));
        }
        // next() is false at the end and on a failure alike. Without this test a read broken off
        // halfway would pass for a complete, shorter list.
        if (!q->error().empty()) {
            error_ = QString::fromStdString(q->error());
            broken_ = true;
            return std::nullopt;
        }
    }
    if (!withTasks || runs.empty()) return runs;
    // Finds the place of a run in the list by its id: with ids 7 and 9, a task of run 9 goes to
    // index 1.
    std::map<long long, std::size_t> at;
    for (std::size_t i = 0; i < runs.size(); ++i) at[runs[i].id] = i;
    const std::unique_ptr<QueryRows> t = select(
        "SELECT run_id, task, percent, answer FROM run_tasks WHERE run_id IN (SELECT id FROM runs" + where +
            ") ORDER BY run_id, task",
        values);
    if (!t) return std::nullopt;
    while (t->next()) {
        const auto found = at.find(t->number(0));
        // The two queries are not one transaction, so a run stored in between can show up here
        // without being in the list; its tasks are passed over.
        if (found == at.end()) continue;
        BoardRun& r = runs[found->second];
        // Percents and answers are filled in pairs in the order of the task numbers, which are not
        // kept themselves: tasks 1, 2 and 4 land at 0, 1 and 2.
        r.percents.push_back(static_cast<int>(t->number(2)));
        r.answers.push_back(t->text(3));
    }
    if (!t->error().empty()) {
        error_ = QString::fromStdString(t->error());
        return std::nullopt;
    }
    return runs;
}

// The column becomes part of the SQL, since a placeholder cannot stand for a name, so it must be a
// fixed column name and not outside input. A failing query gives an empty list, the same as no
// match, and leaves error_ alone.
std::vector<std::string> ResultsDatabase::distinct(const char* column, const RunFilter& filter)
{
    settle();
    QVariantList values;
    const QString where = whereOf(filter, &values);
    const QString c = QString::fromLatin1(column);
    QSqlQuery q(db());
    q.prepare("SELECT DISTINCT " + c + " FROM runs" + where + " ORDER BY " + c);
    for (const QVariant& v : values) q.addBindValue(v);
    std::vector<std::string> found;
    if (!q.exec()) return found;
    while (q.next()) found.push_back(q.value(0).toString().toStdString());
    return found;
}

// An unknown id and a failing query both give nullopt. The bytes are returned with their length,
// so zero bytes survive.
std::optional<Text> ResultsDatabase::rawOf(long long id)
{
    settle();
    QSqlQuery q(db());
    q.prepare("SELECT raw FROM runs WHERE id = ?");
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return std::nullopt;
    const QByteArray b = q.value(0).toByteArray();
    return Text(b.constData(), static_cast<std::size_t>(b.size()));
}
