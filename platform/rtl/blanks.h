// Fixed-length texts: the text without its padding or its NUL end.
#pragma once

#include <string_view>

namespace rtl {

// The text up to its last non-blank character (only blanks count, not tabs
// or NULs).
inline std::string_view TrimTrailingBlanks(std::string_view text) {
  const std::size_t n = text.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string_view() : text.substr(0, n + 1);
}

// The text without its leading and trailing blanks.
inline std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text before its first NUL; the whole text when it holds none.
inline std::string_view UpToNul(std::string_view text) {
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace rtl
