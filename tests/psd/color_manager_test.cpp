/*
 * Tests TColorManager's settings, converter choice, pixel-depth mapping, gamma table and sample
 * helpers. Setters check their input and raise EColorConversionError with fixed messages, and real
 * changes to models or sample settings set a settings-changed flag. ConvertPixelRow reads that
 * flag, picks a row converter, and clears the flag unless the choice hit a palette mismatch; then
 * it converts the row. Choose triggers that choice with an empty row, so tests can inspect the
 * chosen converter, the flags and the error without pixel data.
 */
#include "psd/color_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/case_name.h"

namespace {

// Whole messages the manager raises; the tests compare them as complete strings.
const std::string InvalidDepth = "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
const std::string InvalidCount = "Sample count per pixel does not correspond to the given color scheme.";
const std::string PaletteMismatchMessage = "Conversion between indexed and non-indexed pixel formats is not supported.";
const std::string NoConverterMessage = "Color conversion failed. Could not find a proper method.";

// Runs the converter choice without converting anything.
void Choose(TColorManager& cm) { cm.ConvertPixelRow({}, nullptr, 0, 255); }

// Returns the message of an EColorConversionError thrown by action, or "(no error)" if nothing was
// thrown. Any other exception escapes and fails the test.
std::string ColorErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EColorConversionError& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(ColorManager, StartsWithDefaults) {
  TColorManager cm;
  // A new manager starts marked as changed, so its first converted row makes the converter choice.
  EXPECT_TRUE(cm.GetSettingsChanged());
  EXPECT_EQ(cm.GetSourceSampleBits(), 8);
  EXPECT_EQ(cm.GetTargetSampleBits(), 8);
  EXPECT_EQ(cm.GetSourceSampleCount(), 3);
  EXPECT_EQ(cm.GetTargetSampleCount(), 3);
  EXPECT_EQ(cm.GetImageGamma(), 1.0f);
  EXPECT_EQ(cm.GetScreenGamma(), 2.2f);
  EXPECT_EQ(cm.GetLumaWeights(), (std::array<Single, 3>{0.299f, 0.587f, 0.114f}));
  EXPECT_EQ(cm.GetHorizontalSubsampling(), 1);
  EXPECT_EQ(cm.GetVerticalSubsampling(), 1);
  EXPECT_EQ(cm.GetSourceModel(), cmRGB);
  EXPECT_EQ(cm.GetTargetModel(), cmBGR);
  // No converter is chosen until a row is converted.
  EXPECT_EQ(cm.GetRowConverter(), nullptr);
  EXPECT_TRUE(cm.SourceFlags.Empty());
  EXPECT_TRUE(cm.TargetFlags.Empty());
}

TEST(ColorManager, NewManagerConvertsPlanesToBgr) {
  TColorManager cm;
  const Bytes r{1, 2, 3, 4}, g{11, 12, 13, 14}, b{21, 22, 23, 24};
  const std::vector<const uint8_t*> planes{r.data(), g.data(), b.data()};
  Bytes target(12);
  // By default three 8-bit RGB planes become interleaved BGR. Pixel 0 takes b[0], g[0] and r[0],
  // giving 21, 11, 1.
  cm.ConvertPixelRow(planes, target.data(), 4, 255);
  EXPECT_EQ(target, (Bytes{21, 11, 1, 22, 12, 2, 23, 13, 3, 24, 14, 4}));
  EXPECT_EQ(cm.GetRowConverter(), &TColorManager::RowRgbToBgr);
  EXPECT_FALSE(cm.GetSettingsChanged());
}

// ---- setters

struct SetterCase {
  std::string name;
  // Member pointers let one case table drive all four setters through the same tests.
  void (TColorManager::*set)(uint8_t);
  uint8_t (TColorManager::*get)() const;
  std::vector<uint8_t> accepted;
  std::vector<uint8_t> refused;
  std::string message;
};

std::ostream& operator<<(std::ostream& os, const SetterCase& c) { return os << c.name; }

// The setters accept every one of these; only 0 and values above 16 appear among the refused ones.
const std::vector<uint8_t> EveryDepth{1, 2, 3, 4, 5, 7, 8, 12, 15, 16};

const std::vector<SetterCase> SetterCases = {
    {"SourceSampleBits",
     &TColorManager::SetSourceSampleBits,
     &TColorManager::GetSourceSampleBits,
     EveryDepth,
     {0, 17, 255},
     InvalidDepth},
    {"TargetSampleBits",
     &TColorManager::SetTargetSampleBits,
     &TColorManager::GetTargetSampleBits,
     EveryDepth,
     {0, 17, 255},
     InvalidDepth},
    {"SourceSampleCount",
     &TColorManager::SetSourceSampleCount,
     &TColorManager::GetSourceSampleCount,
     {1, 2, 4},
     {0, 5, 255},
     InvalidCount},
    {"TargetSampleCount",
     &TColorManager::SetTargetSampleCount,
     &TColorManager::GetTargetSampleCount,
     {1, 2, 4},
     {0, 5, 255},
     InvalidCount},
};

class Setter : public testing::TestWithParam<SetterCase> {};

TEST_P(Setter, AcceptsItsRange) {
  const SetterCase& c = GetParam();
  for (uint8_t value : c.accepted) {
    TColorManager cm;
    (cm.*c.set)(value);
    EXPECT_EQ((cm.*c.get)(), value);
  }
}

TEST_P(Setter, RefusesOutOfRangeAndKeepsTheValue) {
  const SetterCase& c = GetParam();
  for (uint8_t value : c.refused) {
    TColorManager cm;
    (cm.*c.set)(2);
    Choose(cm);
    EXPECT_EQ(ColorErrorOf([&] { (cm.*c.set)(value); }), c.message) << "value " << int(value);
    EXPECT_EQ((cm.*c.get)(), 2);
    EXPECT_FALSE(cm.GetSettingsChanged());
  }
}

TEST_P(Setter, MarksAChangeOnlyForADifferentValue) {
  const SetterCase& c = GetParam();
  TColorManager cm;
  Choose(cm);
  (cm.*c.set)((cm.*c.get)());
  EXPECT_FALSE(cm.GetSettingsChanged());
  (cm.*c.set)(1);
  EXPECT_TRUE(cm.GetSettingsChanged());
}

INSTANTIATE_TEST_SUITE_P(ColorManager, Setter, testing::ValuesIn(SetterCases), CaseName<SetterCase>);

TEST(ColorManager, ModelSettersMarkOnlyRealChanges) {
  TColorManager cm;
  Choose(cm);
  const auto chosen = cm.GetRowConverter();
  // These match the defaults, so neither model setter marks a change.
  cm.SetSourceModel(cmRGB);
  cm.SetTargetModel(cmBGR);
  // Flag sets, gamma and YCbCr settings are changed here, yet none of them marks a change or drops
  // the chosen converter.
  cm.SourceFlags = {cfSwapBytes, cfGamma};
  cm.TargetFlags = {cfGamma};
  cm.ConfigureGamma(1.0f, 1.0f);
  const std::vector<Single> weights{0.5f};
  cm.ConfigureYCbCr(weights, 2, 1);
  EXPECT_FALSE(cm.GetSettingsChanged());
  EXPECT_EQ(cm.GetRowConverter(), chosen);

  cm.SetTargetModel(cmRGB);
  EXPECT_TRUE(cm.GetSettingsChanged());
  const Bytes r{1}, g{2}, b{3};
  const std::vector<const uint8_t*> planes{r.data(), g.data(), b.data()};
  Bytes target(3);
  // The flag set by SetTargetModel makes this row choose again, so RGB planes are copied in RGB
  // order.
  cm.ConvertPixelRow(planes, target.data(), 1, 255);
  EXPECT_EQ(target, (Bytes{1, 2, 3})) << "the next row gets the new converter";
  EXPECT_EQ(cm.GetRowConverter(), &TColorManager::RowRgbToRgb);
}

// ---- converter choice

enum class Outcome { Converter, NoConverter, PaletteMismatch };

struct ChoiceCase {
  std::string name;
  TColorModel source;
  TColorModel target;
  Outcome outcome;
  // Null when the case expects no converter to be chosen.
  TColorManager::TRowConverter converter;
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.name; }

// The converter follows channel order only: alpha on either side keeps the same converter, as RGB
// to BGRA shows. Failing pairs are listed case by case.
const std::vector<ChoiceCase> ChoiceCases = {
    {"RGB to BGR", cmRGB, cmBGR, Outcome::Converter, &TColorManager::RowRgbToBgr},
    {"RGBA to BGRA", cmRGBA, cmBGRA, Outcome::Converter, &TColorManager::RowRgbToBgr},
    {"RGB to BGRA", cmRGB, cmBGRA, Outcome::Converter, &TColorManager::RowRgbToBgr},
    {"RGB to RGB", cmRGB, cmRGB, Outcome::Converter, &TColorManager::RowRgbToRgb},
    {"RGBA to RGB", cmRGBA, cmRGB, Outcome::Converter, &TColorManager::RowRgbToRgb},
    {"BGR to RGBA", cmBGR, cmRGBA, Outcome::Converter, &TColorManager::RowBgrToRgb},
    {"BGRA to BGR", cmBGRA, cmBGR, Outcome::Converter, &TColorManager::RowBgrToBgr},
    {"RGB to CMYK", cmRGB, cmCMYK, Outcome::NoConverter, nullptr},
    {"BGR to Lab", cmBGR, cmLab, Outcome::NoConverter, nullptr},
    {"RGB to GrayAlpha", cmRGB, cmGrayAlpha, Outcome::NoConverter, nullptr},
    {"CMYK to CMYK", cmCMYK, cmCMYK, Outcome::NoConverter, nullptr},
    {"CMY to BGR", cmCMY, cmBGR, Outcome::NoConverter, nullptr},
    {"Unknown to BGR", cmUnknown, cmBGR, Outcome::NoConverter, nullptr},
    {"Gray to BGR", cmGray, cmBGR, Outcome::PaletteMismatch, nullptr},
    {"RGB to Gray", cmRGB, cmGray, Outcome::PaletteMismatch, nullptr},
    {"Indexed to RGB", cmIndexed, cmRGB, Outcome::PaletteMismatch, nullptr},
    {"BGR to Indexed", cmBGR, cmIndexed, Outcome::PaletteMismatch, nullptr},
    {"GrayAlpha to GrayAlpha", cmGrayAlpha, cmGrayAlpha, Outcome::PaletteMismatch, nullptr},
};

class Choice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, PicksTheConverterOrRaisesOnEveryRow) {
  const ChoiceCase& c = GetParam();
  TColorManager cm;
  cm.SetSourceModel(c.source);
  cm.SetTargetModel(c.target);
  // Two rows show whether a failed choice is remembered or made again.
  for (int row = 0; row < 2; ++row) {
    switch (c.outcome) {
      case Outcome::Converter:
        EXPECT_EQ(ColorErrorOf([&] { Choose(cm); }), "(no error)");
        EXPECT_EQ(cm.GetRowConverter(), c.converter);
        EXPECT_FALSE(cm.GetSettingsChanged());
        break;
      // The flag is cleared even though no converter was found, so the second row raises again
      // from the remembered null converter.
      case Outcome::NoConverter:
        EXPECT_EQ(ColorErrorOf([&] { Choose(cm); }), NoConverterMessage) << "row " << row;
        EXPECT_EQ(cm.GetRowConverter(), nullptr);
        EXPECT_FALSE(cm.GetSettingsChanged()) << "the choice is not repeated";
        break;
      // A mismatch leaves the flag set, so every row retries the choice.
      case Outcome::PaletteMismatch:
        EXPECT_EQ(ColorErrorOf([&] { Choose(cm); }), PaletteMismatchMessage) << "row " << row;
        EXPECT_EQ(cm.GetRowConverter(), nullptr);
        EXPECT_TRUE(cm.GetSettingsChanged()) << "the choice is repeated at the next row";
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ColorManager, Choice, testing::ValuesIn(ChoiceCases), CaseName<ChoiceCase>);

// The choice sets cfAlpha on each side to match whether that side's model carries alpha, and
// leaves the other flags alone.
TEST(ColorManager, ChoiceKeepsAlphaFlagsInStepWithTheModels) {
  TColorManager cm;
  cm.SourceFlags = {cfSwapBytes};
  cm.TargetFlags = {cfAlpha, cfGamma};
  cm.SetSourceModel(cmRGBA);
  Choose(cm);
  // The RGBA source gains cfAlpha; the default BGR target loses the cfAlpha it was given, and its
  // cfGamma stays.
  EXPECT_EQ(cm.SourceFlags, (TConversionFlags{cfSwapBytes, cfAlpha}));
  EXPECT_EQ(cm.TargetFlags, (TConversionFlags{cfGamma}));

  cm.SetSourceModel(cmBGR);
  cm.SetTargetModel(cmBGRA);
  Choose(cm);
  EXPECT_EQ(cm.SourceFlags, (TConversionFlags{cfSwapBytes}));
  EXPECT_EQ(cm.TargetFlags, (TConversionFlags{cfGamma, cfAlpha}));
}

TEST(ColorManager, PaletteMismatchLeavesTheAlphaFlags) {
  TColorManager cm;
  cm.SetSourceModel(cmGrayAlpha);
  cm.SetTargetModel(cmRGBA);
  cm.TargetFlags = {};
  // Both models carry alpha, yet after the mismatch neither side has gained cfAlpha.
  EXPECT_EQ(ColorErrorOf([&] { Choose(cm); }), PaletteMismatchMessage);
  EXPECT_TRUE(cm.SourceFlags.Empty());
  EXPECT_TRUE(cm.TargetFlags.Empty());
}

TEST(ColorManager, MissingConverterRaisesBeforeLookingAtTheRow) {
  TColorManager cm;
  cm.SetSourceModel(cmCMY);
  // The target is filled with 7 to show that nothing is written when the choice fails.
  Bytes target(3, 7);
  const Bytes row{1, 2, 3};
  const std::vector<const uint8_t*> source{row.data()};
  // A CMY source with the default BGR target has no converter.
  EXPECT_EQ(ColorErrorOf([&] { cm.ConvertPixelRow(source, target.data(), 1, 255); }), NoConverterMessage);
  EXPECT_EQ(target, (Bytes{7, 7, 7}));
  cm.SetSourceModel(cmRGB);
  cm.ConvertPixelRow(source, target.data(), 1, 255);
  // The single buffer 1, 2, 3 comes out as 3, 2, 1 in BGR order.
  EXPECT_EQ(target, (Bytes{3, 2, 1})) << "a changed setting brings a new choice";
}

TEST(ColorManager, ErrorsAreExceptionsWithTheMessage) {
  try {
    TColorManager::RaiseColorError("some text");
    FAIL();
  } catch (const Exception& e) {
    // RaiseColorError throws an EColorConversionError, caught here through its Exception base.
    EXPECT_NE(dynamic_cast<const EColorConversionError*>(&e), nullptr);
    EXPECT_EQ(e.Message(), "some text");
  }
}

// ---- pixel depth

struct DepthCase {
  uint8_t samples;
  uint8_t bits;
  TPixelDepth depth;
};

std::ostream& operator<<(std::ostream& os, const DepthCase& c) {
  return os << int(c.samples) << " samples of " << int(c.bits) << " bits";
}

// One sample gives pd1Bit at 1 bit, pd4Bit at 2 or 4 bits, and pd8Bit at 8 or 16 bits. Three
// samples give pd15Bit up to 5 bits and pd24Bit above. Four samples need at least 8 bits for
// pd32Bit. Two samples, and every other listed mix, give pdCustom.
const std::vector<DepthCase> DepthCases = {
    {1, 1, pd1Bit},   {1, 2, pd4Bit},   {1, 4, pd4Bit},   {1, 5, pdCustom}, {1, 7, pdCustom},
    {1, 8, pd8Bit},   {1, 16, pd8Bit},  {2, 1, pdCustom}, {2, 8, pdCustom}, {2, 16, pdCustom},
    {3, 1, pd15Bit},  {3, 5, pd15Bit},  {3, 6, pd24Bit},  {3, 8, pd24Bit},  {3, 16, pd24Bit},
    {4, 1, pdCustom}, {4, 7, pdCustom}, {4, 8, pd32Bit},  {4, 16, pd32Bit},
};

class PixelFormat : public testing::TestWithParam<DepthCase> {};

TEST_P(PixelFormat, FollowsSamplesAndBitsOfTheSide) {
  const DepthCase& c = GetParam();
  TColorManager target;
  target.SetTargetSampleCount(c.samples);
  target.SetTargetSampleBits(c.bits);
  target.SetSourceModel(cmCMYK);  // the model plays no part
  // Non-zero arguments, here 1 and -3, read the target side's samples and bits.
  EXPECT_EQ(target.PixelFormatFor(1), c.depth);
  EXPECT_EQ(target.PixelFormatFor(-3), c.depth);

  TColorManager source;
  source.SetSourceSampleCount(c.samples);
  source.SetSourceSampleBits(c.bits);
  // Two target samples make the target side pdCustom, so the matching result for argument 0 must
  // come from the source side.
  source.SetTargetSampleCount(2);
  EXPECT_EQ(source.PixelFormatFor(0), c.depth);
  EXPECT_EQ(source.PixelFormatFor(1), pdCustom);
}

INSTANTIATE_TEST_SUITE_P(ColorManager, PixelFormat, testing::ValuesIn(DepthCases));

// ---- gamma table

struct GammaEntry {
  int index;
  int value;
};

void ExpectEntries(const TColorManager& cm, std::initializer_list<GammaEntry> entries) {
  for (const GammaEntry& e : entries) EXPECT_EQ(cm.GetGammaLookup()[e.index], e.value) << "entry " << e.index;
}

void ExpectIdentity(const TColorManager& cm) {
  for (int i = 0; i < 256; ++i) EXPECT_EQ(cm.GetGammaLookup()[i], i);
}

TEST(GammaTable, DefaultIsGamma1And22) {
  TColorManager cm;
  // The defaults give 255 * (i / 255) ^ (1 / 2.2), rounded: 1 -> 20.54 -> 21, 64 -> 136.04, 128 ->
  // 186.4, 192 -> 223.99 -> 224.
  ExpectEntries(cm, {{0, 0}, {1, 21}, {2, 28}, {64, 136}, {128, 186}, {192, 224}, {254, 255}, {255, 255}});
  const auto& g = cm.GetGammaLookup();
  // The table must never fall from one entry to the next.
  for (int i = 1; i < 256; ++i) EXPECT_LE(g[i - 1], g[i]) << "rises at " << i;
}

TEST(GammaTable, NonPositiveGammasFallBackToTheDefaults) {
  TColorManager fresh;
  TColorManager cm;
  cm.ConfigureGamma(1.0f, 1.0f);
  // Zero or negative values restore 1.0 and 2.2 and rebuild the default table; they do not keep
  // the 1.0 and 1.0 set just before.
  cm.ConfigureGamma(0.0f, -1.0f);
  EXPECT_EQ(cm.GetImageGamma(), 1.0f);
  EXPECT_EQ(cm.GetScreenGamma(), 2.2f);
  EXPECT_EQ(cm.GetGammaLookup(), fresh.GetGammaLookup());
}

TEST(GammaTable, EqualGammasOfOneGiveTheIdentity) {
  TColorManager cm;
  cm.ConfigureGamma(1.0f, 1.0f);
  ExpectIdentity(cm);
}

TEST(GammaTable, ImageGammaAndScreenGammaMultiply) {
  TColorManager a;
  // In these cases only the product of the two gammas counts: 2.2 * 1.0 matches the default 1.0 *
  // 2.2, and 0.5 * 2.0 = 1 gives the identity.
  a.ConfigureGamma(2.2f, 1.0f);
  TColorManager b;  // constructed with 1.0 and 2.2
  EXPECT_EQ(a.GetGammaLookup(), b.GetGammaLookup());
  a.ConfigureGamma(0.5f, 2.0f);
  ExpectIdentity(a);
}

// The table spans the source range and is scaled to the target range, each capped at 8 bits.
TEST(GammaTable, FollowsTheSampleBitsOfBothSides) {
  TColorManager cm;
  cm.SetSourceSampleBits(4);
  cm.SetTargetSampleBits(4);
  cm.ConfigureGamma(1.0f, 2.2f);
  // 15 * (i / 15) ^ (1 / 2.2), rounded: 1 -> 4.38, 8 -> 11.27, 14 -> 14.54. Entries
  // above 15 keep the 8-bit table: 255 * (16 / 255) ^ (1 / 2.2) = 72.44.
  ExpectEntries(cm, {{0, 0}, {1, 4}, {8, 11}, {14, 15}, {15, 15}, {16, 72}, {255, 255}});

  cm.SetSourceSampleBits(2);
  cm.SetTargetSampleBits(16);
  cm.ConfigureGamma(1.0f, 2.2f);
  // 255 * (i / 3) ^ (1 / 2.2): 1 -> 154.77, 2 -> 212.08; entry 4 keeps the 4-bit
  // table's 15 * (4 / 15) ^ (1 / 2.2) = 8.22.
  ExpectEntries(cm, {{0, 0}, {1, 155}, {2, 212}, {3, 255}, {4, 8}});

  cm.SetSourceSampleBits(8);
  cm.SetTargetSampleBits(1);
  cm.ConfigureGamma(1.0f, 2.2f);
  // (i / 255) ^ (1 / 2.2) passes one half between 55 (0.498) and 56 (0.502).
  ExpectEntries(cm, {{0, 0}, {55, 0}, {56, 1}, {255, 1}});
}

TEST(GammaTable, ExponentBeyondSingleRangeOverflows) {
  TColorManager cm;
  // Both values pass the positive check, but the exponent they produce exceeds the Single range,
  // so no table is built and EOverflow is raised.
  EXPECT_THROW(cm.ConfigureGamma(1e-30f, 1e-30f), EOverflow);
}

// ---- sample converters and helpers

TEST(SampleConverters, NarrowingAndSwapping) {
  TColorManager cm;
  // Narrowing computes v * 255 / 65535 and truncates: 65534 -> 254.99 -> 254, 257 -> 1, 256 ->
  // 0.996 -> 0.
  EXPECT_EQ(cm.SampleScale16To8(65535), 255);
  EXPECT_EQ(cm.SampleScale16To8(65534), 254);
  EXPECT_EQ(cm.SampleScale16To8(257), 1);
  EXPECT_EQ(cm.SampleScale16To8(256), 0);
  // Swapping exchanges the two bytes of the word.
  EXPECT_EQ(cm.SampleSwap16(0x1234), 0x3412);
  EXPECT_EQ(cm.SampleSwapScale16To8(0x3412), 0x1234 / 257);
  EXPECT_EQ(cm.SampleAsIs16(0xBEEF), 0xBEEF);
  EXPECT_EQ(cm.SampleAsIs8(200), 200);
  EXPECT_EQ(cm.SampleGamma8(128), 186);
  // 33152 narrows to 128.99, truncated to 128, which the gamma table maps to 186.
  EXPECT_EQ(cm.SampleScaleGamma16To8(128 * 257 + 256), 186);
  // 0x0080 swaps to 0x8000 = 32768, narrows to 127, and is then looked up in the gamma table.
  EXPECT_EQ(cm.SampleSwapScaleGamma16To8(0x0080), cm.GetGammaLookup()[0x8000 / 257]);
  // Every 16-bit value is compared with the truncating formula.
  for (uint32_t v = 0; v <= 0xFFFF; ++v) ASSERT_EQ(cm.SampleScale16To8(static_cast<uint16_t>(v)), v * 255 / 65535) << v;
}

TEST(SampleConverters, SaturateToByteAndMulDivWord) {
  EXPECT_EQ(SaturateToByte(-1), 0);
  // Values are clamped to 0 through 255, even at the int32 extremes.
  EXPECT_EQ(SaturateToByte(INT32_MIN), 0);
  EXPECT_EQ(SaturateToByte(0), 0);
  EXPECT_EQ(SaturateToByte(255), 255);
  EXPECT_EQ(SaturateToByte(256), 255);
  EXPECT_EQ(SaturateToByte(INT32_MAX), 255);
  EXPECT_EQ(MulDivWord(65535, 65535, 65535), 65535) << "the product needs 32 bits";
  EXPECT_EQ(MulDivWord(255, 65535, 255), 65535);
  // 7 * 15 / 255 = 0.41 truncates to 0, and 200 * 15 / 255 = 11.76 truncates to 11.
  EXPECT_EQ(MulDivWord(7, 15, 255), 0) << "truncated";
  EXPECT_EQ(MulDivWord(200, 15, 255), 11);
}

TEST(ConversionFlags, IsASetInOneByte) {
  TConversionFlags f{cfSwapBytes, cfLabChromaBiased};
  // Two flags give two set bits, and the whole set fits in one byte, as the static_assert checks.
  EXPECT_EQ(f.Bits(), 0b10100);
  EXPECT_TRUE(f.Contains(cfSwapBytes));
  EXPECT_FALSE(f.Contains(cfAlpha));
  f.Include(cfAlpha);
  f.Exclude(cfSwapBytes);
  EXPECT_EQ(f, (TConversionFlags{cfAlpha, cfLabChromaBiased}));
  static_assert(sizeof(TConversionFlags) == 1);
}

}  // namespace
