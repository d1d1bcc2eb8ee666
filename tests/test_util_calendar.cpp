// Calendar time conversion: seconds since 1970 to a Gregorian date and time
// and back, over the whole unsigned 32-bit range.
#include "util/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

namespace {

struct DateTime {
  std::int32_t year, month, day, hour, minute, second;
  bool operator==(const DateTime&) const = default;
};

std::ostream& operator<<(std::ostream& os, const DateTime& t) {
  return os << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":"
            << t.second;
}

DateTime ToDateTime(std::uint32_t time) {
  DateTime t{-1, -1, -1, -1, -1, -1};
  SecondsToDateTime(time, t.year, t.month, t.day, t.hour, t.minute, t.second);
  return t;
}

std::uint32_t ToSeconds(const DateTime& t) {
  std::uint32_t time = 12345;
  DateTimeToSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second, time);
  return time;
}

// Independent reference: the Gregorian date of a day count since 1970 by
// the era-based civil calendar reckoning.
DateTime ReferenceDate(std::int64_t days) {
  days += 719468;
  const std::int64_t era = days / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const auto d = static_cast<std::int32_t>(doy - (153 * mp + 2) / 5 + 1);
  const auto m = static_cast<std::int32_t>(mp < 10 ? mp + 3 : mp - 9);
  const auto y = static_cast<std::int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return {y, m, d, 0, 0, 0};
}

TEST(SecondsToDateTime, Table) {
  const struct {
    std::uint32_t time;
    DateTime expected;
  } cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {86399, {1970, 1, 1, 23, 59, 59}},
      {86400, {1970, 1, 2, 0, 0, 0}},
      {951782400, {2000, 2, 29, 0, 0, 0}},     // 2000 is a leap year
      {951868800, {2000, 3, 1, 0, 0, 0}},
      {0x80000000u, {2038, 1, 19, 3, 14, 8}},  // the top bit alone
      {4107542399u, {2100, 2, 28, 23, 59, 59}},
      {4107542400u, {2100, 3, 1, 0, 0, 0}},    // 2100 is not a leap year
      {4133894400u, {2100, 12, 31, 0, 0, 0}},
      {4133980800u, {2101, 1, 1, 0, 0, 0}},
      {4233686400u, {2104, 2, 29, 0, 0, 0}},   // but 2104 is
      {0xFFFFFFFFu, {2106, 2, 7, 6, 28, 15}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToDateTime(c.time), c.expected) << c.time;
}

TEST(DateTimeToSeconds, Table) {
  const struct {
    DateTime given;
    std::uint32_t time;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0},
      {{2000, 2, 29, 0, 0, 0}, 951782400},
      {{2038, 1, 19, 3, 14, 8}, 0x80000000u},
      {{2106, 2, 7, 6, 28, 15}, 0xFFFFFFFFu},
      {{1969, 12, 31, 23, 59, 59}, 0xFFFFFFFFu},  // the count -1
      {{1969, 12, 31, 0, 0, 0}, 0xFFFEAE80u},      // -86400
      {{2100, 2, 29, 0, 0, 0}, 4107542400u},       // the same as 2100-03-01
      {{2100, 3, 1, 0, 0, 0}, 4107542400u},
      {{2106, 2, 7, 6, 28, 16}, 0},                // past the range: low 32 bits
  };
  for (const auto& c : cases) EXPECT_EQ(ToSeconds(c.given), c.time) << c.given;
}

TEST(DateTimeToSeconds, FieldsOutOfRangeCarryOver) {
  const struct {
    DateTime given, same;
  } cases[] = {
      {{2020, 13, 1, 0, 0, 0}, {2021, 1, 1, 0, 0, 0}},
      {{2020, 14, 29, 0, 0, 0}, {2021, 3, 1, 0, 0, 0}},  // February 2021 has 28 days
      {{2020, 0, 15, 0, 0, 0}, {2019, 12, 15, 0, 0, 0}},
      {{2020, 3, 0, 0, 0, 0}, {2020, 2, 29, 0, 0, 0}},
      {{2021, 3, 0, 0, 0, 0}, {2021, 2, 28, 0, 0, 0}},
      {{2020, 1, 32, 0, 0, 0}, {2020, 2, 1, 0, 0, 0}},
      {{2020, 5, 5, 24, 0, 0}, {2020, 5, 6, 0, 0, 0}},
      {{2020, 5, 5, 10, 59, 60}, {2020, 5, 5, 11, 0, 0}},
      {{2020, 5, 5, 10, 60, 0}, {2020, 5, 5, 11, 0, 0}},
      {{2020, 5, 5, 0, 0, -1}, {2020, 5, 4, 23, 59, 59}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToSeconds(c.given), ToSeconds(c.same)) << c.given;
}

// Every day of the 32-bit range, at a time of day that moves from day to
// day: the Gregorian date, and DateTimeToSeconds gives the time back.
TEST(CalendarConversion, InverseOverTheWholeRange) {
  constexpr std::uint32_t kLastDay = 0xFFFFFFFFu / 86400;
  int failures = 0;
  for (std::uint32_t days = 0; days <= kLastDay && failures < 5; ++days) {
    for (const std::uint32_t s : {0u, 86399u, (days * 7919u) % 86400u}) {
      const std::uint64_t wide = std::uint64_t{days} * 86400 + s;
      if (wide > 0xFFFFFFFFu) continue;
      const auto time = static_cast<std::uint32_t>(wide);
      const DateTime got = ToDateTime(time);
      DateTime want = ReferenceDate(days);
      want.hour = static_cast<std::int32_t>(s / 3600);
      want.minute = static_cast<std::int32_t>(s / 60 % 60);
      want.second = static_cast<std::int32_t>(s % 60);
      if (got != want || ToSeconds(got) != time) {
        ++failures;
        ADD_FAILURE() << time << ": " << got << ", expected " << want << ", back " << ToSeconds(got);
      }
    }
  }
}

}  // namespace
