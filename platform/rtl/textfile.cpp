#include "platform/rtl/textfile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/rtl/fatal.h"

namespace rtl {

namespace {

// Bytes of a file held at a time. Free-form reading keeps a value whole in
// the buffer, so a single number longer than this cannot be read (Error);
// words and lines of any length can.
constexpr std::size_t kBufSize = 16384;

struct Unit {
  int fd = -1;
  bool regular = false;  // a short read of a regular file is its end
  bool eof = false;      // nothing more to read until a rewind
  std::size_t pos = 0;   // next byte in buf
  std::size_t end = 0;   // bytes in buf
  char name[PATH_MAX] = {};
  char buf[kBufSize];
};

Unit g_units[kMaxUnit + 1];

Unit* OpenUnitAt(int unit) {
  if (unit < 0 || unit > kMaxUnit || g_units[unit].fd < 0) return nullptr;
  return &g_units[unit];
}

// Appends what the file gives to buf[end..). Returns the number of bytes,
// 0 at the end of the file, -1 when the read fails (the unit then counts as
// ended, so that a reader that loops until End stops).
long ReadInto(Unit& u) {
  if (u.eof) return 0;
  const std::size_t room = kBufSize - u.end;
  ssize_t r;
  do {
    r = ::read(u.fd, u.buf + u.end, room);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    u.eof = true;
    return -1;
  }
  if (r == 0 || (u.regular && static_cast<std::size_t>(r) < room)) u.eof = true;
  u.end += static_cast<std::size_t>(r);
  return static_cast<long>(r);
}

// Character classes of free-form reading. A tab is a blank.
enum : unsigned char { kOrdinary, kBlank, kComma, kSlash, kLf, kCr };
constexpr auto kClass = [] {
  std::array<unsigned char, 256> t{};
  t[' '] = kBlank;
  t['\t'] = kBlank;
  t[','] = kComma;
  t['/'] = kSlash;
  t['\n'] = kLf;
  t['\r'] = kCr;
  return t;
}();

bool IsBlank(char c) { return kClass[static_cast<unsigned char>(c)] == kBlank; }

// The first byte in [q, e) that is not a space, eight bytes at a time.
const char* SkipSpaces(const char* q, const char* e) {
  constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
  while (e - q >= 8) {
    std::uint64_t w;
    std::memcpy(&w, q, 8);
    if (const std::uint64_t x = w ^ kSpaces; x != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(x) : std::countl_zero(x);
      return q + bit / 8;
    }
    q += 8;
  }
  while (q != e && *q == ' ') ++q;
  return q;
}

// The first byte in [q, e) that is not a blank (a space or a tab).
const char* SkipBlanks(const char* q, const char* e) {
  q = SkipSpaces(q, e);
  while (q != e && *q == '\t') q = SkipSpaces(q + 1, e);
  return q;
}

bool IsDigit(char c) { return static_cast<unsigned>(c - '0') <= 9; }

// An integer at b: optional sign and digits. Returns the end of its digits,
// or nullptr when there are none or the value does not fit in 32 bits.
const char* ParseIntPrefix(const char* b, const char* e, std::int32_t& out) {
  bool neg = false;
  if (b != e && (*b == '+' || *b == '-')) neg = *b++ == '-';
  if (b == e || !IsDigit(*b)) return nullptr;
  std::uint64_t v = 0;
  for (; b != e && IsDigit(*b); ++b) {
    v = v * 10 + static_cast<unsigned>(*b - '0');
    if (v > 2147483648ull) return nullptr;
  }
  if (!neg && v > 2147483647ull) return nullptr;
  out = neg ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v)) : static_cast<std::int32_t>(v);
  return b;
}

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The general conversion of the real in [b, e), whose syntax is known to be
// sound. from_chars takes no leading plus and no D exponent.
template <class T>
[[gnu::noinline]] const char* RealByFromChars(const char* b, const char* e, T& out) {
  if (*b == '+') ++b;
  const std::size_t n = static_cast<std::size_t>(e - b);
  char local[128];
  std::string big;
  const char* t = b;
  if (std::find_if(b, e, [](char c) { return c == 'D' || c == 'd'; }) != e) {
    char* copy = local;
    if (n > sizeof local) {
      big.assign(b, n);
      copy = big.data();
    } else {
      std::memcpy(copy, b, n);
    }
    for (std::size_t i = 0; i < n; ++i)
      if (copy[i] == 'D' || copy[i] == 'd') copy[i] = 'e';
    t = copy;
  }
  T v{};
  const std::from_chars_result r = std::from_chars(t, t + n, v);
  if (r.ec != std::errc() || r.ptr != t + n) return nullptr;
  out = v;
  return e;
}

