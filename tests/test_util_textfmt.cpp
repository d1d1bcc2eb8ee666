// The utility library's text and number formatting.
#include "util/textfmt.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <limits>

namespace {

using namespace std::string_literals;

// resize also cuts a text that is longer than len, so the expected text must be no longer than the
// result's fixed length.
std::string Pad(std::string s, std::size_t len) {
  s.resize(len, ' ');
  return s;
}

// Tells a program that ended itself with an error code from one killed by a signal, which does not
// count as a proper failure.
bool FailedExit(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

// The result is 12 characters long whatever the format, with blanks after the number. The format
// sets the width inside it: in "(i2.2)" the number 5 gets a leading zero, while 123 needs three
// places and turns the whole field into asterisks. Without a format the longest value,
// -2147483648, takes 11 characters and still fits.
TEST(IntToText, FormatsAndGeneralForm) {
  const struct {
    std::int32_t value;
    std::optional<std::string_view> fmt;
    const char* text;
  } cases[] = {
      {7, "(i2.2)", "07"},
      {5, "(i2.2)", "05"},
      {123, "(i2.2)", "**"},
      {2024, "(i4.4)", "2024"},
      {12345, "(i4.4)", "****"},
      {42, "(I5)", "   42"},
      {12, "(i2.2)   ", "12"},
      {-42, std::nullopt, "-42"},
      {0, std::nullopt, "0"},
      {std::numeric_limits<std::int32_t>::min(), std::nullopt, "-2147483648"},
      {7, "(I12)", "           7"},
  };
  for (const auto& c : cases) {
    const std::string text = IntToText(c.value, c.fmt);
    EXPECT_EQ(text.size(), 12u);
    EXPECT_EQ(text, Pad(c.text, 12)) << c.value << " " << c.fmt.value_or("none");
  }
}

TEST(IntToText, TheCataloguesReleaseDate) {
  // Month, day and year of a model, each without its trailing blanks.
  auto part = [](std::int32_t v, const char* fmt) {
    std::string s = IntToText(v, fmt);
    // For a text of blanks alone find_last_not_of returns npos, and adding 1 wraps to 0, which
    // gives an empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(part(11, "(i2.2)") + "/" + part(5, "(i2.2)") + "/" + part(2024, "(i4.4)"), "11/05/2024");
}

TEST(NumberText, OtherTypesAndLengths) {
  // The sign and 19 digits fill the 20 characters exactly, so no padding is expected here.
  EXPECT_EQ(Int8ToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(Int8ToText(5, "(I3)"), Pad("  5", 20));
  EXPECT_EQ(DoubleToText(116.4, "(f13.7)"), Pad("  116.4000000", 32));
  EXPECT_EQ(DoubleToText(116.4), Pad("116.4", 32));
  // "-100.500" needs eight characters and the field has seven.
  EXPECT_EQ(DoubleToText(-100.5, "(f7.3)"), Pad("*******", 32));
  EXPECT_EQ(DoubleToText(116.4, "(G15.5E2)"), Pad("     116.40", 32));
  EXPECT_EQ(RealToText(116.4f), Pad("116.4", 32));
  // The nearest float to 116.4 is slightly larger, and seven decimals are enough to show it. The
  // double version above prints zeros in the same format.
  EXPECT_EQ(RealToText(116.4f, "(f13.7)"), Pad("  116.4000015", 32));
  EXPECT_EQ(DoubleToText(-1.2345678901234567e-300).size(), 32u);
}

TEST(NumberTextDeath, BadFormatsEndTheProgram) {
  // The last argument is a regular expression matched against the error output, so the parentheses
  // of the format are escaped.
  EXPECT_EXIT(IntToText(1, "(f5.2)"), FailedExit, "format does not suit the data type: \\(f5.2\\)");
  // The width of 13 is one more than the 12-character result can hold. The same applies to
  // "(f33.2)" below, with a length of 32.
  EXPECT_EXIT(IntToText(1, "(I13)"), FailedExit, "output statement overflows record");
  EXPECT_EXIT(IntToText(1, "(i2"), FailedExit, "syntax error in format");
  EXPECT_EXIT(DoubleToText(1.0, "(I5)"), FailedExit, "format does not suit");
  EXPECT_EXIT(RealToText(1.0f, "(f33.2)"), FailedExit, "overflows record");
}

TEST(DateText, FieldsAndAsterisks) {
  EXPECT_EQ(DateText(2024, 1, 5), "2024-01-05");
  EXPECT_EQ(DateText(99, 12, 31), "0099-12-31");
  // The sign takes a place as well: -1 filled up to four digits would need five characters, so the
  // field shows asterisks and the other two stay readable.
  EXPECT_EQ(DateText(-1, 1, 1), "****-01-01");
  EXPECT_EQ(DateText(10000, 100, -3), "****-**-**");
}

TEST(TimeText, WithAndWithoutSeconds) {
  // When fractional seconds are given they replace s, which is why 99 does not appear in the
  // second row. Rounding to six decimals does not carry into the minutes: 59.9999996 becomes
  // 60.000000. The seconds field is nine characters wide, so 99.9999996, which rounds to
  // 100.000000, and -10.000000 both overflow it.
  const struct {
    std::int32_t h, m, s;
    std::optional<double> seconds;
    const char* text;
  } cases[] = {
      {9, 5, 7, std::nullopt, "09:05:07        "},
      {9, 5, 99, 7.25, "09:05:07.250000 "},
      {23, 59, 0, 59.9999996, "23:59:60.000000 "},
      {0, 0, 0, 0.5, "00:00:00.500000 "},
      {0, 0, 0, 0.0, "00:00:00.000000 "},
      {0, 0, 0, -9.5, "00:00:-9.500000 "},
      {0, 0, 0, 99.9999994, "00:00:99.999999 "},
      {0, 0, 0, 99.9999996, "00:00:********* "},
      {0, 0, 0, -10.0, "00:00:********* "},
      {100, -1, 60, std::nullopt, "**:**:60        "},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeText(c.h, c.m, c.s, c.seconds), c.text) << c.text;
}

TEST(GroupThousands, Groups) {
  // The sign is not counted as a digit, so -100000 gets no comma right after the minus. The
  // magnitude of the smallest value does not fit in a signed 64-bit integer, so simply negating it
  // would overflow.
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234, "1,234"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {-123, "-123"},
      {-1234, "-1,234"},
      {-100000, "-100,000"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.value), Pad(c.text, 32)) << c.value;
}

TEST(TextOrDash, NulRules) {
  // The result keeps the length of the input. A NUL at the start gives three dashes, padded or cut
  // to that length; a later NUL turns itself and the rest into blanks. The s suffix is needed
  // because a plain literal would end at the NUL.
  const struct {
    std::string text, result;
  } cases[] = {
      {"\0abc"s, "--- "},
      {"\0a"s, "--"},
      {"ab\0cd"s, "ab   "},
      {"abc", "abc"},
      {"   ", "   "},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextOrDash(c.text), c.result);
}

TEST(TrimZeros, NumberTexts) {
  // The text is changed in place and its length stays the same. In "1.000E+03" the point and three
  // zeros go, the exponent moves left by four places, and four blanks fill the end. Zeros in a
  // text without a point are part of the number, so "100" is kept.
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"12.500", "12.5  "},
      {"12.000", "12    "},
      {"12.", "12 "},
      {".50", "0.5"},  // no trailing blank: the last character is lost
      {".50 ", "0.5 "},
      {" .5", "0.5"},
      {".", "0"},
      {"0.000", "0    "},
      {"1.0", "1  "},
      {"100", "100"},
      {"100 ", "100 "},
      {"  1.50", "1.5   "},
      {"-.5", "-.5"},
      {"-0.50", "-0.5 "},
      {"1.2500E+03", "1.25E+03  "},
      {"1.000E+03", "1E+03    "},
      {"1.E+03", "1E+03 "},
      {"1.500e-07", "1.5e-07  "},
      {"150E+03", "150E+03"},  // an exponent without a point: unchanged
      {"2.5E0e0", "2.5Ee0 "},  // the later of the first "E" and the first "e"
      {"    ", "    "},
  };
  for (const auto& c : cases) {
    std::string text = c.before;
    TrimZeros(text);
    EXPECT_EQ(text, c.after) << '"' << c.before << '"';
  }
}

TEST(LetterCase, LettersOnly) {
  // Bytes of a UTF-8 text and signs keep their values.
  std::string text = "abc Xyz 1-2 [`{@] \xe8\xae\xa1\xe7\xae\x97 z  ";
  ToUpperCase(text);
  EXPECT_EQ(text, "ABC XYZ 1-2 [`{@] \xe8\xae\xa1\xe7\xae\x97 Z  ");
  ToLowerCase(text);
  EXPECT_EQ(text, "abc xyz 1-2 [`{@] \xe8\xae\xa1\xe7\xae\x97 z  ");
}

TEST(ReplaceFirst, Occurrences) {
  // The search uses oldText with its blanks, but only its length without trailing blanks is
  // removed. In "ab cd" the text "b " is found, "b" is taken out, and the blank stays after the X.
  const struct {
    std::string text, oldText, newText, result;
  } cases[] = {
      {"abcabc", "a", "xy", "xybcabc"},
      {"hello", "zz", "y", "hello"},
      {"abc", "a", "x", "xbc"},
      {"abc", "b", "   ", "ac"},        // a blank replacement deletes
      {"abc", "b", "x \n", "ax c"},     // a line feed keeps the blank
      {"ab cd", "b ", "X", "aX cd"},    // Old's trailing blank is searched, not removed
      {"a  b  c", "  ", "-", "a-  b  c"},  // blanks alone remove nothing
      {"ab   ", "a", "x", "xb"},
  };
  for (const auto& c : cases) {
    const std::string r = ReplaceFirst(c.text, c.oldText, c.newText);
    EXPECT_EQ(r.size(), 512u);
    EXPECT_EQ(r, Pad(c.result, 512)) << c.text << " / " << c.oldText;
  }
  // The input is longer than the result can be: one letter is replaced and the text is cut after
  // 512 characters.
  EXPECT_EQ(ReplaceFirst(std::string(600, 'a'), "a", "b"), "b" + std::string(511, 'a'));
}

TEST(FieldCount, Lines) {
  // Blanks, tabs and commas separate fields unless they are quoted. With countEmpty the gap
  // between two commas counts, but a comma at the start or end of the line adds nothing, so ",a,"
  // still gives 1. A quote inside a word starts a new field, and a NUL ends the line.
  const struct {
    std::string line;
    bool countEmpty;
    std::int32_t count;
  } cases[] = {
      {"a b c", false, 3},
      {"a,b,,c", false, 3},
      {"a,b,,c", true, 4},
      {"a, ,b", true, 3},
      {"'a, b',c", false, 2},
      {",a,", false, 1},
      {",a,", true, 1},
      {"x\"y z\"", false, 2},
      {"\"a'b", false, 1},  // an apostrophe closes what a double quote opened
      {"a\tb", false, 2},
      {"ab\0cd"s, false, 1},
      {"\0abc"s, false, 0},
      {"", false, 0},
      {"    ", false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldCount(c.line, c.countEmpty), c.count) << c.line;
}

}  // namespace
