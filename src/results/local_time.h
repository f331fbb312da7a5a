// The local clock as the result files write it: day and month with two
// digits and the year as its last two ("07.03.25"), the time as "09:05:00".
#pragma once
#include "core/text.h"

struct LocalTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

LocalTime currentLocalTime();
Text savedDateText(const LocalTime& t); // DD.MM.YY
Text savedTimeText(const LocalTime& t); // HH:MM:SS
