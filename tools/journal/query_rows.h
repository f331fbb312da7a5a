// The rows a query answers, read one after the other: through Qt SQL, or
// straight from an SQLite connection. Readers of an SQLite file hold it
// while they read, and the receiver's next commit waits for them; read at
// the library's own pace, without a Qt variant and string for each value, a
// board's page of a day's runs holds the file a fraction as long.
#pragma once
#include <QVariantList>

#include <memory>
#include <string>

struct sqlite3;

class QueryRows {
public:
    virtual ~QueryRows() = default;
    // The next row; false after the last, or on a failure (error() says).
    virtual bool next() = 0;
    virtual std::string text(int column) const = 0;
    virtual long long number(int column) const = 0;
    virtual std::string error() const = 0;
};

// Null, with `error`, when the query cannot be prepared. The values bind the
// statement's placeholders in order: texts as UTF-8, the rest as numbers.
std::unique_ptr<QueryRows> sqliteRows(sqlite3* db, const std::string& query, const QVariantList& values,
                                      std::string* error);
