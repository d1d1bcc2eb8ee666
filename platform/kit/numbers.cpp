#include "platform/kit/numbers.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

#include "platform/kit/files.h"
#include "platform/rtl/format.h"

namespace kit {

namespace {

// Only the space byte ends a word, so a tab stays in it and the parsers reject it. Blank text
// gives an empty word, which must be tested before w[0] is read.
std::string_view FirstWord(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  std::size_t e = b;
  while (e < text.size() && text[e] != ' ') ++e;
  return text.substr(b, e - b);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Records the code under the routine's name; nothing without a name.
int Fail(int code, const char* routine) {
  if (routine) ReportError(code, routine);
  return code;
}

// A real number's word, checked and rewritten for std::from_chars (point as
// separator, 'e' before the exponent, no plus sign in front).
struct RealWord {
  bool zero = true;           // no non-zero digit in the mantissa
  long long magnitude = 0;    // decimal exponent of the first significant digit
  long long exponent = 0;     // the written exponent, saturated
};

int ScanReal(std::string_view w, bool allowD, char* out, std::size_t& len, RealWord& r) {
  // The sign that starts an exponent without a letter: the first plus sign
  // of the word, or else its first minus sign, when it is not the first
  // byte and exactly three bytes follow it.
  const auto qualifies = [&](std::size_t p) {
    return p != std::string_view::npos && p != 0 && p + 4 == w.size();
  };
  // In "+1.5-100" the plus sign at 0 does not qualify, so the minus sign at 4 is tried: 4 + 4 is
  // the length 8, and it starts the exponent.
  std::size_t bare = w.find('+');
  if (!qualifies(bare)) bare = w.find('-');
  if (!qualifies(bare)) bare = std::string_view::npos;

  std::size_t i = 0, o = 0;
  if (w[0] == '+' || w[0] == '-') {
    if (w[0] == '-') out[o++] = '-';
    ++i;
  }
  bool separator = false;
  long long intDigits = 0, leadZeros = 0;
  for (; i < w.size(); ++i) {
    const char c = w[i];
    if (IsDigit(c)) {
      if (c != '0') r.zero = false;
      // Integer digits count from the first non-zero one, zeros after the separator up to it.
      // "120" gives intDigits 3 and magnitude 2; "0.05" gives leadZeros 1 and magnitude -2.
      if (!r.zero && !separator) ++intDigits;
      if (r.zero && separator) ++leadZeros;
      out[o++] = c;
    } else if (c == '.' || c == ',') {
      if (separator) return kParseTwoPoints;
      separator = true;
      out[o++] = '.';
    } else if (c == 'E' || c == 'e' || (allowD && (c == 'D' || c == 'd'))) {
      ++i;
      break;
    } else if (i == bare) {
      break;  // the sign belongs to the exponent
    } else {
      return kParseBadChar;
    }
  }
  // Written even when the word has no exponent: "2,5" becomes "2.5e0", "1.5+100" becomes
  // "1.5e+0100".
  out[o++] = 'e';
  bool negativeExp = false;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) {
    negativeExp = w[i] == '-';
    out[o++] = w[i++];
  }
  out[o++] = '0';  // an exponent without digits reads as 0
  for (; i < w.size(); ++i) {
    const char c = w[i];
    if (!IsDigit(c)) return kParseBadChar;
    // The limit keeps the sum within long long however many digits follow.
    if (r.exponent < 1000000000LL) r.exponent = r.exponent * 10 + (c - '0');
    out[o++] = c;
  }
  if (negativeExp) r.exponent = -r.exponent;
  r.magnitude = intDigits > 0 ? intDigits - 1 : -leadZeros - 1;
  len = o;
  return 0;
}

template <typename T>
int ParseReal(std::string_view text, T& value, bool allowD, const char* routine) {
  value = 0;
  const std::string_view w = FirstWord(text);
  if (w.empty()) return Fail(kParseNothing, routine);
  // The rewritten word is at most three bytes longer.
  char small[160];
  std::string large;
  char* out = small;
  if (w.size() + 4 > sizeof small) {
    large.resize(w.size() + 4);
    out = large.data();
  }
  RealWord r;
  std::size_t len = 0;
  if (const int code = ScanReal(w, allowD, out, len, r); code != 0) return Fail(code, routine);
  // This also settles words without a digit, such as "+" or ".", which std::from_chars would
  // reject.
  if (r.zero) return 0;
  const char* end = out + len;
  double d = 0;
  const auto res = std::from_chars(out, end, d);
  // Both ends of the range give this error. "1e-400" has 0 - 400 < 0 and is underflow; "0.001e400"
  // has -3 + 400 = 397 and is too large.
  if (res.ec == std::errc::result_out_of_range) {
    if (r.magnitude + r.exponent < 0) return 0;  // underflow reads as 0
    return Fail(kParseTooLarge, routine);
  }
  if (res.ec != std::errc() || res.ptr != end) return Fail(kParseBadChar, routine);
  if constexpr (std::is_same_v<T, float>) {
    if (d > 3.4028234663852886E38 || d < -3.4028234663852886E38)
      return Fail(kParseTooLarge, routine);
    float f = 0;
    // Reading the text again as a float rounds once instead of twice. Where that fails, as for
    // "1e-50", the cast of d supplies the value.
    const auto rf = std::from_chars(out, end, f);
    value = rf.ec == std::errc() ? f : static_cast<float>(d);
  } else {
    value = d;
  }
  return 0;
}

}  // namespace

int IStringToInteger(std::string_view text, std::int32_t& value) {
  static constexpr const char* kRoutine = "IStringToInteger";
  value = 0;
  const std::string_view w = FirstWord(text);
  if (w.empty()) return Fail(kParseNothing, kRoutine);
  std::size_t i = 0;
  const bool negative = w[0] == '-';
  if (w[0] == '+' || w[0] == '-') ++i;
  const std::size_t first = i;
  for (std::size_t k = i; k < w.size(); ++k)
    if (!IsDigit(w[k])) return Fail(kParseBadChar, kRoutine);
  const std::size_t digits = w.size() - first;
  // Ten digits starting with 0, 1 or 2 pass here; 2147483648 to 2999999999 are caught after the
  // conversion.
  if (digits > 10 || (digits == 10 && w[first] > '2')) return Fail(kParseTooLarge, kRoutine);
  std::int64_t v = 0;
  for (std::size_t k = first; k < w.size(); ++k) v = v * 10 + (w[k] - '0');
  // The magnitude is tested before the sign is applied, so the limit is the same on both sides:
  // -2147483647 passes, -2147483648 gives 4.
  if (v > std::numeric_limits<std::int32_t>::max()) return Fail(kParseTooLarge, kRoutine);
  value = static_cast<std::int32_t>(negative ? -v : v);
  return 0;
}

int IStringToReal(std::string_view text, float& value) {
  return ParseReal(text, value, false, "IStringToReal");
}

int IStringToDouble(std::string_view text, double& value) {
  return ParseReal(text, value, true, "IStringToDouble");
}

int ConvertReal(std::string_view text, float& value) { return ParseReal(text, value, false, nullptr); }

int ConvertDouble(std::string_view text, double& value) { return ParseReal(text, value, true, nullptr); }

void IntegerToString(std::int32_t value, char* text, std::size_t len, std::string_view format) {
  int n = rtl::WriteFormatted(text, len, format, value);
  if (n < 0) {
    // Asterisks over the descriptor's width, as far as the text reaches.
    n = 0;
    const std::size_t open = format.find('(');
    std::size_t k = open == std::string_view::npos ? 0 : open + 1;
    while (k < format.size() && !IsDigit(format[k])) ++k;
    // "(I3)" with len 8 gives three asterisks and five blanks; a format without digits gives width
    // 0 and a blank field.
    std::size_t width = 0;
    for (; k < format.size() && IsDigit(format[k]); ++k) width = width * 10 + (format[k] - '0');
    n = static_cast<int>(width < len ? width : len);
    std::memset(text, '*', static_cast<std::size_t>(n));
  }
  std::memset(text + n, ' ', len - static_cast<std::size_t>(n));
}

namespace {

constexpr std::size_t kMaxNumberText = 49;

// The result is a copy because buf is a local array of the caller and ends with it.
std::string Trimmed(const char* buf, int n) {
  if (n < 0) return "**********";
  std::string_view s(buf, static_cast<std::size_t>(n));
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::string yyrea2st(float value, std::string_view format) {
  char buf[kMaxNumberText];
  return Trimmed(buf, rtl::WriteFormattedSingle(buf, sizeof buf, format, value));
}

std::string yydbl2st(double value, std::string_view format) {
  char buf[kMaxNumberText];
  return Trimmed(buf, rtl::WriteFormatted(buf, sizeof buf, format, value));
}

}  // namespace kit
