/*
 * Turns numbers, dates and times into fixed-length, blank-padded texts and reworks or measures
 * texts already in that form. The number conversions write into a local buffer whose size is also
 * the length of the result, then pass through Result, which pads the field or, on a negative
 * length, ends the program through FormatFailed. Dates and times are assembled from fields of
 * fixed width, and the in-place edits keep the length of the string they are given. Nothing is
 * kept between calls.
 */
#include "util/textfmt.h"

#include <cstring>

#include "platform/rtl/fatal.h"
#include "platform/rtl/format.h"
#include "util/fixedtext.h"

using fixedtext::Fixed;
using fixedtext::TrimTrailingBlanks;

namespace {

// A failed internal write ends the program, as any failed write without
// error handling does.
[[noreturn]] void FormatFailed(std::optional<std::string_view> fmt, bool integer, std::size_t len) {
  std::string error;
  // The format is examined only after the write has failed, to choose the message; without a
  // format the length is the one possible cause.
  switch (fmt ? rtl::CheckFormat(*fmt, integer, len) : rtl::FormatFault::Length) {
    case rtl::FormatFault::Syntax: error = "syntax error in format"; break;
    case rtl::FormatFault::Type: error = "format does not suit the data type"; break;
    default: error = "output statement overflows record"; break;
  }
  if (fmt) {
    error += ": ";
    error += *fmt;
  }
  rtl::FatalIoError(error, "internal formatted write");
}

// The field written into buf[0..N) and blank padded, or the fatal report.
template <std::size_t N>
std::string Result(const char (&buf)[N], int n, std::optional<std::string_view> fmt, bool integer) {
  if (n < 0) FormatFailed(fmt, integer, N);
  return Fixed(std::string_view(buf, static_cast<std::size_t>(n)), N);
}

template <std::size_t N>
std::string IntegerText(std::int64_t value, std::optional<std::string_view> fmt) {
  char buf[N];
  const int n = fmt ? rtl::WriteFormatted(buf, N, *fmt, value) : rtl::WriteGeneral(buf, N, value);
  return Result(buf, n, fmt, true);
}

// Writes value into out[0..width) with "(iW.W)": zero padded, or asterisks.
void Digits(char* out, int width, std::int32_t value) {
  const char* fmt = width == 4 ? "(i4.4)" : "(i2.2)";
  rtl::WriteFormatted(out, static_cast<std::size_t>(width), fmt, value);
}

}  // namespace

// The longest value, -2147483648, takes 11 of the 12 characters.
std::string IntToText(std::int32_t value, std::optional<std::string_view> fmt) {
  return IntegerText<12>(value, fmt);
}

// The longest value, -9223372036854775808, fills all 20 characters.
std::string Int8ToText(std::int64_t value, std::optional<std::string_view> fmt) {
  return IntegerText<20>(value, fmt);
}

std::string DoubleToText(double value, std::optional<std::string_view> fmt) {
  char buf[32];
  const int n = fmt ? rtl::WriteFormatted(buf, sizeof buf, *fmt, value) : rtl::WriteGeneral(buf, sizeof buf, value);
  return Result(buf, n, fmt, false);
}

std::string RealToText(float value, std::optional<std::string_view> fmt) {
  char buf[32];
  const int n = fmt ? rtl::WriteFormattedSingle(buf, sizeof buf, *fmt, value)
                    : rtl::WriteGeneralSingle(buf, sizeof buf, value);
  return Result(buf, n, fmt, false);
}

// A value too wide for its field shows as asterisks and leaves the dashes in place: month 123
// gives "**".
std::string DateText(std::int32_t year, std::int32_t month, std::int32_t day) {
  char out[10];
  Digits(out, 4, year);
  out[4] = '-';
  Digits(out + 5, 2, month);
  out[7] = '-';
  Digits(out + 8, 2, day);
  return std::string(out, sizeof out);
}

// When `seconds` is given, `second` is ignored.
std::string TimeText(std::int32_t hour, std::int32_t minute, std::int32_t second,
                     std::optional<double> seconds) {
  char out[16];
  std::memset(out, ' ', sizeof out);
  Digits(out, 2, hour);
  out[2] = ':';
  Digits(out + 3, 2, minute);
  out[5] = ':';
  if (seconds) {
    rtl::WriteFormatted(out + 6, 9, "(f9.6)", *seconds);
    // The format pads with a blank, not a zero: 5.25 arrives as " 5.250000" and becomes
    // "05.250000".
    if (out[6] == ' ') out[6] = '0';
  } else {
    Digits(out + 6, 2, second);
  }
  return std::string(out, sizeof out);
}

