// Text and number formatting: numbers written into texts of fixed length,
// and small operations on fixed-length, blank-padded texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Value written with the format text `fmt` (see platform/rtl/format.h, for
// instance "(i2.2)"), or without one in the general form of minimal width,
// from the result's first character on, the rest blank. A format that is not
// valid, does not suit the value's type or makes a field longer than the
// result ends the program through the fatal input/output error report.
std::string IntToText(std::int32_t value, std::optional<std::string_view> fmt = {});   // 12 characters
std::string Int8ToText(std::int64_t value, std::optional<std::string_view> fmt = {});  // 20 characters
std::string DoubleToText(double value, std::optional<std::string_view> fmt = {});      // 32 characters
std::string RealToText(float value, std::optional<std::string_view> fmt = {});         // 32 characters

// yyyy-mm-dd, 10 characters; a field whose value does not fit (negative,
// or too many digits) is asterisks.
std::string DateText(std::int32_t year, std::int32_t month, std::int32_t day);

// hh:mm:ss then blanks, 16 characters; with `seconds`, hh:mm: then seconds
// as ss.ffffff (`second` is then not used).
std::string TimeText(std::int32_t hour, std::int32_t minute, std::int32_t second,
                     std::optional<double> seconds = {});

// The value's digits with "," between groups of three, left-adjusted in 32
// characters: -1234567 gives -1,234,567.
std::string GroupThousands(std::int64_t value);

// "---" (blank padded to the text's length) when the text begins with a NUL,
// else the text before its first NUL, blank padded to the text's length.
std::string TextOrDash(std::string_view text);

// Left-adjusts a number text and removes the trailing zeros of its
// fraction, and the point when nothing is left after it: 12.500 gives 12.5,
// 1.000E+03 gives 1E+03, .50 gives 0.5. The text keeps its length.
void TrimZeros(std::string& text);

// Letters a-z to A-Z (or the reverse) up to the last non-blank character;
// every other character stays as it is.
void ToUpperCase(std::string& text);
void ToLowerCase(std::string& text);

// `text` with the first occurrence of `oldText` (trailing blanks included
// in the search) replaced by `newText` without its trailing blanks, or up
// to its first line feed when it holds one; 512 characters.
std::string ReplaceFirst(std::string_view text, std::string_view oldText, std::string_view newText);

// The number of fields of a delimited line: separated by blanks, tabs or
// commas, a quoted part being one field, reading stops at a NUL. With
// `countEmpty`, two commas with only blanks between them count one empty
// field.
std::int32_t FieldCount(std::string_view line, bool countEmpty = false);
