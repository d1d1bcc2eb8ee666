// Numeric utilities: nice numbers and axis scaling, clamping, byte order,
// zero filling and fractions.
#include "util/numeric.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <span>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(NiceNumber, BothModes) {
  // Mode 0 gives the next step of 1, 2, 5, 10 strictly above the value, so 2 becomes 5 and 10
  // becomes 20. Any other mode gives a near one: 250 is 2.5 times 100 and becomes 500 in mode 0
  // but 200 otherwise. The rows 1.5, 3 and 7 show values that already go to the higher step.
  const struct {
    float value, nextAbove, nearest;
  } cases[] = {
      {1, 2, 1},          {1.5f, 2, 2},     {2, 5, 2},       {3, 5, 5},
      {5, 10, 5},         {7, 10, 10},      {10, 20, 10},    {250, 500, 200},
      {0.5f, 1, 0.5f},    {0.14f, 0.2f, 0.1f}, {6.9f, 10, 5}, {2.5e-30f, 5.0e-30f, 2.0e-30f},
      {3.0e38f, kInf, kInf},  // 5 times 10^38 overflows to infinity
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(NiceNumber(c.value, 0), c.nextAbove) << c.value;
    EXPECT_FLOAT_EQ(NiceNumber(c.value, 1), c.nearest) << c.value;
    EXPECT_FLOAT_EQ(NiceNumber(c.value, -1), c.nearest) << c.value;  // any non-zero mode
  }
}

TEST(NiceNumber, ValuesWithoutAPowerOfTenComeBackUnchanged) {
  for (const float v : {0.0f, -0.0f, -3.0f, -kInf, kInf}) {
    // Zero and negative zero compare equal, so the sign of a zero result is not checked here. NaN
    // differs even from itself and needs isnan below.
    EXPECT_EQ(NiceNumber(v, 0), v);
    EXPECT_EQ(NiceNumber(v, 1), v);
  }
  EXPECT_TRUE(std::isnan(NiceNumber(kNaN, 0)));
  // The smallest subnormal still has a power of ten.
  const float tiny = std::numeric_limits<float>::denorm_min();
  EXPECT_GT(NiceNumber(tiny, 0), 0.0f);
}

TEST(AxisScale, Table) {
  // The expected values can be worked out by hand. For 2 to 98 with 5 ticks the span of 96 goes up
  // to 100, a quarter of that is 25, the nearest nice number is 20, and the ends move out to
  // multiples of 20, giving 0 and 100. For 0 to 100 the span itself goes up to 200, so the step is
  // 50. Equal ends are first moved apart by 0.5 on each side.
  const struct {
    float dataMin, dataMax;
    std::int32_t ticks;
    float axisMin, axisMax, step;
    std::int32_t decimals;
  } cases[] = {
      {0, 100, 5, 0, 100, 50, 0},
      {0, 100, 11, 0, 100, 20, 0},
      {-3.7f, 12.2f, 6, -5, 15, 5, 0},
      {0, 10, 3, 0, 10, 10, 0},
      {0, 9.9f, 3, 0, 10, 5, 0},
      {2, 98, 5, 0, 100, 20, 0},
      {5, 5, 5, 4.5f, 5.5f, 0.5f, 1},
      {1000, 1000, 1, 998, 1002, 2, 0},
      {3, 1, 5, 2.5f, 1.5f, 0.5f, 1},  // reversed ends are widened and keep their order
      {0, 100, 0, 0, 200, 200, 0},     // 1 tick or less: one interval
      {0, 100, -5, 0, 200, 200, 0},
      {0, 100, std::numeric_limits<std::int32_t>::min(), 0, 200, 200, 0},
      {0, 100, 1000, 0, 100, 2, 0},    // above 101 ticks: 100 intervals
      {0, 100, std::numeric_limits<std::int32_t>::max(), 0, 100, 2, 0},
      {0.0012f, 0.0041f, 5, 0.001f, 0.005f, 0.001f, 3},
      {-250, -10, 4, -400, 0, 200, 0},
  };
  for (const auto& c : cases) {
    // No row expects -1 in any output, so a value that AxisScale leaves unset is noticed.
    float axisMin = -1, axisMax = -1, step = -1;
    std::int32_t decimals = -1;
    AxisScale(c.dataMin, c.dataMax, c.ticks, axisMin, axisMax, step, decimals);
    SCOPED_TRACE(testing::Message() << c.dataMin << " " << c.dataMax << " " << c.ticks);
    EXPECT_FLOAT_EQ(axisMin, c.axisMin);
    EXPECT_FLOAT_EQ(axisMax, c.axisMax);
    EXPECT_FLOAT_EQ(step, c.step);
    EXPECT_EQ(decimals, c.decimals);
  }
}

