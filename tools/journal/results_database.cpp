/*
 * Stores each run as one row plus a row per task in a single transaction, on SQLite or PostgreSQL,
 * through one named Qt SQL connection. parseDatabaseUrl makes the target; open must then succeed
 * before the other calls, as it connects and brings the schema up step by step under a lock. keep
 * decodes a message and lets the unique digest tell new from duplicate, while runs and distinct
 * share whereOf, so a filter selects the same rows in both. A failure in keep or in the main query
 * of runs sets broken_, and the next keep, keepAside or runs call that needs the database reopens
 * it first.
 */
#include "results_database.h"
#include "core/cp1251.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <atomic>
#include <map>

namespace {

bool isPostgres(const DatabaseTarget& t) { return t.engine == DatabaseTarget::Engine::PostgreSQL; }

// Qt keeps connections in one table for the whole process, by name. A fresh number for each object
// keeps two databases from replacing each other's connection.
QString connectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("sot-journal-%1").arg(++next);
}

QString sqlError(const QSqlError& e)
{
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return text.trimmed();
}

QByteArray bytesOf(const Text& t) { return QByteArray(t.data(), static_cast<qsizetype>(t.size())); }

// Never a null string: Qt SQL binds a null QString as NULL.
QString utf(const std::string& s)
{
    // The text columns are NOT NULL, so an empty value bound as NULL would make the whole insert
    // fail.
    const QString u = QString::fromStdString(s);
    return u.isNull() ? QString("") : u;
}

// The filter as a WHERE clause over "runs" and the values it binds, in order.
QString whereOf(const RunFilter& f, QVariantList* values)
{
    QStringList parts;
    // Clause and value are added together, so the placeholders and the bound values stay in the
    // same order. An empty field of the filter adds no condition.
    const auto add = [&](const char* clause, const std::string& value) {
        parts << clause;
        values->push_back(utf(value));
    };
    if (!f.test.empty()) add("test = ?", f.test);
    if (!f.className.empty()) add("class = ?", f.className);
    if (!f.school.empty()) add("school = ?", f.school);
    if (!f.from.empty()) add("run_date >= ?", f.from);
    if (!f.to.empty()) add("run_date <= ?", f.to);
    if (!f.receivedOn.empty()) {
        // "T" follows the date in every stamp and "U" follows "T".
        add("received_at >= ?", f.receivedOn);
        add("received_at < ?", f.receivedOn + "U");
    }
    // Ids start above zero, so zero means no lower bound. A caller can pass the last id it has
    // seen to get only newer runs.
    if (f.afterId > 0) {
        parts << "id > ?";
        values->push_back(f.afterId);
    }
    return parts.isEmpty() ? QString() : " WHERE " + parts.join(" AND ");
}

} // namespace

bool parseDatabaseUrl(const QString& text, DatabaseTarget* target, QString* error)
{
    // Filled in a local copy and handed over at the end, so a refused address leaves the caller's
    // target as it was.
    DatabaseTarget t;
    if (text.startsWith("postgresql://") || text.startsWith("postgres://")) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid()) {
            *error = "the database address is no URL";
            return false;
        }
        t.engine = DatabaseTarget::Engine::PostgreSQL;
        t.host = url.host();
        t.port = url.port(-1);
        t.user = url.userName();
        t.password = url.password();
        // The path begins with a slash, which is not part of the database name: "/journal" becomes
        // "journal".
        t.name = url.path().mid(1);
        QStringList options;
        // Read after the parts of the address, so a host, user, port or dbname given here replaces
        // the one before. The other known options are joined with semicolons, as Qt's driver
        // expects: "sslmode=require;connect_timeout=5". An unknown key is refused rather than
        // ignored, so a misspelt option is noticed.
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
        t.options = options.join(';');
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

// This text goes into printed lines and error reports, so the password is left out. All the parts
// go into one arg() call, so a percent sign inside a name is not taken for a placeholder.
QString describe(const DatabaseTarget& t)
{
    if (!isPostgres(t)) return "SQLite " + t.file;
    return QStringLiteral("PostgreSQL %1%2%3/%4")
        .arg(t.user.isEmpty() ? QString() : t.user + "@", t.host.isEmpty() ? "localhost" : t.host,
             t.port > 0 ? ":" + QString::number(t.port) : QString(), t.name);
}

