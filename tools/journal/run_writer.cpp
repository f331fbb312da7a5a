/*
 * Lays down the columns of a run's row and turns a message into the values for them, so that a
 * writer builds its INSERT from the one and binds the other by position.
 */
#include "run_writer.h"

const char* const kRunColumns = "digest, received_at, peer, school, result, subject, seconds, saved_time, mode,"
                                " sorted, kind, pupil, class, run_date, test, success, score, grade, scale, tasks,"
                                " raw, saved_at";

// The order must match kRunColumns entry for entry, since the values are bound by position alone.
// The views point into `m`, its run and `school`, which must outlive the binding; `m.run` must not
// be null.
std::array<BoundValue, kRunValues> runValues(const MessageRows& m, const std::string& school)
{
    const DecodedRun& r = *m.run;
    const auto text = [](std::string_view s) { return BoundValue{BoundValue::Kind::Text, s, 0}; };
    const auto number = [](long long n) { return BoundValue{BoundValue::Kind::Number, {}, n}; };
    return {text(m.digest), text(m.receivedAt), text(m.peer), text(school), text(r.result), text(r.subject),
            number(r.seconds), text(r.savedTime), number(r.mode), number(r.sorted ? 1 : 0),
            number(r.endOfRun ? 1 : 0), text(r.pupil), text(r.className), text(r.runDate), text(r.test),
            number(r.success), number(r.score), number(r.grade), number(r.scale),
            number(static_cast<long long>(r.tasks.size())), BoundValue{BoundValue::Kind::Bytes, r.raw, 0},
            text(m.savedAt)};
}
