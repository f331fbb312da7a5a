/*
 * Splits the system clock into local calendar fields and formats three of them at a time as
 * two-digit groups.
 */
#include "results/local_time.h"

#include <cstdio>
#include <ctime>

LocalTime currentLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    // The C library counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

namespace {

Text threeParts(int a, int b, int c, char separator)
{
    char buf[16];
    // The remainder turns 2025 into "25" and keeps each group to two digits.
    std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", a % 100, separator, b % 100, separator, c % 100);
    return buf;
}

} // namespace

Text savedDateText(const LocalTime& t) { return threeParts(t.day, t.month, t.year, '.'); }
Text savedTimeText(const LocalTime& t) { return threeParts(t.hour, t.minute, t.second, ':'); }
