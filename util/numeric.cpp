#include "util/numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr std::array<float, 4> kNiceFactor = {1.0f, 2.0f, 5.0f, 10.0f};
// 1e37 stands for no upper limit.
constexpr std::array<float, 4> kNextAboveThreshold = {1.0f, 2.0f, 5.0f, 1.0e37f};
constexpr std::array<float, 4> kNearestThreshold = {1.5f, 3.0f, 7.0f, 1.0e37f};

// One rule for the whole byte-order family: the storage bytes reversed.
template <class T>
T ReverseBytes(T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  std::reverse(std::begin(bytes), std::end(bytes));
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// True when the whole number q (a floor or ceiling) fits in 32 bits.
bool FitsInt32(double q) { return q >= -2147483648.0 && q < 2147483648.0; }

// q times the step, with q taken as a 32-bit integer first. A quotient
// outside that range keeps its own (already whole) float value instead of
// wrapping, so the axis end is still the multiple at or beyond the data.
float StepMultiple(float q, float step) {
  if (FitsInt32(q)) q = static_cast<float>(static_cast<std::int32_t>(q));
  return q * step;
}

}  // namespace

float NiceNumber(float value, std::int32_t mode) {
  if (!(value > 0.0f) || std::isinf(value)) return value;
  // log10 of a positive finite float lies within about -45.2 to 38.6.
  const auto e = static_cast<std::int32_t>(std::floor(std::log10(value)));
  const auto p = static_cast<float>(std::pow(10.0, e));
  const float f = value / p;
  const auto& threshold = mode == 0 ? kNextAboveThreshold : kNearestThreshold;
  std::size_t position = 0;  // when none exceeds f (also a NaN mantissa)
  for (std::size_t i = 0; i < threshold.size(); ++i) {
    if (threshold[i] > f) {
      position = i;
      break;
    }
  }
  return p * kNiceFactor[position];
}

void AxisScale(float dataMin, float dataMax, std::int32_t ticks, float& axisMin, float& axisMax,
               float& step, std::int32_t& decimals) {
  constexpr float kSmallestRange = 1.1754944e-37f;  // ten times the smallest normal float
  float range = dataMax - dataMin;
  if (range < kSmallestRange) {
    range = 1.0f;
    dataMax += 0.5f;
    dataMin -= 0.5f;
  }
  const float niceRange = NiceNumber(range, 0);
  // ticks - 1 would overflow for the lowest tick count, which acts as 2 like
  // every count of 1 or less.
  const std::int32_t wanted = ticks > std::numeric_limits<std::int32_t>::min() ? ticks - 1 : 0;
  const std::int32_t intervals = ClampInt(wanted, 1, 100);
  const float s = NiceNumber(niceRange / static_cast<float>(intervals), 1);
  axisMin = StepMultiple(std::floor(dataMin / s), s);
  axisMax = StepMultiple(std::ceil(dataMax / s), s);
  step = s;
  // A positive finite step has -floor(log10) within about -39 to 45; an
  // infinite or NaN step (from an infinite or NaN range) shows 0 decimals.
  const float digits = -std::floor(std::log10(s));
  decimals = digits > 0.0f && FitsInt32(digits) ? static_cast<std::int32_t>(digits) : 0;
}

std::int32_t ClampInt(std::int32_t value, std::optional<std::int32_t> lower,
                      std::optional<std::int32_t> upper) {
  std::int32_t result = value;
  if (lower && result < *lower) result = *lower;
  if (upper && result > *upper) result = *upper;
  return result;
}

std::int32_t BitOr(std::int32_t a, std::int32_t b) { return a | b; }

std::int64_t SwapBytes8(std::int64_t value) { return ReverseBytes(value); }
std::int32_t SwapBytes4(std::int32_t value) { return ReverseBytes(value); }
std::int16_t SwapBytes2(std::int16_t value) { return ReverseBytes(value); }
float SwapReal4(float value) { return ReverseBytes(value); }

void RationalApprox(double x, std::int32_t& numerator, std::int32_t& denominator) {
  numerator = 0;
  denominator = 0;
  if (x < 0.0 || !std::isfinite(x)) return;  // the tolerance could never be met
  constexpr int kMaxTerms = 64;  // the 32-bit bound ends the loop within 47 terms anyway
  const double tolerance = 1.0e-7 * x;
  std::int64_t lastNum = 1, numBefore = 0;
  std::int64_t lastDen = 0, denBefore = 1;
  double r = 1.0 / x;
  for (int term = 0; term < kMaxTerms; ++term) {
    const double y = 1.0 / r;
    const double a = std::floor(y);
    if (!FitsInt32(a)) break;  // also an infinite y, once r is 0
    const auto ai = static_cast<std::int64_t>(a);
    const std::int64_t num = ai * lastNum + numBefore;
    const std::int64_t den = ai * lastDen + denBefore;
    if (!FitsInt32(static_cast<double>(num)) || !FitsInt32(static_cast<double>(den))) break;
    numBefore = lastNum;
    lastNum = num;
    denBefore = lastDen;
    lastDen = den;
    numerator = static_cast<std::int32_t>(num);
    denominator = static_cast<std::int32_t>(den);
    r = y - a;
    if (tolerance > std::fabs(x - static_cast<double>(num) / static_cast<double>(den))) return;
  }
}
