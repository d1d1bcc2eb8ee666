// Conversion between a 32-bit count of seconds since 1970-01-01 00:00:00
// and a calendar date with the time of day. Every day has 86400 seconds; no
// time zone, daylight saving time or leap second enters.
#pragma once

#include <cstdint>

// The Gregorian date and time of `time`, read as an unsigned count: from
// 1970-01-01 00:00:00 (0) to 2106-02-07 06:28:15 (all bits set).
void SecondsToDateTime(std::uint32_t time, std::int32_t& year, std::int32_t& month,
                       std::int32_t& day, std::int32_t& hour, std::int32_t& minute,
                       std::int32_t& second);

// The count of seconds of a Gregorian date and time, kept to its low 32
// bits. Fields outside their ranges carry over linearly (day 0 is the last
// day of the month before, hour 24 the next day, month 13 January of the
// next year); a time before 1970 gives the two's complement of its negative
// count. Arguments are not checked.
void DateTimeToSeconds(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                       std::int32_t minute, std::int32_t second, std::uint32_t& time);
