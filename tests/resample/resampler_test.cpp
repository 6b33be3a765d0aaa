/*
 * Exercises ResampleBitmap with the Mitchell filter end to end. It covers worked single-row
 * examples, the equivalence of a support of 2 and of 30, in-place pixel-format conversion, empty
 * sources and zero target sizes, the order of progress callbacks across four phases, and errors
 * from the kernel or the callback that pass through unchanged, leaving a partly written target.
 * reference::Resample serves as the byte-exact oracle wherever no hand-worked values are given.
 */
#include "resample/resampler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/exceptions.h"
#include "resample/mitchell_kernel.h"
#include "resample/weight_lists.h"
#include "support/reference_resampler.h"
#include "support/pictures.h"

namespace {

using test_pictures::FirstChannel;
using test_pictures::FromRows;
using test_pictures::GreyRow;
using ::testing::ElementsAreArray;

// The source is taken by value because ResampleBitmap changes its source, converting it to 24
// bits, so callers keep their own picture intact.
TBitmap Resampled(TBitmap source, int32_t width, int32_t height, Single support = 30.0f) {
  TBitmap target;
  ResampleBitmap(source, target, width, height, MitchellKernel, support, nullptr);
  return target;
}

// A grey picture whose rows all hold the given samples.
TBitmap GreyRows(const std::vector<uint8_t>& samples, int32_t rows) {
  return FromRows(std::vector<std::vector<uint8_t>>(rows, GreyRow(samples)));
}

struct RowExample {
  const char* Name;
  std::vector<uint8_t> Source;
  int32_t Width;
  std::vector<uint8_t> Expected;
};

// The worked examples of one row, on pictures of two and three identical rows:
// their columns stay uniform, and kept at the same height they keep their value.
TEST(ResampleBitmap, WorkedRowExamples) {
  // Worked numbers: 255 x 0.8888889 is about 226.7, which truncates to 226, and 255 x 0.0555556 is
  // about 14.2, which truncates to 14. At the left edge, position -1 reads sample 1, so {0, 255}
  // gives two taps of 14.2, which truncate to 28. At the right edge, position 2 reads sample 1
  // again, so 226.7 + 14.2 gives 240.
  const RowExample examples[] = {
      {"same size is not the identity", {0, 0, 255, 0, 0}, 5, {0, 14, 226, 14, 0}},
      {"left edge does not repeat its sample", {0, 255}, 2, {28, 240}},
      {"right edge repeats its sample", {255, 0}, 2, {226, 14}},
      {"alternating six", {0, 255, 0, 255, 0, 255}, 6, {28, 226, 28, 226, 28, 240}},
      {"enlarged to five", {10, 20}, 5, {11, 12, 14, 17, 19}},
  };
  for (const RowExample& e : examples) {
    for (int32_t rows : {2, 3}) {
      const TBitmap target = Resampled(GreyRows(e.Source, rows), e.Width, rows);
      ASSERT_EQ(target.Width(), e.Width);
      for (int32_t y = 0; y < rows; ++y)
        EXPECT_THAT(test_pictures::Row(target, y), ElementsAreArray(GreyRow(e.Expected))) << e.Name << ", row " << y;
    }
  }
}

TEST(ResampleBitmap, SupportAtTheKernelsReachGivesTheSamePictureAsThirty) {
  // A support of 2.0 equals the kernel's reach. With 30 the extra positions all have weight 0 and
  // add nothing, so both runs must agree byte for byte.
  const std::tuple<int, int, int, int> sizes[] = {{37, 23, 11, 41}, {90, 60, 17, 12}, {8, 8, 8, 8}, {5, 40, 1, 2}};
  for (auto [sw, sh, tw, th] : sizes) {
    const TBitmap source = test_pictures::Picture(sw, sh, test_pictures::TFill::Random, sw * 7 + sh);
    EXPECT_EQ(test_pictures::FirstDifference(Resampled(source, tw, th, 2.0f), Resampled(source, tw, th, 30.0f)), -1)
        << sw << "x" << sh << " to " << tw << "x" << th;
  }
}

TEST(ResampleBitmap, KeptAtTheSameSizeAUniformAreaStaysUniform) {
  for (auto fill : {test_pictures::TFill::Uniform255, test_pictures::TFill::Uniform128}) {
    // Only uniformity is checked, against the first byte, not the original fill value.
    const TBitmap target = Resampled(test_pictures::Picture(9, 7, fill), 9, 7);
    const uint8_t first = target.ScanLine(0)[0];
    for (int32_t y = 0; y < 7; ++y)
      for (uint8_t v : test_pictures::Row(target, y)) ASSERT_EQ(v, first);
  }
}

// The source is converted to 24 bits in place with its colours kept. The target's earlier 8-bit
// format and its 3 x 3 size are both replaced.
TEST(ResampleBitmap, SourceEndsAt24BitWithItsColoursAndTargetGetsEveryPixel) {
  TBitmap source = test_pictures::Picture(6, 5, test_pictures::TFill::Random);
  TBitmap expected24 = source;
  source.SetPixelFormat(pd32Bit);
  TBitmap target;
  target.SetPixelFormat(pd8Bit);
  target.SetSize(3, 3);
  ResampleBitmap(source, target, 11, 4, MitchellKernel, 30.0f, nullptr);
  EXPECT_EQ(source.PixelFormat(), pd24Bit);
  EXPECT_EQ(test_pictures::FirstDifference(source, expected24), -1);
  EXPECT_EQ(target.PixelFormat(), pd24Bit);
  EXPECT_EQ(target.Width(), 11);
  EXPECT_EQ(target.Height(), 4);
  TBitmap reference;
  reference::Resample(expected24, reference, 11, 4, MitchellKernel, 30.0f);
  EXPECT_EQ(test_pictures::FirstDifference(target, reference), -1);
}

// With an empty source, only the target's size changes: its existing byte 77 and both pixel
// formats stay as they were.
TEST(ResampleBitmap, EmptySourceOnlySizesTheTarget) {
  TBitmap source;
  source.SetPixelFormat(pd8Bit);
  TBitmap target;
  target.SetPixelFormat(pd8Bit);
  target.SetSize(2, 2);
  target.ScanLine(1)[1] = 77;
  ResampleBitmap(source, target, 4, 3, MitchellKernel, 30.0f, nullptr);
  EXPECT_EQ(target.Width(), 4);
  EXPECT_EQ(target.Height(), 3);
  EXPECT_EQ(target.PixelFormat(), pd8Bit);
  EXPECT_EQ(source.PixelFormat(), pd8Bit);
  EXPECT_EQ(target.ScanLine(1)[1], 77);
}

// The target is sized to 5 x 0 and set to 24 bits before the error is raised, and it stays that
// way after the exception.
TEST(ResampleBitmap, TargetHeightZeroFailsOnTheMissingTargetRow) {
  TBitmap source = test_pictures::Picture(4, 3, test_pictures::TFill::Random);
  TBitmap target;
  try {
    ResampleBitmap(source, target, 5, 0, MitchellKernel, 30.0f, nullptr);
    FAIL() << "no error";
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message(), "Scan line index out of range");
  }
  EXPECT_EQ(target.Width(), 5);
  EXPECT_EQ(target.Height(), 0);
  EXPECT_EQ(target.PixelFormat(), pd24Bit);
}

