// Formatted writing: edit descriptors, rounding, asterisks, bad formats and
// the general form of minimal width.
#include "platform/rtl/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Pins down, character by character, what the rtl writers produce for Fortran-style edit
// descriptors and for the general form without a descriptor. Field and General call a writer on a
// local buffer and turn the result into a string, with "<-1>" standing for a negative return.
// Tables of cases feed the parameterised suites, which compare whole fields including their
// blanks. Formats that must fail go through both CheckFormat and the writer, so that the stated
// reason and the actual failure are tested together.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The field as written, or "<-1>" when the call fails. The buffer behind the
// field is checked to be untouched.
template <typename T>
std::string Field(std::string_view fmt, T value, std::size_t cap = 64) {
  // Larger than the default cap of 64, which leaves room for the marker behind the longest field.
  // A cap above 80 is only fit for a format that has to fail before anything is written.
  char buf[80];
  std::memset(buf, '#', sizeof buf);
  int n;
  // A float has its own entry point, so its digits are tested without this helper widening it to
  // double.
  if constexpr (std::is_same_v<T, float>) {
    n = rtl::WriteFormattedSingle(buf, cap, fmt, value);
  } else {
    n = rtl::WriteFormatted(buf, cap, fmt, value);
  }
  // A field of asterisks is a successful write with its full length; only a negative return counts
  // as failure.
  if (n < 0) return "<-1>";
  // The writer gives a length and adds no terminator, so the byte right after the field must still
  // hold the fill character.
  EXPECT_EQ(buf[n], '#') << "written past the field for " << fmt;
  return std::string(buf, static_cast<std::size_t>(n));
}

template <typename T>
struct Case {
  const char* fmt;
  T value;
  const char* field;
};

template <typename T>
class FieldOf : public testing::TestWithParam<Case<T>> {
 protected:
  void Check() {
    // GetParam comes from a base class that depends on T, so it has to be reached through this.
    const Case<T>& c = this->GetParam();
    EXPECT_EQ(Field(c.fmt, c.value), c.field) << c.fmt << " of " << c.value;
  }
};

using RealCase = Case<double>;
using RealField = FieldOf<double>;
TEST_P(RealField, Writes) { Check(); }

INSTANTIATE_TEST_SUITE_P(FixedPoint, RealField, testing::Values(
    // The grid's own columns.
    RealCase{"(f13.7)", 116.4, "  116.4000000"},
    RealCase{"(f13.7)", -33.5, "  -33.5000000"},
    RealCase{"(f10.2)", 50, "     50.00"},
    RealCase{"(f10.3)", 123.5, "   123.500"},
    RealCase{"(f7.3)", -6.5, " -6.500"},
    RealCase{"(f7.3)", -100.5, "*******"},
    RealCase{"(f7.3)", -99.9996, "*******"},  // rounds to -100.000
    RealCase{"(f7.3)", 999.9994, "999.999"},
    RealCase{"(f7.3)", 999.9996, "*******"},
    RealCase{"(f13.7)", -999.0, " -999.0000000"},
    // Zero and values that round to it keep their sign.
    RealCase{"(f7.3)", 0.0, "  0.000"},
    RealCase{"(f7.3)", -0.0, " -0.000"},
    RealCase{"(f7.3)", -0.0001, " -0.000"},
    RealCase{"(f7.3)", 0.0004, "  0.000"},
    // The zero before the point goes when there is no room for it.
    RealCase{"(f4.3)", 0.5, ".500"},
    RealCase{"(f5.3)", 0.5, "0.500"},
    RealCase{"(f5.3)", -0.5, "-.500"},
    RealCase{"(f4.3)", -0.5, "****"},
    RealCase{"(f3.3)", 0.5, "***"},
    // Rounding from the exact binary value; halfway cases away from zero.
    RealCase{"(f5.2)", 0.125, " 0.13"},
    RealCase{"(f5.2)", -0.125, "-0.13"},
    RealCase{"(f5.2)", 0.625, " 0.63"},
    RealCase{"(f5.2)", 1.005, " 1.00"},  // 1.00499999999999989...
    RealCase{"(f5.2)", 2.675, " 2.67"},  // 2.67499999999999982...
    RealCase{"(f4.1)", 0.05, " 0.1"},    // 0.05000000000000000277...
    RealCase{"(f3.0)", 2.5, " 3."},
    RealCase{"(f25.4)", -113618213318786.46875, "    -113618213318786.4688"},  // ulp 1/64
    RealCase{"(f6.2)", 99.995, "100.00"},  // 99.99500000000000454...: a carry
    RealCase{"(f5.2)", 99.995, "*****"},
    RealCase{"(f3.0)", 2.4, " 2."},
    RealCase{"(f2.0)", 0.3, "0."},
    RealCase{"(f1.0)", 0.3, "*"},
    RealCase{"(f25.3)", 1e20, "100000000000000000000.000"},
    RealCase{"(f6.2)", 1e10, "******"},
    RealCase{"(f12.10)", 1e-300, "0.0000000000"},
    // Letter case and blanks in the format text.
    RealCase{"(F10.3)", 1.5, "     1.500"},
    RealCase{" ( f 10 . 3 ) ", 1.5, "     1.500"},
    RealCase{"(f10.3)  ", 1.5, "     1.500"},
    // Infinities and NaN.
    RealCase{"(f10.1)", kInf, "  Infinity"},
    RealCase{"(f5.1)", kInf, "  Inf"},
    RealCase{"(f9.1)", -kInf, "-Infinity"},
    RealCase{"(f4.1)", -kInf, "-Inf"},
    RealCase{"(f3.1)", -kInf, "***"},
    RealCase{"(f5.1)", std::nan(""), "  NaN"},
    RealCase{"(f2.0)", std::nan(""), "**"}));