// A real at b: optional sign, digits with an optional point (one digit at
// least), an optional exponent of E, e, D or d, an optional sign and digits.
// Returns the end of the number, or nullptr when there is none or its value
// lies beyond the type's range or would underflow to zero. The value is the
// correctly rounded one of its type.
template <class T>
const char* ParseRealPrefix(const char* b, const char* e, T& out) {
  // Signs and zeros come in no order in a table of values: they are
  // handled without branches.
  const char* s = b;
  const char c = s != e ? *s : '\0';
  const bool neg = c == '-';
  s += (c == '-') | (c == '+');
  // Up to 19 significant digits are gathered exactly in mant.
  std::uint64_t mant = 0;
  int sig = 0, exp10 = 0;
  bool exact = true;
  const char* first = s;
  for (; s != e && IsDigit(*s); ++s) {
    if (sig < 19) {
      mant = mant * 10 + static_cast<unsigned>(*s - '0');
      sig += mant != 0;
    } else {
      exact = false;
    }
  }
  std::ptrdiff_t digits = s - first;
  if (s != e && *s == '.') {
    first = ++s;
    for (; s != e && IsDigit(*s); ++s) {
      if (sig < 19) {
        mant = mant * 10 + static_cast<unsigned>(*s - '0');
        sig += mant != 0;
        --exp10;
      } else {
        exact = false;
      }
    }
    digits += s - first;
  }
  if (digits == 0) return nullptr;
  if (s != e && (*s == 'E' || *s == 'e' || *s == 'D' || *s == 'd')) {
    ++s;
    bool eneg = false;
    if (s != e && (*s == '+' || *s == '-')) eneg = *s++ == '-';
    if (s == e || !IsDigit(*s)) return nullptr;
    int ev = 0;
    for (; s != e && IsDigit(*s); ++s) {
      if (ev < 100000) ev = ev * 10 + (*s - '0');
    }
    exp10 += eneg ? -ev : ev;
  }
  if constexpr (std::is_same_v<T, double>) {
    // Exact mantissa and exact power of ten: one rounding, the correct one.
    // The sign bit is set last (the magnitude is +0 or above).
    if (exact && mant <= (1ull << 53) && exp10 >= -22 && exp10 <= 22) {
      double v = static_cast<double>(mant);
      v = exp10 >= 0 ? v * kPow10[exp10] : v / kPow10[-exp10];
      out = std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | static_cast<std::uint64_t>(neg) << 63);
      return s;
    }
  }
  return RealByFromChars(b, s, out);
}

// ParseIntPrefix for an integer that lies before a line end at nl: the LF
// stops every scan, so no byte needs a bounds check. Up to 10 digits are
// taken here, more by ParseIntPrefix.
const char* ParseIntOnLine(const char* b, const char* nl, std::int32_t& out) {
  const bool neg = *b == '-';
  const char* s = b + ((*b == '-') | (*b == '+'));
  const char* first = s;
  std::uint64_t v = 0;
  for (; IsDigit(*s); ++s) v = v * 10 + static_cast<unsigned>(*s - '0');
  if (s == first || s - first > 10) return ParseIntPrefix(b, nl, out);
  if (v > 2147483647ull + neg) return nullptr;
  out = neg ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v)) : static_cast<std::int32_t>(v);
  return s;
}

// ParseRealPrefix for a real that lies before a line end at nl: the LF
// stops every scan, so no byte needs a bounds check. A number of up to 19
// digits is gathered whole and gives what ParseRealPrefix gives; anything
// else is left to it.
const char* ParseRealOnLine(const char* b, const char* nl, double& out) {
  const char* s = b;
  const bool neg = *s == '-';
  s += (*s == '-') | (*s == '+');
  std::uint64_t mant = 0;
  const char* first = s;
  for (; IsDigit(*s); ++s) mant = mant * 10 + static_cast<unsigned>(*s - '0');
  std::ptrdiff_t digits = s - first;
  int exp10 = 0;
  if (*s == '.') {
    first = ++s;
    for (; IsDigit(*s); ++s) mant = mant * 10 + static_cast<unsigned>(*s - '0');
    exp10 = -static_cast<int>(s - first);
    digits += s - first;
  }
  if (digits == 0 || digits > 19) return ParseRealPrefix(b, nl, out);
  if (*s == 'E' || *s == 'e' || *s == 'D' || *s == 'd') {
    ++s;
    bool eneg = false;
    if (*s == '+' || *s == '-') eneg = *s++ == '-';
    if (!IsDigit(*s)) return nullptr;
    int ev = 0;
    for (; IsDigit(*s); ++s) {
      if (ev < 100000) ev = ev * 10 + (*s - '0');
    }
    exp10 += eneg ? -ev : ev;
  }
  if (mant <= (1ull << 53) && exp10 >= -22 && exp10 <= 22) {
    double v = static_cast<double>(mant);
    v = exp10 >= 0 ? v * kPow10[exp10] : v / kPow10[-exp10];
    out = std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | static_cast<std::uint64_t>(neg) << 63);
    return s;
  }
  return RealByFromChars(b, s, out);
}

