#pragma once
// A plain resampler that follows the arithmetic step by step: extended-precision
// intermediates, every stored value rounded to Single, one output sample at a
// time. The tests and the benchmark hold the production resampler against it.
// Where a side is outside the limits of the corner-aligned filter (a source
// side of 1, a target side of 1 or 2 from a longer side) it applies the same
// edge rules: positions are reflected again until they lie in the source, and a
// single output filters the middle of the side with the kernel stretched by the
// side's length.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/numeric.h"

namespace reference {

using Kernel = Single (*)(Single);

struct Entry {
  int32_t Index;
  Single Weight;
};
using List = std::vector<Entry>;

inline int64_t Floor(Extended v) {
  int64_t t = static_cast<int64_t>(v);
  return v - t < 0 ? t - 1 : t;
}
inline int64_t Ceil(Extended v) {
  int64_t t = static_cast<int64_t>(v);
  return v - t > 0 ? t + 1 : t;
}

inline int32_t Reflect(int64_t j, int32_t side) {
  while (j < 0 || j >= side) j = j < 0 ? -j : 2 * int64_t{side} - 1 - j;
  return static_cast<int32_t>(j);
}

inline std::vector<List> Lists(int32_t side, int32_t count, Kernel kernel, Single support) {
  std::vector<List> lists(count > 0 ? count : 0);
  if (count <= 0) return lists;
  Single scale = 0, halfWidth, stretch;
  const bool wholeSide = count == 1 && side >= 2;
  if (wholeSide) {
    stretch = static_cast<Single>(side);
    halfWidth = static_cast<Single>(static_cast<Extended>(support) * stretch);
  } else {
    if (side == 1)
      scale = static_cast<Single>(static_cast<Extended>(count) / static_cast<Extended>(side));
    else
      scale = static_cast<Single>(static_cast<Extended>(count - 1) / static_cast<Extended>(side - 1));
    if (scale < 1) {
      halfWidth = static_cast<Single>(static_cast<Extended>(support) / static_cast<Extended>(scale));
      stretch = static_cast<Single>(1.0L / static_cast<Extended>(scale));
    } else {
      halfWidth = support;
      stretch = 1;
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    Single centre;
    if (wholeSide)
      centre = static_cast<Single>(static_cast<Extended>(side - 1) / 2.0L);
    else
      centre = static_cast<Single>(static_cast<Extended>(i) / static_cast<Extended>(scale));
    const int64_t first = Floor(static_cast<Extended>(centre) - static_cast<Extended>(halfWidth));
    const int64_t last = Ceil(static_cast<Extended>(centre) + static_cast<Extended>(halfWidth));
    for (int64_t j = first; j <= last; ++j) {
      const Extended distance =
          (static_cast<Extended>(centre) - static_cast<Extended>(j)) / static_cast<Extended>(stretch);
      const Single value = kernel(static_cast<Single>(distance));
      const Single weight = static_cast<Single>(static_cast<Extended>(value) / static_cast<Extended>(stretch));
      if (weight != 0) lists[i].push_back(Entry{Reflect(j, side), weight});
    }
  }
  return lists;
}

// One byte from a list over samples base[index * step].
inline uint8_t Filter(const List& list, const uint8_t* base, ptrdiff_t step) {
  Single sum = 0;
  for (const Entry& e : list) {
    const Extended product = static_cast<Extended>(base[e.Index * step]) * static_cast<Extended>(e.Weight);
    sum = static_cast<Single>(static_cast<Extended>(sum) + product);
  }
  const double value = sum;
  if (value >= 255) return 255;
  if (value < 0) return 0;
  return static_cast<uint8_t>(static_cast<int32_t>(value));
}

// Source must be at pd24Bit and at least 1 x 1; target sides at least 1.
inline void Resample(const TBitmap& source, TBitmap& target, int32_t width, int32_t height, Kernel kernel,
                     Single support) {
  target.SetPixelFormat(pd24Bit);
  target.SetSize(width, height);
  TBitmap work;
  work.SetPixelFormat(pd24Bit);
  work.SetSize(width, source.Height());
  const std::vector<List> across = Lists(source.Width(), width, kernel, support);
  for (int32_t y = 0; y < source.Height(); ++y) {
    const uint8_t* from = source.ScanLine(y);
    uint8_t* to = work.ScanLine(y);
    for (int32_t i = 0; i < width; ++i)
      for (int p = 0; p < 3; ++p) to[3 * i + p] = Filter(across[i], from + p, 3);
  }
  const std::vector<List> down = Lists(source.Height(), height, kernel, support);
  const TBitmap& filtered = work;
  const uint8_t* work0 = filtered.ScanLine(0);
  const ptrdiff_t workDistance = filtered.RowDistance();
  for (int32_t i = 0; i < width; ++i)
    for (int32_t k = 0; k < height; ++k) {
      uint8_t* to = target.ScanLine(k);
      for (int p = 0; p < 3; ++p) to[3 * i + p] = Filter(down[k], work0 + 3 * i + p, workDistance);
    }
}

}  // namespace reference
