// The kit's small text services on byte texts of a given length.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/rtl/blanks.h"

namespace kit {

// Letters a to z become capitals (UpperCaseText) or A to Z small letters
// (LowerCaseText), in place, byte by byte; every other byte is unchanged.
void UpperCaseText(char* text, std::size_t len);
void LowerCaseText(char* text, std::size_t len);

// Index of the first byte that is neither a blank nor a NUL; the text's
// length when there is none.
std::size_t SkipLeadingBlanks(std::string_view text);

// The text without its trailing blanks.
using rtl::TrimTrailingBlanks;

}  // namespace kit
