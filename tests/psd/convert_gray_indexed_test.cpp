/*
 * Checks grey and indexed row conversion between packed depths of 1, 2, 4 and 8 bits and 16-bit
 * words. Three case tables run through ExpectConvertedRow, and one exhaustive test covers every
 * depth pair. Packed fields are stored most significant bits first. A value v at depth S becomes v
 * × (2^T − 1) div (2^S − 1) at depth T, so widening multiplies by 17, 5, 257 and so on, and
 * narrowing truncates. Under a mask only the selected pixels' bits change, and sources with grey
 * and alpha skip the alpha sample.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/bytes.h"
#include "support/row_cases.h"

namespace {

// Swaps 16-bit source words; the cases show it changes nothing on 8-bit grey rows.
const TConversionFlags Swap{cfSwapBytes};

// Packed rows: the first pixel in the most significant bits of a byte.
const std::vector<ConverterCase> PackedCases = {
    {"1 to 8", cmGray, cmGray, 1, 8, {}, {{0xB0}}, 4, 255, {255, 0, 255, 255}},
    {"8 to 1 fills a byte from bit 7, only 255 gives 1",
     cmGray,
     cmGray,
     8,
     1,
     {},
     {{255, 254, 255, 255, 0, 1, 128, 255}},
     8,
     255,
     {0xB1}},
    {"4 to 8 multiplies by 17", cmGray, cmGray, 4, 8, {}, {{0x7F}}, 2, 255, {119, 255}},
    {"8 to 4 shares a byte, first pixel in the upper nibble", cmGray, cmGray, 8, 4, {}, {{200, 17}}, 2, 255, {0xB1}},
    {"2 to 4 multiplies by 5", cmIndexed, cmIndexed, 2, 4, {}, {{0xE4}}, 4, 255, {0xFA, 0x50}},
    {"equal depths copy the last byte whole", cmIndexed, cmIndexed, 4, 4, {}, {{0x12, 0x34}}, 3, 255, {0x12, 0x34}},
    {"equal depths under a mask keep the bits of unselected pixels",
     cmIndexed,
     cmIndexed,
     4,
     4,
     {},
     {{0x12, 0x34}},
     3,
     0xE0,
     {0x12, 0x3E}},
    {"mask 0xAA over bytes",
     cmIndexed,
     cmIndexed,
     8,
     8,
     {},
     {{10, 20, 30, 40}},
     8,
     0xAA,
     {10, UntouchedByte, 20, UntouchedByte, 30, UntouchedByte, 40, UntouchedByte}},
    {"mask 0x80 over 10 packed pixels", cmGray, cmGray, 1, 4, {}, {{0x40}}, 10, 0x80, {0x0E, 0xEE, 0xEE, 0xEE, 0xFE}},
    {"1 to 1 under a mask sets and clears single bits", cmIndexed, cmIndexed, 1, 1, {}, {{0x40}}, 8, 0x81, {0x6F}},
    {"swap flag has no effect on packed rows", cmGray, cmGray, 8, 8, Swap, {{1, 2}}, 2, 255, {1, 2}},
    {"count 0 writes nothing", cmIndexed, cmIndexed, 4, 8, {}, {{0xFF}}, 0, 255, Untouched(1)},
};

// Indexed values to and from 16-bit words. Narrowing truncates: 32768 × 15 div 65535 is 7.5, which
// is written as 7, while 43690 × 3 div 65535 is exactly 2.
const std::vector<ConverterCase> WideIndexCases = {
    {"16 to 4: 65535 gives 15, 32768 gives 7; the last lower nibble stays",
     cmIndexed,
     cmIndexed,
     16,
     4,
     {},
     {WordsLE({65535, 32768, 65535})},
     3,
     255,
     {0xF7, 0xFE}},
    {"16 to 8 truncates",
     cmIndexed,
     cmIndexed,
     16,
     8,
     Swap,
     {WordsBE({65535, 65534, 257, 256})},
     4,
     255,
     {255, 254, 1, 0}},
    {"16 to 8 reads low byte first without swap", cmIndexed, cmIndexed, 16, 8, {}, {{0x12, 0x34}}, 1, 255, {51}},
    {"16 to 1 under a mask", cmIndexed, cmIndexed, 16, 1, {}, {WordsLE({65535, 65535})}, 8, 0x11, {0xFF}},
    {"16 to 2 under a mask", cmIndexed, cmIndexed, 16, 2, {}, {WordsLE({0, 43690})}, 4, 0xA0, {0x2A}},
    {"4 to 16: 15 gives 65535, 1 gives 4369",
     cmIndexed,
     cmIndexed,
     4,
     16,
     {},
     {{0xF1}},
     2,
     255,
     WordsLE({65535, 4369})},
    {"2 to 16 multiplies by 21845", cmIndexed, cmIndexed, 2, 16, {}, {{0x4C}}, 4, 255, WordsLE({21845, 0, 65535, 0})},
    {"1 to 16 under a mask",
     cmIndexed,
     cmIndexed,
     1,
     16,
     {},
     {{0x80}},
     3,
     0x60,
     Concat({Untouched(2), WordsLE({65535, 0})})},
    {"8 to 16 multiplies by 257", cmIndexed, cmIndexed, 8, 16, {}, {{1, 255}}, 2, 255, WordsLE({257, 65535})},
    {"16 to 16 copies", cmIndexed, cmIndexed, 16, 16, {}, {WordsLE({0x1234, 7})}, 2, 255, WordsLE({0x1234, 7})},
    {"16 to 16 swapped", cmIndexed, cmIndexed, 16, 16, Swap, {WordsLE({0x1234})}, 1, 255, WordsLE({0x3412})},
    {"16 to 16 under a mask",
     cmIndexed,
     cmIndexed,
     16,
     16,
     {},
     {WordsLE({0x1234})},
     2,
     0x40,
     Concat({Untouched(2), WordsLE({0x1234})})},
    {"16 to 16 count 0", cmIndexed, cmIndexed, 16, 16, {}, {WordsLE({1})}, 0, 255, Untouched(2)},
};

// Without swap, the bytes 0x12 0x34 form 0x3412 = 13330, and 13330 × 255 div 65535 = 51. Swapped,
// they form 0x1234 = 4660, which gives 18.
const std::vector<ConverterCase> GrayCases = {
    {"16 to 8 reads low byte first", cmGray, cmGray, 16, 8, {}, {{0x12, 0x34}}, 1, 255, {51}},
    {"16 to 8 swapped reads high byte first", cmGray, cmGray, 16, 8, Swap, {{0x12, 0x34}}, 1, 255, {18}},
    {"16 to 8 truncates", cmGray, cmGray, 16, 8, {}, {WordsLE({65535, 65534, 257, 256})}, 4, 255, {255, 254, 1, 0}},
    {"8 to 16 multiplies by 257", cmGray, cmGray, 8, 16, {}, {{255, 1}}, 2, 255, WordsLE({65535, 257})},
    {"16 to 16 swapped", cmGray, cmGray, 16, 16, Swap, {{0x12, 0x34}}, 1, 255, {0x34, 0x12}},
    {"16 to 16 unswapped", cmGray, cmGray, 16, 16, {}, {{0x12, 0x34}}, 1, 255, {0x12, 0x34}},
    {"grey and alpha: the alpha is skipped", cmGrayAlpha, cmGray, 8, 8, {}, {{10, 200, 20, 201}}, 2, 255, {10, 20}},
    {"16-bit grey and alpha steps 4 bytes",
     cmGrayAlpha,
     cmGray,
     16,
     8,
     Swap,
     {WordsBE({257, 65535, 514, 0})},
     2,
     255,
     {1, 2}},
    {"grey and alpha to 16 bits", cmGrayAlpha, cmIndexed, 8, 16, {}, {{1, 9, 2, 9}}, 2, 255, WordsLE({257, 514})},
    {"mask 0x80 over 9 pixels",
     cmGray,
     cmGray,
     16,
     8,
     {},
     {WordsLE({257, 514})},
     9,
     0x80,
     Concat({{1}, Untouched(7), {2}})},
    {"16 to 12 writes nothing", cmGray, cmGray, 16, 12, {}, {WordsLE({1})}, 1, 255, Untouched(2)},
    {"count 0 writes nothing", cmGray, cmGray, 16, 8, {}, {WordsLE({1})}, 0, 255, Untouched(1)},
};

// Each table has its own fixture, so the suite prefix (Repack, Indexed, Gray) shows which table a
// failing case came from.
class PackedRows : public testing::TestWithParam<ConverterCase> {};
TEST_P(PackedRows, WritesExpectedTarget) { ExpectConvertedRow(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Repack, PackedRows, testing::ValuesIn(PackedCases), CaseName<ConverterCase>);

class WideIndexRows : public testing::TestWithParam<ConverterCase> {};
TEST_P(WideIndexRows, WritesExpectedTarget) { ExpectConvertedRow(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Indexed, WideIndexRows, testing::ValuesIn(WideIndexCases), CaseName<ConverterCase>);

class GrayRows : public testing::TestWithParam<ConverterCase> {};
TEST_P(GrayRows, WritesExpectedTarget) { ExpectConvertedRow(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Gray, GrayRows, testing::ValuesIn(GrayCases), CaseName<ConverterCase>);

// Every pair of packed depths over all field values: v * (2^T - 1) div (2^S - 1),
// written into the target field of each pixel, the source fields read in order.
TEST(PackedRows, EveryDepthPairAndValue) {
  // Covers all sixteen pairs of source and target depths, including the equal ones.
  for (int s : {1, 2, 4, 8})
    for (int t : {1, 2, 4, 8}) {
      const uint32_t values = 1u << s;
      // With s = 2 and t = 4 this gives 13 pixels: 26 source bits in 4 bytes and 52 target bits in
      // 7 bytes, so both rows end mid-byte.
      const uint32_t count = 3 * values + 1;  // a partial last byte on each side
      Bytes source((s * count + 7) / 8, 0);
      for (uint32_t i = 0; i < count; ++i) {
        // 7 is odd and values is a power of two, so over any run of values consecutive pixels v
        // takes every field value exactly once.
        const uint32_t v = (i * 7) % values;
        // Places field i most significant bits first. With s = 2 and i = 5, the field goes in byte
        // 1 at shift 8 - 2 - 2 = 4.
        source[i * s / 8] |= static_cast<uint8_t>(v << (8 - s - (i * s) % 8));
      }
      TColorManager cm;
      cm.SetSourceModel(cmIndexed);
      cm.SetTargetModel(cmIndexed);
      cm.SetSourceSampleBits(static_cast<uint8_t>(s));
      cm.SetTargetSampleBits(static_cast<uint8_t>(t));
      const std::vector<const uint8_t*> pointers{source.data()};
      // The RowGuard bytes beyond the used target start as UntouchedByte, so any write past the
      // last field shows up.
      Bytes target((t * count + 7) / 8 + RowGuard, UntouchedByte);
      cm.ConvertPixelRow(pointers, target.data(), count, 255);
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = (i * 7) % values;
        // Reads target field i with the same bit layout the source uses.
        const uint32_t field = (target[i * t / 8] >> (8 - t - (i * t) % 8)) & ((1u << t) - 1);
        // With s = 2 and t = 4, v = 1 gives 15 div 3 = 5. With s = 4 and t = 2, v = 7 gives 21 div
        // 15 = 1.
        ASSERT_EQ(field, v * ((1u << t) - 1) / (values - 1)) << s << " to " << t << " bits, pixel " << i;
      }
      const size_t used = (t * count + 7) / 8;
      // The guard bytes must come through unchanged, so nothing is written past byte (t × count +
      // 7) div 8.
      EXPECT_EQ(Bytes(target.begin() + used, target.end()), Bytes(RowGuard, UntouchedByte)) << s << " to " << t;
    }
}

}  // namespace
