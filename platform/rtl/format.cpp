// Formatted writing: the f, E, G and I edit descriptors and the general form
// of minimal width. Digits come from std::to_chars, which works from the
// exact binary value and never looks at the locale.
#include "platform/rtl/format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace rtl {
namespace {

constexpr int kMaxWidth = 1024;

enum class Kind { F, E, G, I };

struct Descriptor {
  Kind kind = Kind::I;
  int w = 0;
  int d = 0;   // F: decimals; E, G: significant digits
  int e = 0;   // E, G: exponent digits, 0 when not given
  int m = -1;  // I: smallest number of digits, -1 when not given
};

// Reads the one descriptor of a format text. Blanks are ignored anywhere
// inside the parentheses, and whatever follows the closing one.
bool Parse(std::string_view fmt, Descriptor& out) {
  std::size_t i = 0;
  while (i < fmt.size() && fmt[i] == ' ') ++i;
  if (i == fmt.size() || fmt[i] != '(') return false;
  ++i;
  char body[24];
  int len = 0;
  for (;; ++i) {
    if (i == fmt.size()) return false;
    const char c = fmt[i];
    if (c == ')') break;
    if (c == ' ') continue;
    if (len == static_cast<int>(sizeof body)) return false;
    body[len++] = c;
  }
  int p = 0;
  auto number = [&](int& v) {
    if (p == len || body[p] < '0' || body[p] > '9') return false;
    v = 0;
    while (p < len && body[p] >= '0' && body[p] <= '9') {
      v = v * 10 + (body[p++] - '0');
      if (v > kMaxWidth) return false;
    }
    return true;
  };
  if (len == 0) return false;
  switch (body[p++] | 0x20) {
    case 'f': out.kind = Kind::F; break;
    case 'e': out.kind = Kind::E; break;
    case 'g': out.kind = Kind::G; break;
    case 'i': out.kind = Kind::I; break;
    default: return false;
  }
  out.e = 0;
  out.m = -1;
  if (!number(out.w) || out.w < 1) return false;
  if (out.kind == Kind::I) {
    if (p < len && body[p] == '.') {
      ++p;
      if (!number(out.m) || out.m > out.w) return false;
    }
    return p == len;
  }
  if (p == len || body[p++] != '.' || !number(out.d)) return false;
  if (out.kind != Kind::F) {
    if (out.d < 1) return false;
    if (p < len && (body[p] | 0x20) == 'e') {
      ++p;
      if (!number(out.e) || out.e < 1) return false;
    }
  }
  return p == len;
}

FormatFault Check(std::string_view fmt, bool integerValue, std::size_t cap, Descriptor& desc) {
  if (!Parse(fmt, desc)) return FormatFault::Syntax;
  const bool integerKind = desc.kind == Kind::I;
  if (desc.kind != Kind::G && integerKind != integerValue) return FormatFault::Type;
  if (static_cast<std::size_t>(desc.w) > cap) return FormatFault::Length;
  return FormatFault::None;
}

void Stars(char* out, int w) { std::memset(out, '*', static_cast<std::size_t>(w)); }

// Puts text[0..len) at the right end of out[0..w), blanks before it.
void RightJustify(char* out, int w, const char* text, int len) {
  std::memset(out, ' ', static_cast<std::size_t>(w - len));
  std::memcpy(out + (w - len), text, static_cast<std::size_t>(len));
}

void NonFinite(char* out, int w, double v) {
  const char* text;
  if (std::isnan(v)) {
    text = "NaN";
  } else if (std::signbit(v)) {
    text = w >= 9 ? "-Infinity" : "-Inf";
  } else {
    text = w >= 8 ? "Infinity" : "Inf";
  }
  const int len = static_cast<int>(std::strlen(text));
  if (len > w) {
    Stars(out, w);
  } else {
    RightJustify(out, w, text, len);
  }
}

// A finite, non-negative double as m * 2**k with m an integer below 2**53.
struct Binary {
  std::uint64_t m;
  int k;
};

Binary Decompose(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const auto biased = static_cast<int>(bits >> 52 & 0x7ff);
  const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {frac, -1074};
  return {frac | std::uint64_t{1} << 52, biased - 1075};
}

// True when a (positive) lies exactly halfway between two multiples of
// 10**-p. With a = m * 2**k and m odd, a * 10**p = m * 5**p * 2**(k+p) is
// an odd number of halves exactly when k = -(p+1), and for p < 0 when also
// 5**-p divides m.
bool IsHalfway(double a, int p) {
  auto [m, k] = Decompose(a);
  if (m == 0) return false;
  const int tz = std::countr_zero(m);
  m >>= tz;
  if (k + tz != -(p + 1)) return false;
  if (p >= 0) return true;
  std::uint64_t pow5 = 1;
  for (int i = 0; i < -p; ++i) {
    if (pow5 > m / 5) return false;
    pow5 *= 5;
  }
  return m % pow5 == 0;
}

__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t kPow5[28] = {
    1ULL, 5ULL, 25ULL, 125ULL, 625ULL, 3125ULL, 15625ULL, 78125ULL, 390625ULL, 1953125ULL,
    9765625ULL, 48828125ULL, 244140625ULL, 1220703125ULL, 6103515625ULL, 30517578125ULL,
    152587890625ULL, 762939453125ULL, 3814697265625ULL, 19073486328125ULL, 95367431640625ULL,
    476837158203125ULL, 2384185791015625ULL, 11920928955078125ULL, 59604644775390625ULL,
    298023223876953125ULL, 1490116119384765625ULL, 7450580596923828125ULL};

// The fixed-point text of a (positive, finite) with d decimals, rounded
// exactly, halfway away from zero: a * 10**d = m * 5**d / 2**s in 128-bit
// integers. Covers the values a grid shows (below about 2**53 / 10**d);
// returns the length, or 0 when the value is out of that range.
int FastFixed(double a, int d, char* out) {
  if (d >= 28) return 0;
  const auto [m, k] = Decompose(a);
  const int s = -(k + d);
  if (s <= 0) return 0;
  std::uint64_t q = 0;
  if (s < 128) {
    const Uint128 n = static_cast<Uint128>(m) * kPow5[d];
    Uint128 whole = n >> s;
    const Uint128 rest = n - (whole << s);
    if (rest >= static_cast<Uint128>(1) << (s - 1)) ++whole;
    if (whole >> 64) return 0;
    q = static_cast<std::uint64_t>(whole);
  }  // else a * 10**d is below 2**-11: it rounds to zero
  char digits[24];
  const int nd = static_cast<int>(std::to_chars(digits, digits + sizeof digits, q).ptr - digits);
  char* p = out;
  if (nd <= d) {
    *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', static_cast<std::size_t>(d - nd));
    p += d - nd;
    std::memcpy(p, digits, static_cast<std::size_t>(nd));
    p += nd;
  } else {
    std::memcpy(p, digits, static_cast<std::size_t>(nd - d));
    p += nd - d;
    *p++ = '.';
    std::memcpy(p, digits + (nd - d), static_cast<std::size_t>(d));
    p += d;
  }
  return static_cast<int>(p - out);
}

// Adds one unit in the last digit of the decimal text [begin, end), passing
// over a point. A carry out of the first digit puts a "1" at begin[-1],
// which the caller keeps free; the new beginning is returned.
char* RoundUp(char* begin, char* end) {
  for (char* p = end; p > begin;) {
    --p;
    if (*p == '.') continue;
    if (*p != '9') {
      ++*p;
      return begin;
    }
    *p = '0';
  }
  *--begin = '1';
  return begin;
}

void WriteF(char* out, int w, int d, double v) {
  if (!std::isfinite(v)) return NonFinite(out, w, v);
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  char buf[kMaxWidth + 340];
  char* text = buf + 1;
  int len = FastFixed(a, d, text);
  if (len == 0) {
    // A halfway case goes away from zero: its one more decimal is exact and
    // is a 5, which is dropped and rounded up.
    const bool halfway = IsHalfway(a, d);
    auto r = std::to_chars(text, buf + sizeof buf - 1, a, std::chars_format::fixed, d + halfway);
    if (r.ec != std::errc()) return Stars(out, w);
    char* end = r.ptr;
    if (halfway) text = RoundUp(text, --end);
    if (d == 0 && !halfway) *end++ = '.';  // F editing always shows the point
    len = static_cast<int>(end - text);
  }
  if (len + neg > w && d > 0 && text[0] == '0') {
    ++text;  // the zero before the point is optional
    --len;
  }
  if (len + neg > w) return Stars(out, w);
  RightJustify(out, w, text, len);
  if (neg) out[w - len - 1] = '-';
}

// Rounds a (positive, finite) to d significant digits: digits[0..d) and the
// exponent x with a = 0.d1d2...dd * 10**x. Zero gives zeros and 0.
int Significant(double a, int d, char* digits) {
  if (a == 0) {
    std::memset(digits, '0', static_cast<std::size_t>(d));
    return 0;
  }
  char buf[kMaxWidth + 16];
  auto convert = [&](int precision, int& exp10) {
    auto r = std::to_chars(buf + 1, buf + sizeof buf, a, std::chars_format::scientific, precision);
    char* e = static_cast<char*>(std::memchr(buf + 1, 'e', static_cast<std::size_t>(r.ptr - buf - 1)));
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exp10);
    return e;
  };
  int exp10 = 0;
  convert(d - 1, exp10);
  // A halfway case is exact at the rounding position, so its exponent is
  // the one just found (rounding at the finer position would have been
  // exact). Its one more digit is an exact 5: drop it and round up.
  if (IsHalfway(a, d - 1 - exp10)) {
    char* e = convert(d, exp10);
    if (RoundUp(buf + 1, e - 1) == buf) {
      // 9.99|5 became 10.00: one digit more before the point.
      digits[0] = '1';
      std::memset(digits + 1, '0', static_cast<std::size_t>(d - 1));
      return exp10 + 2;
    }
  }
  digits[0] = buf[1];
  if (d > 1) std::memcpy(digits + 1, buf + 3, static_cast<std::size_t>(d - 1));
  return exp10 + 1;
}

