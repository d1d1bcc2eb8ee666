// Formatted writing with format texts.
//
// A format text holds one edit descriptor in parentheses:
//   (fW.D)    fixed point, W characters, D decimals
//   (GW.DEe)  general form, D significant digits, exponent of e digits
//   (IW)      integer in W characters
//   (iW.M)    integer in W characters, at least M digits (zero padded)
// Letter case of the descriptor does not matter; blanks after the closing
// parenthesis are ignored. The value is right-justified in its width; a
// value that does not fit is written as asterisks over the whole width. The
// decimal separator is the point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// Writes the field for `value` into out[0..cap) and returns its length (the
// descriptor's width), or -1 when the format text is not valid, does not
// suit the type (f or G for reals, I, i or G for integers), or its field is
// longer than cap. Nothing is written past the field.
int WriteFormatted(char* out, std::size_t cap, std::string_view fmt, std::int64_t value);
int WriteFormatted(char* out, std::size_t cap, std::string_view fmt, double value);
// A 32-bit real: the digits are those of the float's own decimal form.
int WriteFormattedSingle(char* out, std::size_t cap, std::string_view fmt, float value);

// The general form of minimal width, without leading or trailing blanks:
// an integer as its digits with "-" before a negative value; a real with as
// many significant digits as it needs to read back exactly, in fixed point
// when its exponent is moderate, otherwise with an exponent.
int WriteGeneral(char* out, std::size_t cap, std::int64_t value);
int WriteGeneral(char* out, std::size_t cap, double value);
int WriteGeneralSingle(char* out, std::size_t cap, float value);

// Convenience for display: the field with its leading and trailing blanks
// removed, or an empty text when the format cannot be applied.
std::string FormatTrimmed(std::string_view fmt, double value);
std::string FormatTrimmed(std::string_view fmt, std::int64_t value);

}  // namespace rtl
