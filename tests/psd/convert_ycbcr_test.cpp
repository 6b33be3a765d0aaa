/*
 * Checks YCbCr and PhotoYCC handling in TColorManager. It covers the four 256-entry chroma tables
 * built when a converter is chosen, the row conversions that use them at 8 and 16 bits, which
 * luminance weights are refused, and when new weights reach the tables. Choose makes that choice
 * with an empty row of count 0. Each table entry is a rounded product of a chroma factor and the
 * stored value minus a centre: 128 for YCbCr, and 156 for Cb and 137 for Cr in PhotoYCC, which is
 * where those entries are 0. Refused weights raise EColorConversionError and leave no converter
 * installed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/row_cases.h"

namespace {

const TConversionFlags Swap{cfSwapBytes};
// 32896, the 16-bit sample that narrows back to the 8-bit centre 128 (32896 × 255 div 65535 =
// 128).
constexpr uint16_t WideCentre = 128 * 257;  // neutral 16-bit YCbCr chroma

// Triggers the converter choice, which builds the tables.
void Choose(TColorManager& cm) { cm.ConvertPixelRow({}, nullptr, 0, 255); }

// One expected table entry: the source model whose tables are built, a getter picked by member
// pointer, an index and the value expected there.
struct TableCase {
  std::string name;
  TColorModel model;
  // Points at a const getter such as GetCrToRed that returns the table by const reference; it is
  // called as (cm.*c.table)().
  const std::vector<int32_t>& (TColorManager::*table)() const;
  int index;
  int32_t expected;
};

// Lets gtest print a failing parameter by its name.
std::ostream& operator<<(std::ostream& os, const TableCase& c) { return os << c.name; }

// Default weights 0.299, 0.587, 0.114: factors 1.402, 0.7141362, 1.772, 0.3441363.
const std::vector<TableCase> Tables = {
    {"YCbCr CrToRed 0", cmYCbCr, &TColorManager::GetCrToRed, 0, -179},
    {"YCbCr CrToRed 128", cmYCbCr, &TColorManager::GetCrToRed, 128, 0},
    {"YCbCr CrToRed 255", cmYCbCr, &TColorManager::GetCrToRed, 255, 178},
    {"YCbCr CbToBlue 0", cmYCbCr, &TColorManager::GetCbToBlue, 0, -227},
    {"YCbCr CbToBlue 128", cmYCbCr, &TColorManager::GetCbToBlue, 128, 0},
    {"YCbCr CbToBlue 255", cmYCbCr, &TColorManager::GetCbToBlue, 255, 225},
    {"YCbCr CrToGreen 0", cmYCbCr, &TColorManager::GetCrToGreen, 0, 91},
    {"YCbCr CrToGreen 128", cmYCbCr, &TColorManager::GetCrToGreen, 128, 0},
    {"YCbCr CrToGreen 255", cmYCbCr, &TColorManager::GetCrToGreen, 255, -91},
    {"YCbCr CbToGreen 0", cmYCbCr, &TColorManager::GetCbToGreen, 0, 44},
    {"YCbCr CbToGreen 128", cmYCbCr, &TColorManager::GetCbToGreen, 128, 0},
    {"YCbCr CbToGreen 255", cmYCbCr, &TColorManager::GetCbToGreen, 255, -44},
    {"PhotoYCC CrToRed 0", cmPhotoYCC, &TColorManager::GetCrToRed, 0, -192},
    {"PhotoYCC CrToRed 128", cmPhotoYCC, &TColorManager::GetCrToRed, 128, -13},
    {"PhotoYCC CrToRed 137", cmPhotoYCC, &TColorManager::GetCrToRed, 137, 0},
    {"PhotoYCC CrToRed 255", cmPhotoYCC, &TColorManager::GetCrToRed, 255, 165},
    {"PhotoYCC CbToBlue 0", cmPhotoYCC, &TColorManager::GetCbToBlue, 0, -276},
    {"PhotoYCC CbToBlue 128", cmPhotoYCC, &TColorManager::GetCbToBlue, 128, -50},
    {"PhotoYCC CbToBlue 156", cmPhotoYCC, &TColorManager::GetCbToBlue, 156, 0},
    {"PhotoYCC CbToBlue 255", cmPhotoYCC, &TColorManager::GetCbToBlue, 255, 175},
    {"PhotoYCC CrToGreen 0", cmPhotoYCC, &TColorManager::GetCrToGreen, 0, 98},
    {"PhotoYCC CrToGreen 137", cmPhotoYCC, &TColorManager::GetCrToGreen, 137, 0},
    {"PhotoYCC CrToGreen 255", cmPhotoYCC, &TColorManager::GetCrToGreen, 255, -84},
    {"PhotoYCC CbToGreen 0", cmPhotoYCC, &TColorManager::GetCbToGreen, 0, 54},
    {"PhotoYCC CbToGreen 156", cmPhotoYCC, &TColorManager::GetCbToGreen, 156, 0},
    {"PhotoYCC CbToGreen 255", cmPhotoYCC, &TColorManager::GetCbToGreen, 255, -34},
};

class ChromaTable : public testing::TestWithParam<TableCase> {};

TEST_P(ChromaTable, HoldsTheRoundedProduct) {
  const TableCase& c = GetParam();
  TColorManager cm;
  cm.SetSourceModel(c.model);
  // The tables exist only after a converter choice, so the case chooses before reading them.
  Choose(cm);
  const std::vector<int32_t>& table = (cm.*c.table)();
  // One entry for each 8-bit chroma value.
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(table[c.index], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Default, ChromaTable, testing::ValuesIn(Tables), CaseName<TableCase>);

// Stored (Y, Cb, Cr); the byte paths run through the default tables.
const std::vector<ConverterCase> RowCases = {
    {"grey", cmYCbCr, cmBGR, 8, 8, {}, {{128}, {128}, {128}}, 1, 255, {128, 128, 128}},
    {"white", cmYCbCr, cmBGR, 8, 8, {}, {{255}, {128}, {128}}, 1, 255, {255, 255, 255}},
    {"red", cmYCbCr, cmBGR, 8, 8, {}, {{76}, {85}, {255}}, 1, 255, {0, 0, 254}},
    {"green", cmYCbCr, cmBGR, 8, 8, {}, {{150}, {44}, {21}}, 1, 255, {1, 255, 0}},
    {"blue", cmYCbCr, cmBGR, 8, 8, {}, {{29}, {255}, {107}}, 1, 255, {254, 0, 0}},
    {"red in RGB order", cmYCbCr, cmRGB, 8, 8, {}, {{76}, {85}, {255}}, 1, 255, {254, 0, 0}},
    {"blue in RGB order", cmYCbCr, cmRGBA, 8, 8, {}, {{29}, {255}, {107}}, 1, 255, {0, 0, 254, UntouchedByte}},
    {"PhotoYCC grey", cmPhotoYCC, cmBGR, 8, 8, {}, {{128}, {156}, {137}}, 1, 255, {128, 128, 128}},
    {"interleaved", cmYCbCr, cmBGR, 8, 8, {}, {{76, 85, 255, 29, 255, 107}}, 2, 255, {0, 0, 254, 254, 0, 0}},
    {"8 to 16 widens by 257",
     cmYCbCr,
     cmBGR,
     8,
     16,
     {},
     {{255, 76}, {128, 85}, {128, 255}},
     2,
     255,
     WordsLE({65535, 65535, 65535, 0, 0, 254 * 257})},
    {"16 to 8 narrows each sample first",
     cmYCbCr,
     cmBGR,
     16,
     8,
     Swap,
     {WordsBE({65535, 256, 76 * 257 + 256}), WordsBE({WideCentre, WideCentre, 85 * 257 + 200}),
      WordsBE({WideCentre, WideCentre, 65535})},
     3,
     255,
     {255, 255, 255, 0, 0, 0, 0, 0, 254}},
    {"16 to 8 PhotoYCC",
     cmPhotoYCC,
     cmRGB,
     16,
     8,
     {},
     {WordsLE({128 * 257, 156 * 257, 137 * 257})},
     1,
     255,
     {128, 128, 128}},
    {"PhotoYCC 16 to 16 neutral",
     cmPhotoYCC,
     cmBGR,
     16,
     16,
     Swap,
     {WordsBE({40000, 50000, 0}), WordsBE({40092, 40092, 40092}), WordsBE({35209, 35209, 35209})},
     3,
     255,
     WordsLE({54336, 54336, 54336, 65535, 65535, 65535, 0, 0, 0})},
    {"PhotoYCC 16 to 16 colour",
     cmPhotoYCC,
     cmBGR,
     16,
     16,
     {},
     {WordsLE({40000, 0}), WordsLE({41092, 39092}), WordsLE({34210, 35209})},
     2,
     255,
     WordsLE({56554, 54832, 52516, 0, 430, 0})},
    {"PhotoYCC 16 to 16 in RGB order",
     cmPhotoYCC,
     cmRGB,
     16,
     16,
     {},
     {WordsLE({40000}), WordsLE({41092}), WordsLE({34210})},
     1,
     255,
     WordsLE({52516, 54832, 56554})},
    // 16-bit YCbCr decodes around the chroma centre 128 * 257 with the factors of the
    // tables: a neutral grey stays grey.
    {"YCbCr 16 to 16 neutral",
     cmYCbCr,
     cmBGR,
     16,
     16,
     {},
     {WordsLE({40000, 65535, 0}), WordsLE({WideCentre, WideCentre, WideCentre}),
      WordsLE({WideCentre, WideCentre, WideCentre})},
     3,
     255,
     WordsLE({40000, 40000, 40000, 65535, 65535, 65535, 0, 0, 0})},
    {"YCbCr 16 to 16 colour",
     cmYCbCr,
     cmBGR,
     16,
     16,
     Swap,
     {WordsBE({WideCentre, 30000}), WordsBE({WideCentre, 20000}), WordsBE({40000, 45000})},
     2,
     255,
     WordsLE({32896, 27823, 42856, 7148, 25794, 46970})},
    {"YCbCr 16 to 16 in RGB order",
     cmYCbCr,
     cmRGB,
     16,
     16,
     {},
     {WordsLE({30000}), WordsLE({20000}), WordsLE({45000})},
     1,
     255,
     WordsLE({46970, 25794, 7148})},
    {"YCbCr 16 to 16 saturates",
     cmYCbCr,
     cmBGR,
     16,
     16,
     {},
     {WordsLE({65535, 0, 60000}), WordsLE({65535, 0, WideCentre}), WordsLE({65535, 0, 65535})},
     3,
     255,
     WordsLE({65535, 30994, 65535, 0, 34813, 0, 60000, 36691, 65535})},
    {"16-bit bytes 0x12 0x34 read as 0x3412",
     cmYCbCr,
     cmBGR,
     16,
     16,
     {},
     {{0x12, 0x34}, WordsLE({WideCentre}), WordsLE({WideCentre})},
     1,
     255,
     WordsLE({0x3412, 0x3412, 0x3412})},
    {"16-bit bytes 0x12 0x34 swapped read as 0x1234",
     cmYCbCr,
     cmBGR,
     16,
     16,
     Swap,
     {{0x12, 0x34}, WordsBE({WideCentre}), WordsBE({WideCentre})},
     1,
     255,
     WordsLE({0x1234, 0x1234, 0x1234})},
    {"alpha target: pixels 4 apart, alpha kept",
     cmYCbCr,
     cmBGRA,
     8,
     8,
     {},
     {{76, 29}, {85, 255}, {255, 107}},
     2,
     255,
     {0, 0, 254, UntouchedByte, 254, 0, 0, UntouchedByte}},
    {"16-bit alpha target",
     cmPhotoYCC,
     cmRGBA,
     16,
     16,
     {},
     {WordsLE({0}), WordsLE({40092}), WordsLE({35209})},
     1,
     255,
     Concat({WordsLE({0, 0, 0}), Untouched(2)})},
    {"mask 0x80 converts pixels 0 and 8 from source pixels 0 and 1",
     cmYCbCr,
     cmBGR,
     8,
     8,
     {},
     {{255, 76, 9}, {128, 85, 9}, {128, 255, 9}},
     9,
     0x80,
     Concat({{255, 255, 255}, Untouched(21), {0, 0, 254}})},
    {"count 0 writes nothing", cmYCbCr, cmBGR, 8, 8, {}, {{1}, {2}, {3}}, 0, 255, Untouched(3)},
    {"source depth 4 writes nothing", cmYCbCr, cmBGR, 4, 8, {}, {{1}, {2}, {3}}, 1, 255, Untouched(3)},
    {"target depth 12 writes nothing", cmPhotoYCC, cmBGR, 8, 12, {}, {{1}, {2}, {3}}, 1, 255, Untouched(6)},
    {"two pointers write nothing", cmYCbCr, cmBGR, 8, 8, {}, {{1}, {2}}, 1, 255, Untouched(3)},
};

// Runs the YCbCr and PhotoYCC RowCases through ExpectConvertedRow.
class YccRows : public testing::TestWithParam<ConverterCase> {};
TEST_P(YccRows, WritesExpectedTarget) { ExpectConvertedRow(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Ycc, YccRows, testing::ValuesIn(RowCases), CaseName<ConverterCase>);

// New weights reach the tables at the next converter choice, not before.
TEST(ChromaTable, FollowsWeightsAtTheNextChoice) {
  TColorManager cm;
  cm.SetSourceModel(cmYCbCr);
  // The first choice builds the tables from the default weights.
  Choose(cm);
  const Single weights709[] = {0.2126f, 0.7152f, 0.0722f};
  // Setting new weights alone does not trigger a rebuild.
  cm.ConfigureYCbCr(weights709, 1, 1);
  Choose(cm);
  // Still the default value 178: the choice just made kept the existing tables.
  EXPECT_EQ(cm.GetCrToRed()[255], 178);
  // Changing the target model marks the settings as changed, so this choice rebuilds the tables
  // with the new weights.
  cm.SetTargetModel(cmRGB);
  Choose(cm);
  // The Cr-to-red factor matches 2 × (1 − red weight) = 1.5748, so × -128 gives -201.6, stored as
  // -202, and × 127 gives 200.0, stored as 200. Likewise Cb-to-blue is 1.8556, and 1.8556 × -128 =
  // -237.5, stored as -238.
  EXPECT_EQ(cm.GetCrToRed()[0], -202);
  EXPECT_EQ(cm.GetCrToRed()[255], 200);
  EXPECT_EQ(cm.GetCbToBlue()[0], -238);
  EXPECT_EQ(cm.GetCrToGreen()[0], 60);
  EXPECT_EQ(cm.GetCbToGreen()[255], -24);
}

// The tables are built for any target model, even one without a converter.
TEST(ChromaTable, BuiltWhateverTheTarget) {
  // PhotoYCC to Lab has no converter, so the choice throws, yet the tables are already filled with
  // the PhotoYCC values.
  TColorManager cm;
  cm.SetSourceModel(cmPhotoYCC);
  cm.SetTargetModel(cmLab);
  EXPECT_THROW(Choose(cm), EColorConversionError);
  EXPECT_EQ(cm.GetCbToBlue().size(), 256u);
  // -276 is the same PhotoYCC CbToBlue[0] value that the table cases expect.
  EXPECT_EQ(cm.GetCbToBlue()[0], -276);
}

// The weights given to ConfigureYCbCr and the exact message the refusal must carry.
struct BadWeights {
  std::string name;
  Single weights[3];
  std::string message;
};

std::ostream& operator<<(std::ostream& os, const BadWeights& c) { return os << c.name; }

// The messages are compared in full against Message().
const char* const GreenZero = "Luminance weights are invalid: the weight of green must not be 0.";
const char* const OutOfRange = "Luminance weights are invalid: they give chroma factors out of range.";

// Both signs of zero count as a zero green weight. 1e-30 passes that check but is refused on
// range, as are huge, infinite and NaN weights.
const std::vector<BadWeights> BadWeightCases = {
    {"green 0", {0.299f, 0.0f, 0.114f}, GreenZero},
    {"green minus 0", {0.299f, -0.0f, 0.114f}, GreenZero},
    {"tiny green", {0.299f, 1e-30f, 0.114f}, OutOfRange},
    {"huge red", {1e30f, 0.587f, 0.114f}, OutOfRange},
    {"infinite blue", {0.299f, 0.587f, std::numeric_limits<Single>::infinity()}, OutOfRange},
    {"NaN red", {std::numeric_limits<Single>::quiet_NaN(), 0.587f, 0.114f}, OutOfRange},
};

class RefusedWeights : public testing::TestWithParam<BadWeights> {};

// Refused when the tables are built, on every row until a setting changes, and no
// converter is left installed.
TEST_P(RefusedWeights, RaiseOnEveryRow) {
  const BadWeights& c = GetParam();
  // Both source models in the YCbCr family must refuse the same weights.
  for (TColorModel model : {cmYCbCr, cmPhotoYCC}) {
    TColorManager cm;
    cm.SetSourceModel(model);
    cm.ConfigureYCbCr(c.weights, 1, 1);
    // Two rows: the refusal must happen again on the second row, not only on the first.
    for (int row = 0; row < 2; ++row) {
      try {
        Choose(cm);
        // Reached only if Choose returned normally.
        ADD_FAILURE() << "no error raised";
      } catch (const EColorConversionError& e) {
        EXPECT_EQ(e.Message(), c.message);
      }
      // No converter is installed, and the settings stay marked as changed, so the next row tries
      // the choice again.
      EXPECT_EQ(cm.GetRowConverter(), nullptr);
      EXPECT_TRUE(cm.GetSettingsChanged());
    }
    // Sane default weights. ConfigureYCbCr alone does not mark a change, but the flag left set by
    // the refusal makes the next choice rebuild.
    const Single sane[] = {0.299f, 0.587f, 0.114f};
    cm.ConfigureYCbCr(sane, 1, 1);
    Choose(cm);
    // Compares member-function pointers: at the default target, the BGR-named row converter for
    // each model is installed.
    EXPECT_EQ(cm.GetRowConverter(),
              model == cmYCbCr ? &TColorManager::RowYCbCrToBgr : &TColorManager::RowPhotoYccToBgr);
  }
}

INSTANTIATE_TEST_SUITE_P(Weights, RefusedWeights, testing::ValuesIn(BadWeightCases), CaseName<BadWeights>);

// A converter called before any tables exist has nothing to convert with.
TEST(YccRows, DirectCallWithoutTablesWritesNothing) {
  // Calls RowYCbCrToBgr directly on a fresh manager that has made no choice and so has no tables;
  // the target must keep its UntouchedByte fill.
  TColorManager cm;
  const Bytes y{128}, cb{128}, cr{128};
  const std::vector<const uint8_t*> source{y.data(), cb.data(), cr.data()};
  Bytes target(3, UntouchedByte);
  cm.RowYCbCrToBgr(source, target.data(), 1, 255);
  EXPECT_EQ(target, Untouched(3));
}

}  // namespace
