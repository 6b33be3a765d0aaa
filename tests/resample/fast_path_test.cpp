// The production resampler against the literal reference on every tier of the
// passes, and the exact step where the single-precision fused step would round
// differently.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/exceptions.h"
#include "resample/filter_passes.h"
#include "resample/mitchell_kernel.h"
#include "support/reference_resampler.h"
#include "resample/resampler.h"
#include "resample/simd_tiers.h"
#include "support/pictures.h"

namespace {

using resample_detail::TSimdTier;
using test_pictures::TFill;

std::string TierName(const ::testing::TestParamInfo<TSimdTier>& info) { return simd_tiers::Name(info.param); }

struct SizePair {
  int32_t SourceWidth, SourceHeight, Width, Height;
  friend std::ostream& operator<<(std::ostream& os, const SizePair& p) {
    return os << p.SourceWidth << "x" << p.SourceHeight << " to " << p.Width << "x" << p.Height;
  }
};

class FastEqualsReference : public ::testing::TestWithParam<std::tuple<SizePair, TSimdTier>> {
 protected:
  void SetUp() override { VANTRELL_ENTER_TIER_OR_SKIP(tier_, std::get<1>(GetParam())); }
  simd_tiers::TTierScope tier_;
};

TEST_P(FastEqualsReference, EveryByteOnEveryKindOfPicture) {
  const SizePair p = std::get<0>(GetParam());
  for (TFill fill : {TFill::Random, TFill::Extremes, TFill::Uniform255, TFill::Uniform128}) {
    for (uint32_t seed : {1u, 2u}) {
      if (seed == 2 && fill != TFill::Random) continue;
      const TBitmap source = test_pictures::Picture(p.SourceWidth, p.SourceHeight, fill, seed);
      TBitmap expected;
      reference::Resample(source, expected, p.Width, p.Height, MitchellKernel, 30.0f);
      TBitmap copy = source, target;
      ResampleBitmap(copy, target, p.Width, p.Height, MitchellKernel, 30.0f, nullptr);
      ASSERT_EQ(test_pictures::FirstDifference(target, expected), -1) << "fill " << static_cast<int>(fill);
    }
  }
}

std::string SizeAndTierName(const ::testing::TestParamInfo<std::tuple<SizePair, TSimdTier>>& info) {
  const SizePair p = std::get<0>(info.param);
  return std::to_string(p.SourceWidth) + "x" + std::to_string(p.SourceHeight) + "to" + std::to_string(p.Width) + "x" +
         std::to_string(p.Height) + "_" + simd_tiers::Name(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Reductions, FastEqualsReference,
                         ::testing::Combine(::testing::Values(SizePair{60, 45, 12, 9}, SizePair{97, 61, 13, 7},
                                                              SizePair{300, 200, 31, 19}, SizePair{640, 480, 64, 48},
                                                              SizePair{250, 40, 7, 11}, SizePair{123, 321, 3, 3},
                                                              SizePair{1000, 20, 97, 17}),
                                            simd_tiers::All),
                         SizeAndTierName);
INSTANTIATE_TEST_SUITE_P(Enlargements, FastEqualsReference,
                         ::testing::Combine(::testing::Values(SizePair{7, 5, 23, 17}, SizePair{33, 21, 100, 64},
                                                              SizePair{2, 2, 9, 9}, SizePair{3, 2, 17, 5},
                                                              SizePair{180, 120, 401, 257}),
                                            simd_tiers::All),
                         SizeAndTierName);
INSTANTIATE_TEST_SUITE_P(SameAndOddSizes, FastEqualsReference,
                         ::testing::Combine(::testing::Values(SizePair{31, 17, 31, 17}, SizePair{2, 2, 2, 2},
                                                              SizePair{50, 50, 73, 19}, SizePair{17, 90, 40, 30},
                                                              SizePair{129, 33, 65, 47}),
                                            simd_tiers::All),
                         SizeAndTierName);
INSTANTIATE_TEST_SUITE_P(
    Corners, FastEqualsReference,
    ::testing::Combine(::testing::Values(SizePair{1, 1, 1, 1}, SizePair{1, 1, 5, 3}, SizePair{1, 9, 4, 3},
                                         SizePair{9, 1, 3, 4}, SizePair{40, 30, 1, 1}, SizePair{40, 30, 1, 20},
                                         SizePair{40, 30, 25, 1}, SizePair{40, 30, 2, 2}, SizePair{1, 40, 2, 17},
                                         SizePair{2, 2, 1, 1}, SizePair{3, 7, 2, 5}, SizePair{40, 30, 0, 5},
                                         SizePair{2, 19, 3, 2}),
                       simd_tiers::All),
    SizeAndTierName);

// A near tie. Partial sum a = 1 x -2^-70, then 3 x (1 + 2^-23) = 3 + 1.5 x 2^-22,
// a midpoint between two Singles, so the exact sum lies just below it. The
// extended step cannot see a (it is below half a unit of its 64 bits) and rounds
// the tie to even, 3 + 2^-21; rounded once the sum is 3 + 2^-22. Adding
// 1 - 2^-21 then gives exactly 4 against 4 - 2^-22, which truncates to 3.
const Single TinyWeight = -0x1p-70f;
const Single TieWeight = 1 + 0x1p-23f;
const Single LastWeight = 1 - 0x1p-21f;

TEST(NearTie, TheSinglePrecisionFusedStepWouldTruncateToThree) {
  Single fused = std::fmaf(1, TinyWeight, 0);
  fused = std::fmaf(3, TieWeight, fused);
  fused = std::fmaf(1, LastWeight, fused);
  EXPECT_EQ(fused, 4 - 0x1p-22f);
  Single exact = 0;
  for (auto [byte, weight] : {std::pair{1u, TinyWeight}, std::pair{3u, TieWeight}, std::pair{1u, LastWeight}})
    exact = resample_detail::ExactStep(exact, byte, weight);
  EXPECT_EQ(exact, 4.0f);
}

// Lists over sample positions 0, 1, 2 with the near-tie weights, run through
// both passes with the tie in every lane and in the tail of a row.
class OnEveryTier : public ::testing::TestWithParam<TSimdTier> {
 protected:
  void SetUp() override { VANTRELL_ENTER_TIER_OR_SKIP(tier_, GetParam()); }
  simd_tiers::TTierScope tier_;
};
INSTANTIATE_TEST_SUITE_P(Tiers, OnEveryTier, simd_tiers::All, TierName);

TEST_P(OnEveryTier, RunsThatTiersPasses) { EXPECT_EQ(simd_tiers::RunningTier(), simd_tiers::Name(GetParam())); }

TEST_P(OnEveryTier, NearTieInBothPassesTakesTheExactStep) {
  using namespace resample_detail;
  TWeightList tie;
  tie.Entries = {{0, TinyWeight}, {1, TieWeight}, {2, LastWeight}};
  tie.Count = 3;
  TWeightList plain;
  plain.Entries = {{1, 0.5f}, {2, 0.25f}};
  plain.Count = 2;

  // Horizontal: 21 output columns over a source row 1, 3, 1 (per channel); 35 rows
  // cover full and partial strips.
  const std::vector<TWeightList> across(21, tie);
  const TPreparedLists acrossPrepared = PrepareLists(across);
  ASSERT_EQ(acrossPrepared.Lists[0].Kind, TListKind::FastWithExactSteps);
  const int32_t rows = 35;
  std::vector<uint8_t> source(rows * 9), work(rows * 63, 99);
  for (int32_t y = 0; y < rows; ++y)
    for (int c = 0; c < 3; ++c) {
      source[y * 9 + c] = 1;
      source[y * 9 + 3 + c] = 3;
      source[y * 9 + 6 + c] = 1;
    }
  HorizontalPass(source.data(), 9, rows, work.data(), 63, acrossPrepared, nullptr);
  for (uint8_t v : work) ASSERT_EQ(v, 4);

  // Vertical: 3 work rows of 70 bytes, the tie list and an ordinary one.
  const std::vector<TWeightList> down = {tie, plain, tie};
  std::vector<uint8_t> column(3 * 72);
  for (int x = 0; x < 72; ++x) {
    column[x] = 1;
    column[72 + x] = 3;
    column[144 + x] = 1;
  }
  std::vector<uint8_t> target(3 * 72, 99);
  VerticalPass(column.data(), 72, target.data(), 72, 23, PrepareLists(down), nullptr);
  for (int x = 0; x < 69; ++x) {
    EXPECT_EQ(target[x], 4) << x;
    EXPECT_EQ(target[72 + x], 1) << x;  // 3 x 0.5 + 1 x 0.25
    EXPECT_EQ(target[144 + x], 4) << x;
  }
  EXPECT_EQ(target[69], 99);  // past the last column
}

// The same tie through ResampleBitmap: a kernel with the tie weights at the
// integer distances of a same-size row, and weight 1 at the quarter distances
// that a single output row from two rows uses (so that pass keeps the values).
Single TieKernel(Single x) {
  if (x == 2) return TinyWeight;
  if (x == 1) return TieWeight;
  if (x == 0) return LastWeight;
  if (x == 0.25f || x == -0.25f) return 1;
  return 0;
}

TEST_P(OnEveryTier, NearTieThroughResampleBitmap) {
  TBitmap source = test_pictures::FromRows(
      {test_pictures::GreyRow({1, 3, 1, 0, 0, 7, 200, 31}), test_pictures::GreyRow({1, 3, 1, 0, 0, 7, 200, 31})});
  TBitmap expected;
  reference::Resample(source, expected, 8, 1, TieKernel, 2.0f);
  EXPECT_EQ(expected.ScanLine(0)[6], 4);
  TBitmap target;
  ResampleBitmap(source, target, 8, 1, TieKernel, 2.0f, nullptr);
  EXPECT_EQ(test_pictures::FirstDifference(target, expected), -1);
}

// Weights far outside what the fast steps are proven for take the exact path;
// a sum that overflows Single is a floating-point overflow.
Single HugeKernel(Single x) { return x == 0 ? 1e37f : 0; }
Single SubnormalKernel(Single x) { return x == 0 ? 1 : (x == 1 || x == -1 ? 1e-40f : 0); }

TEST_P(OnEveryTier, ExactListsMatchTheReferenceAndOverflowRaises) {
  const TBitmap source = test_pictures::Picture(20, 18, TFill::Random);
  TBitmap expected, target, copy = source;
  reference::Resample(source, expected, 20, 18, SubnormalKernel, 2.0f);
  ResampleBitmap(copy, target, 20, 18, SubnormalKernel, 2.0f, nullptr);
  EXPECT_EQ(test_pictures::FirstDifference(target, expected), -1);
  EXPECT_THROW(ResampleBitmap(copy, target, 20, 18, HugeKernel, 2.0f, nullptr), EOverflow);
}

// Weights inside the fast range whose sums leave 0 .. 255 far behind on both
// sides (about -51000 to 76500): every lane saturates like ClampChannel, not
// only where a sum fits in 16 bits.
Single SteepKernel(Single x) { return x == 0 ? 300 : (x == 1 || x == -1 ? -100 : 0); }

TEST_P(OnEveryTier, SumsFarOutsideTheByteRangeSaturate) {
  const TBitmap source = test_pictures::Picture(70, 37, TFill::Extremes);
  TBitmap expected, target, copy = source;
  reference::Resample(source, expected, 70, 37, SteepKernel, 2.0f);
  ResampleBitmap(copy, target, 70, 37, SteepKernel, 2.0f, nullptr);
  EXPECT_EQ(test_pictures::FirstDifference(target, expected), -1);
}

struct TierChoice {
  TSimdTier Processor;
  const char* Forced;
  TSimdTier Expected;
};

TEST(SimdTier, TheEnvironmentLowersTheTierAndNeverRaisesIt) {
  const TierChoice choices[] = {
      {TSimdTier::Avx512, nullptr, TSimdTier::Avx512},
      {TSimdTier::Avx512, "avx2", TSimdTier::Avx2},
      {TSimdTier::Avx512, "portable", TSimdTier::Portable},
      {TSimdTier::Avx512, "avx512", TSimdTier::Avx512},
      {TSimdTier::Avx2, "avx512", TSimdTier::Avx2},
      {TSimdTier::Portable, "avx2", TSimdTier::Portable},
      {TSimdTier::Portable, "avx512", TSimdTier::Portable},
      {TSimdTier::Avx2, "portable", TSimdTier::Portable},
      {TSimdTier::Avx2, "", TSimdTier::Avx2},
      {TSimdTier::Avx512, "AVX2", TSimdTier::Avx512},
      {TSimdTier::Avx512, "sse2", TSimdTier::Avx512},
      {TSimdTier::Avx2, "avx2 ", TSimdTier::Avx2},
      {TSimdTier::Avx512, "avx2 ", TSimdTier::Avx512},  // whole names only, not a prefix
      {TSimdTier::Portable, "fast", TSimdTier::Portable},
  };
  for (const TierChoice& c : choices)
    EXPECT_EQ(resample_detail::ChooseTier(c.Processor, c.Forced), c.Expected)
        << simd_tiers::Name(c.Processor) << " with " << (c.Forced ? c.Forced : "(unset)");
}

TEST(SimdTier, UseTierNeverGoesAboveTheProcessor) {
  simd_tiers::TTierScope scope;
  ASSERT_TRUE(scope.Enter(TSimdTier::Portable));
  EXPECT_EQ(resample_detail::ActiveTier(), TSimdTier::Portable);
  resample_detail::UseTier(TSimdTier::Avx512);
  EXPECT_EQ(resample_detail::ActiveTier(), resample_detail::ProcessorTier());
}

// ctest runs the resampler's tests again with VANTRELL_SIMD set to each tier.
TEST(SimdTier, VantrellSimdChoosesTheTierAtStart) {
  const char* forced = std::getenv("VANTRELL_SIMD");
  if (!forced) GTEST_SKIP() << "VANTRELL_SIMD is not set in this run";
  const std::pair<std::string, TSimdTier> names[] = {{"portable", TSimdTier::Portable},
                                                     {"avx2", TSimdTier::Avx2},
                                                     {"avx512", TSimdTier::Avx512}};
  for (const auto& [name, tier] : names) {
    if (name == forced) {
      const TSimdTier expected = std::min(tier, resample_detail::ProcessorTier());
      EXPECT_EQ(resample_detail::ActiveTier(), expected);
      EXPECT_EQ(simd_tiers::RunningTier(), simd_tiers::Name(expected)) << "the passes that run";
    }
  }
}

// ctest's emulated runs name the tier that the emulated processor must lead to
// on its own, so that a model that lost an instruction set the run relies on (or
// an emulator that stopped reporting one) cannot quietly test another tier.
TEST(SimdTier, AnEmulatedProcessorChoosesTheTierItsRunExpects) {
  const char* expected = std::getenv("VANTRELL_EXPECTED_TIER");
  if (!expected) GTEST_SKIP() << "VANTRELL_EXPECTED_TIER is not set in this run";
  ASSERT_EQ(std::getenv("VANTRELL_SIMD"), nullptr) << "the tier must be chosen, not forced";
  const std::pair<TSimdTier, std::string> names[] = {{TSimdTier::Portable, "portable"},
                                                     {TSimdTier::Avx2, "avx2"},
                                                     {TSimdTier::Avx512, "avx512"}};
  std::string active;
  for (const auto& [tier, name] : names)
    if (tier == resample_detail::ActiveTier()) active = name;
  EXPECT_EQ(active, expected);
}

}  // namespace
