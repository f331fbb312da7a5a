/*
 * Runs the report command: reads the options into a filter, opens the database and writes the
 * matching runs to `out` as CSV or JSON. Messages go to `err`, so the output can be piped as it
 * is. The exit code is 2 for a bad command line or database address, 1 when the database or the
 * output fails, and 0 otherwise.
 */
#include "journal_report.h"
#include "board_text.h"
#include "results_database.h"

#include <QDate>
#include <QFile>

namespace {

int usage(std::FILE* err)
{
    std::fprintf(err, "usage: sot-journal report --db URL|FILE [--school S] [--test T] [--class C] [--from DATE] "
                      "[--to DATE] (--csv|--json)\n  DATE: YYYY-MM-DD, the date of the run\n");
    return 2;
}

// The length test turns away a valid date with more text behind it.
bool isDate(const QString& s) { return QDate::fromString(s, Qt::ISODate).isValid() && s.size() == 10; }

} // namespace

int reportVerb(const QStringList& args, std::FILE* out, std::FILE* err)
{
    QString db, format;
    RunFilter filter;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--csv" || a == "--json") {
            // Exactly one format must be given, so even the same one twice is an error; other
            // options may repeat, and the last value counts.
            if (!format.isEmpty()) return usage(err);
            format = a;
            continue;
        }
        // Any other option needs a value after it. A malformed date matches none of the branches
        // below and ends in the usage text too.
        if (i + 1 >= args.size()) return usage(err);
        const QString value = args[++i];
        if (a == "--db") db = value;
        else if (a == "--test") filter.test = value.toStdString();
        else if (a == "--class") filter.className = value.toStdString();
        else if (a == "--school") filter.school = value.toStdString();
        else if (a == "--from" && isDate(value)) filter.from = value.toStdString();
        else if (a == "--to" && isDate(value)) filter.to = value.toStdString();
        else return usage(err);
    }
    if (db.isEmpty() || format.isEmpty()) return usage(err);
    DatabaseTarget target;
    QString why;
    if (!parseDatabaseUrl(db, &target, &why)) {
        std::fprintf(err, "%s\n", qPrintable(why));
        return 2;
    }
    // SQLite by default creates a missing file on opening, which would turn a mistyped path into
    // an empty report.
    if (target.engine == DatabaseTarget::Engine::SQLite && !QFile::exists(target.file)) {
        std::fprintf(err, "no results database at %s\n", qPrintable(target.file));
        return 1;
    }
    ResultsDatabase database(target);
    if (!database.open()) {
        std::fprintf(err, "%s\n", qPrintable(database.error()));
        return 1;
    }
    const auto runs = database.runs(filter, true);
    // Only a failed query ends here; a query that matches no runs still prints the CSV heading or
    // an empty JSON list.
    if (!runs) {
        std::fprintf(err, "cannot read %s: %s\n", qPrintable(describe(target)), qPrintable(database.error()));
        return 1;
    }
    const std::string text = format == "--csv" ? runsCsv(*runs) : runsJson(*runs) + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
    // Buffered output may fail only when it is flushed, for instance on a full disk, so the exit
    // code depends on the flush.
    return std::fflush(out) == 0 ? 0 : 1;
}
