// Text files by unit number and free-form (list-directed) reading.
//
// A unit is a small integer (0 to 99) naming an open text file, as the
// program's own code uses them. Reading is buffered in storage that belongs
// to the unit table, so opening, reading and closing allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rtl {

inline constexpr int kMaxUnit = 99;

// Outcome of a read: success, the end of the file met before the read was
// complete, or a value that could not be converted.
enum class IoStatus { Ok, End, Error };

// Opens an existing file read-only as `unit`. Returns 0, or the errno of the
// failure (the unit then stays closed; a directory gives EISDIR, a unit
// number outside 0 to 99 EBADF). The path is used as it stands, trailing
// blanks included. A unit that is open is closed first.
int OpenUnit(int unit, std::string_view path);

// Opens as OpenUnit does, or ends the program through FatalIoError naming
// the error and the file.
void OpenUnitOrDie(int unit, std::string_view path);

bool UnitIsOpen(int unit);
void CloseUnit(int unit);

// Back to the first line. A unit that is not open, or that cannot be
// rewound, ends the program through FatalIoError.
void RewindUnit(int unit);

// Reads the next line into out[0..len): its first len bytes, blank padded
// when the line is shorter. The line end (LF, and a CR before it) is not
// part of the line. End when no line is left.
IoStatus ReadLine(int unit, char* out, std::size_t len);

// One free-form read statement over a unit or over a text in memory.
//
// The read begins at the start of the next line of its source (a text in
// memory starts at its first byte). Items are taken one call at a time:
// values are separated by blanks, commas or line ends, a tab counting as a
// blank; a line end is an LF, a CR LF, or a CR that is the last byte of the
// file or text (a CR elsewhere is an ordinary character); a read that needs
// more values goes on to the next line and passes over empty lines; two
// commas with nothing but blanks between them give an empty value, which
// leaves its item unchanged; a slash ends the read and leaves this and every
// later item unchanged. A word without quotes ends at a blank, comma, slash
// or line end; a quoted word (apostrophes or double quotes, the quote
// doubled inside) may hold those characters, and one that is not closed on
// its line goes on on the next (the line end adds nothing); a quoted value
// where a number belongs fails. A word is cut or blank padded to the length
// of its field. Integers must fit in 32 bits; a real is a sign, digits with
// an optional point and an optional exponent (E, e, D or d), and fails when
// its value overflows or underflows its type. A read from a unit that is
// not open fails (Error).
//
// When the statement ends (Finish or the destructor), the rest of the line
// on which its last value stood is skipped, so the next statement starts on
// the next line. Once an item fails (end of file or a failed conversion)
// the status keeps that failure and later items are left unchanged.
class ListRead {
 public:
  explicit ListRead(int unit);
  explicit ListRead(std::string_view text);
  ~ListRead();
  ListRead(const ListRead&) = delete;
  ListRead& operator=(const ListRead&) = delete;

  // Each returns true while the statement is still Ok.
  bool Item(std::int32_t& value);
  bool Item(double& value);
  bool Item(float& value);
  // A word into field[0..len), cut or blank padded.
  bool Item(char* field, std::size_t len);
  // The integers, then the reals, as that many Item calls in turn would
  // read them (same values, status and count). A line that holds them all,
  // separated by blanks (spaces or tabs) alone, is read in one pass.
  bool Items(std::span<std::int32_t> ints, std::span<double> reals);

  IoStatus Status() const { return status_; }
  // How many items of this statement took a value (empty values and the
  // items after a slash do not count).
  int Values() const { return values_; }
  void Finish();

 private:
  enum class Next { Value, Empty, Slash, End };
  Next NextValue();
  bool Start() const { return !finished_ && !stopped_ && status_ == IoStatus::Ok; }
  bool More();
  int Peek() { return (p_ != end_ || More()) ? static_cast<unsigned char>(*p_) : -1; }
  int LineEndLength();
  void SkipUnquoted();
  bool ValueStart();
  bool EndsValue(const char* q) const;
  template <class T>
  bool Scalar(T& value);
  template <class T>
  bool ScalarRest(T& value);
  bool ItemsOneByOne(std::span<std::int32_t> ints, std::span<double> reals);
  void Word(char* field, std::size_t len);
  void Fail(IoStatus status) { status_ = status; }

  int unit_ = -1;                 // -1: a text in memory
  const char* p_ = nullptr;       // next byte of the source
  const char* end_ = nullptr;     // end of the bytes at hand
  const char* keep_ = nullptr;    // start of a value that a refill must keep
  IoStatus status_ = IoStatus::Ok;
  int values_ = 0;
  bool stopped_ = false;          // slash met: later items unchanged
  bool finished_ = false;
  bool afterValue_ = false;       // a separating comma after a value is not an empty value
};

}  // namespace rtl
