// Sides outside the corner-aligned filter's limits: one-sample sources, single
// outputs and two outputs from a longer side.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "resample/mitchell_kernel.h"
#include "resample/resampler.h"
#include "support/pictures.h"
#include "resample/weight_lists.h"

namespace {

struct MirrorCase {
  int64_t Position;
  int32_t Side, Expected;
};

TEST(MirrorIndex, OneReflectionAtEachEdgeThenFoldingOn) {
  const MirrorCase cases[] = {
      {0, 5, 0},  {4, 5, 4},  {-1, 5, 1}, {-4, 5, 4},       {5, 5, 4}, {9, 5, 0},   // one reflection
      {-5, 5, 4}, {10, 5, 1}, {-3, 3, 2}, {-1, 1, 0},       {1, 1, 0}, {-7, 1, 0},  // folded again
      {2, 2, 1},  {-2, 2, 1}, {3, 2, 0},  {-1000001, 4, 2},
  };
  for (const MirrorCase& c : cases)
    EXPECT_EQ(MirrorIndex(c.Position, c.Side), c.Expected) << c.Position << " in " << c.Side;
}

TEST(WeightLists, EveryIndexLiesInTheSource) {
  for (int32_t side : {1, 2, 3, 4, 7, 30}) {
    for (int32_t count : {1, 2, 3, 5, 29, 64}) {
      const std::vector<TWeightList> lists = BuildWeightLists(side, count, MitchellKernel, 30.0f, nullptr);
      ASSERT_EQ(lists.size(), static_cast<size_t>(count));
      for (const TWeightList& list : lists) {
        EXPECT_GT(list.Count, 0) << side << " to " << count;
        for (int32_t k = 0; k < list.Count; ++k) {
          const TWeightEntry& e = list.Entries[static_cast<size_t>(k)];
          EXPECT_GE(e.SourceIndex, 0) << side << " to " << count;
          EXPECT_LT(e.SourceIndex, side) << side << " to " << count;
          EXPECT_NE(e.Weight, 0);
        }
      }
    }
  }
}

TEST(WeightLists, EnlargingTenTwentyToFiveCentresOnQuarters) {
  const std::vector<TWeightList> lists = BuildWeightLists(2, 5, MitchellKernel, 30.0f, nullptr);
  ASSERT_EQ(lists.size(), 5u);
  // Centre 0.25: positions -1 .. 2 at distances 1.25, 0.25, -0.75, -1.75; -1 mirrors to 1, 2 to 1.
  const TWeightList& quarter = lists[1];
  ASSERT_EQ(quarter.Count, 4);
  const int32_t indices[] = {1, 0, 1, 1};
  const Single distances[] = {1.25f, 0.25f, -0.75f, -1.75f};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(quarter.Entries[k].SourceIndex, indices[k]);
    EXPECT_EQ(quarter.Entries[k].Weight, MitchellKernel(distances[k]));
  }
}

Single Sum(const TWeightList& list) {
  Extended sum = 0;
  for (int32_t k = 0; k < list.Count; ++k) sum += list.Entries[static_cast<size_t>(k)].Weight;
  return static_cast<Single>(sum);
}

TEST(WeightLists, SingleOutputFromALongerSideHasWeightsSummingToOne) {
  for (int32_t side : {2, 3, 10, 101, 4000}) {
    const std::vector<TWeightList> lists = BuildWeightLists(side, 1, MitchellKernel, 30.0f, nullptr);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_NEAR(Sum(lists[0]), 1.0f, 1e-5f) << side;
  }
}

struct EdgeSize {
  int32_t SourceWidth, SourceHeight, Width, Height;
};

// Two truncating passes with weights that are not normalised when reducing move
// a uniform area by a few levels (255 to 251 .. 254 in a reduction); it must stay
// uniform within that, with no stray sample from outside the source.
TEST(ResampleBitmap, SidesOutsideTheLimitsKeepAUniformPictureUniform) {
  const EdgeSize sizes[] = {{40, 30, 1, 1}, {40, 30, 1, 20}, {40, 30, 25, 1}, {9, 5, 2, 2},
                            {1, 1, 7, 3},   {7, 1, 12, 3},   {1, 9, 4, 2},    {1, 40, 2, 17},
                            {2, 2, 1, 1},   {1, 1, 1, 1},    {3000, 2, 1, 1}, {2, 3000, 2, 2}};
  for (const EdgeSize& s : sizes) {
    for (auto fill : {test_pictures::TFill::Uniform128, test_pictures::TFill::Uniform255}) {
      TBitmap source = test_pictures::Picture(s.SourceWidth, s.SourceHeight, fill), target;
      const int value = fill == test_pictures::TFill::Uniform128 ? 128 : 255;
      ASSERT_NO_THROW(ResampleBitmap(source, target, s.Width, s.Height, MitchellKernel, 30.0f, nullptr));
      ASSERT_EQ(target.Width(), s.Width);
      ASSERT_EQ(target.Height(), s.Height);
      for (int32_t y = 0; y < s.Height; ++y)
        for (uint8_t v : test_pictures::Row(target, y)) {
          EXPECT_LE(v, value + 1) << s.SourceWidth << "x" << s.SourceHeight << " to " << s.Width << "x" << s.Height;
          EXPECT_GE(v, value - 4) << s.SourceWidth << "x" << s.SourceHeight << " to " << s.Width << "x" << s.Height;
        }
    }
  }
}

// A single output filters around the middle of the side. The end repeats its
// last sample and the start does not, which pulls a ramp's value a little up.
TEST(ResampleBitmap, SingleOutputOfARampLiesNearItsMiddle) {
  std::vector<uint8_t> ramp;
  for (int n = 0; n < 9; ++n) ramp.push_back(static_cast<uint8_t>(30 * n));
  TBitmap source = test_pictures::FromRows({test_pictures::GreyRow(ramp), test_pictures::GreyRow(ramp)}), target;
  ResampleBitmap(source, target, 1, 2, MitchellKernel, 30.0f, nullptr);
  for (int32_t y = 0; y < 2; ++y)
    for (uint8_t v : test_pictures::Row(target, y)) {
      EXPECT_GE(v, 118);
      EXPECT_LE(v, 126);
    }
}

}  // namespace
