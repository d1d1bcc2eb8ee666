// Formatted writing with format texts.
//
// A format text holds one edit descriptor in parentheses:
//   (fW.D)    fixed point, W characters, D decimals
//   (EW.DEe)  exponent form 0.ddd E+xx, D significant digits, exponent of e
//             digits (Ee may be left out: two digits, three without the E)
//   (GW.DEe)  general form, D significant digits, exponent of e digits:
//             fixed point with D significant digits and e+2 blanks after it
//             when 0.1 <= |value| < 10**D after rounding, the exponent form
//             otherwise (zero included)
//   (IW)      integer in W characters
//   (iW.M)    integer in W characters, at least M digits (zero padded)
// Letter case of the descriptor does not matter; blanks are ignored, and so
// is whatever follows the closing parenthesis. W is 1 to 1024; D is at least
// 1 for E and G. The value is right-justified in its width; a value that does
// not fit is written as asterisks over the whole width. The decimal
// separator is the point.
//
// Rounding is to the nearest decimal of the value's exact binary value;
// an exact halfway case goes away from zero (0.125 in (f5.2) is 0.13). A
// negative value keeps its sign when it rounds to zero: -0.0001 in (f7.3) is
// -0.000, and so is -0.0. The zero before the point is left out when the
// field has no room for it (0.5 in (f4.3) is .500). Infinities and NaN are
// written as Infinity, Inf or NaN when the width allows, else asterisks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// Writes the field for `value` into out[0..cap) and returns its length (the
// descriptor's width), or -1 when the format text is not valid, does not
// suit the type (f, E or G for reals, I, i or G for integers; G writes an
// integer as I does), or its field is longer than cap. Nothing is written
// past the field. No allocation.
int WriteFormatted(char* out, std::size_t cap, std::string_view fmt, std::int64_t value);
int WriteFormatted(char* out, std::size_t cap, std::string_view fmt, double value);
// A 32-bit real: the digits are those of the float's own decimal form, that
// is of its exact value (116.4f in (f13.7) is 116.4000015).
int WriteFormattedSingle(char* out, std::size_t cap, std::string_view fmt, float value);
// A 32-bit integer is written as a 64-bit one (and does not make the call
// ambiguous between the two overloads above).
inline int WriteFormatted(char* out, std::size_t cap, std::string_view fmt, std::int32_t value) {
  return WriteFormatted(out, cap, fmt, static_cast<std::int64_t>(value));
}

// The general form of minimal width, without leading or trailing blanks:
// an integer as its digits with "-" before a negative value; a real with as
// many significant digits as it needs to read back exactly, in fixed point
// when its exponent is moderate, otherwise with an exponent.
// Moderate means 1e-5 <= |value| < 1e15; fixed point has at least one
// decimal ("3.0", "-0.00125"); the exponent form is like "1.5E+20" or
// "1.0E-07". Zero is "0.0" ("-0.0"); Infinity, -Infinity, NaN.
// The single variant uses the float's shortest digits (116.4f is "116.4").
// Each returns the length, or -1 when the text does not fit in cap.
int WriteGeneral(char* out, std::size_t cap, std::int64_t value);
int WriteGeneral(char* out, std::size_t cap, double value);
int WriteGeneralSingle(char* out, std::size_t cap, float value);

// Why a format text cannot be applied to a value of the given kind in a
// field of at most cap characters.
enum class FormatFault { None, Syntax, Type, Length };
FormatFault CheckFormat(std::string_view fmt, bool integerValue, std::size_t cap);

// Convenience for display: the field with its leading and trailing blanks
// removed, or an empty text when the format cannot be applied.
std::string FormatTrimmed(std::string_view fmt, double value);
std::string FormatTrimmed(std::string_view fmt, std::int64_t value);
inline std::string FormatTrimmed(std::string_view fmt, std::int32_t value) {
  return FormatTrimmed(fmt, static_cast<std::int64_t>(value));
}

}  // namespace rtl
