#pragma once
// Numeric types and rounding shared by every layer: the extended type is the
// x87 80-bit long double, Single is float, Round is half-to-even.

#include <cfloat>
#include <cmath>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64, "the extended type must have a 64-bit significand (x87 long double)");

using Single = float;
using Extended = long double;

// Round to nearest, an exact half going to the even neighbour (the default rounding
// mode, which the program never changes). llrintl rounds in one instruction, where
// nearbyintl saves and restores the floating-point environment on every call; the
// inexact flag it leaves set is never read.
inline int64_t Round(Extended value) { return std::llrintl(value); }

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) { return TRect{left, top, right, bottom}; }
