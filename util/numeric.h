// Numeric utilities: nice axis scaling, integer clamping, bitwise OR,
// byte-order reversal, zero filling of an array's storage and the
// approximation of a real number by a fraction. None keeps state.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <ranges>
#include <type_traits>

// The nice number (1, 2, 5 or 10 times a power of ten) for `value`: with
// mode 0 the next one above the value's mantissa (a mantissa on 1, 2 or 5
// goes up), with any other mode the nearest one (mantissas from 1.5, 3 and
// 7 go up). A value that is zero, negative, infinite or not a number has
// no power of ten and comes back unchanged.
float NiceNumber(float value, std::int32_t mode);

// Scales the data range into an axis of about `ticks` ticks (both ends
// included; 1 or less acts as 2, above 101 as 101) with a nice step:
// axisMin and axisMax are the multiples of the step at or beyond the data
// ends, decimals the digits after the point that show every multiple. A
// range below ten times the smallest normal float is widened by 0.5 on each
// side of the given ends (which keep their order).
void AxisScale(float dataMin, float dataMax, std::int32_t ticks, float& axisMin, float& axisMax,
               float& step, std::int32_t& decimals);

// The value raised to `lower` when below it, then lowered to `upper` when
// above it (so `upper` wins when the bounds cross). An absent bound does
// not limit.
std::int32_t ClampInt(std::int32_t value, std::optional<std::int32_t> lower = {},
                      std::optional<std::int32_t> upper = {});

std::int32_t BitOr(std::int32_t a, std::int32_t b);

// The value with its bytes in reverse storage order. SwapReal4 reverses the
// real's bit pattern byte by byte without converting it.
std::int64_t SwapBytes8(std::int64_t value);
std::int32_t SwapBytes4(std::int32_t value);
std::int16_t SwapBytes2(std::int16_t value);
float SwapReal4(float value);

// Sets every byte of an array's storage to 0: element size times number of
// elements, from the first element on; an empty array is left alone. Takes
// any contiguous, sized range of writable, trivially copyable elements: a
// std::vector or std::array, a built-in array of any rank (int a[3][4]
// clears all twelve), or std::span(pointer, count) for storage at hand.
// Storage that is not contiguous (a strided view, std::vector<bool>) does
// not compile.
template <std::ranges::contiguous_range R>
  requires std::ranges::sized_range<R> &&
           std::is_trivially_copyable_v<std::ranges::range_value_t<R>> &&
           (!std::is_const_v<std::remove_reference_t<std::ranges::range_reference_t<R>>>)
void ZeroFill(R&& storage) {
  const auto count = static_cast<std::size_t>(std::ranges::size(storage));
  if (count == 0) return;
  std::memset(std::ranges::data(storage), 0, count * sizeof(std::ranges::range_value_t<R>));
}

// The fraction numerator / denominator, in lowest terms with a positive
// denominator, that is the first convergent of x's continued fraction
// within a relative error of 1e-7.
//
// Inputs the convergents cannot meet are bounded rather than looped on:
// - x = 0 gives 0/1;
// - x negative, infinite or not a number gives 0/0 (no fraction: every
//   other result has a positive denominator);
// - when the next term or convergent would leave the 32-bit signed range,
//   or after 64 terms, the last convergent that fits is the result; x of
//   2^31 or more has none and gives 0/0, while x so small that 1/x does
//   not fit gives 0/1.
void RationalApprox(double x, std::int32_t& numerator, std::int32_t& denominator);
