/*
 * Checks the conversion's size arithmetic against fixed tables: TargetSize in pixel, percentage
 * and no-resize modes, NeedsResampling, the rounding of JobProgress, and the rectangle
 * PreviewDrawRect fits and centres a picture in. Each parameterised case carries a description
 * that its operator<< prints, so gtest names a failing case by it.
 */
#include "app/conversion_sizes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct TargetCase {
  const char* what;
  int32_t width, height;
  TResizeOptions options;
  TSize expected;
};

std::ostream& operator<<(std::ostream& os, const TargetCase& c) { return os << c.what; }

TResizeOptions Pixels(int32_t maxWidth, int32_t maxHeight) { return {rmPixels, 75, maxWidth, maxHeight}; }
// Percent and NoResize still carry maxima of 1024 x 768, which the expectations in those modes do
// not follow: 999 percent of 20 x 10 gives 200 x 100.
TResizeOptions Percent(int32_t p) { return {rmPercentage, p, 1024, 768}; }
TResizeOptions NoResize() { return {rmNone, 75, 1024, 768}; }

class TargetSizeTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetSizeTest, GivesTheSidesToEncode) {
  const TargetCase& c = GetParam();
  EXPECT_EQ(TargetSize(c.width, c.height, c.options), c.expected);
}

// For example, 3000 x 4000 into 1024 x 768 keeps the height 768 and a width of 3000 x 768 / 4000 =
// 576. At 50 percent, 103 gives 51.5, rounded to 52, and the expected shorter side is 25 where 52
// x 51 / 103 is about 25.7. In the last case 299700 x 29999 is about 9.0e9, past the 32-bit range.
INSTANTIATE_TEST_SUITE_P(
    Modes, TargetSizeTest,
    ::testing::Values(
        TargetCase{"pixels, landscape 4:3", 4000, 3000, Pixels(1024, 768), {1024, 768}},
        TargetCase{"pixels, wide landscape", 4000, 1000, Pixels(1024, 768), {1024, 256}},
        TargetCase{"pixels, portrait", 3000, 4000, Pixels(1024, 768), {576, 768}},
        TargetCase{"pixels, landscape ignores the height maximum", 1000, 999, Pixels(1024, 768), {1024, 1022}},
        TargetCase{"pixels, square takes the smaller maximum", 1000, 1000, Pixels(1024, 768), {768, 768}},
        TargetCase{"pixels, small picture enlarged", 500, 400, Pixels(1024, 768), {1024, 819}},
        TargetCase{"pixels, extreme portrait keeps one column", 10, 2000, Pixels(1024, 100), {1, 100}},
        TargetCase{"pixels, extreme landscape keeps one row", 2000, 10, Pixels(100, 768), {100, 1}},
        TargetCase{"percent 50, shorter side from the rounded longer", 101, 51, Percent(50), {50, 25}},
        TargetCase{"percent 50, 51.5 rounds up", 103, 51, Percent(50), {52, 25}},
        TargetCase{"percent 50, portrait", 51, 101, Percent(50), {25, 50}},
        TargetCase{"percent 50, half goes to even", 5, 3, Percent(50), {2, 1}},
        TargetCase{"percent 150, square, half goes to even", 3, 3, Percent(150), {4, 4}},
        TargetCase{"percent 13 at extended precision", 950, 100, Percent(13), {123, 12}},
        TargetCase{"percent 100 keeps the size", 37, 23, Percent(100), {37, 23}},
        TargetCase{"percent 999 enlarges", 20, 10, Percent(999), {200, 100}},
        TargetCase{"percent 10 of a tiny picture keeps a pixel", 4, 3, Percent(10), {1, 1}},
        TargetCase{"no resize", 640, 480, NoResize(), {640, 480}},
        TargetCase{"no resize, one pixel", 1, 1, NoResize(), {1, 1}},
        TargetCase{"no resize, empty source stays empty", 0, 0, NoResize(), {0, 0}},
        TargetCase{"percent, products beyond 32 bits", 30000, 29999, Percent(999), {299700, 299690}}));

TEST(NeedsResamplingTest, CopiesOnlyWithoutResizeOrAtHundredPercent) {
  EXPECT_FALSE(NeedsResampling(NoResize()));
  EXPECT_FALSE(NeedsResampling(Percent(100)));
  EXPECT_TRUE(NeedsResampling(Percent(99)));
  EXPECT_TRUE(NeedsResampling(Percent(101)));
  // Pixel mode resamples even when the maxima equal the source size.
  EXPECT_TRUE(NeedsResampling(Pixels(1024, 768)));
}

// Each value is (i + 1) / n x 100 rounded: for n = 8, 12.5 gives 12, 37.5 gives 38, 62.5 gives 62
// and 87.5 gives 88.
TEST(JobProgressTest, RoundsHalvesToEven) {
  auto over = [](int32_t n) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < n; ++i) values.push_back(JobProgress(i, n));
    return values;
  };
  EXPECT_EQ(over(3), (std::vector<int32_t>{33, 67, 100}));
  EXPECT_EQ(over(8), (std::vector<int32_t>{12, 25, 38, 50, 62, 75, 88, 100}));
  EXPECT_EQ(over(1), (std::vector<int32_t>{100}));
}

struct PreviewCase {
  const char* what;
  int32_t width, height;
  TRect expected;  // left, top, right, bottom in the image control
};

std::ostream& operator<<(std::ostream& os, const PreviewCase& c) { return os << c.what; }

class PreviewDrawRectTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewDrawRectTest, FitsAndCentres) {
  const PreviewCase& c = GetParam();
  EXPECT_EQ(PreviewDrawRect(c.width, c.height), c.expected);
}

// The expectations fit a 221 x 165 area. A 100 x 100 square grows to 165 and sits (221 - 165) / 2
// = 28 in. 20 x 500 becomes 6 wide (20 x 165 / 500 = 6.6) at (221 - 6) / 2 = 107.5, held as 107.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PreviewDrawRectTest,
    ::testing::Values(PreviewCase{"square enlarged", 100, 100, Rect(28, 0, 28 + 165, 165)},
                      PreviewCase{"2:1 landscape", 1000, 500, Rect(0, 27, 221, 27 + 110)},
                      PreviewCase{"small wide picture enlarged", 50, 20, Rect(0, 38, 221, 38 + 88)},
                      PreviewCase{"landscape taller than the box ratio", 300, 250, Rect(11, 0, 11 + 198, 165)},
                      PreviewCase{"narrow portrait", 20, 500, Rect(107, 0, 107 + 6, 165)},
                      PreviewCase{"empty picture", 0, 5, TRect{}}));

}  // namespace