TEST(AxisScale, QuotientsBeyondThirtyTwoBitsStayOnTheirMultiple) {
  // A widened empty range far from zero: data / step is about 5e11.
  float axisMin, axisMax, step;
  std::int32_t decimals;
  // The widened span of 1 goes up to 2, and a hundredth of that is the step of 0.02. Dividing
  // 1.0e10 by it gives 5e11, far above the 32-bit limit of 2147483647.
  AxisScale(1.0e10f, 1.0e10f, 101, axisMin, axisMax, step, decimals);
  EXPECT_FLOAT_EQ(step, 0.02f);
  // Neighbouring floats near 1.0e10 are 1024 apart, so the tolerance covers only about ten of them
  // on either side.
  EXPECT_NEAR(axisMin, 1.0e10f, 1.0e4f);  // not wrapped into the negative range
  EXPECT_NEAR(axisMax, 1.0e10f, 1.0e4f);
  EXPECT_EQ(decimals, 2);
}

TEST(AxisScale, NonFiniteDataGiveNoDecimalsAndNoCrash) {
  // In the third row both ends are finite, but their difference of 6.0e38 is beyond the float
  // range and becomes infinite. Only the decimals are checked, so callers can rely on nothing else
  // here.
  const struct {
    float dataMin, dataMax;
  } cases[] = {{kNaN, 1}, {0, kInf}, {-3.0e38f, 3.0e38f}, {-kInf, kInf}};
  for (const auto& c : cases) {
    float axisMin, axisMax, step;
    std::int32_t decimals = -1;
    AxisScale(c.dataMin, c.dataMax, 5, axisMin, axisMax, step, decimals);
    EXPECT_EQ(decimals, 0) << c.dataMin << " " << c.dataMax;
  }
}

TEST(ClampInt, Bounds) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // An empty bound means no limit on that side. The results match applying the lower bound first
  // and the upper one last: 5 with bounds 10 and 1 goes up to 10 and then down to 1. In the last
  // row an unsigned comparison would take -1 for a huge number and return kMax instead of 0.
  const struct {
    std::int32_t value;
    std::optional<std::int32_t> lower, upper;
    std::int32_t result;
  } cases[] = {
      {5, 10, 1, 1},  // crossed bounds: the upper one wins
      {5, {}, {}, 5},
      {-7, {}, 3, -7},
      {7, {}, 3, 3},
      {-7, 0, {}, 0},
      {7, 0, {}, 7},
      {0, 1, 100, 1},
      {101, 1, 100, 100},
      {50, 1, 100, 50},
      {kMin, -1, 1, -1},  // signed comparisons
      {kMax, -1, 1, 1},
      {-1, 0, kMax, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ClampInt(c.value, c.lower, c.upper), c.result) << c.value;
}

TEST(BitOr, Bits) {
  EXPECT_EQ(BitOr(0x0F0F0000, 0x00F0F00F), 0x0FFFF00F);
  // The lowest bit of the minimum is clear, so setting it is the same as adding 1.
  EXPECT_EQ(BitOr(std::numeric_limits<std::int32_t>::min(), 1), std::numeric_limits<std::int32_t>::min() + 1);
  EXPECT_EQ(BitOr(-1, 0), -1);
  EXPECT_EQ(BitOr(0, 0), 0);
}