const char* ParsePrefix(const char* b, const char* e, std::int32_t& v) { return ParseIntPrefix(b, e, v); }
const char* ParsePrefix(const char* b, const char* e, double& v) { return ParseRealPrefix(b, e, v); }
const char* ParsePrefix(const char* b, const char* e, float& v) { return ParseRealPrefix(b, e, v); }

}  // namespace

// Units -----------------------------------------------------------------

int OpenUnit(int unit, std::string_view path) {
  if (unit < 0 || unit > kMaxUnit) return EBADF;
  CloseUnit(unit);
  Unit& u = g_units[unit];
  if (path.size() >= sizeof u.name) return ENAMETOOLONG;
  if (path.find('\0') != std::string_view::npos) return ENOENT;
  std::memcpy(u.name, path.data(), path.size());
  u.name[path.size()] = '\0';
  int fd;
  do {
    fd = ::open(u.name, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat st;
  int err = ::fstat(fd, &st) != 0 ? errno : 0;
  if (err == 0 && S_ISDIR(st.st_mode)) err = EISDIR;  // a directory is no text file
  if (err != 0) {
    ::close(fd);
    return err;
  }
  u.fd = fd;
  u.regular = S_ISREG(st.st_mode);
  u.eof = false;
  u.pos = u.end = 0;
  return 0;
}

void OpenUnitOrDie(int unit, std::string_view path) {
  const int err = OpenUnit(unit, path);
  if (err != 0) FatalIoError(std::strerror(err), path);
}

bool UnitIsOpen(int unit) { return OpenUnitAt(unit) != nullptr; }

void CloseUnit(int unit) {
  Unit* u = OpenUnitAt(unit);
  if (u == nullptr) return;
  ::close(u->fd);
  u->fd = -1;
  u->pos = u->end = 0;
}

void RewindUnit(int unit) {
  Unit* u = OpenUnitAt(unit);
  if (u == nullptr) {
    FatalIoError("rewind of unit " + std::to_string(unit) + ", which is not open", "");
  }
  if (::lseek(u->fd, 0, SEEK_SET) != 0) FatalIoError(std::strerror(errno), u->name);
  u->eof = false;
  u->pos = u->end = 0;
}

IoStatus ReadLine(int unit, char* out, std::size_t len) {
  Unit* u = OpenUnitAt(unit);
  if (u == nullptr) return IoStatus::Error;
  std::size_t n = 0;  // bytes of the line so far
  bool any = false, ended = false;
  char last = 0;
  for (;;) {
    if (u->pos == u->end) {
      u->pos = u->end = 0;
      const long r = ReadInto(*u);
      if (r < 0) return IoStatus::Error;
      if (r == 0) break;
    }
    const char* b = u->buf + u->pos;
    const char* e = u->buf + u->end;
    const char* nl = static_cast<const char*>(std::memchr(b, '\n', static_cast<std::size_t>(e - b)));
    const char* stop = nl != nullptr ? nl : e;
    const std::size_t cnt = static_cast<std::size_t>(stop - b);
    if (cnt > 0) {
      if (n < len) std::memcpy(out + n, b, std::min(cnt, len - n));
      n += cnt;
      last = stop[-1];
      any = true;
    }
    u->pos = static_cast<std::size_t>(stop - u->buf);
    if (nl != nullptr) {
      ++u->pos;
      any = ended = true;
      break;
    }
  }
  if (!any) return IoStatus::End;
  if (ended && n > 0 && last == '\r') --n;  // CR LF ends the line
  if (n < len) std::memset(out + n, ' ', len - n);
  return IoStatus::Ok;
}

// Free-form reading -----------------------------------------------------

ListRead::ListRead(int unit) {
  Unit* u = OpenUnitAt(unit);
  if (u == nullptr) {
    status_ = IoStatus::Error;
    return;
  }
  unit_ = unit;
  p_ = u->buf + u->pos;
  end_ = u->buf + u->end;
}

ListRead::ListRead(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

ListRead::~ListRead() { Finish(); }

bool ListRead::More() {
  if (unit_ < 0) return false;
  Unit& u = g_units[unit_];
  if (u.eof) return false;
  const char* keep = keep_ != nullptr ? keep_ : p_;
  const std::size_t off = static_cast<std::size_t>(keep - u.buf);
  const std::size_t rest = static_cast<std::size_t>(end_ - keep);
  if (off > 0 && rest > 0) std::memmove(u.buf, keep, rest);
  u.end = rest;
  p_ -= off;
  if (keep_ != nullptr) keep_ -= off;
  end_ = u.buf + rest;
  if (rest == kBufSize) return false;  // a value as long as the buffer
  const long r = ReadInto(u);
  end_ = u.buf + u.end;
  if (r < 0) {
    if (status_ == IoStatus::Ok) status_ = IoStatus::Error;
    return false;
  }
  return r > 0;
}

// Length of the line end at p_: 1 for LF, 2 for CR LF, 1 for a CR that is
// the last byte of the source, 0 for anything else (a CR inside a line is
// an ordinary character).
int ListRead::LineEndLength() {
  if (*p_ == '\n') return 1;
  if (*p_ != '\r') return 0;
  if (p_ + 1 == end_ && !More()) return 1;
  return p_[1] == '\n' ? 2 : 0;
}

ListRead::Next ListRead::NextValue() {
  for (;;) {
    const char* q = SkipBlanks(p_, end_);
    p_ = q;
    if (q == end_) {
      if (More()) continue;
      if (status_ == IoStatus::Ok) status_ = IoStatus::End;
      return Next::End;
    }
    switch (kClass[static_cast<unsigned char>(*q)]) {
      case kComma:
        ++p_;
        if (!afterValue_) return Next::Empty;
        afterValue_ = false;
        break;
      case kSlash:
        ++p_;
        return Next::Slash;
      case kLf:
        ++p_;
        break;
      case kCr:
        if (const int le = LineEndLength(); le > 0) {
          p_ += le;
          break;
        }
        return Next::Value;
      default:
        return Next::Value;
    }
  }
}

// Moves p_ to the end of the unquoted value that starts there: the next
// blank, comma, slash, line end or the end of the source.
void ListRead::SkipUnquoted() {
  const char* q = p_;
  for (;;) {
    while (q != end_ && kClass[static_cast<unsigned char>(*q)] == kOrdinary) ++q;
    p_ = q;
    if (q == end_) {
      if (!More()) return;
    } else if (*q != '\r' || LineEndLength() > 0) {
      return;
    } else {
      ++p_;  // a CR that is not part of a line end
    }
    q = p_;
  }
}

// Finds the next value for an item: true when one starts at p_, false when
// the item takes no value (empty, slash, end or failure).
bool ListRead::ValueStart() {
  if (!Start()) return false;
  switch (NextValue()) {
    case Next::Value:
      return true;
    case Next::Slash:
      stopped_ = true;
      return false;
    default:
      return false;
  }
}

// Does a value end at q, which lies before end_? When that takes a look
// beyond the bytes at hand, false: the caller then goes the general way.
bool ListRead::EndsValue(const char* q) const {
  switch (kClass[static_cast<unsigned char>(*q)]) {
    case kOrdinary:
      return false;
    case kCr:
      return q + 1 != end_ && q[1] == '\n';
    default:
      return true;
  }
}

template <class T>
bool ListRead::Scalar(T& value) {
  if (!ValueStart()) return status_ == IoStatus::Ok;
  // Most numbers end before the bytes at hand do: read them where they stand.
  T v{};
  const char* stop = ParsePrefix(p_, end_, v);
  if (stop != nullptr && stop != end_ && EndsValue(stop)) {
    p_ = stop;
    value = v;
    ++values_;
    afterValue_ = true;
    return true;
  }
  return ScalarRest(value);
}

// The general way: the whole value first, over refills, then the number in
// it.
template <class T>
[[gnu::noinline]] bool ListRead::ScalarRest(T& value) {
  if (*p_ == '\'' || *p_ == '"') {
    Fail(IoStatus::Error);  // a quoted text is no number
    return false;
  }
  keep_ = p_;
  SkipUnquoted();
  const char* b = keep_;
  keep_ = nullptr;
  if (status_ != IoStatus::Ok) return false;
  if (p_ == end_ && unit_ >= 0 && !g_units[unit_].eof) {
    Fail(IoStatus::Error);  // longer than the buffer
    return false;
  }
  T v{};
  if (ParsePrefix(b, p_, v) != p_) {
    Fail(IoStatus::Error);
    return false;
  }
  value = v;
  ++values_;
  afterValue_ = true;
  return true;
}

bool ListRead::Item(std::int32_t& value) { return Scalar(value); }
bool ListRead::Item(double& value) { return Scalar(value); }
bool ListRead::Item(float& value) { return Scalar(value); }

// Every value on the line at hand, found past blanks (spaces and tabs)
// alone and ended as Scalar ends it, a blank between two of them, is read in
// one pass; values separated by blanks alone cannot run over a line end. On a
// line of another kind the values stored by then are the ones the general
// way stores too, as it finds and ends them at the same places; it then
// reads them all again.
bool ListRead::Items(std::span<std::int32_t> ints, std::span<double> reals) {
  if (!Start() || p_ == end_) return ItemsOneByOne(ints, reals);
  // The scans need an LF to stop them: the last byte at hand, or else the
  // end of the line.
  const char* nl = end_ - 1;
  if (*nl != '\n') {
    nl = static_cast<const char*>(std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_)));
    if (nl == nullptr) return ItemsOneByOne(ints, reals);
  }
  std::size_t left = ints.size() + reals.size();
  // A value must end in a blank, the last one wherever Scalar ends it.
  auto ended = [&](const char* q) {
    --left;
    return q != nullptr && (IsBlank(*q) || (left == 0 && EndsValue(q)));
  };
  const char* q = p_;
  for (std::int32_t& v : ints) {
    std::int32_t x;
    q = ParseIntOnLine(SkipBlanks(q, nl), nl, x);
    if (!ended(q)) return ItemsOneByOne(ints, reals);
    v = x;
  }
  for (double& v : reals) {
    double x;
    q = ParseRealOnLine(SkipBlanks(q, nl), nl, x);
    if (!ended(q)) return ItemsOneByOne(ints, reals);
    v = x;
  }
  if (q == p_) return ItemsOneByOne(ints, reals);  // no items at all
  p_ = q;
  values_ += static_cast<int>(ints.size() + reals.size());
  afterValue_ = true;
  return true;
}

[[gnu::noinline]] bool ListRead::ItemsOneByOne(std::span<std::int32_t> ints, std::span<double> reals) {
  for (std::int32_t& v : ints) Scalar(v);
  for (double& v : reals) Scalar(v);
  return status_ == IoStatus::Ok;
}

bool ListRead::Item(char* field, std::size_t len) {
  Word(field, len);
  return status_ == IoStatus::Ok;
}

void ListRead::Word(char* field, std::size_t len) {
  if (!ValueStart()) return;
  std::size_t k = 0;
  auto put = [&](char c) {
    if (k < len) field[k++] = c;
  };
  const char quote = *p_;
  if (quote == '\'' || quote == '"') {
    // Runs to the closing quote, a doubled quote standing for one; a line
    // end inside adds nothing and the text goes on on the next line.
    ++p_;
    for (;;) {
      const int c = Peek();
      if (c < 0) {
        Fail(IoStatus::End);
        return;
      }
      if (c == quote) {
        ++p_;
        if (Peek() == quote) {
          put(quote);
          ++p_;
          continue;
        }
        break;
      }
      if (c == '\n' || c == '\r') {
        if (const int le = LineEndLength(); le > 0) {
          p_ += le;
          continue;
        }
      }
      put(static_cast<char>(c));
      ++p_;
    }
  } else {
    for (;;) {
      const int c = Peek();
      if (c < 0) break;
      const unsigned char k = kClass[static_cast<unsigned char>(c)];
      if (k == kCr ? LineEndLength() > 0 : k != kOrdinary) break;
      put(static_cast<char>(c));
      ++p_;
    }
  }
  if (status_ != IoStatus::Ok) return;
  if (k < len) std::memset(field + k, ' ', len - k);
  ++values_;
  afterValue_ = true;
}

void ListRead::Finish() {
  if (finished_) return;
  finished_ = true;
  // The rest of the line is passed over, so that the next statement starts
  // on the next line.
  for (;;) {
    if (p_ != end_ && *p_ == '\n') {
      ++p_;
      break;
    }
    if (p_ == end_ && !More()) break;
    const void* nl = std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_));
    if (nl != nullptr) {
      p_ = static_cast<const char*>(nl) + 1;
      break;
    }
    p_ = end_;
  }
  if (unit_ >= 0) g_units[unit_].pos = static_cast<std::size_t>(p_ - g_units[unit_].buf);
}

}  // namespace rtl
