/*
 * Runs table-driven cases for the CMYK and Lab row converters of TColorManager, plus two plain
 * tests. Each ConverterCase gives the source and target models, their depths, the source flags,
 * the source planes, a pixel count, a mask and the bytes the target must end up holding, and
 * ExpectConvertedRow checks it. For CMYK, four pointers are read as planes, while one, three or
 * five pointers are read as interleaved pixels from the first. Lab needs three planes or one
 * interleaved pointer, and two pointers write nothing. An 8-bit CMYK source widened to 16 bits is
 * computed at 8 bits first: C, M and K at 128 give 63, and 63 × 257 = 16191. Y 0 with K 128 gives
 * 127, and 127 × 257 = 32639.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/bytes.h"
#include "support/row_cases.h"

namespace {

// Reads 16-bit source samples high byte first. The bytes 0x12 0x34 give 0x1234 with this flag and
// 0x3412 without it, as the two byte-order cases expect.
const TConversionFlags Swap{cfSwapBytes};
// Lightness is scaled and chroma is biased. Per the Lab cases, stored L 0..255 covers 0..100 and
// 128 is subtracted from each chroma byte, so stored 128, 128, 128 is a neutral grey that comes
// out as 47 in each channel.
const TConversionFlags LabFlags{cfLabLightnessScaled, cfLabChromaBiased};
// The same flags with byte swapping, for the 16-bit Lab planes built with WordsBE.
const TConversionFlags LabFlagsSwap{cfLabLightnessScaled, cfLabChromaBiased, cfSwapBytes};

// Ink amounts: 0 is no ink. A colour sample is 255 - X - K + X * K div 255 at 8 bits:
// X = 128, K = 128 gives 63; X = 100, K = 50 gives 124; X = 0, K = 50 gives 205.
const std::vector<ConverterCase> CmykCases = {
    {"no ink is white", cmCMYK, cmRGB, 8, 8, {}, {{0}, {0}, {0}, {0}}, 1, 255, {255, 255, 255}},
    {"full black is black whatever the inks", cmCMYK, cmRGB, 8, 8, {}, {{10}, {100}, {200}, {255}}, 1, 255, {0, 0, 0}},
    {"ink and black 128 give 63", cmCMYK, cmRGB, 8, 8, {}, {{128}, {128}, {128}, {128}}, 1, 255, {63, 63, 63}},
    {"RGB stores red from C first", cmCMYK, cmRGB, 8, 8, {}, {{100}, {0}, {255}, {50}}, 1, 255, {124, 205, 0}},
    {"BGR stores blue from Y first", cmCMYK, cmBGR, 8, 8, {}, {{100}, {0}, {255}, {50}}, 1, 255, {0, 205, 124}},
    {"one pointer reads C, M, Y, K interleaved",
     cmCMYK,
     cmBGR,
     8,
     8,
     {},
     {{100, 0, 255, 50, 0, 0, 0, 0}},
     2,
     255,
     {0, 205, 124, 255, 255, 255}},
    {"three pointers read interleaved from the first",
     cmCMYK,
     cmRGB,
     8,
     8,
     {},
     {{100, 0, 255, 50}, {1}, {2}},
     1,
     255,
     {124, 205, 0}},
    {"five pointers read interleaved from the first",
     cmCMYK,
     cmRGB,
     8,
     8,
     {},
     {{100, 0, 255, 50}, {1}, {2}, {3}, {4}},
     1,
     255,
     {124, 205, 0}},
    {"8 to 16 widens the byte by 257",
     cmCMYK,
     cmRGB,
     8,
     16,
     {},
     {{128, 0}, {128, 0}, {0, 0}, {128, 0}},
     2,
     255,
     WordsLE({16191, 16191, 32639, 65535, 65535, 65535})},
    {"16 to 8 computes at 16 bits before narrowing",
     cmCMYK,
     cmRGB,
     16,
     8,
     {},
     {WordsLE({32768, 0}), WordsLE({32768, 65535}), WordsLE({32768, 0}), WordsLE({32768, 0})},
     2,
     255,
     {64, 64, 64, 255, 0, 255}},
    {"16 to 16 stores 65535 - t",
     cmCMYK,
     cmBGR,
     16,
     16,
     Swap,
     {WordsBE({32768, 0}), WordsBE({32768, 65535}), WordsBE({32768, 0}), WordsBE({32768, 0})},
     2,
     255,
     WordsLE({16383, 16383, 16383, 65535, 0, 65535})},
    {"16-bit bytes 0x12 0x34 read as 0x3412",
     cmCMYK,
     cmRGB,
     16,
     16,
     {},
     {{0x12, 0x34}, {0, 0}, {0, 0}, {0, 0}},
     1,
     255,
     WordsLE({65535 - 0x3412, 65535, 65535})},
    {"16-bit bytes 0x12 0x34 swapped read as 0x1234",
     cmCMYK,
     cmRGB,
     16,
     16,
     Swap,
     {{0x12, 0x34}, {0, 0}, {0, 0}, {0, 0}},
     1,
     255,
     WordsLE({65535 - 0x1234, 65535, 65535})},
    {"interleaved 16-bit pixels step 8 bytes",
     cmCMYK,
     cmRGB,
     16,
     8,
     Swap,
     {WordsBE({32768, 32768, 32768, 32768, 65535, 0, 0, 0})},
     2,
     255,
     {64, 64, 64, 0, 255, 255}},
    {"alpha target: pixels 4 apart, alpha kept",
     cmCMYK,
     cmBGRA,
     8,
     8,
     {},
     {{100, 0}, {0, 0}, {255, 0}, {50, 0}},
     2,
     255,
     {0, 205, 124, UntouchedByte, 255, 255, 255, UntouchedByte}},
    {"16-bit alpha target: pixels 8 bytes apart",
     cmCMYK,
     cmRGBA,
     8,
     16,
     {},
     {{0}, {0}, {0}, {0}},
     1,
     255,
     Concat({WordsLE({65535, 65535, 65535}), Untouched(2)})},
    {"mask 0x80 converts pixels 0 and 8 from source pixels 0 and 1",
     cmCMYK,
     cmRGB,
     8,
     8,
     {},
     {{0, 128, 99}, {0, 128, 99}, {0, 128, 99}, {0, 128, 99}},
     9,
     0x80,
     Concat({{255, 255, 255}, Untouched(21), {63, 63, 63}})},
    {"count 0 writes nothing", cmCMYK, cmRGB, 8, 8, {}, {{0}, {0}, {0}, {0}}, 0, 255, Untouched(3)},
    {"source depth 4 writes nothing", cmCMYK, cmRGB, 4, 8, {}, {{0}, {0}, {0}, {0}}, 1, 255, Untouched(3)},
    {"target depth 12 writes nothing", cmCMYK, cmRGB, 8, 12, {}, {{0}, {0}, {0}, {0}}, 1, 255, Untouched(6)},
};

// Parameterised over CmykCases; each test instance hands one ConverterCase to ExpectConvertedRow.
class CmykRows : public testing::TestWithParam<ConverterCase> {};
TEST_P(CmykRows, WritesExpectedTarget) { ExpectConvertedRow(GetParam()); }
// Instance names come from CaseName, so the case "ink and black 128 give 63" runs as
// ink_and_black_128_give_63.
INSTANTIATE_TEST_SUITE_P(Cmyk, CmykRows, testing::ValuesIn(CmykCases), CaseName<ConverterCase>);

// Stored Lab values with both flags: L 0..255 for 0..100, a and b biased by 128.
// 16-bit samples map their lightness 0..65535 to 0..255 and keep the high byte of the
// chroma: stored 128, 200, 60 become 32896, 51200, 15360.
const std::vector<ConverterCase> LabCases = {
    {"black", cmLab, cmBGR, 8, 8, LabFlags, {{0}, {128}, {128}}, 1, 255, {0, 0, 0}},
    {"white, red 254.745 rounds up", cmLab, cmBGR, 8, 8, LabFlags, {{255}, {128}, {128}}, 1, 255, {255, 255, 255}},
    {"mid grey", cmLab, cmBGR, 8, 8, LabFlags, {{128}, {128}, {128}}, 1, 255, {47, 47, 47}},
    {"colour in BGR order", cmLab, cmBGR, 8, 8, LabFlags, {{128}, {200}, {60}}, 1, 255, {211, 12, 106}},
    {"colour in RGB order", cmLab, cmRGB, 8, 8, LabFlags, {{128}, {200}, {60}}, 1, 255, {106, 12, 211}},
    {"L 7.84 takes the linear branch", cmLab, cmBGR, 8, 8, LabFlags, {{20}, {200}, {60}}, 1, 255, {15, 0, 10}},
    {"L 8.24 takes the cube branch", cmLab, cmBGR, 8, 8, LabFlags, {{21}, {200}, {60}}, 1, 255, {47, 0, 7}},
    {"interleaved L, a, b",
     cmLab,
     cmBGR,
     8,
     8,
     LabFlags,
     {{128, 200, 60, 255, 128, 128}},
     2,
     255,
     {211, 12, 106, 255, 255, 255}},
    {"neither flag: L as stored, signed chroma", cmLab, cmBGR, 8, 8, {}, {{100}, {0}, {0}}, 1, 255, {255, 255, 255}},
    {"unbiased chroma bytes read signed",
     cmLab,
     cmBGR,
     8,
     8,
     {cfLabLightnessScaled},
     {{128}, {72}, {188}},
     1,
     255,
     {211, 12, 106}},
    {"8 to 16 widens each byte by 257",
     cmLab,
     cmRGB,
     8,
     16,
     LabFlags,
     {{128}, {200}, {60}},
     1,
     255,
     WordsLE({106 * 257, 12 * 257, 211 * 257})},
    {"16 to 8 big-endian planes",
     cmLab,
     cmBGR,
     16,
     8,
     LabFlagsSwap,
     {WordsBE({32896, 65535, 0, 32896}), WordsBE({51200, 32768, 32768, 32768}), WordsBE({15360, 32768, 32768, 32768})},
     4,
     255,
     {211, 12, 106, 255, 255, 255, 0, 0, 0, 47, 47, 47}},
    {"16 to 8 interleaved little-endian",
     cmLab,
     cmBGR,
     16,
     8,
     LabFlags,
     {WordsLE({32896, 51200, 15360})},
     1,
     255,
     {211, 12, 106}},
    {"16-bit unbiased chroma reads signed words",
     cmLab,
     cmBGR,
     16,
     8,
     {cfLabLightnessScaled, cfSwapBytes},
     {WordsBE({32896}), WordsBE({72 * 256}), WordsBE({65536 - 68 * 256})},
     1,
     255,
     {211, 12, 106}},
    {"16-bit unscaled lightness 100",
     cmLab,
     cmBGR,
     16,
     8,
     {},
     {WordsLE({25700}), WordsLE({0}), WordsLE({0})},
     1,
     255,
     {255, 255, 255}},
    {"16 to 16",
     cmLab,
     cmRGB,
     16,
     16,
     LabFlagsSwap,
     {WordsBE({32896}), WordsBE({51200}), WordsBE({15360})},
     1,
     255,
     WordsLE({106 * 257, 12 * 257, 211 * 257})},
    {"alpha target: pixels 4 apart, alpha kept",
     cmLab,
     cmRGBA,
     8,
     8,
     LabFlags,
     {{128, 0}, {200, 128}, {60, 128}},
     2,
     255,
     {106, 12, 211, UntouchedByte, 0, 0, 0, UntouchedByte}},
    {"mask 0x80 converts pixels 0 and 8 from source pixels 0 and 1",
     cmLab,
     cmBGR,
     8,
     8,
     LabFlags,
     {{255, 0, 99}, {128, 128, 99}, {128, 128, 99}},
     9,
     0x80,
     Concat({{255, 255, 255}, Untouched(21), {0, 0, 0}})},
    {"count 0 writes nothing", cmLab, cmBGR, 8, 8, LabFlags, {{0}, {128}, {128}}, 0, 255, Untouched(3)},
    {"two pointers write nothing", cmLab, cmBGR, 8, 8, LabFlags, {{0}, {128}}, 1, 255, Untouched(3)},
    {"source depth 4 writes nothing", cmLab, cmBGR, 4, 8, LabFlags, {{0}, {128}, {128}}, 1, 255, Untouched(3)},
};

// The Lab cases run the same way as the CMYK ones, under the suite prefix Lab.
class LabRows : public testing::TestWithParam<ConverterCase> {};
TEST_P(LabRows, WritesExpectedTarget) { ExpectConvertedRow(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Lab, LabRows, testing::ValuesIn(LabCases), CaseName<ConverterCase>);

// The stated meaning of unbiased chroma: the bytes 255 and 128 are -1 and -128, the
// same as the biased bytes 127 and 0.
TEST(LabRows, UnbiasedChromaBytesAreSigned) {
  // Converts one Lab pixel with stored lightness 128 into a three-byte target. The target model
  // and depth stay at their defaults, and the source flags are the ones passed in.
  auto convert = [](TConversionFlags flags, uint8_t a, uint8_t b) {
    TColorManager cm;
    cm.SetSourceModel(cmLab);
    // Assigning SourceFlags replaces the whole set, so the unbiased call carries lightness scaling
    // only.
    cm.SourceFlags = flags;
    const Bytes L{128}, pa{a}, pb{b};
    const std::vector<const uint8_t*> source{L.data(), pa.data(), pb.data()};
    Bytes target(3);
    // A count of 1 with mask 255 converts the single pixel; the lambda returns the filled target
    // by value so the two results can be compared.
    cm.ConvertPixelRow(source, target.data(), 1, 255);
    return target;
  };
  // Read signed, unbiased 255 is -1 and unbiased 128 is -128. Biased 127 and 0, minus 128, give
  // the same -1 and -128, so both calls must produce identical bytes.
  EXPECT_EQ(convert({cfLabLightnessScaled}, 255, 128), convert(LabFlags, 127, 0));
}

// Every 8-bit ink and black pair: 255 - x - k + x * k div 255 equals the product of
// the complements, (255 - x) * (255 - k) div 255.
TEST(CmykRows, EveryInkAndBlackByte) {
  // Builds 65536 pixels with x in the outer loop and k in the inner loop, so pixel i holds x = i
  // div 256 and k = i mod 256.
  Bytes ink, black;
  for (int x = 0; x < 256; ++x)
    for (int k = 0; k < 256; ++k) {
      ink.push_back(static_cast<uint8_t>(x));
      black.push_back(static_cast<uint8_t>(k));
    }
  TColorManager cm;
  cm.SetSourceModel(cmCMYK);
  // C, M and Y all read the ink plane, so each colour channel sees the same x and only K differs.
  const std::vector<const uint8_t*> source{ink.data(), ink.data(), ink.data(), black.data()};
  // Three bytes per pixel at the default 8-bit target; one call converts all 65536 pixels with
  // every mask bit set.
  Bytes target(3 * ink.size());
  cm.ConvertPixelRow(source, target.data(), static_cast<uint32_t>(ink.size()), 255);
  for (size_t i = 0; i < ink.size(); ++i) {
    const int x = ink[i], k = black[i];
    // Both sides expand to 255 - x - k + xk/255 with the same whole part, so the division floors
    // the same way. For x = 128 and k = 128: 127 × 127 = 16129, and 16129 div 255 = 63.
    const int expected = (255 - x) * (255 - k) / 255;
    // Only the first byte is checked because all three channels got the same x. ASSERT stops at
    // the first wrong pair instead of reporting thousands.
    ASSERT_EQ(target[3 * i], expected) << "x " << x << " k " << k;
  }
}

}  // namespace
