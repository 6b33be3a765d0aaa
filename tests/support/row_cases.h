#pragma once
// A table row for a row converter: the manager's settings, the source bytes and the
// whole expected target row, run through ConvertPixelRow. Every converter's table
// uses it; target flags come last because few cases set them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/case_name.h"
#include "psd/color_manager.h"

inline constexpr uint8_t UntouchedByte = 0xEE;  // target bytes a converter must leave alone
inline constexpr size_t RowGuard = 8;           // bytes past the row that no converter may touch

struct ConverterCase {
  std::string name;
  TColorModel source;
  TColorModel target;
  uint8_t sourceBits;
  uint8_t targetBits;
  TConversionFlags sourceFlags;
  std::vector<Bytes> planes;  // one buffer: interleaved; more: one plane per channel
  uint32_t count;
  uint8_t mask;
  Bytes expected;  // the whole target row, UntouchedByte where nothing may be written
  TConversionFlags targetFlags = {};
};

inline std::ostream& operator<<(std::ostream& os, const ConverterCase& c) { return os << c.name; }

// Converts the case's row into a target prefilled with UntouchedByte and checks every
// byte of the row and of a guard after it.
inline void ExpectConvertedRow(const ConverterCase& c) {
  TColorManager cm;
  cm.SetSourceModel(c.source);
  cm.SetTargetModel(c.target);
  cm.SetSourceSampleBits(c.sourceBits);
  cm.SetTargetSampleBits(c.targetBits);
  cm.SourceFlags = c.sourceFlags;
  cm.TargetFlags = c.targetFlags;
  const std::vector<const uint8_t*> source = PointersTo(c.planes);
  Bytes target(c.expected.size() + RowGuard, UntouchedByte);

  cm.ConvertPixelRow(source, target.data(), c.count, c.mask);

  EXPECT_EQ(Bytes(target.begin(), target.begin() + c.expected.size()), c.expected);
  EXPECT_EQ(Bytes(target.begin() + c.expected.size(), target.end()), Bytes(RowGuard, UntouchedByte))
      << "written past the row";
}

// n target bytes that must keep their contents.
inline Bytes Untouched(size_t n) { return Bytes(n, UntouchedByte); }