// A value that rounds into the range from 0.1 to below 10 to the power d is written with d
// significant digits, followed by blanks in place of the exponent. Under (G15.5E2), 116.4 becomes
// 116.40 in eleven columns plus four blanks. Other values take the exponent form. Without an
// explicit exponent width, a three-digit exponent drops the letter E, as in -299.
INSTANTIATE_TEST_SUITE_P(General, RealField, testing::Values(
    RealCase{"(G15.5E2)", 116.4, "     116.40    "},
    RealCase{"(g15.5e2)", -1234.5, "    -1234.5    "},
    RealCase{"(G15.5E2)", 0.1, "    0.10000    "},
    RealCase{"(G15.5E2)", 0.0999996, "    0.10000    "},  // rounds up into F range
    RealCase{"(G15.5E2)", 0.05, "    0.50000E-01"},
    RealCase{"(G15.5E2)", 99999.4, "     99999.    "},
    RealCase{"(G15.5E2)", 99999.6, "    0.10000E+06"},  // rounds up out of F range
    RealCase{"(G15.5E2)", 123456.0, "    0.12346E+06"},
    RealCase{"(G15.5E2)", 0.0, "    0.00000E+00"},
    RealCase{"(G15.5E2)", -999.0, "    -999.00    "},
    RealCase{"(G15.5E2)", 2.5e-300, "***************"},  // exponent needs 3 digits
    RealCase{"(G12.5)", 1e-300, " 0.10000-299"},
    RealCase{"(G10.2)", 0.125, "  0.13    "},
    RealCase{"(G10.1)", 9.5, "   0.1E+02"},
    RealCase{"(G6.1)", 0.5, ".5    "},
    RealCase{"(G5.1)", 0.5, "*****"},
    RealCase{"(G15.5E2)", -kInf, "      -Infinity"}));

// The mantissa lies between 0.1 and 1, so 116.4 is 0.1164E+03. That takes ten characters; at nine
// the leading zero goes, at eight nothing fits. A mantissa that rounds up to 1 moves to the next
// exponent: 99.5 with two digits becomes 0.10E+03.
INSTANTIATE_TEST_SUITE_P(Exponent, RealField, testing::Values(
    RealCase{"(E12.4)", 116.4, "  0.1164E+03"},
    RealCase{"(E10.4)", 116.4, "0.1164E+03"},
    RealCase{"(E9.4)", 116.4, ".1164E+03"},
    RealCase{"(E8.4)", 116.4, "********"},
    RealCase{"(E12.4E3)", 116.4, " 0.1164E+003"},
    RealCase{"(E10.3E1)", 1e10, "**********"},
    RealCase{"(E10.3E1)", 1e8, "  0.100E+9"},
    RealCase{"(E12.4)", 1e-120, "  0.1000-119"},
    RealCase{"(E12.3)", -0.0, "  -0.000E+00"},
    RealCase{"(E12.2)", 0.125, "    0.13E+00"},
    RealCase{"(E8.1)", 2.5, " 0.3E+01"},
    RealCase{"(E9.2)", 99.5, " 0.10E+03"},
    RealCase{"(E12.2)", 9.96, "    0.10E+02"}));  // rounds up to the next exponent