TEST(ResampleBitmap, TargetWidthZeroCompletes) {
  for (auto [sw, sh] : {std::pair{4, 3}, std::pair{1, 3}, std::pair{4, 1}}) {
    TBitmap source = test_pictures::Picture(sw, sh, test_pictures::TFill::Random);
    TBitmap target;
    ResampleBitmap(source, target, 0, 5, MitchellKernel, 30.0f, nullptr);
    EXPECT_EQ(target.Width(), 0);
    EXPECT_EQ(target.Height(), 5);
  }
}

struct ProgressCall {
  int32_t Low, High, Percent;
  friend bool operator==(const ProgressCall&, const ProgressCall&) = default;
};

// Mirrors the callback sequence for n steps, with one ProgressPercent(k, n) per step taken before
// step k, so the last value is that of (n - 1)/n.
std::vector<int32_t> Percents(int32_t n) {
  std::vector<int32_t> out;
  for (int32_t k = 0; k < n; ++k) out.push_back(ProgressPercent(k, n));
  return out;
}

TEST(ResampleBitmap, ProgressRestartsInEachOfTheFourPhases) {
  TBitmap source = test_pictures::Picture(6, 4, test_pictures::TFill::Random);
  TBitmap target;
  std::vector<ProgressCall> calls;
  ResampleBitmap(source, target, 8, 3, MitchellKernel, 30.0f, [&](int32_t low, int32_t high, int32_t percent) {
    calls.push_back({low, high, percent});
  });
  // Halves round to even: 1/8 gives 12 (12.5) and 3/8 gives 38 (37.5), while 1/3 and 2/3 give 33
  // and 67.
  std::vector<int32_t> expected = {0, 12, 25, 38, 50, 62, 75, 88,   // horizontal lists, NewWidth = 8
                                   0, 25, 50, 75,                   // horizontal pass, Sh = 4
                                   0, 33, 67,                       // vertical lists, NewHeight = 3
                                   0, 12, 25, 38, 50, 62, 75, 88};  // vertical pass, NewWidth = 8
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(calls[k], (ProgressCall{0, 100, expected[k]})) << k;
}