ResultsDatabase::ResultsDatabase(DatabaseTarget target, DatabaseOptions options)
    : target_(std::move(target)), options_(std::move(options)), connection_(connectionName())
{
}

ResultsDatabase::~ResultsDatabase()
{
    {
        // The handle must be gone before removeDatabase, or Qt warns that the connection is still
        // in use; the inner block ends its life in time.
        QSqlDatabase d = QSqlDatabase::database(connection_, false);
        if (d.isValid()) d.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

// The false stops Qt from opening a closed connection during the lookup. Opening is left to
// connect(), which also applies the settings.
QSqlDatabase ResultsDatabase::db() const { return QSqlDatabase::database(connection_, false); }

bool ResultsDatabase::connect()
{
    // A second call, after a lost connection, reuses the registered entry; adding the same name
    // again would replace it under any handle still held.
    QSqlDatabase d = QSqlDatabase::contains(connection_)
                         ? db()
                         : QSqlDatabase::addDatabase(isPostgres(target_) ? "QPSQL" : "QSQLITE", connection_);
    if (!d.isValid()) {
        error_ = QString("the %1 driver of Qt SQL is not installed").arg(isPostgres(target_) ? "QPSQL" : "QSQLITE");
        return false;
    }
    // Closes what an earlier attempt left open, since the settings below take effect only at the
    // next open.
    d.close();
    if (isPostgres(target_)) {
        d.setHostName(target_.host);
        if (target_.port > 0) d.setPort(target_.port);
        d.setUserName(target_.user);
        // Empty: libpq looks in PGPASSWORD and ~/.pgpass, which keep it off the command line.
        d.setPassword(target_.password);
        d.setDatabaseName(target_.name);
        d.setConnectOptions(target_.options);
    } else {
        d.setDatabaseName(target_.file);
        // Another reader (a report at the terminal) may hold the file for a moment.
        d.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
    }
    if (!d.open()) {
        error_ = "cannot open " + describe(target_) + ": " + sqlError(d.lastError());
        return false;
    }
    QSqlQuery q(d);
    // The server's notices ("already exists, skipping") are no news for the teacher.
    if (isPostgres(target_)) q.exec("SET client_min_messages TO WARNING");
    // SQLite keeps the synchronous and foreign key settings per connection, not in the file, so
    // they are set again at every connect. One that fails makes the whole connect fail.
    if (!isPostgres(target_)) {
        // The sender drops its copy on our confirmation: a kept message must
        // survive a power cut, so every commit reaches the disk.
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
            if (!q.exec(pragma)) {
                error_ = "cannot set up " + describe(target_) + ": " + sqlError(q.lastError());
                return false;
            }
    }
    // Cleared only here, after the set-up went through. On every earlier return a broken
    // connection stays marked, and the next call tries again.
    broken_ = false;
    return true;
}

bool ResultsDatabase::exec(const QString& statement)
{
    QSqlQuery q(db());
    if (q.exec(statement)) return true;
    error_ = sqlError(q.lastError());
    return false;
}

// Nothing is returned both when the query fails and when it has no row. A NULL in the first column
// reads as 0.
std::optional<long long> ResultsDatabase::number(const QString& query)
{
    QSqlQuery q(db());
    if (!q.exec(query) || !q.next()) {
        error_ = sqlError(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

// A missing table, an empty one and version 0 all give 0.
int ResultsDatabase::schemaVersion()
{
    QSqlQuery q(db());
    if (!q.exec("SELECT MAX(version) FROM schema_version") || !q.next()) return 0;
    return q.value(0).toInt();
}

// Runs inside the transaction of migrate(), so the tables and the version number change together
// or not at all. A database that has passed a step does not run it again: to change a table, add a
// new step and leave the old ones alone. A NOT NULL column added later needs a default for the
// rows already there, as school has.
bool ResultsDatabase::step(int version)
{
    const bool pg = isPostgres(target_);
    // Both forms hand out growing ids, on which the afterId filter and the pruning of rejected
    // streams rely.
    const QString key = pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    const QString blob = pg ? "BYTEA" : "BLOB";
    QStringList statements;
    if (version == 1) {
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
    }
    // There is no WHERE because the table holds a single row, which migrate() puts in before the
    // first step.
    statements << QString("UPDATE schema_version SET version = %1").arg(version);
    QSqlQuery q(db());
    for (const QString& s : statements)
        if (!q.exec(s)) {
            error_ = QString("cannot bring the schema to version %1: %2").arg(version).arg(sqlError(q.lastError()));
            return false;
        }
    return true;
}

bool ResultsDatabase::migrate(int version)
{
    const bool pg = isPostgres(target_);
    QSqlQuery q(db());
    // One receiver migrates at a time; the others wait and then find it done.
    if (!q.exec(pg ? "BEGIN" : "BEGIN IMMEDIATE") || (pg && !q.exec("SELECT pg_advisory_xact_lock(62062062)"))) {
        error_ = "cannot lock " + describe(target_) + ": " + sqlError(q.lastError());
        return false;
    }
    // Gives false so that a caller can return it directly. It leaves error_ alone, so the reason
    // set before the call survives.
    const auto rollback = [&] {
        QSqlQuery(db()).exec("ROLLBACK");
        return false;
    };
    if (!q.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
        error_ = "cannot create the schema: " + sqlError(q.lastError());
        return rollback();
    }
    if (!q.exec("SELECT COUNT(*), MAX(version) FROM schema_version") || !q.next()) {
        error_ = "cannot read the schema version: " + sqlError(q.lastError());
        return rollback();
    }
    // The count tells an empty table from one at version 0, because MAX over no rows is NULL and
    // also reads as 0. The empty table gets its one row here; without it the UPDATE in step()
    // would change nothing.
    const int rows = q.value(0).toInt();
    const int current = q.value(1).toInt();
    if (rows == 0 && !q.exec("INSERT INTO schema_version (version) VALUES (0)")) {
        error_ = "cannot create the schema: " + sqlError(q.lastError());
        return rollback();
    }
    if (current > kSchemaVersion) {
        error_ = QString("%1 has schema version %2, newer than this sot-journal knows (%3)")
                     .arg(describe(target_)).arg(current).arg(kSchemaVersion);
        return rollback();
    }
    // From version 1 to 2 only step 2 runs; at version 2 already, none does.
    for (int v = current + 1; v <= version; ++v)
        if (!step(v)) return rollback();
    if (!q.exec("COMMIT")) {
        error_ = "cannot commit the schema: " + sqlError(q.lastError());
        return rollback();
    }
    return true;
}

bool ResultsDatabase::open(int version) { return connect() && migrate(version); }

// The callers build their text, with the driver's error in it, before the call, so the ROLLBACK
// cannot overwrite it. Marking the connection broken makes the next message start on a fresh one,
// whatever the cause was. The Failed outcome tells the sender to try again.
StoreOutcome ResultsDatabase::failed(const QString& what)
{
    QSqlQuery(db()).exec("ROLLBACK");
    broken_ = true;
    return {StoreOutcome::Kind::Failed, (what + " in " + describe(target_)).toStdString()};
}

StoreOutcome ResultsDatabase::keep(const Text& bytes, const std::string& peer, const std::string& receivedAt)
{
    const ReceivedMessage m = checkJournalMessage(bytes);
    if (!m.wellFormed) return keepAside(bytes, peer, m.fault);
    // A connection lost (a restarted server) is opened again for the next message.
    if (broken_ && !open()) return {StoreOutcome::Kind::Failed, error_.toStdString()};
    const DecodedRun r = decodeRun(m, bytes, options_.scale);
    const std::string who = r.pupil + " (" + r.className + ") from " + peer;
    // Taken over the raw bytes, not the decoded fields: the same message sent again has the same
    // digest, and a single different byte makes a new run.
    const QString digest = QCryptographicHash::hash(bytesOf(bytes), QCryptographicHash::Sha256).toHex();

    QSqlDatabase d = db();
    // The run and its tasks are committed together. Otherwise a crash in between would leave a run
    // without tasks, and its resend would be dropped as a duplicate.
    if (!d.transaction()) return failed("cannot begin: " + sqlError(d.lastError()));
    QSqlQuery q(d);
    // One statement both tests and inserts, so two receivers given the same message at once cannot
    // both store it. RETURNING yields the new id, or no row when the digest was taken.
    q.prepare("INSERT INTO runs (digest, received_at, peer, school, result, subject, seconds, saved_time, mode,"
              " sorted, kind, pupil, class, run_date, test, success, score, grade, scale, tasks, raw)"
              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
              " ON CONFLICT (digest) DO NOTHING RETURNING id");
    // Values are bound by position: this list must follow the column list above exactly, and a new
    // column needs its place in both.
    for (const QVariant& v :
         {QVariant(digest), QVariant(utf(receivedAt)), QVariant(utf(peer)), QVariant(utf(options_.school.toStdString())),
          QVariant(utf(r.result)), QVariant(utf(r.subject)), QVariant(r.seconds), QVariant(utf(r.savedTime)),
          QVariant(r.mode), QVariant(r.sorted ? 1 : 0), QVariant(r.endOfRun ? 1 : 0), QVariant(utf(r.pupil)),
          QVariant(utf(r.className)), QVariant(utf(r.runDate)), QVariant(utf(r.test)), QVariant(r.success),
          QVariant(r.score), QVariant(r.grade), QVariant(r.scale), QVariant(static_cast<int>(r.tasks.size())),
          QVariant(bytesOf(bytes))})
        q.addBindValue(v);
    if (!q.exec()) return failed("cannot write the run: " + sqlError(q.lastError()));
    if (!q.next()) {
        // The digest is already there: kept before, by this receiver or another.
        q.finish();
        if (!d.commit()) return failed("cannot commit: " + sqlError(d.lastError()));
        return {StoreOutcome::Kind::Duplicate, "duplicate " + who + ", dropped"};
    }
    // Read before finish(), which gives up the result row. The statement is closed so that it is
    // not still active at the commit.
    const qlonglong id = q.value(0).toLongLong();
    q.finish();
    // All tasks go in with one statement: two tasks make two groups of placeholders and eight
    // values. Without tasks it is skipped, as VALUES with no group is not valid SQL. Tasks are
    // numbered from 1.
    if (!r.tasks.empty()) {
        QStringList rows;
        for (std::size_t t = 0; t < r.tasks.size(); ++t) rows << "(?, ?, ?, ?)";
        QSqlQuery tasks(d);
        tasks.prepare("INSERT INTO run_tasks (run_id, task, percent, answer) VALUES " + rows.join(", "));
        for (std::size_t t = 0; t < r.tasks.size(); ++t) {
            tasks.addBindValue(id);
            tasks.addBindValue(static_cast<int>(t + 1));
            tasks.addBindValue(r.tasks[t].percent);
            tasks.addBindValue(utf(r.tasks[t].answer));
        }
        if (!tasks.exec()) return failed("cannot write the tasks: " + sqlError(tasks.lastError()));
    }
    if (!d.commit()) return failed("cannot commit: " + sqlError(d.lastError()));
    return {StoreOutcome::Kind::Stored, "received " + who + " -> run " + std::to_string(id)};
}

// The outcome is Malformed even when nothing could be stored. That counts as confirmed, so the
// sender does not repeat a stream that would be rejected again.
StoreOutcome ResultsDatabase::keepAside(const Text& bytes, const std::string& peer, const std::string& reason)
{
    const std::string said = "malformed message from " + peer + ": " + reason;
    if (broken_ && !open()) return {StoreOutcome::Kind::Malformed, said};
    QSqlQuery q(db());
    q.prepare("INSERT INTO rejected (received_at, peer, reason, bytes) VALUES (?, ?, ?, ?)");
    q.addBindValue(QDateTime::currentDateTime().toString(Qt::ISODate));
    q.addBindValue(utf(peer));
    q.addBindValue(utf(reason));
    q.addBindValue(bytesOf(bytes.substr(0, static_cast<std::size_t>(options_.rejectedBytes))));
    if (!q.exec()) return {StoreOutcome::Kind::Malformed, said + " (not kept: " + sqlError(q.lastError()).toStdString() + ")"};
    QSqlQuery prune(db());
    // Counts back from the highest id: with 100 to keep and 250 the highest, ids up to 150 go.
    // Gaps in the ids leave fewer rows than the limit, not more.
    prune.prepare("DELETE FROM rejected WHERE id <= (SELECT MAX(id) FROM rejected) - ?");
    prune.addBindValue(options_.rejectedKept);
    prune.exec();
    return {StoreOutcome::Kind::Malformed, said + " -> rejected"};
}

// No value means the query failed; an empty list means that no run matches. Runs come in the order
// of their ids.
std::optional<std::vector<BoardRun>> ResultsDatabase::runs(const RunFilter& filter, bool withTasks)
{
    // The board asks again every second: a lost server connection is opened again here too.
    if (broken_ && !open()) return std::nullopt;
    QVariantList values;
    const QString where = whereOf(filter, &values);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare("SELECT id, received_at, school, result, subject, pupil, class, test, run_date, saved_time, mode,"
              " seconds, success, score, grade, scale FROM runs" + where + " ORDER BY id");
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) {
        error_ = sqlError(q.lastError());
        broken_ = true;
        return std::nullopt;
    }
    std::vector<BoardRun> runs;
    // Reads from the row the query stands on. The numbers below are positions in the SELECT list,
    // so a column put in the middle shifts all that follow.
    const auto text = [&](int i) { return q.value(i).toString().toStdString(); };
    while (q.next()) {
        BoardRun r;
        r.id = q.value(0).toLongLong();
        r.receivedAt = text(1);
        r.school = text(2);
        r.result = text(3);
        r.subject = text(4);
        r.pupil = text(5);
        r.className = text(6);
        r.test = text(7);
        r.runDate = text(8);
        r.savedTime = text(9);
        r.mode = q.value(10).toInt();
        r.seconds = q.value(11).toInt();
        r.success = q.value(12).toInt();
        r.score = q.value(13).toInt();
        r.grade = q.value(14).toInt();
        r.scale = q.value(15).toInt();
        runs.push_back(std::move(r));
    }
    if (!withTasks || runs.empty()) return runs;
    // Leads from a run's id to its place in the list, so the second query can hand each task to
    // its run.
    std::map<long long, std::size_t> at;
    for (std::size_t i = 0; i < runs.size(); ++i) at[runs[i].id] = i;
    QSqlQuery t(db());
    t.setForwardOnly(true);
    // Repeats the filter as a subquery instead of listing the ids, so the same values are bound a
    // second time. The order by task puts the answers in task order within each run.
    t.prepare("SELECT run_id, task, percent, answer FROM run_tasks WHERE run_id IN (SELECT id FROM runs" + where +
              ") ORDER BY run_id, task");
    for (const QVariant& v : values) t.addBindValue(v);
    if (!t.exec()) {
        error_ = sqlError(t.lastError());
        return std::nullopt;
    }
    while (t.next()) {
        const auto found = at.find(t.value(0).toLongLong());
        // A run stored between the two queries has tasks here but is not in the list; it is passed
        // over.
        if (found == at.end()) continue;
        BoardRun& r = runs[found->second];
        r.percents.push_back(t.value(2).toInt());
        r.answers.push_back(t.value(3).toString().toStdString());
    }
    return runs;
}

// A column name cannot be bound as a value, so it is pasted into the statement: pass only a fixed
// column name of runs, not text from outside.
std::vector<std::string> ResultsDatabase::distinct(const char* column, const RunFilter& filter)
{
    QVariantList values;
    const QString where = whereOf(filter, &values);
    const QString c = QString::fromLatin1(column);
    QSqlQuery q(db());
    q.prepare("SELECT DISTINCT " + c + " FROM runs" + where + " ORDER BY " + c);
    for (const QVariant& v : values) q.addBindValue(v);
    std::vector<std::string> found;
    // A failed query gives an empty list, the same as no match, and leaves error_ unchanged.
    if (!q.exec()) return found;
    while (q.next()) found.push_back(q.value(0).toString().toStdString());
    return found;
}

// Gives back the message byte for byte as it came. An unknown id and a failed query both give no
// value.
std::optional<Text> ResultsDatabase::rawOf(long long id)
{
    QSqlQuery q(db());
    q.prepare("SELECT raw FROM runs WHERE id = ?");
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return std::nullopt;
    const QByteArray b = q.value(0).toByteArray();
    return Text(b.constData(), static_cast<std::size_t>(b.size()));
}
