// The C library's locale set to one with a comma decimal separator for the
// guard's life, as a desktop started under it has it (Qt sets the locale
// from the environment at start). tools/install-deps.sh makes the locale; a
// machine without it fails the test that needs it instead of passing it.
#pragma once

#include <clocale>
#include <string>

namespace testlocale {

inline constexpr const char* kCommaDecimal = "de_DE.UTF-8";

class CommaDecimalLocale {
 public:
  CommaDecimalLocale() : old_(std::setlocale(LC_ALL, nullptr)) {
    set_ = std::setlocale(LC_ALL, kCommaDecimal) != nullptr && *std::localeconv()->decimal_point == ',';
  }
  ~CommaDecimalLocale() { std::setlocale(LC_ALL, old_.c_str()); }
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
  // False when the locale is missing (run tools/install-deps.sh).
  bool set() const { return set_; }

 private:
  std::string old_;
  bool set_ = false;
};

}  // namespace testlocale
