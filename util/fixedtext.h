// Fixed-length, blank-padded texts as the utility library keeps them.
// Internal to util/.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/rtl/blanks.h"

namespace fixedtext {

using rtl::TrimTrailingBlanks;

// Writes s into out[0..len), blank padded or cut. An empty s may have no
// data at all, which memcpy must not be given even for no bytes.
inline void Put(char* out, std::size_t len, std::string_view s) {
  const std::size_t n = std::min(len, s.size());
  if (n != 0) std::memcpy(out, s.data(), n);
  std::memset(out + n, ' ', len - n);
}

// s as a text of exactly len characters.
inline std::string Fixed(std::string_view s, std::size_t len) {
  std::string out(len, ' ');
  s = s.substr(0, std::min(len, s.size()));
  out.replace(0, s.size(), s);
  return out;
}

}  // namespace fixedtext
