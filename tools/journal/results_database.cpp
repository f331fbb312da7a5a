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
    const QString u = QString::fromStdString(s);
    return u.isNull() ? QString("") : u;
}

// The filter as a WHERE clause over "runs" and the values it binds, in order.
QString whereOf(const RunFilter& f, QVariantList* values)
{
    QStringList parts;
    const auto add = [&](const char* clause, const std::string& value) {
        parts << clause;
        values->push_back(utf(value));
    };
    if (!f.test.empty()) add("test = ?", f.test);
    if (!f.className.empty()) add("class = ?", f.className);
    if (!f.school.empty()) add("school = ?", f.school);
    if (!f.from.empty()) add("run_date >= ?", f.from);
    if (!f.to.empty()) add("run_date <= ?", f.to);
    // "T" follows the date in every stamp and "U" follows "T".
    if (!f.receivedOn.empty()) {
        add("received_at >= ?", f.receivedOn);
        add("received_at < ?", f.receivedOn + "U");
    }
    if (!f.savedOn.empty()) {
        add("saved_at >= ?", f.savedOn);
        add("saved_at < ?", f.savedOn + "U");
    }
    if (f.afterId > 0) {
        parts << "id > ?";
        values->push_back(f.afterId);
    }
    return parts.isEmpty() ? QString() : " WHERE " + parts.join(" AND ");
}

} // namespace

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
        t.port = url.port(-1);
        t.user = url.userName();
        t.password = url.password();
        t.name = url.path().mid(1);
        QStringList options;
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

QString describe(const DatabaseTarget& t)
{
    if (!isPostgres(t)) return "SQLite " + t.file;
    return QStringLiteral("PostgreSQL %1%2%3/%4")
        .arg(t.user.isEmpty() ? QString() : t.user + "@", t.host.isEmpty() ? "localhost" : t.host,
             t.port > 0 ? ":" + QString::number(t.port) : QString(), t.name);
}

// The inserts of one connection, prepared on first use: the run with its
// values, and its tasks by how many there are (a test has at most sixty).
struct ResultsDatabase::Statements {
    explicit Statements(const QSqlDatabase& d) : run(d), aside(d), prune(d), database(d) {}
    QSqlQuery run, aside, prune;
    std::map<std::size_t, QSqlQuery> tasks;
    QSqlDatabase database;
    bool prepared = false;
};

ResultsDatabase::ResultsDatabase(DatabaseTarget target, DatabaseOptions options)
    : target_(std::move(target)), options_(std::move(options)), connection_(connectionName())
{
}