// E editing from digits already rounded: [-][0].ddd E+xx. Without an
// exponent width the exponent has two digits after "E", or three in place
// of the "E" when it needs them.
void WriteE(char* out, int w, int d, int e, bool neg, const char* digits, int x) {
  const int ax = x < 0 ? -x : x;
  bool letter = true;
  if (e == 0) {
    if (ax > 999) return Stars(out, w);
    letter = ax <= 99;
    e = letter ? 2 : 3;
  } else if (e <= 3 && ax >= (e == 1 ? 10 : e == 2 ? 100 : 1000)) {
    return Stars(out, w);
  }
  const int need = neg + 1 + d + letter + 1 + e;  // sign, point, digits, exponent
  if (need > w) return Stars(out, w);
  const bool zero = need < w;
  char* p = out;
  std::memset(p, ' ', static_cast<std::size_t>(w - need - zero));
  p += w - need - zero;
  if (neg) *p++ = '-';
  if (zero) *p++ = '0';
  *p++ = '.';
  std::memcpy(p, digits, static_cast<std::size_t>(d));
  p += d;
  if (letter) *p++ = 'E';
  *p++ = x < 0 ? '-' : '+';
  for (int i = e - 1, v = ax; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
}

void WriteEG(char* out, const Descriptor& desc, double v) {
  if (!std::isfinite(v)) return NonFinite(out, desc.w, v);
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  char digits[kMaxWidth];
  const int d = desc.d;
  const int x = Significant(a, d, digits);
  if (desc.kind == Kind::E || a == 0 || x < 0 || x > d) {
    return WriteE(out, desc.w, d, desc.e, neg, digits, x);
  }
  // 0.1 <= |v| < 10**d after rounding: F editing with d - x decimals in
  // w - n characters, then n blanks.
  const int n = desc.e > 0 ? desc.e + 2 : 4;
  const int fw = desc.w - n;
  const int intLen = x > 0 ? x : 1;
  int len = neg + intLen + 1 + (d - x);
  bool zero = x == 0;
  if (len > fw && zero) {
    zero = false;
    --len;
  }
  if (fw < 1 || len > fw) return Stars(out, desc.w);
  char* p = out;
  std::memset(p, ' ', static_cast<std::size_t>(fw - len));
  p += fw - len;
  if (neg) *p++ = '-';
  if (x > 0) {
    std::memcpy(p, digits, static_cast<std::size_t>(x));
    p += x;
  } else if (zero) {
    *p++ = '0';
  }
  *p++ = '.';
  std::memcpy(p, digits + x, static_cast<std::size_t>(d - x));
  p += d - x;
  std::memset(p, ' ', static_cast<std::size_t>(n));
}

void WriteI(char* out, int w, int m, std::int64_t v) {
  const bool neg = v < 0;
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char buf[24];
  int nd = static_cast<int>(std::to_chars(buf, buf + sizeof buf, mag).ptr - buf);
  if (m == 0 && mag == 0) nd = 0;  // Iw.0 writes zero as blanks only
  const int digits = nd > m ? nd : m;
  const int len = neg + digits;
  if (len > w) return Stars(out, w);
  std::memset(out, ' ', static_cast<std::size_t>(w - len));
  char* p = out + (w - len);
  if (neg) *p++ = '-';
  std::memset(p, '0', static_cast<std::size_t>(digits - nd));
  std::memcpy(p + (digits - nd), buf, static_cast<std::size_t>(nd));
}

// The general form of a real from its shortest round-trip digits.
template <typename T>
int General(char* out, std::size_t cap, T v) {
  char buf[64];
  int len = 0;
  auto put = [&](const char* s, int n) {
    std::memcpy(buf + len, s, static_cast<std::size_t>(n));
    len += n;
  };
  if (std::isnan(v)) {
    put("NaN", 3);
  } else if (std::isinf(v)) {
    if (v < 0) put("-", 1);
    put("Infinity", 8);
  } else {
    if (std::signbit(v)) put("-", 1);
    const T a = std::fabs(v);
    if (a == 0) {
      put("0.0", 3);
    } else {
      char sci[48];
      auto r = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific);
      const char* e = static_cast<const char*>(std::memchr(sci, 'e', static_cast<std::size_t>(r.ptr - sci)));
      int x = 0;
      std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, x);
      // The digits without the point: sci is d[.ddd]e+xx.
      char digits[24] = {};
      int nd = 0;
      for (const char* s = sci; s < e; ++s) {
        if (*s != '.') digits[nd++] = *s;
      }
      if (x >= -5 && x < 15) {
        if (x >= 0) {
          const int intLen = x + 1;
          for (int i = 0; i < intLen; ++i) buf[len++] = i < nd ? digits[i] : '0';
          buf[len++] = '.';
          if (nd > intLen) {
            put(digits + intLen, nd - intLen);
          } else {
            buf[len++] = '0';
          }
        } else {
          put("0.", 2);
          for (int i = 0; i < -x - 1; ++i) buf[len++] = '0';
          put(digits, nd);
        }
      } else {
        buf[len++] = digits[0];
        buf[len++] = '.';
        if (nd > 1) {
          put(digits + 1, nd - 1);
        } else {
          buf[len++] = '0';
        }
        buf[len++] = 'E';
        buf[len++] = x < 0 ? '-' : '+';
        const int ax = x < 0 ? -x : x;
        if (ax >= 100) buf[len++] = static_cast<char>('0' + ax / 100);
        buf[len++] = static_cast<char>('0' + ax / 10 % 10);
        buf[len++] = static_cast<char>('0' + ax % 10);
      }
    }
  }
  if (static_cast<std::size_t>(len) > cap) return -1;
  std::memcpy(out, buf, static_cast<std::size_t>(len));
  return len;
}

