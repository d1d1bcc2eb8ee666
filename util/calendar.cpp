#include "util/calendar.h"

#include <cmath>

namespace {

constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr double kMjd1970 = 40587.0;       // Modified Julian Date of 1970-01-01
constexpr double kJd1970 = 2440587.5;      // Julian Date of 1970-01-01 00:00:00
// Days from 1970-01-01 to 2100-03-01. The date formulas below count every
// fourth year as a leap year, 2100 included, so from this day on they run
// one day behind the Gregorian calendar.
constexpr std::uint32_t kDays2100March1 = 47541;

}  // namespace

void SecondsToDateTime(std::uint32_t time, std::int32_t& year, std::int32_t& month,
                       std::int32_t& day, std::int32_t& hour, std::int32_t& minute,
                       std::int32_t& second) {
  std::uint32_t days = time / kSecondsPerDay;
  const std::uint32_t s = time % kSecondsPerDay;
  // The skipped 2100-02-29: a day later in the formulas' count is the
  // Gregorian date, up to the end of the 32-bit range (2106).
  if (days >= kDays2100March1) ++days;
  const double m = static_cast<double>(days) + kMjd1970;
  year = static_cast<std::int32_t>(std::trunc((m + 321.51) / 365.25)) + 1858;
  // The day's place in a year that begins on 1 March, from 0.
  const double d = std::trunc(std::fmod(m + 262.25, 365.25));
  month = static_cast<std::int32_t>(std::trunc(std::fmod((d + 0.5) / 30.6 + 2.0, 12.0))) + 1;
  day = static_cast<std::int32_t>(std::trunc(std::fmod(d + 0.5, 30.6))) + 1;
  const auto minutes = static_cast<std::int32_t>(s / 60);
  hour = minutes / 60;
  minute = minutes - 60 * hour;
  second = static_cast<std::int32_t>(s) - 60 * minutes;
}

void DateTimeToSeconds(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                       std::int32_t minute, std::int32_t second, std::uint32_t& time) {
  // 64-bit throughout, so that no field overflows before the count is cut.
  std::int64_t y = year;
  std::int64_t mo = month;
  if (mo <= 2) {
    y -= 1;
    mo += 12;
  }
  const std::int64_t a = y / 100;
  const std::int64_t b = 2 - a + a / 4;
  const std::int64_t j = static_cast<std::int64_t>(std::trunc(365.25 * static_cast<double>(y + 4716))) +
                         static_cast<std::int64_t>(std::trunc(30.60001 * static_cast<double>(mo + 1))) +
                         day + b;
  const auto daySeconds =
      static_cast<std::int64_t>(std::trunc((static_cast<double>(j) - 1524.5 - kJd1970) * 3600.0 * 24.0));
  const std::int64_t count = std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second + daySeconds;
  time = static_cast<std::uint32_t>(count);
}