ResultsDatabase::~ResultsDatabase()
{
    statements_.reset();
    {
        QSqlDatabase d = QSqlDatabase::database(connection_, false);
        if (d.isValid()) d.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

QSqlDatabase ResultsDatabase::db() const { return QSqlDatabase::database(connection_, false); }

bool ResultsDatabase::connect()
{
    statements_.reset();
    QSqlDatabase d = QSqlDatabase::contains(connection_)
                         ? db()
                         : QSqlDatabase::addDatabase(isPostgres(target_) ? "QPSQL" : "QSQLITE", connection_);
    if (!d.isValid()) {
        error_ = QString("the %1 driver of Qt SQL is not installed").arg(isPostgres(target_) ? "QPSQL" : "QSQLITE");
        return false;
    }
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
        if (q.exec("PRAGMA journal_mode") && q.next() && q.value(0).toString().compare("wal", Qt::CaseInsensitive) == 0) {
            error_ = "cannot set up " + describe(target_) + ": another program has it open in write-ahead mode";
            return false;
        }
    }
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

std::optional<long long> ResultsDatabase::number(const QString& query)
{
    QSqlQuery q(db());
    if (!q.exec(query) || !q.next()) {
        error_ = sqlError(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

int ResultsDatabase::schemaVersion()
{
    QSqlQuery q(db());
    if (!q.exec("SELECT MAX(version) FROM schema_version") || !q.next()) return 0;
    return q.value(0).toInt();
}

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
            if (QString(update).contains("subject")) {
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

bool ResultsDatabase::step(int version)
{
    const bool pg = isPostgres(target_);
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
    } else if (version == 3) {
        // When the pupil saved the run, which the board shows and counts the
        // day by: a run sent again later still belongs to the day it was done.
        const QString clock = pg ? "saved_time ~ '^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$'"
                                 : "saved_time GLOB '[01][0-9]:[0-5][0-9]:[0-5][0-9]'"
                                   " OR saved_time GLOB '2[0-3]:[0-5][0-9]:[0-5][0-9]'";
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
    if (version == 3 && !maskKeptPasswords()) {
        error_ = "cannot bring the schema to version 3: " + error_;
        return false;
    }
    if (!q.exec(QString("UPDATE schema_version SET version = %1").arg(version))) {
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

StoreOutcome ResultsDatabase::failed(const QString& what)
{
    QSqlQuery(db()).exec("ROLLBACK");
    broken_ = true;
    return {StoreOutcome::Kind::Failed, (what + " in " + describe(target_)).toStdString()};
}

namespace {

// The run's values in the order of the insert's placeholders.
QVariantList runValues(const DecodedRun& r, const QString& digest, const IncomingMessage& m, const QString& school,
                       const Text& raw)
{
    return {digest, utf(m.receivedAt), utf(m.peer), school, utf(r.result), utf(r.subject), r.seconds,
            utf(r.savedTime), r.mode, r.sorted ? 1 : 0, r.endOfRun ? 1 : 0, utf(r.pupil), utf(r.className),
            utf(r.runDate), utf(r.test), r.success, r.score, r.grade, r.scale, static_cast<int>(r.tasks.size()),
            bytesOf(raw), utf(savedStampOf(r, m.receivedAt))};
}

const char* const kRunColumns = "digest, received_at, peer, school, result, subject, seconds, saved_time, mode,"
                                " sorted, kind, pupil, class, run_date, test, success, score, grade, scale, tasks, raw,"
                                " saved_at";
constexpr int kRunValues = 22;

QString placeholders(int n, const QString& one = "?")
{
    QStringList marks;
    for (int i = 0; i < n; ++i) marks << one;
    return marks.join(", ");
}

bool prepared(QSqlQuery& q, const QString& statement)
{
    q.setForwardOnly(true);
    return q.prepare(statement);
}

} // namespace

bool ResultsDatabase::insert(const IncomingMessage& message, StoreOutcome* outcome)
{
    // The password goes no further than this: what is kept of the message is masked.
    const Text kept = withPasswordMasked(message.bytes);
    const ReceivedMessage m = checkJournalMessage(kept);
    if (!m.wellFormed) {
        *outcome = {StoreOutcome::Kind::Malformed, "malformed message from " + message.peer + ": " + m.fault};
        if (!insertAside(kept, message.peer, m.fault)) {
            outcome->kind = StoreOutcome::Kind::Failed;
            outcome->report += " (not kept: " + error_.toStdString() + ")";
            return false;
        }
        outcome->report += " -> rejected";
        return true;
    }
    const DecodedRun r = decodeRun(m, kept, options_.scale);
    const std::string who = r.pupil + " (" + r.className + ") from " + message.peer;
    // Duplicates are told by the message as it came, as every receiver has kept them.
    const QString digest = QCryptographicHash::hash(bytesOf(message.bytes), QCryptographicHash::Sha256).toHex();
    const bool pg = isPostgres(target_);
    Statements& s = *statements_;
    const std::size_t n = r.tasks.size();
    // PostgreSQL takes the run and its tasks in one statement, one trip to
    // the server; SQLite, in this process, in two.
    const bool together = pg && n > 0;
    QSqlQuery* q = &s.run;
    if (together) {
        auto it = s.tasks.find(n);
        if (it == s.tasks.end()) {
            QStringList rows;
            for (std::size_t t = 1; t <= n; ++t) rows << QString("(%1, ?::integer, ?::text)").arg(t);
            it = s.tasks.emplace(n, QSqlQuery(s.database)).first;
            if (!prepared(it->second, QString("WITH r AS (INSERT INTO runs (%1) VALUES (%2) ON CONFLICT (digest) DO "
                                              "NOTHING RETURNING id), t AS (INSERT INTO run_tasks (run_id, task, "
                                              "percent, answer) SELECT r.id, v.task, v.percent, v.answer FROM r, "
                                              "(VALUES %3) AS v(task, percent, answer)) SELECT id FROM r")
                                          .arg(kRunColumns, placeholders(kRunValues), rows.join(", ")))) {
                error_ = sqlError(it->second.lastError());
                s.tasks.erase(it);
                *outcome = failed("cannot prepare the run: " + error_);
                return false;
            }
        }
        q = &it->second;
    }
    const QVariantList values = runValues(r, digest, message, utf(options_.school.toStdString()), kept);
    for (int i = 0; i < values.size(); ++i) q->bindValue(i, values[i]);
    if (together)
        for (std::size_t t = 0; t < n; ++t) {
            q->bindValue(kRunValues + static_cast<int>(2 * t), r.tasks[t].percent);
            q->bindValue(kRunValues + static_cast<int>(2 * t + 1), utf(r.tasks[t].answer));
        }
    if (!q->exec()) {
        error_ = sqlError(q->lastError());
        *outcome = {StoreOutcome::Kind::Failed, "cannot write the run: " + error_.toStdString()};
        return false;
    }
    if (!q->next()) {
        // The digest is already there: kept before, by this receiver or another.
        q->finish();
        *outcome = {StoreOutcome::Kind::Duplicate, "duplicate " + who + ", dropped"};
        return true;
    }
    const qlonglong id = q->value(0).toLongLong();
    q->finish();
    if (!together && n > 0) {
        auto it = s.tasks.find(n);
        if (it == s.tasks.end()) {
            it = s.tasks.emplace(n, QSqlQuery(s.database)).first;
            if (!prepared(it->second, "INSERT INTO run_tasks (run_id, task, percent, answer) VALUES " +
                                          placeholders(static_cast<int>(n), "(?, ?, ?, ?)"))) {
                error_ = sqlError(it->second.lastError());
                s.tasks.erase(it);
                *outcome = {StoreOutcome::Kind::Failed, "cannot prepare the tasks: " + error_.toStdString()};
                return false;
            }
        }
        QSqlQuery& tasks = it->second;
        for (std::size_t t = 0; t < n; ++t) {
            const int at = static_cast<int>(4 * t);
            tasks.bindValue(at, id);
            tasks.bindValue(at + 1, static_cast<int>(t + 1));
            tasks.bindValue(at + 2, r.tasks[t].percent);
            tasks.bindValue(at + 3, utf(r.tasks[t].answer));
        }
        if (!tasks.exec()) {
            error_ = sqlError(tasks.lastError());
            *outcome = {StoreOutcome::Kind::Failed, "cannot write the tasks: " + error_.toStdString()};
            return false;
        }
        tasks.finish();
    }
    std::string note;
    // A pupil's PC whose clock is far off puts its runs on another day of the board.
    if (r.runDate.empty()) note = " (its date is no date: shown as arrived)";
    else if (r.runDate != message.receivedAt.substr(0, 10)) note = " (saved on " + r.runDate + ")";
    *outcome = {StoreOutcome::Kind::Stored, "received " + who + " -> run " + std::to_string(id) + note};
    return true;
}

bool ResultsDatabase::insertAside(const Text& bytes, const std::string& peer, const std::string& reason)
{
    Statements& s = *statements_;
    s.aside.bindValue(0, QDateTime::currentDateTime().toString(Qt::ISODate));
    s.aside.bindValue(1, utf(peer));
    s.aside.bindValue(2, utf(reason));
    s.aside.bindValue(3, bytesOf(withPasswordMasked(bytes).substr(0, static_cast<std::size_t>(options_.rejectedBytes))));
    if (!s.aside.exec()) {
        error_ = sqlError(s.aside.lastError());
        return false;
    }
    s.aside.finish();
    s.prune.bindValue(0, options_.rejectedKept);
    s.prune.exec();
    s.prune.finish();
    return true;
}

std::vector<StoreOutcome> ResultsDatabase::keepAll(const std::vector<IncomingMessage>& batch)
{
    std::vector<StoreOutcome> outcomes(batch.size());
    const auto allFailed = [&](const StoreOutcome& why) {
        for (StoreOutcome& o : outcomes) o = why;
        return outcomes;
    };
    if (!usable()) return allFailed({StoreOutcome::Kind::Failed, error_.toStdString()});
    QSqlDatabase d = db();
    if (!statements_) {
        statements_ = std::make_unique<Statements>(d);
        const bool pg = isPostgres(target_);
        if (!prepared(statements_->run, QString("INSERT INTO runs (%1) VALUES (%2) ON CONFLICT (digest) DO NOTHING "
                                                "RETURNING id").arg(kRunColumns, placeholders(kRunValues))) ||
            !prepared(statements_->aside, "INSERT INTO rejected (received_at, peer, reason, bytes) VALUES (?, ?, ?, ?)") ||
            !prepared(statements_->prune, QString("DELETE FROM rejected WHERE id <= (SELECT MAX(id) FROM rejected) - ?") +
                                              (pg ? "::integer" : ""))) {
            const QString why = sqlError(statements_->run.lastError());
            statements_.reset();
            return allFailed(failed("cannot prepare the inserts: " + why));
        }
    }
    if (!d.transaction()) return allFailed(failed("cannot begin: " + sqlError(d.lastError())));
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (insert(batch[i], &outcomes[i])) continue;
        const StoreOutcome why = outcomes[i];
        QSqlQuery(d).exec("ROLLBACK");
        // One message the database takes badly must not cost the others;
        // a database that is away costs them all at once.
        const bool reachable = QSqlQuery(d).exec("SELECT 1");
        if (batch.size() == 1 || !reachable) {
            const StoreOutcome lost = failed(QString::fromStdString(why.report));
            return allFailed(lost);
        }
        for (std::size_t k = 0; k < batch.size(); ++k) outcomes[k] = keepAll({batch[k]}).front();
        return outcomes;
    }
    if (!d.commit()) return allFailed(failed("cannot commit: " + sqlError(d.lastError())));
    return outcomes;
}

StoreOutcome ResultsDatabase::keep(const Text& bytes, const std::string& peer, const std::string& receivedAt)
{
    return keepAll({{bytes, peer, receivedAt}}).front();
}

StoreOutcome ResultsDatabase::keepAside(const Text& bytes, const std::string& peer, const std::string& reason)
{
    const std::string said = "malformed message from " + peer + ": " + reason;
    if (!usable()) return {StoreOutcome::Kind::Malformed, said};
    if (!statements_) {
        // The first statement of a connection prepares them all.
        keepAll({});
        if (!statements_) return {StoreOutcome::Kind::Malformed, said + " (not kept: " + error_.toStdString() + ")"};
    }
    if (!insertAside(bytes, peer, reason))
        return {StoreOutcome::Kind::Malformed, said + " (not kept: " + error_.toStdString() + ")"};
    return {StoreOutcome::Kind::Malformed, said + " -> rejected"};
}

std::optional<std::vector<BoardRun>> ResultsDatabase::runs(const RunFilter& filter, bool withTasks)
{
    // The board asks again every second: a lost server connection is opened again here too.
    if (!usable()) return std::nullopt;
    QVariantList values;
    const QString where = whereOf(filter, &values);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare("SELECT id, received_at, school, result, subject, pupil, class, test, run_date, saved_time, mode,"
              " seconds, success, score, grade, scale, saved_at FROM runs" + where + " ORDER BY id");
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) {
        error_ = sqlError(q.lastError());
        broken_ = true;
        return std::nullopt;
    }
    std::vector<BoardRun> runs;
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
        r.savedAt = text(16);
        runs.push_back(std::move(r));
    }
    if (!withTasks || runs.empty()) return runs;
    std::map<long long, std::size_t> at;
    for (std::size_t i = 0; i < runs.size(); ++i) at[runs[i].id] = i;
    QSqlQuery t(db());
    t.setForwardOnly(true);
    t.prepare("SELECT run_id, task, percent, answer FROM run_tasks WHERE run_id IN (SELECT id FROM runs" + where +
              ") ORDER BY run_id, task");
    for (const QVariant& v : values) t.addBindValue(v);
    if (!t.exec()) {
        error_ = sqlError(t.lastError());
        return std::nullopt;
    }
    while (t.next()) {
        const auto found = at.find(t.value(0).toLongLong());
        if (found == at.end()) continue;
        BoardRun& r = runs[found->second];
        r.percents.push_back(t.value(2).toInt());
        r.answers.push_back(t.value(3).toString().toStdString());
    }
    return runs;
}

std::vector<std::string> ResultsDatabase::distinct(const char* column, const RunFilter& filter)
{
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

std::optional<Text> ResultsDatabase::rawOf(long long id)
{
    QSqlQuery q(db());
    q.prepare("SELECT raw FROM runs WHERE id = ?");
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return std::nullopt;
    const QByteArray b = q.value(0).toByteArray();
    return Text(b.constData(), static_cast<std::size_t>(b.size()));
}