std::string Trimmed(const char* buf, int n) {
  if (n < 0) return {};
  int b = 0;
  while (b < n && buf[b] == ' ') ++b;
  while (n > b && buf[n - 1] == ' ') --n;
  return std::string(buf + b, static_cast<std::size_t>(n - b));
}

}  // namespace

FormatFault CheckFormat(std::string_view fmt, bool integerValue, std::size_t cap) {
  Descriptor desc;
  return Check(fmt, integerValue, cap, desc);
}

int WriteFormatted(char* out, std::size_t cap, std::string_view fmt, std::int64_t value) {
  Descriptor desc;
  if (Check(fmt, true, cap, desc) != FormatFault::None) return -1;
  WriteI(out, desc.w, desc.m, value);
  return desc.w;
}

int WriteFormatted(char* out, std::size_t cap, std::string_view fmt, double value) {
  Descriptor desc;
  if (Check(fmt, false, cap, desc) != FormatFault::None) return -1;
  if (desc.kind == Kind::F) {
    WriteF(out, desc.w, desc.d, value);
  } else {
    WriteEG(out, desc, value);
  }
  return desc.w;
}

int WriteFormattedSingle(char* out, std::size_t cap, std::string_view fmt, float value) {
  return WriteFormatted(out, cap, fmt, static_cast<double>(value));
}

int WriteGeneral(char* out, std::size_t cap, std::int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  const auto len = static_cast<std::size_t>(r.ptr - buf);
  if (len > cap) return -1;
  std::memcpy(out, buf, len);
  return static_cast<int>(len);
}

int WriteGeneral(char* out, std::size_t cap, double value) { return General(out, cap, value); }

int WriteGeneralSingle(char* out, std::size_t cap, float value) { return General(out, cap, value); }

std::string FormatTrimmed(std::string_view fmt, double value) {
  char buf[kMaxWidth];
  return Trimmed(buf, WriteFormatted(buf, sizeof buf, fmt, value));
}

std::string FormatTrimmed(std::string_view fmt, std::int64_t value) {
  char buf[kMaxWidth];
  return Trimmed(buf, WriteFormatted(buf, sizeof buf, fmt, value));
}

}  // namespace rtl
