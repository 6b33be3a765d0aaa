/*
 * Checks RGB-family row conversion in TColorManager. The cases cover channel order between RGB,
 * BGR and their alpha forms, planar and interleaved sources, 16-bit byte order, widening by 257
 * and truncating narrowing, the gamma table and the pixel mask. Three pointers are read as planes
 * (four for an alpha source, the fourth being alpha), and a single pointer is read as interleaved
 * pixels. The mask is walked from bit 7 for each target pixel and repeats every eight pixels. Each
 * selected target pixel takes the next source pixel, so mask 136 fills pixels 0 and 4 from source
 * pixels 0 and 1. Gamma applies only under target flags and never on 16-to-16 rows.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "psd/color_manager.h"
#include "support/bytes.h"
#include "support/case_name.h"
#include "support/row_cases.h"

namespace {

// The default gamma table (1.0 and 2.2) maps 1 to 21, 64 to 136, 128 to 186.
const std::vector<ConverterCase> RowCases = {
    {"planar 8 RGB to BGR", cmRGB, cmBGR, 8, 8, {}, {{10, 20}, {30, 40}, {50, 60}}, 2, 255, {50, 30, 10, 60, 40, 20}},
    {"planar 8 RGB to RGB", cmRGB, cmRGB, 8, 8, {}, {{10, 20}, {30, 40}, {50, 60}}, 2, 255, {10, 30, 50, 20, 40, 60}},
    {"planar 8 BGR to RGB", cmBGR, cmRGB, 8, 8, {}, {{50, 60}, {30, 40}, {10, 20}}, 2, 255, {10, 30, 50, 20, 40, 60}},
    {"interleaved 8 BGR to BGR", cmBGR, cmBGR, 8, 8, {}, {{1, 2, 3, 4, 5, 6}}, 2, 255, {1, 2, 3, 4, 5, 6}},
    {"interleaved 8 RGB to BGR", cmRGB, cmBGR, 8, 8, {}, {{1, 2, 3, 4, 5, 6}}, 2, 255, {3, 2, 1, 6, 5, 4}},
    {"interleaved RGBA to BGRA copies alpha",
     cmRGBA,
     cmBGRA,
     8,
     8,
     {},
     {{10, 30, 50, 200, 11, 31, 51, 201}},
     2,
     255,
     {50, 30, 10, 200, 51, 31, 11, 201}},
    {"interleaved RGBA to BGR drops alpha, source steps 4, target 3",
     cmRGBA,
     cmBGR,
     8,
     8,
     {},
     {{10, 30, 50, 200, 11, 31, 51, 201}},
     2,
     255,
     {50, 30, 10, 51, 31, 11}},
    {"interleaved BGRA to RGBA", cmBGRA, cmRGBA, 8, 8, {}, {{50, 30, 10, 200}}, 1, 255, {10, 30, 50, 200}},
    {"RGB to BGRA leaves the target alpha alone",
     cmRGB,
     cmBGRA,
     8,
     8,
     {},
     {{10, 20}, {30, 40}, {50, 60}},
     2,
     255,
     {50, 30, 10, UntouchedByte, 60, 40, 20, UntouchedByte}},
    {"planar RGBA to BGRA takes the fourth plane as alpha",
     cmRGBA,
     cmBGRA,
     8,
     8,
     {},
     {{10, 20}, {30, 40}, {50, 60}, {200, 201}},
     2,
     255,
     {50, 30, 10, 200, 60, 40, 20, 201}},
    {"planar RGBA to BGR ignores the alpha plane",
     cmRGBA,
     cmBGR,
     8,
     8,
     {},
     {{10, 20}, {30, 40}, {50, 60}, {200, 201}},
     2,
     255,
     {50, 30, 10, 60, 40, 20}},
    {"gamma maps colour, alpha copied",
     cmRGBA,
     cmBGRA,
     8,
     8,
     {},
     {{64}, {128}, {1}, {200}},
     1,
     255,
     {21, 186, 136, 200},
     {cfGamma}},
    {"flags of the wrong side have no effect",
     cmRGB,
     cmBGR,
     8,
     8,
     {cfGamma, cfSwapBytes},
     {{64}, {128}, {1}},
     1,
     255,
     {1, 128, 64},
     {cfSwapBytes}},
    {"count 0 writes nothing",
     cmRGB,
     cmBGR,
     8,
     8,
     {},
     {{1}, {2}, {3}},
     0,
     255,
     {UntouchedByte, UntouchedByte, UntouchedByte}},
    {"mask 0 writes nothing",
     cmRGB,
     cmBGR,
     8,
     8,
     {},
     {{1, 2}, {3, 4}, {5, 6}},
     2,
     0,
     {UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte}},
    {"mask 128 converts pixel 0 from source pixel 0",
     cmRGB,
     cmBGR,
     8,
     8,
     {},
     {{1, 2}, {3, 4}, {5, 6}},
     3,
     128,
     {5, 3, 1, UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte}},
    {"mask 136 fills pixels 0 and 4 from source pixels 0 and 1",
     cmRGB,
     cmRGB,
     8,
     8,
     {},
     {{1, 2, 99}, {3, 4, 99}, {5, 6, 99}},
     8,
     136,
     Concat({{1, 3, 5}, Bytes(9, UntouchedByte), {2, 4, 6}, Bytes(9, UntouchedByte)})},
    {"mask 85 fills pixels 1, 3, 5, 7 from consecutive source pixels",
     cmRGB,
     cmRGB,
     8,
     8,
     {},
     {{1, 2, 3, 4}, {11, 12, 13, 14}, {21, 22, 23, 24}},
     8,
     85,
     Concat({Bytes(3, UntouchedByte),
             {1, 11, 21},
             Bytes(3, UntouchedByte),
             {2, 12, 22},
             Bytes(3, UntouchedByte),
             {3, 13, 23},
             Bytes(3, UntouchedByte),
             {4, 14, 24}})},
    {"mask bit comes back to 128 after pixel 7",
     cmRGB,
     cmRGB,
     8,
     8,
     {},
     {{{1, 2}}, {{3, 4}}, {{5, 6}}},
     10,
     128,
     Concat({{1, 3, 5}, Bytes(21, UntouchedByte), {2, 4, 6}, Bytes(3, UntouchedByte)})},
    {"mask with an interleaved source reads selected pixels packed",
     cmRGBA,
     cmBGRA,
     8,
     8,
     {},
     {{10, 30, 50, 200, 11, 31, 51, 201}},
     3,
     0xA0,
     {50, 30, 10, 200, UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte, 51, 31, 11, 201}},
    {"16 to 8 reads words low byte first",
     cmRGB,
     cmRGB,
     16,
     8,
     {},
     {{0x12, 0x34}, {0x12, 0x34}, {0x12, 0x34}},
     1,
     255,
     {51, 51, 51}},
    {"16 to 8 swapped reads words high byte first",
     cmRGB,
     cmRGB,
     16,
     8,
     {cfSwapBytes},
     {{0x12, 0x34}, {0x12, 0x34}, {0x12, 0x34}},
     1,
     255,
     {18, 18, 18}},
    {"16 to 8 narrowing edges",
     cmRGB,
     cmRGB,
     16,
     8,
     {},
     {WordsLE({65535, 65534}), WordsLE({257, 256}), WordsLE({0, 514})},
     2,
     255,
     {255, 1, 0, 254, 0, 2}},
    {"interleaved 16 RGB to 16 BGR",
     cmRGB,
     cmBGR,
     16,
     16,
     {},
     {WordsLE({1000, 2000, 3000})},
     1,
     255,
     WordsLE({3000, 2000, 1000})},
    {"interleaved 16 RGB to 8 BGR", cmRGB, cmBGR, 16, 8, {}, {WordsLE({1000, 2000, 3000})}, 1, 255, {11, 7, 3}},
    {"16 to 16 swapped, gamma never applied",
     cmRGBA,
     cmBGRA,
     16,
     16,
     {cfSwapBytes},
     {WordsBE({1000, 2000, 3000, 40000})},
     1,
     255,
     WordsLE({3000, 2000, 1000, 40000}),
     {cfGamma}},
    {"16 to 8 with gamma and swap; alpha without gamma",
     cmRGBA,
     cmBGRA,
     16,
     8,
     {cfSwapBytes},
     {WordsBE({64 * 257, 128 * 257, 257, 51200})},
     1,
     255,
     {21, 186, 136, 199},
     {cfGamma}},
    {"8 to 16 widens by 257", cmRGB, cmRGB, 8, 16, {}, {{255}, {1}, {0}}, 1, 255, WordsLE({65535, 257, 0})},
    {"8 to 16 with gamma widens the gamma value; alpha widened without",
     cmRGBA,
     cmRGBA,
     8,
     16,
     {cfSwapBytes},
     {{64}, {128}, {1}, {200}},
     1,
     255,
     WordsLE({136 * 257, 186 * 257, 21 * 257, 200 * 257}),
     {cfGamma}},
    {"planar 16 RGBA to 8 BGRA with alpha plane",
     cmRGBA,
     cmBGRA,
     16,
     8,
     {cfSwapBytes},
     {WordsBE({0xFFFF}), WordsBE({0x8000}), WordsBE({0x0101}), WordsBE({0x7F00})},
     1,
     255,
     {1, 127, 255, 126}},
    {"source depth 4 writes nothing",
     cmRGB,
     cmBGR,
     4,
     8,
     {},
     {{1}, {2}, {3}},
     1,
     255,
     {UntouchedByte, UntouchedByte, UntouchedByte}},
    {"target depth 4 writes nothing",
     cmRGB,
     cmBGR,
     8,
     4,
     {},
     {{1}, {2}, {3}},
     1,
     255,
     {UntouchedByte, UntouchedByte, UntouchedByte}},
    {"depth 12 writes nothing",
     cmRGB,
     cmBGR,
     12,
     16,
     {},
     {WordsLE({1}), WordsLE({2}), WordsLE({3})},
     1,
     255,
     {UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte}},
    {"two pointers are too few for planes and write nothing",
     cmRGB,
     cmBGR,
     8,
     8,
     {},
     {{1}, {2}},
     1,
     255,
     {UntouchedByte, UntouchedByte, UntouchedByte}},
    {"planar alpha copy needs a fourth pointer",
     cmRGBA,
     cmBGRA,
     8,
     8,
     {},
     {{1}, {2}, {3}},
     1,
     255,
     {UntouchedByte, UntouchedByte, UntouchedByte, UntouchedByte}},
};

// Runs each RowCases entry through ExpectConvertedRow.
class RowConversion : public testing::TestWithParam<ConverterCase> {};

TEST_P(RowConversion, WritesExpectedTarget) { ExpectConvertedRow(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, RowConversion, testing::ValuesIn(RowCases), CaseName<ConverterCase>);

// Two one-pixel calls, each with mask 0x80: the second call must start its selector afresh and
// convert its pixel instead of skipping it.
TEST(RowConversion, MaskRestartsAtBit7OnEveryCall) {
  TColorManager cm;
  const Bytes r{1, 2}, g{3, 4}, b{5, 6};
  const std::vector<const uint8_t*> source{r.data(), g.data(), b.data()};
  Bytes target(6, UntouchedByte);
  cm.ConvertPixelRow(source, target.data(), 1, 0x80);  // leaves the selector at bit 6
  // If the selector carried on at bit 6, this pixel would be masked off and the last three bytes
  // would stay untouched. The call also reads source pixel 0 again, so it writes 5, 3, 1 and not
  // 6, 4, 2.
  cm.ConvertPixelRow(source, target.data() + 3, 1, 0x80);
  // The default target is BGR, so red 1, green 3 and blue 5 come out as 5, 3, 1.
  EXPECT_EQ(target, (Bytes{5, 3, 1, 5, 3, 1}));
}

// Every 16-bit value through the row, against (v * 255) div 65535 with and without swap.
TEST(RowConversion, NarrowsEveryWordByTruncation) {
  // Converts all 65536 words in one row, once stored low byte first and once stored high byte
  // first with cfSwapBytes.
  for (bool swap : {false, true}) {
    TColorManager cm;
    // Only the source depth changes; everything else stays at its default, including the 8-bit BGR
    // target.
    cm.SetSourceSampleBits(16);
    if (swap) cm.SourceFlags = {cfSwapBytes};
    Bytes plane;
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
      // Swapping the bytes of v here undoes the converter's swap, so every v is still read back as
      // v.
      const uint16_t stored = swap ? static_cast<uint16_t>((v >> 8) | (v << 8)) : static_cast<uint16_t>(v);
      // Each word is pushed low byte first.
      plane.push_back(static_cast<uint8_t>(stored));
      plane.push_back(static_cast<uint8_t>(stored >> 8));
    }
    // The same plane feeds all three channels, so the three bytes of each pixel should be equal.
    const std::vector<const uint8_t*> source{plane.data(), plane.data(), plane.data()};
    Bytes target(3 * 65536);
    cm.ConvertPixelRow(source, target.data(), 65536, 255);
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
      // Truncation: 65534 gives 254, 257 gives 1 and 256 gives 0. v × 255 peaks at 16711425, which
      // fits in 32 bits.
      const uint8_t expected = static_cast<uint8_t>(v * 255u / 65535u);
      // Checks the first and last byte of each BGR pixel; ASSERT stops at the first wrong value.
      ASSERT_EQ(target[3 * v], expected) << "value " << v << (swap ? " swapped" : "");
      ASSERT_EQ(target[3 * v + 2], expected) << "value " << v << (swap ? " swapped" : "");
    }
  }
}

// Widening from 8 to 16 bits must make each word exactly v × 257, the word whose two bytes both
// equal v.
TEST(RowConversion, WidensEveryByteToEqualBytes) {
  TColorManager cm;
  cm.SetTargetSampleBits(16);
  cm.SourceFlags = {cfSwapBytes};  // has no effect on an 8-bit source
  Bytes plane(256);
  for (int v = 0; v < 256; ++v) plane[v] = static_cast<uint8_t>(v);
  const std::vector<const uint8_t*> source{plane.data(), plane.data(), plane.data()};
  // Six bytes per pixel: three 16-bit words.
  Bytes target(6 * 256);
  cm.ConvertPixelRow(source, target.data(), 256, 255);
  for (int v = 0; v < 256; ++v) {
    // Target words come out low byte first.
    const uint32_t word = target[6 * v] | (target[6 * v + 1] << 8);
    ASSERT_EQ(word, v * 65535u / 255u) << "value " << v;
  }
}

// The gamma table follows ConfigureGamma; with gammas 1.0 and 1.0 rows pass unchanged.
TEST(RowConversion, GammaFollowsTheConfiguredTable) {
  TColorManager cm;
  // Gamma is requested on the target side; as a source flag it has no effect.
  cm.TargetFlags = {cfGamma};
  const Bytes r{128}, g{64}, b{1};
  const std::vector<const uint8_t*> source{r.data(), g.data(), b.data()};
  Bytes target(3);
  cm.ConvertPixelRow(source, target.data(), 1, 255);
  // The default table maps red 128 to 186, green 64 to 136 and blue 1 to 21, stored in BGR order.
  EXPECT_EQ(target, (Bytes{21, 136, 186}));
  // The next row uses the new table with no other setting changed.
  cm.ConfigureGamma(1.0f, 1.0f);
  cm.ConvertPixelRow(source, target.data(), 1, 255);
  // An identity table leaves the samples as stored, still in BGR order.
  EXPECT_EQ(target, (Bytes{1, 64, 128}));
}

}  // namespace