TEST(ResampleBitmap, ProgressReachesOneHundredFromTwoHundredSteps) {
  // 199/200 is 99.5, which rounds to even, 100. 198/199 is about 99.497, which gives 99, so only
  // the first of the two reaches 100.
  EXPECT_EQ(Percents(200).back(), 100);
  EXPECT_EQ(Percents(199).back(), 99);
  TBitmap source = test_pictures::Picture(3, 40, test_pictures::TFill::Random);
  TBitmap target;
  std::vector<int32_t> seen;
  ResampleBitmap(source, target, 200, 2, MitchellKernel, 30.0f,
                 [&](int32_t, int32_t, int32_t percent) { seen.push_back(percent); });
  // The four phases report 200 output columns, 40 source rows, 2 output rows, and then 200 output
  // columns again.
  ASSERT_EQ(seen.size(), 200u + 40u + 2u + 200u);
  std::vector<int32_t> phase1(seen.begin(), seen.begin() + 200), phase2(seen.begin() + 200, seen.begin() + 240);
  EXPECT_EQ(phase1, Percents(200));
  EXPECT_EQ(phase2, Percents(40));
  EXPECT_EQ(seen.back(), 100);
}

struct KernelFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
Single FailingKernel(Single) { throw KernelFailure("kernel"); }

// Both exceptions arrive as KernelFailure, not wrapped in another type.
TEST(ResampleBitmap, KernelAndProgressErrorsPassUnchanged) {
  TBitmap source = test_pictures::Picture(5, 5, test_pictures::TFill::Random);
  TBitmap target;
  EXPECT_THROW(ResampleBitmap(source, target, 7, 7, FailingKernel, 2.0f, nullptr), KernelFailure);
  EXPECT_THROW(ResampleBitmap(source, target, 7, 7, MitchellKernel, 2.0f,
                              [](int32_t, int32_t, int32_t) { throw KernelFailure("progress"); }),
               KernelFailure);
}

// The vertical pass reports before each output column. A throw at column failAt leaves columns 0
// to failAt - 1 fully written, 3 bytes each on every row, and all later bytes still 0.
TEST(ResampleBitmap, ProgressFailingInTheVerticalPassLeavesExactlyTheEarlierColumns) {
  const TBitmap source = test_pictures::Picture(300, 20, test_pictures::TFill::Random);
  TBitmap reference;
  reference::Resample(source, reference, 290, 9, MitchellKernel, 30.0f);
  for (int32_t failAt : {0, 5, 256, 270}) {
    TBitmap copy = source, target;
    int32_t calls = 0;
    // 290 horizontal list calls, 20 horizontal pass rows and 9 vertical list calls come before the
    // first vertical-pass call, which is call 319.
    const int32_t verticalStart = 290 + 20 + 9;
    EXPECT_THROW(ResampleBitmap(copy, target, 290, 9, MitchellKernel, 30.0f,
                                [&](int32_t, int32_t, int32_t) {
                                  // The comparison uses calls before it is incremented, so the
                                  // zero-based call verticalStart + failAt throws, before column
                                  // failAt is written.
                                  if (calls++ == verticalStart + failAt) throw KernelFailure("stop");
                                }),
                 KernelFailure);
    for (int32_t y = 0; y < 9; ++y) {
      const uint8_t* got = target.ScanLine(y);
      const uint8_t* want = reference.ScanLine(y);
      for (int32_t x = 0; x < 3 * 290; ++x)
        ASSERT_EQ(got[x], x < 3 * failAt ? want[x] : 0) << "fail at " << failAt << ", row " << y << ", byte " << x;
    }
  }
}

}  // namespace
