// The kit's number conversions: texts to numbers with the kit's parse rules,
// numbers to texts with format texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// Result codes of the parsers.
inline constexpr int kParseTooLarge = 4;      // the number exceeds its type
inline constexpr int kParseNothing = 10;      // no word to read
inline constexpr int kParseTwoPoints = 11;    // a second decimal separator
inline constexpr int kParseBadChar = 12;      // a byte the number cannot hold

// Each parser reads the first word of `text` (from its first non-blank byte
// to the byte before the next blank; the rest is ignored). It returns 0, or
// a code that it has also recorded as the kit's last error under its own
// name; on failure the value is 0.
//
// Integer: an optional sign, then at most ten decimal digits (leading zeros
// count) up to 2147483647; a lone sign reads as 0.
int IStringToInteger(std::string_view text, std::int32_t& value);
// Real and double: an optional sign, digits with at most one decimal
// separator (a point or a comma), an optional exponent introduced by E or e
// (for doubles also D or d) with an optional sign and digits, or without a
// letter by a sign that is not the word's first byte and has exactly three
// bytes after it ("1.5+100"). A zero mantissa, and a value far below the
// smallest of the type, give 0 without a code; a value beyond the largest
// gives 4.
int IStringToReal(std::string_view text, float& value);
int IStringToDouble(std::string_view text, double& value);
// The same two conversions, recording nothing (for text being typed).
int ConvertReal(std::string_view text, float& value);
int ConvertDouble(std::string_view text, double& value);

// The value written with `format` (an integer descriptor such as "(I11)")
// right-justified into text[0..len), the rest blank; asterisks over the
// field when it cannot be written.
void IntegerToString(std::int32_t value, char* text, std::size_t len, std::string_view format);

// The value written with `format` (blank padding after it is ignored),
// without leading and trailing blanks; "**********" when the format cannot
// be applied or its field is longer than 49 characters.
std::string yyrea2st(float value, std::string_view format);
std::string yydbl2st(double value, std::string_view format);

}  // namespace kit
