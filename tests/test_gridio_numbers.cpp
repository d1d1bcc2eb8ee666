// The kit's number and text services as the grid file reader and writer use
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/kit/core.h"
#include "platform/kit/kit.h"
#include "platform/kit/numbers.h"
#include "platform/kit/text.h"

namespace {

struct IntCase {
  const char* text;
  int code;
  int value;
};

TEST(StringToInteger, FollowsTheParseRules) {
  const IntCase cases[] = {
      {"42", 0, 42},
      {"  42  ", 0, 42},
      {"4 2", 0, 4},          // only the first word
      {"+", 0, 0},            // a lone sign
      {"-", 0, 0},
      {"-17", 0, -17},
      {"+17", 0, 17},
      {"", 10, 0},
      {"     ", 10, 0},
      {"2147483647", 0, 2147483647},
      {"-2147483647", 0, -2147483647},
      {"0000000001", 0, 1},   // ten digits with leading zeros
      {"2147483648", 4, 0},
      {"-2147483648", 4, 0},
      {"3000000000", 4, 0},   // ten digits starting with 3
      {"00000000001", 4, 0},  // eleven digits
      {"12a", 12, 0},
      {"1.0", 12, 0},
      {"1e3", 12, 0},
      {"--1", 12, 0},
      {"\t5", 12, 0},         // only the blank separates words
      {"\xEF\xBB\xBF" "5", 12, 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    ResetKitError();
    std::int32_t v = -1;
    EXPECT_EQ(kit::IStringToInteger(c.text, v), c.code);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(LastKitError().code, c.code);
    EXPECT_EQ(LastKitError().routine, c.code ? "IStringToInteger" : "");
  }
  // A NUL inside the word is a byte the number cannot hold.
  std::int32_t v;
  EXPECT_EQ(kit::IStringToInteger(std::string_view("4\0" "2", 3), v), 12);
}

TEST(StringToInteger, SuccessKeepsTheEarlierError) {
  kit::Core::Get().Record(77, "Earlier");
  std::int32_t v;
  EXPECT_EQ(kit::IStringToInteger("5", v), 0);
  EXPECT_EQ(LastKitError().code, 77);
  EXPECT_EQ(LastKitError().routine, "Earlier");
}

struct DoubleCase {
  const char* text;
  int code;
  double value;
};

TEST(StringToDouble, FollowsTheParseRules) {
  const DoubleCase cases[] = {
      {"1.5", 0, 1.5},
      {"1,5", 0, 1.5},               // comma as decimal separator
      {"  -2.25  x", 0, -2.25},
      {"1.5D3", 0, 1500.0},
      {"1.5d3", 0, 1500.0},
      {"1.5E3", 0, 1500.0},
      {"1.5e-3", 0, 0.0015},
      {"1.5E+3", 0, 1500.0},
      {"1.5+100", 0, 1.5e100},       // exponent without a letter
      {"1.5-100", 0, 1.5e-100},
      {"-1.5+100", 0, -1.5e100},
      {"-1.5-100", 12, 0.0},         // its first minus sign is the word's first byte
      {"1.5+10", 12, 0.0},           // the sign must have exactly three bytes after it
      {"1.5+1000", 12, 0.0},
      {".5", 0, 0.5},
      {"5.", 0, 5.0},
      {"116.4000000", 0, 116.4},
      {"123456789012345678901234567890", 0, 1.2345678901234568e29},
      {"", 10, 0.0},
      {"   ", 10, 0.0},
      {"1.2.3", 11, 0.0},
      {"1,2.3", 11, 0.0},
      {"1.5E3.0", 12, 0.0},          // a separator in the exponent
      {"1.5E3,0", 12, 0.0},
      {"abc", 12, 0.0},
      {"1.5x", 12, 0.0},
      {"\xEF\xBB\xBF" "1.5", 12, 0.0},
      {"1E308", 0, 1e308},
      {"1E309", 4, 0.0},
      {"-1E400", 4, 0.0},
      {"1E-400", 0, 0.0},            // far below the smallest: 0 without a code
      {"0E999999", 0, 0.0},          // a zero mantissa whatever the exponent
      {"0.000", 0, 0.0},
      {"+", 0, 0.0},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(c.text);
    ResetKitError();
    double v = -1;
    EXPECT_EQ(kit::IStringToDouble(c.text, v), c.code);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(LastKitError().code, c.code);
    EXPECT_EQ(LastKitError().routine, c.code ? "IStringToDouble" : "");
  }
}

TEST(StringToReal, FollowsTheParseRules) {
  const DoubleCase cases[] = {
      {"1.5", 0, 1.5},
      {"1,5", 0, 1.5},
      {"116.4", 0, static_cast<double>(116.4f)},
      {"1.5D3", 12, 0.0},            // D belongs to doubles only
      {"1.5E3", 0, 1500.0},
      {"2.5-010", 0, static_cast<double>(2.5e-10f)},
      {"3.4E38", 0, static_cast<double>(3.4e38f)},
      {"3.5E38", 4, 0.0},            // beyond the largest real
      {"1E39", 4, 0.0},
      {"-1E39", 4, 0.0},
      {"1E-50", 0, 0.0},
      {"1.2.3", 11, 0.0},
      {"", 10, 0.0},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(c.text);
    ResetKitError();
    float v = -1;
    EXPECT_EQ(kit::IStringToReal(c.text, v), c.code);
    EXPECT_EQ(static_cast<double>(v), c.value);
    EXPECT_EQ(LastKitError().routine, c.code ? "IStringToReal" : "");
  }
}

TEST(NumberTexts, IntegerToStringFillsTheWholeText) {
  char text[36];
  std::memset(text, 'x', sizeof text);
  kit::IntegerToString(-999, text, sizeof text, "(I11)");
  EXPECT_EQ(std::string(text, sizeof text), "       -999" + std::string(25, ' '));
  kit::IntegerToString(123456, text, 4, "(I11)");  // the field does not fit the text
  EXPECT_EQ(std::string(text, 4), "****");
}

TEST(NumberTexts, FormattedWithoutBlanksOrAsterisks) {
  struct Case {
    double value;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {-999.0, "(f13.7)", "-999.0000000"},
      {-999.0, "(f7.3)", "*******"},
      {116.4, "(f13.7)                                  ", "116.4000000"},  // padded
      {50.0, "(f10.2)", "50.00"},
      {1.0, "(x5)", "**********"},           // a format that cannot be applied
      {1.0, "(f60.2)", "**********"},        // longer than 49 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(kit::yydbl2st(c.value, c.format), c.text);
  }
  EXPECT_EQ(kit::yyrea2st(116.4f, "(f13.7)"), "116.4000015");  // the real's own digits
  EXPECT_EQ(kit::yyrea2st(-999.0f, "(f8.3)"), "-999.000");
}

TEST(TextServices, ChangeOnlyAsciiLetters) {
  std::string s = "abz AZ 09 \xC3\xA4\xC3\x84 [`{@";
  kit::UpperCaseText(s.data(), s.size());
  EXPECT_EQ(s, "ABZ AZ 09 \xC3\xA4\xC3\x84 [`{@");
  kit::LowerCaseText(s.data(), s.size());
  EXPECT_EQ(s, "abz az 09 \xC3\xA4\xC3\x84 [`{@");
  kit::UpperCaseText(s.data(), 2);  // only the given length
  EXPECT_EQ(s.substr(0, 4), "ABz ");
}

TEST(TextServices, SkipLeadingBlanksPassesBlanksAndNuls) {
  EXPECT_EQ(kit::SkipLeadingBlanks(std::string_view(" \0 x", 4)), 3u);
  EXPECT_EQ(kit::SkipLeadingBlanks("x"), 0u);
  EXPECT_EQ(kit::SkipLeadingBlanks("   "), 3u);
  EXPECT_EQ(kit::SkipLeadingBlanks(""), 0u);
}

}  // namespace
