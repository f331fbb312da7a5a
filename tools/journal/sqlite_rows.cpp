/*
 * Runs a query straight on a borrowed SQLite connection and hands out its rows one at a time.
 * sqliteRows prepares the statement and binds the values; the object it returns owns the statement
 * and steps through it. A column may be read only after next() has returned true. A failure ends
 * the rows just as their end does, so error() has to be asked afterwards.
 */
#include "query_rows.h"

#include <sqlite3.h>

namespace {

class SqliteRows : public QueryRows {
public:
    SqliteRows(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    // The file is let go as soon as the statement is.
    ~SqliteRows() override { sqlite3_finalize(statement_); }
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    bool next() override
    {
        // Another step after the reset below would run the query again from its start.
        if (done_) return false;
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        done_ = true;
        if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
        sqlite3_reset(statement_);
        return false;
    }
    std::string text(int column) const override
    {
        // The text is fetched before its length, so that the length counted is that of the UTF-8
        // form. A NULL column reads as an empty string.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }
    long long number(int column) const override { return sqlite3_column_int64(statement_, column); }
    std::string error() const override { return error_; }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
    bool done_ = false;
    std::string error_;
};

} // namespace

std::unique_ptr<QueryRows> sqliteRows(sqlite3* db, const std::string& query, const QVariantList& values,
                                      std::string* error)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), static_cast<int>(query.size()), &s, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db);
        sqlite3_finalize(s);
        return nullptr;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.typeId() == QMetaType::QString) {
            const QByteArray utf8 = v.toString().toUtf8();
            // SQLite has to copy the bytes, as `utf8` is gone at the end of this block. Its
            // parameters count from 1, the list from 0.
            sqlite3_bind_text(s, i + 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(s, i + 1, v.toLongLong());
        }
    }
    return std::make_unique<SqliteRows>(db, s);
}