// Builds a value from bytes in storage order. memcpy avoids the alignment and aliasing rules that
// a pointer cast would break, and the assertion stops a size mismatch at compile time.
template <class T, std::size_t N>
T FromBytes(const std::array<unsigned char, N>& bytes) {
  static_assert(sizeof(T) == N);
  T value;
  std::memcpy(&value, bytes.data(), N);
  return value;
}

// The inverse of FromBytes. The array can start uninitialised because memcpy fills all of it.
template <class T>
std::array<unsigned char, sizeof(T)> Bytes(T value) {
  std::array<unsigned char, sizeof(T)> bytes;
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

TEST(SwapBytes, ReverseStorageOrder) {
  using B4 = std::array<unsigned char, 4>;
  using B8 = std::array<unsigned char, 8>;
  using B2 = std::array<unsigned char, 2>;
  // Comparing stored bytes instead of numbers makes these checks hold on machines of either byte
  // order.
  EXPECT_EQ(Bytes(SwapBytes4(FromBytes<std::int32_t>(B4{1, 2, 3, 4}))), (B4{4, 3, 2, 1}));
  EXPECT_EQ(Bytes(SwapBytes8(FromBytes<std::int64_t>(B8{1, 2, 3, 4, 5, 6, 7, 0x80}))),
            (B8{0x80, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Bytes(SwapBytes2(FromBytes<std::int16_t>(B2{0x80, 0x01}))), (B2{0x01, 0x80}));
  if constexpr (std::endian::native == std::endian::little) {
    // On a little-endian machine the swapped bytes 01 80 read as 0x8001, which is 32769 - 65536 =
    // -32767. This shows that the sign bit is taken from the swapped value.
    EXPECT_EQ(SwapBytes2(FromBytes<std::int16_t>(B2{0x80, 0x01})), -32767);
  }
  // 1.0f is 3F 80 00 00 in big-endian order.
  const float one = 1.0f;
  const float swapped = SwapReal4(one);
  const auto a = Bytes(one), b = Bytes(swapped);
  EXPECT_EQ(b, (B4{a[3], a[2], a[1], a[0]}));
}

TEST(SwapBytes, TwiceGivesBackTheValue) {
  for (const std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{0x0123456789ABCDEF},
                               std::numeric_limits<std::int64_t>::min()}) {
    EXPECT_EQ(SwapBytes8(SwapBytes8(v)), v);
  }
  for (const std::int32_t v : {0, -1, 0x01020304, std::numeric_limits<std::int32_t>::min()}) {
    EXPECT_EQ(SwapBytes4(SwapBytes4(v)), v);
  }
  for (const std::int16_t v : {std::int16_t{0}, std::int16_t{-32768}, std::int16_t{0x1234}}) {
    EXPECT_EQ(SwapBytes2(SwapBytes2(v)), v);
  }
  // Bit patterns that are not numbers survive unchanged, both ways.
  for (const std::uint32_t bits : {0x7FC00001u, 0x0000807Fu, 0x3F800000u, 0x00000001u}) {
    const float v = std::bit_cast<float>(bits);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(SwapReal4(SwapReal4(v))), bits);
  }
}

TEST(ZeroFill, WholeStorageOfEveryShape) {
  std::vector<double> v = {1.5, -2.0, 3.0};
  ZeroFill(v);
  EXPECT_EQ(v, (std::vector<double>{0, 0, 0}));

  int grid[3][4];
  for (auto& row : grid) for (int& x : row) x = 7;
  ZeroFill(grid);
  for (const auto& row : grid) for (const int x : row) EXPECT_EQ(x, 0);

  struct Record {
    char name[5];
    float value;
  };
  std::array<Record, 2> records{{{"abcd", 1.0f}, {"efgh", 2.0f}}};
  ZeroFill(records);
  // On common platforms three padding bytes follow name so that value is aligned. memcmp covers
  // them too, so clearing the members one by one would not be enough.
  const std::array<unsigned char, sizeof records> zeros{};
  EXPECT_EQ(std::memcmp(records.data(), zeros.data(), sizeof records), 0);

  // A part of the storage through a span: its neighbours stay.
  std::array<std::int16_t, 5> part = {1, 2, 3, 4, 5};
  // The span counts elements, not bytes: three 16-bit values starting at the second one, six bytes
  // in all.
  ZeroFill(std::span(part.data() + 1, 3));
  EXPECT_EQ(part, (std::array<std::int16_t, 5>{1, 0, 0, 0, 5}));
}

TEST(ZeroFill, EmptyArrayIsLeftAlone) {
  std::vector<int> empty;
  ZeroFill(empty);
  EXPECT_TRUE(empty.empty());
  ZeroFill(std::span<int>(static_cast<int*>(nullptr), 0));  // no write through a null pointer
}

TEST(RationalApprox, Convergents) {
  constexpr double kDInf = std::numeric_limits<double>::infinity();
  // The expected fraction is the first convergent within a relative error of 1e-7. For pi these
  // run 3, 22/7, 333/106, 355/113: the third is still off by about 8e-5, the fourth by about
  // 2.7e-7, which is below 3.14e-7. A result of 0/0 marks a refused input, so callers must check
  // the denominator before dividing.
  const struct {
    double x;
    std::int32_t numerator, denominator;
  } cases[] = {
      {M_PI, 355, 113},
      {0.1, 1, 10},
      {0.5, 1, 2},
      {2.0, 2, 1},
      {std::sqrt(2.0), 3363, 2378},
      {M_E, 2721, 1001},
      {1.0, 1, 1},
      {0.75, 3, 4},
      {1.0 / 3.0, 1, 3},
      {2147483647.0, 2147483647, 1},
      // Inputs the convergents cannot meet are bounded.
      {0.0, 0, 1},
      {-0.0, 0, 1},
      {-1.5, 0, 0},  // refused
      {-kDInf, 0, 0},
      {kDInf, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {2147483648.0, 0, 0},  // the first term does not fit
      {1.0e300, 0, 0},
      {1.0e-10, 0, 1},       // 1/x does not fit: the first convergent stays
      {1.0e-310, 0, 1},      // subnormal: 1/x is infinite
  };
  for (const auto& c : cases) {
    // No row expects -5, so an output left untouched cannot pass.
    std::int32_t n = -5, d = -5;
    RationalApprox(c.x, n, d);
    EXPECT_EQ(n, c.numerator) << c.x;
    EXPECT_EQ(d, c.denominator) << c.x;
  }
}

TEST(RationalApprox, MeetsTheToleranceInLowestTermsAcrossTheRange) {
  // Within the limits the tolerance ends the loop, on a reduced fraction.
  for (int k = -9; k <= 9; ++k) {
    for (const double mantissa : {1.0, 1.2345678901, M_PI, 2.0 / 3.0, 7.777777777, 9.99999999}) {
      const double x = mantissa * std::pow(10.0, k);
      // This happens only at k = 9, for the mantissas near 3.14, 7.78 and 10.
      if (x >= 2147483648.0) continue;  // beyond the first term's range
      std::int32_t n = -5, d = -5;
      RationalApprox(x, n, d);
      SCOPED_TRACE(testing::Message() << x << " -> " << n << "/" << d);
      // ASSERT ends the test on failure, so the division below cannot run with a zero denominator.
      ASSERT_GT(d, 0);
      EXPECT_LT(std::fabs(x - static_cast<double>(n) / d), 1.0e-7 * x);
      EXPECT_EQ(std::gcd(n, d), 1);
    }
  }
}

}  // namespace