std::string GroupThousands(std::int64_t value) {
  char digits[24];
  const int n = rtl::WriteGeneral(digits, sizeof digits, value);
  const int sign = digits[0] == '-';
  std::string out;
  out.reserve(32);
  out.append(digits, static_cast<std::size_t>(sign));
  for (int i = sign; i < n; ++i) {
    // A comma goes in where a multiple of three digits remains: 1234567 has n = 7, so commas
    // precede i = 1 and i = 4, giving "1,234,567". The test against `sign` keeps one from
    // following the minus in -123.
    if (i > sign && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  out.resize(32, ' ');
  return out;
}

// A leading NUL marks a text that was never filled; the dashes are cut when it is shorter than
// three. Otherwise whatever follows the first NUL is replaced by blanks.
std::string TextOrDash(std::string_view text) {
  if (text.empty()) return {};
  if (text[0] == '\0') return Fixed("---", text.size());
  return Fixed(text.substr(0, text.find('\0')), text.size());
}

void TrimZeros(std::string& text) {
  // Positions below count from 1, as the rules are stated.
  const std::size_t len = text.size();
  const std::size_t lead = text.find_first_not_of(' ');
  if (lead == std::string::npos) return;
  // Leading blanks move to the end, so the length stays and the positions below start at the first
  // character.
  if (lead > 0) {
    text.erase(0, lead);
    text.append(lead, ' ');
  }
  std::size_t e = TrimTrailingBlanks(text).size();
  auto at = [&](std::size_t pos) -> char& { return text[pos - 1]; };
  // The position after the last character of (f, end] that is not a "0",
  // or f itself when they are all zeros: the point goes too.
  auto keepUpTo = [&](std::size_t f, std::size_t end) {
    std::size_t j = end;
    while (j > f && at(j) == '0') --j;
    return j <= f ? f : j + 1;
  };
  const std::size_t upper = text.find('E');
  const std::size_t lower = text.find('e');
  const std::size_t x = std::max(upper == std::string::npos ? 0 : upper + 1,
                                 lower == std::string::npos ? 0 : lower + 1);
  // With an exponent, "1.500E+03" has x = 6 and its point at 2; keepUpTo gives i = 4, so "E+03"
  // moves there and two blanks follow "1.5E+03". The index x - 2 is the character before the
  // letter, which is why x must exceed 1.
  if (x > 1) {
    const std::size_t point = text.rfind('.', x - 2);
    if (point == std::string::npos) return;
    const std::size_t i = keepUpTo(point + 1, x - 1);
    if (i < x) {
      // The exponent part x..e moves to i; what it leaves is blanked.
      std::memmove(&at(i), &at(x), e - x + 1);
      std::memset(&at(i + e - x + 1), ' ', x - i);
    }
    return;
  }
  const std::size_t point = text.rfind('.');
  if (point == std::string::npos) return;
  std::size_t f = point + 1;
  // A text that starts with its point gains a zero in front: ".500" becomes "0.50" within its four
  // characters, then "0.5". The end moves along with the insertion but stays inside the length.
  if (f == 1) {
    text.insert(text.begin(), '0');
    text.resize(len);
    e = std::min(e + 1, len);
    f = 2;
  }
  // "2.50" gives i = 4 and loses one zero; "3.00" gives i = 2, the point itself, and leaves "3".
  const std::size_t i = keepUpTo(f, e);
  for (std::size_t k = i; k <= e; ++k) at(k) = ' ';
}

namespace {

// Letters from..from+25 up to the last non-blank character move by 32 to
// the other case; nothing else changes.
void ChangeCase(std::string& text, char from, int by) {
  const std::size_t n = TrimTrailingBlanks(text).size();
  for (std::size_t i = 0; i < n; ++i) {
    // The bounds cover the 26 unaccented letters, 32 apart between the cases: 'a' is 97 and 'A' is
    // 65.
    if (text[i] >= from && text[i] <= from + 25) text[i] = static_cast<char>(text[i] + by);
  }
}

}  // namespace

void ToUpperCase(std::string& text) { ChangeCase(text, 'a', -32); }

void ToLowerCase(std::string& text) { ChangeCase(text, 'A', 32); }

// The search includes the trailing blanks of `oldText`, but only its trimmed length is taken out:
// "b " replaced by "X" in "a b c" gives "a X c". An empty `oldText` matches at 0, which puts the
// new text in front.
std::string ReplaceFirst(std::string_view text, std::string_view oldText, std::string_view newText) {
  constexpr std::size_t kLength = 512;
  const std::size_t pos = text.find(oldText);
  if (pos == std::string_view::npos) return Fixed(text, kLength);
  const std::size_t lineFeed = newText.find('\n');
  // A line feed marks where the new text ends, so blanks before it are kept; without one they are
  // trimmed.
  const std::string_view replacement =
      lineFeed != std::string_view::npos ? newText.substr(0, lineFeed) : TrimTrailingBlanks(newText);
  const std::size_t tail = pos + TrimTrailingBlanks(oldText).size();
  const std::size_t end = TrimTrailingBlanks(text).size();
  std::string out(text.substr(0, pos));
  out += replacement;
  if (tail < end) out += text.substr(tail, end - tail);
  return Fixed(out, kLength);
}

std::int32_t FieldCount(std::string_view line, bool countEmpty) {
  bool atSeparator = true;
  bool inQuote = false;
  bool afterComma = false;
  std::int32_t count = 0;
  for (const char c : TrimTrailingBlanks(line)) {
    if (c == '\0') break;
    if (c == '"' || c == '\'') {
      // An opening quote starts a field even without a separator before it; blanks and commas up
      // to the closing quote do not divide it.
      if (!inQuote) ++count;
      inQuote = !inQuote;
      atSeparator = false;
      afterComma = false;
    } else if (c == ' ' || c == '\t') {
      if (!inQuote) atSeparator = true;
    } else if (c == ',') {
      if (!inQuote) {
        atSeparator = true;
        // Only a comma that follows another, with at most blanks or tabs between, adds an empty
        // field: "a,,b" counts 3 with `countEmpty` and 2 without. A comma at the start or end of
        // the line adds none.
        if (afterComma && countEmpty) ++count;
        afterComma = true;
      }
    } else {
      if (atSeparator) ++count;
      atSeparator = false;
      afterComma = false;
    }
  }
  return count;
}
