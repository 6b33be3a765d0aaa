/*
 * Tests how TColorManager builds palettes and takes YCbCr settings. BuildGrayPalette makes a grey
 * ramp sized by the target depth, which can be reversed and passed through the gamma table.
 * BuildColorPalette reads a colour table in interleaved or planar layouts of 8 or 16 bits,
 * swapping and narrowing samples by the source flags and applying gamma by the target flags.
 * Source and target sample bits decide how many entries the result has and how table entries
 * spread over or are picked for its indices. ConfigureYCbCr stores luma weights, then checks the
 * subsampling pair against fixed messages.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "psd/color_manager.h"
#include "support/bytes.h"
#include "support/case_name.h"

namespace {

// Every expected entry has a fourth byte of 0.
TPaletteEntry Rgb(uint8_t r, uint8_t g, uint8_t b) { return TPaletteEntry{r, g, b, 0}; }
TPaletteEntry Grey(uint8_t v) { return Rgb(v, v, v); }
const TPaletteEntry Black = Rgb(0, 0, 0);

// ---- grey ramps

struct GrayCase {
  std::string name;
  uint8_t targetBits;
  uint8_t targetSamples;
  bool minimumIsWhite;
  bool gamma;
  std::vector<uint8_t> levels;  // empty: the identity ramp of 256 levels
};

std::ostream& operator<<(std::ostream& os, const GrayCase& c) { return os << c.name; }

// A ramp has 2 ^ (bits * samples) levels, capped at 256, with a step of 255 / (levels - 1)
// truncated. Two bits step by 85, but three bits step by 36 (from 36.4), so the top level is 7 *
// 36 = 252.
const std::vector<GrayCase> GrayCases = {
    {"1 bit black first", 1, 1, false, false, {0, 255}},
    {"1 bit white first", 1, 1, true, false, {255, 0}},
    {"2 bits", 2, 1, false, false, {0, 85, 170, 255}},
    {"2 bits white first", 2, 1, true, false, {255, 170, 85, 0}},
    {"3 bits end at 252", 3, 1, false, false, {0, 36, 72, 108, 144, 180, 216, 252}},
    {"4 bits", 4, 1, false, false, {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
    {"2 bits times 2 samples give 16 entries",
     2,
     2,
     false,
     false,
     {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
    {"8 bits identity", 8, 1, false, false, {}},
    {"8 bits times 3 samples capped at 256 entries", 8, 3, false, false, {}},
    {"16 bits capped at 256 entries", 16, 1, false, false, {}},
    // 255 * (85 / 255) ^ (1 / 2.2) = 154.77 and 255 * (170 / 255) ^ (1 / 2.2) = 212.08.
    {"2 bits through the gamma table", 2, 1, false, true, {0, 155, 212, 255}},
    {"2 bits through the gamma table, white first", 2, 1, true, true, {255, 212, 155, 0}},
};

class GrayPalette : public testing::TestWithParam<GrayCase> {};

TEST_P(GrayPalette, IsTheRampOfTheTargetDepth) {
  const GrayCase& c = GetParam();
  TColorManager cm;
  cm.SetTargetSampleBits(c.targetBits);
  cm.SetTargetSampleCount(c.targetSamples);
  cm.SetSourceSampleBits(1);  // the source plays no part
  // With cfGamma on the target, each level goes through the gamma table.
  if (c.gamma) cm.TargetFlags = {cfGamma};
  TPalette expected;
  // An empty level list stands for the 256-level identity ramp.
  if (c.levels.empty())
    for (int i = 0; i < 256; ++i) expected.push_back(Grey(static_cast<uint8_t>(i)));
  for (uint8_t v : c.levels) expected.push_back(Grey(v));
  EXPECT_EQ(cm.BuildGrayPalette(c.minimumIsWhite), expected);
}

INSTANTIATE_TEST_SUITE_P(ColorManager, GrayPalette, testing::ValuesIn(GrayCases), CaseName<GrayCase>);

// ---- colour tables

struct ColorCase {
  std::string name;
  TPaletteLayout layout;
  std::vector<Bytes> source;
  uint32_t count;
  bool blueFirst;
  TPalette expected;
  TConversionFlags sourceFlags = {};
  TConversionFlags targetFlags = {};
};

std::ostream& operator<<(std::ostream& os, const ColorCase& c) { return os << c.name; }

// Blue first reverses each entry only in interleaved layouts, and padded layouts skip every fourth
// sample. Words are narrowed as v * 255 / 65535, so 32768 -> 127 and 257 -> 1. WordsLE cases run
// without cfSwapBytes and WordsBE cases with it. An unknown layout, or a planar layout given one
// pointer, yields black entries, and a count of 0 gives an empty palette.
const std::vector<ColorCase> ColorCases = {
    {"interleaved 8 red first",
     plInterleaved8,
     {{10, 20, 30, 40, 50, 60}},
     2,
     false,
     {Rgb(10, 20, 30), Rgb(40, 50, 60)}},
    {"interleaved 8 blue first",
     plInterleaved8,
     {{10, 20, 30, 40, 50, 60}},
     2,
     true,
     {Rgb(30, 20, 10), Rgb(60, 50, 40)}},
    {"interleaved 8 with pad skips the fourth byte",
     plInterleaved8Pad,
     {{10, 20, 30, 99, 40, 50, 60, 99}},
     2,
     false,
     {Rgb(10, 20, 30), Rgb(40, 50, 60)}},
    {"interleaved 8 with pad, blue first",
     plInterleaved8Pad,
     {{10, 20, 30, 99, 40, 50, 60, 99}},
     2,
     true,
     {Rgb(30, 20, 10), Rgb(60, 50, 40)}},
    {"planar 8 ignores blue first",
     plPlanar8,
     {{10, 40}, {20, 50}, {30, 60}},
     2,
     true,
     {Rgb(10, 20, 30), Rgb(40, 50, 60)}},
    {"planar 8 with pad reads as planar", plPlanar8Pad, {{10}, {20}, {30}}, 1, false, {Rgb(10, 20, 30)}},
    {"planar 8 through the gamma table", plPlanar8, {{64}, {128}, {1}}, 1, false, {Rgb(136, 186, 21)}, {}, {cfGamma}},
    {"interleaved 16 low byte first, narrowed",
     plInterleaved16,
     {WordsLE({65535, 32768, 257})},
     1,
     false,
     {Rgb(255, 127, 1)}},
    {"interleaved 16 blue first", plInterleaved16, {WordsLE({65535, 32768, 257})}, 1, true, {Rgb(1, 127, 255)}},
    {"interleaved 16 with pad skips the fourth word",
     plInterleaved16Pad,
     {WordsBE({65535, 32768, 257, 1, 514, 771, 1028, 1})},
     2,
     false,
     {Rgb(255, 127, 1), Rgb(2, 3, 4)},
     {cfSwapBytes}},
    {"planar 16 swapped through the gamma table",
     plPlanar16,
     {WordsBE({64 * 257}), WordsBE({128 * 257}), WordsBE({257})},
     1,
     false,
     {Rgb(136, 186, 21)},
     {cfSwapBytes},
     {cfGamma}},
    {"planar 16 with pad reads as planar",
     plPlanar16Pad,
     {WordsLE({514}), WordsLE({771}), WordsLE({1028})},
     1,
     false,
     {Rgb(2, 3, 4)}},
    {"unknown layout gives black entries", static_cast<TPaletteLayout>(8), {{1, 2, 3}}, 2, false, {Black, Black}},
    {"planar layout with one pointer gives black entries", plPlanar8, {{1, 2, 3}}, 1, false, {Black}},
    {"count 0 gives no palette", plPlanar8, {{1}, {2}, {3}}, 0, false, {}},
};

class ColorPalette : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorPalette, ReadsTheTableByItsLayout) {
  const ColorCase& c = GetParam();
  TColorManager cm;
  cm.SourceFlags = c.sourceFlags;
  cm.TargetFlags = c.targetFlags;
  // PointersTo passes each plane's buffer as the list of source pointers.
  EXPECT_EQ(cm.BuildColorPalette(PointersTo(c.source), c.layout, c.count, c.blueFirst), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ColorManager, ColorPalette, testing::ValuesIn(ColorCases), CaseName<ColorCase>);

// Three planes of n bytes: red i, green 255 - i, blue i / 2 at entry i (wrapping at 256).
std::vector<Bytes> Ramps(int n) {
  std::vector<Bytes> planes(3, Bytes(n));
  for (int i = 0; i < n; ++i) {
    planes[0][i] = static_cast<uint8_t>(i);
    planes[1][i] = static_cast<uint8_t>(255 - i);
    planes[2][i] = static_cast<uint8_t>(i / 2);
  }
  return planes;
}

// Matches what Ramps stores at position i.
TPaletteEntry RampEntry(int i) {
  return Rgb(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2));
}

TEST(ColorPalette, CountAbove256IsCut) {
  TColorManager cm;
  const std::vector<Bytes> planes = Ramps(300);
  // A request for 300 entries is cut to 256, so entries past 255 in the planes do not appear.
  const TPalette palette = cm.BuildColorPalette(PointersTo(planes), plPlanar8, 300, false);
  ASSERT_EQ(palette.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(palette[i], RampEntry(i)) << "entry " << i;
}

TEST(ColorPalette, TwoBitTableSpreadsOverFourBitIndices) {
  TColorManager cm;
  cm.SetSourceSampleBits(2);
  cm.SetTargetSampleBits(4);
  const Bytes table{1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 32, 33};
  const std::vector<const uint8_t*> source{table.data()};
  const TPaletteEntry a = Rgb(1, 2, 3), b = Rgb(11, 12, 13), c = Rgb(21, 22, 23), d = Rgb(31, 32, 33);
  // Four table entries spread over 16 indices: index i takes entry i * 3 / 15, truncated. Indices
  // 0-4 take a, 5-9 take b, 10-14 take c, and only 15 reaches d.
  EXPECT_EQ(cm.BuildColorPalette(source, plInterleaved8, 4, false),
            (TPalette{a, a, a, a, a, b, b, b, b, b, c, c, c, c, c, d}));
}

TEST(ColorPalette, OneBitTableSpreadsOverEightBitIndices) {
  TColorManager cm;
  cm.SetSourceSampleBits(1);
  const Bytes table{1, 2, 3, 11, 12, 13};
  const std::vector<const uint8_t*> source{table.data()};
  // Two entries spread over 256 indices by i * 1 / 255, so only index 255 reaches the second
  // entry.
  const TPalette palette = cm.BuildColorPalette(source, plInterleaved8, 2, false);
  ASSERT_EQ(palette.size(), 256u);
  for (int i = 0; i < 255; ++i) EXPECT_EQ(palette[i], Rgb(1, 2, 3)) << "entry " << i;
  EXPECT_EQ(palette[255], Rgb(11, 12, 13));
}

// A short table spread over more indices takes black from the entries it lacks.
TEST(ColorPalette, MissingEntriesOfASpreadTableAreBlack) {
  TColorManager cm;
  cm.SetSourceSampleBits(2);
  cm.SetTargetSampleBits(4);
  const Bytes table{1, 2, 3, 11, 12, 13};
  const std::vector<const uint8_t*> source{table.data()};
  // Only 2 of the 4 entries that 2 bits allow are given. Index 4 takes entry 0, index 5 entry 1,
  // and indices 10 and 15 fall on the absent entries 2 and 3.
  const TPalette palette = cm.BuildColorPalette(source, plInterleaved8, 2, false);
  ASSERT_EQ(palette.size(), 16u);
  EXPECT_EQ(palette[4], Rgb(1, 2, 3));
  EXPECT_EQ(palette[5], Rgb(11, 12, 13));
  EXPECT_EQ(palette[10], Black);
  EXPECT_EQ(palette[15], Black);
}

struct NarrowCase {
  uint8_t sourceBits;
  uint8_t targetBits;
  size_t entries;
  int stride;  // target entry i takes table entry stride * i
};

std::ostream& operator<<(std::ostream& os, const NarrowCase& c) {
  return os << int(c.sourceBits) << " to " << int(c.targetBits) << " bits";
}

class NarrowedTable : public testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowedTable, PicksEvenlySpreadEntries) {
  const NarrowCase& c = GetParam();
  TColorManager cm;
  cm.SetSourceSampleBits(c.sourceBits);
  cm.SetTargetSampleBits(c.targetBits);
  const std::vector<Bytes> planes = Ramps(256);
  // With 256 table entries and a result of n entries, index i takes entry i * 255 / (n - 1): 17i
  // for 16 entries and 85i for 4.
  const TPalette palette = cm.BuildColorPalette(PointersTo(planes), plPlanar8, 256, false);
  ASSERT_EQ(palette.size(), c.entries);
  for (size_t i = 0; i < c.entries; ++i) EXPECT_EQ(palette[i], RampEntry(c.stride * int(i))) << "entry " << i;
}

// A table holds at most 256 colours: sources wider than 8 bits are read as 8-bit tables.
INSTANTIATE_TEST_SUITE_P(ColorManager, NarrowedTable,
                         testing::Values(NarrowCase{8, 4, 16, 17}, NarrowCase{8, 1, 2, 255}, NarrowCase{8, 2, 4, 85},
                                         NarrowCase{16, 4, 16, 17}, NarrowCase{12, 8, 256, 1},
                                         NarrowCase{16, 8, 256, 1}, NarrowCase{8, 16, 256, 1}));

TEST(ColorPalette, WideTargetsKeepTheGivenCount) {
  TColorManager cm;
  cm.SetSourceSampleBits(4);
  cm.SetTargetSampleBits(16);
  const std::vector<Bytes> planes = Ramps(3);
  // With a 16-bit target the result holds exactly the 3 given entries, with no spreading and no
  // black fill.
  EXPECT_EQ(cm.BuildColorPalette(PointersTo(planes), plPlanar8, 3, false),
            (TPalette{RampEntry(0), RampEntry(1), RampEntry(2)}));
}

// ---- YCbCr settings

std::string ColorErrorOf(TColorManager& cm, std::vector<Single> weights, uint8_t h, uint8_t v) {
  // Same pattern as the helper above, bound to ConfigureYCbCr.
  try {
    cm.ConfigureYCbCr(weights, h, v);
  } catch (const EColorConversionError& e) {
    return e.Message();
  }
  return "(no error)";
}

const std::string InvalidSubsampling = "Subsampling value is invalid. Allowed are 1, 2 and 4.";
const std::string Order = "Vertical subsampling value must be <= horizontal subsampling value.";

struct SubsamplingCase {
  uint8_t horizontal;
  uint8_t vertical;
  std::string error;  // empty: accepted
};

std::ostream& operator<<(std::ostream& os, const SubsamplingCase& c) {
  return os << int(c.horizontal) << " across, " << int(c.vertical) << " down";
}

class Subsampling : public testing::TestWithParam<SubsamplingCase> {};

TEST_P(Subsampling, IsCheckedAcrossThenDownThenOrder) {
  const SubsamplingCase& c = GetParam();
  TColorManager cm;
  const std::string error = ColorErrorOf(cm, {0.25f}, c.horizontal, c.vertical);
  EXPECT_EQ(cm.GetLumaWeights()[0], 0.25f) << "weights are stored before the checks";
  if (c.error.empty()) {
    EXPECT_EQ(error, "(no error)");
    EXPECT_EQ(cm.GetHorizontalSubsampling(), c.horizontal);
    EXPECT_EQ(cm.GetVerticalSubsampling(), c.vertical);
  } else {
    EXPECT_EQ(error, c.error);
    // A refused pair stores neither value, so both stay at 1.
    EXPECT_EQ(cm.GetHorizontalSubsampling(), 1);
    EXPECT_EQ(cm.GetVerticalSubsampling(), 1);
  }
}

// Each value must be 1, 2 or 4, checked across and then down, and then vertical must not exceed
// horizontal. So 4, 3 fails on the value and 2, 4 on the order, while 3, 4 reports the invalid
// value first.
INSTANTIATE_TEST_SUITE_P(
    ColorManager, Subsampling,
    testing::Values(SubsamplingCase{1, 1, ""}, SubsamplingCase{2, 1, ""}, SubsamplingCase{4, 2, ""},
                    SubsamplingCase{4, 4, ""}, SubsamplingCase{2, 4, Order}, SubsamplingCase{1, 2, Order},
                    SubsamplingCase{3, 1, InvalidSubsampling}, SubsamplingCase{0, 1, InvalidSubsampling},
                    SubsamplingCase{8, 1, InvalidSubsampling}, SubsamplingCase{4, 3, InvalidSubsampling},
                    SubsamplingCase{3, 4, InvalidSubsampling}));

TEST(YCbCrSettings, WeightsReplaceOnlyWhatTheListHolds) {
  TColorManager cm;
  // Weights replace the defaults from the front, as many as the list holds up to three; a fourth
  // one is ignored.
  cm.ConfigureYCbCr(std::vector<Single>{0.25f}, 1, 1);
  EXPECT_EQ(cm.GetLumaWeights(), (std::array<Single, 3>{0.25f, 0.587f, 0.114f}));
  cm.ConfigureYCbCr(std::vector<Single>{0.5f, 0.3f}, 1, 1);
  EXPECT_EQ(cm.GetLumaWeights(), (std::array<Single, 3>{0.5f, 0.3f, 0.114f}));
  cm.ConfigureYCbCr(std::vector<Single>{0.1f, 0.2f, 0.7f, 9.0f}, 1, 1);
  EXPECT_EQ(cm.GetLumaWeights(), (std::array<Single, 3>{0.1f, 0.2f, 0.7f}));
  cm.ConfigureYCbCr({}, 2, 2);
  EXPECT_EQ(cm.GetLumaWeights(), (std::array<Single, 3>{0.1f, 0.2f, 0.7f})) << "an empty list keeps them";
  EXPECT_EQ(cm.GetHorizontalSubsampling(), 2);
}

TEST(YCbCrSettings, DoNotMarkAChange) {
  TColorManager cm;
  // Converting first clears the changed flag, so the check below shows that the YCbCr call did not
  // set it again.
  cm.ConvertPixelRow({}, nullptr, 0, 255);
  cm.ConfigureYCbCr(std::vector<Single>{0.2f, 0.7f, 0.1f}, 4, 2);
  EXPECT_FALSE(cm.GetSettingsChanged());
}

}  // namespace