using IntCase = Case<std::int64_t>;
using IntField = FieldOf<std::int64_t>;
TEST_P(IntField, Writes) { Check(); }

// In (Iw.m) at least m digits are written, padded with zeros, and the sign comes on top: -5 under
// (i2.2) would need three columns. With m of 0, the value zero gives an all-blank field. The
// smallest 64-bit integer takes twenty characters, so (I20) holds it and (I19) does not.
INSTANTIATE_TEST_SUITE_P(Integers, IntField, testing::Values(
    IntCase{"(I11)", 2020, "       2020"},
    IntCase{"(I11)", -999, "       -999"},
    IntCase{"(I11)", -2147483648LL, "-2147483648"},
    IntCase{"(i2.2)", 5, "05"},
    IntCase{"(i2.2)", 0, "00"},
    IntCase{"(i2.2)", 123, "**"},
    IntCase{"(i2.2)", -5, "**"},
    IntCase{"(i4.4)", 2024, "2024"},
    IntCase{"(i4.4)", 12345, "****"},
    IntCase{"(I5)", 42, "   42"},
    IntCase{"(I5.3)", -7, " -007"},
    IntCase{"(I3.0)", 0, "   "},
    IntCase{"(I3.0)", 7, "  7"},
    IntCase{"(I20)", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    IntCase{"(I19)", std::numeric_limits<std::int64_t>::min(), "*******************"},
    IntCase{"(G5.2)", 42, "   42"},  // G writes an integer as I does
    IntCase{"( i 4 . 3 )", 9, " 009"}));

// The float nearest to 116.4 is about 116.4000015. Seven decimals reveal the difference, five
// significant digits do not.
TEST(FormatSingle, DigitsOfTheExactValue) {
  EXPECT_EQ(Field("(f13.7)", 116.4f), "  116.4000015");
  EXPECT_EQ(Field("(G15.5E2)", 116.4f), "     116.40    ");
}

struct BadCase {
  const char* fmt;
  bool integer;
  std::size_t cap;
  rtl::FormatFault fault;
};

class BadFormat : public testing::TestWithParam<BadCase> {};

TEST_P(BadFormat, FailsWithItsReason) {
  const BadCase& c = GetParam();
  EXPECT_EQ(rtl::CheckFormat(c.fmt, c.integer, c.cap), c.fault) << c.fmt;
  // The writer gets a value of the kind that CheckFormat was told about, so both judge the same
  // combination.
  if (c.integer) {
    EXPECT_EQ(Field(c.fmt, std::int64_t{1}, c.cap), "<-1>") << c.fmt;
  } else {
    EXPECT_EQ(Field(c.fmt, 1.0, c.cap), "<-1>") << c.fmt;
  }
}

using rtl::FormatFault;
// The width 1025 is refused as a syntax fault although a capacity of 2000 would hold it. A length
// fault needs a well-formed format of the right type whose width exceeds the capacity, such as 13
// against 12.
INSTANTIATE_TEST_SUITE_P(Formats, BadFormat, testing::Values(
    BadCase{"", false, 64, FormatFault::Syntax},
    BadCase{"f10.3", false, 64, FormatFault::Syntax},
    BadCase{"(f10.3", false, 64, FormatFault::Syntax},
    BadCase{"()", false, 64, FormatFault::Syntax},
    BadCase{"(f10)", false, 64, FormatFault::Syntax},
    BadCase{"(f10.)", false, 64, FormatFault::Syntax},
    BadCase{"(f0.3)", false, 64, FormatFault::Syntax},
    BadCase{"(f1025.3)", false, 2000, FormatFault::Syntax},
    BadCase{"(x10.3)", false, 64, FormatFault::Syntax},
    BadCase{"(2f10.3)", false, 64, FormatFault::Syntax},
    BadCase{"(f10.3,f5.1)", false, 64, FormatFault::Syntax},
    BadCase{"(E10.0)", false, 64, FormatFault::Syntax},
    BadCase{"(G10.0)", false, 64, FormatFault::Syntax},
    BadCase{"(E10.3E0)", false, 64, FormatFault::Syntax},
    BadCase{"(f10.3E2)", false, 64, FormatFault::Syntax},
    BadCase{"(i2.3)", true, 64, FormatFault::Syntax},
    BadCase{"(I5.)", true, 64, FormatFault::Syntax},
    BadCase{"(I)", true, 64, FormatFault::Syntax},
    BadCase{"(f10.3)", true, 64, FormatFault::Type},
    BadCase{"(E10.3)", true, 64, FormatFault::Type},
    BadCase{"(I5)", false, 64, FormatFault::Type},
    BadCase{"(i2.2)", false, 64, FormatFault::Type},
    BadCase{"(I13)", true, 12, FormatFault::Length},
    BadCase{"(f33.3)", false, 32, FormatFault::Length}));

TEST(FormatCheck, GoodFormatsHaveNoFault) {
  // A width equal to the capacity still fits, since no terminator is stored.
  EXPECT_EQ(rtl::CheckFormat("(I12)", true, 12), FormatFault::None);
  EXPECT_EQ(rtl::CheckFormat("(G15.5E2)", true, 32), FormatFault::None);
  EXPECT_EQ(rtl::CheckFormat("(G15.5E2)", false, 32), FormatFault::None);
  // Text after the closing parenthesis is ignored.
  EXPECT_EQ(rtl::CheckFormat("(f10.3)x", false, 32), FormatFault::None);
}

TEST(FormatTrimmed, StripsBlanksOrGivesEmptyOnError) {
  EXPECT_EQ(rtl::FormatTrimmed("(f13.7)", 116.4), "116.4000000");
  EXPECT_EQ(rtl::FormatTrimmed("(G15.5E2)", 116.4), "116.40");
  EXPECT_EQ(rtl::FormatTrimmed("(I11)", 2020), "2020");
  // Overflow is not an error here: the asterisks come back as text, whereas a wrong type or a
  // broken format gives an empty string.
  EXPECT_EQ(rtl::FormatTrimmed("(f7.3)", -100.5), "*******");
  EXPECT_EQ(rtl::FormatTrimmed("(I11)", 1.5), "");
  EXPECT_EQ(rtl::FormatTrimmed("(f7", 1.5), "");
}

// The capacity passed in must not exceed the 64 bytes of the local buffer.
std::string General(double v, std::size_t cap = 64) {
  char buf[64];
  const int n = rtl::WriteGeneral(buf, cap, v);
  return n < 0 ? "<-1>" : std::string(buf, static_cast<std::size_t>(n));
}

TEST(GeneralForm, Reals) {
  // Plain decimals run from 0.00001 to just below 1E+15, and magnitudes outside that take an
  // exponent of at least two digits. There is at least one digit after the point, and just enough
  // digits to read the same double back, hence the seventeen of 0.1 + 0.2.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {3.0, "3.0"},
      {-0.00125, "-0.00125"},
      {116.4, "116.4"},
      {0.1, "0.1"},
      {1e-5, "0.00001"},
      {9.99e-6, "9.99E-06"},
      {123456789012345.0, "123456789012345.0"},
      {1e15, "1.0E+15"},
      {1.5e20, "1.5E+20"},
      {1e-300, "1.0E-300"},
      {-2.5e-7, "-2.5E-07"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
      {std::nan(""), "NaN"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-std::numeric_limits<double>::denorm_min(), "-5.0E-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(General(c.value), c.text) << c.value;
  // The text has five characters, so a capacity of five is enough; with four the call fails
  // instead of cutting the number short.
  EXPECT_EQ(General(116.4, 5), "116.4");
  EXPECT_EQ(General(116.4, 4), "<-1>");
}

TEST(GeneralForm, SingleUsesTheFloatsShortestDigits) {
  char buf[32];
  // Shortest means shortest for a float: the same value treated as a double would need more digits
  // than 116.4.
  int n = rtl::WriteGeneralSingle(buf, sizeof buf, 116.4f);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "116.4");
  n = rtl::WriteGeneralSingle(buf, sizeof buf, 3.0e-9f);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "3.0E-09");
}

TEST(GeneralForm, Integers) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-42, "-42"},
      {2020, "2020"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  char buf[32];
  for (const auto& c : cases) {
    const int n = rtl::WriteGeneral(buf, sizeof buf, c.value);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), c.text);
  }
  // "-42" needs three characters, so a capacity of two is refused.
  EXPECT_EQ(rtl::WriteGeneral(buf, 2, std::int64_t{-42}), -1);
}

}  // namespace
