/*
 * Checks which row converter TColorManager chooses for each pair of source and target color models
 * and sample depths. Each ChoiceCase row names one pair and the member-function pointer it should
 * yield. The test applies the four settings and converts a single pixel, which makes the manager
 * choose. It then compares GetRowConverter with the row. A null row means the conversion must
 * raise EColorConversionError with the fixed message, and the converter must still read null
 * afterwards. In both cases the settings-changed flag must be clear once the call returns.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/case_name.h"
#include "psd/color_manager.h"

namespace {

using Converter = TColorManager::TRowConverter;

// One table row. The name doubles as the printed form and the generated test name.
struct ChoiceCase {
  std::string name;
  TColorModel source;
  TColorModel target;
  uint8_t sourceBits;
  uint8_t targetBits;
  Converter expected;  // nullptr: no converter, every row raises
};

// Lets gtest print a failing row by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.name; }

// For CMYK, Lab, YCbCr and PhotoYCC sources the rows expect the choice to follow only the target
// model, whatever the depths: BGR and BGRA share one converter, and RGB and RGBA share another.
// Indexed and grey choices follow the depths instead. For example, indexed 16 to 8 gives
// RowWideToPacked, 8 to 16 gives RowPackedToWide, two depths that tile a byte give
// RowRepackSamples, and grey at 12 or 16 bits gives RowGray.
const std::vector<ChoiceCase> Choices = {
    {"CMYK to BGR", cmCMYK, cmBGR, 8, 8, &TColorManager::RowCmykToBgr},
    {"CMYK to BGRA", cmCMYK, cmBGRA, 16, 8, &TColorManager::RowCmykToBgr},
    {"CMYK to RGB", cmCMYK, cmRGB, 8, 16, &TColorManager::RowCmykToRgb},
    {"CMYK to RGBA", cmCMYK, cmRGBA, 8, 8, &TColorManager::RowCmykToRgb},
    {"CMYK to CMYK", cmCMYK, cmCMYK, 8, 8, nullptr},
    {"CMYK to Lab", cmCMYK, cmLab, 8, 8, nullptr},
    {"CMYK at depth 4 still chooses, the row writes nothing", cmCMYK, cmBGR, 4, 8, &TColorManager::RowCmykToBgr},
    {"Lab to BGR", cmLab, cmBGR, 8, 8, &TColorManager::RowLabToBgr},
    {"Lab to BGRA", cmLab, cmBGRA, 16, 16, &TColorManager::RowLabToBgr},
    {"Lab to RGB", cmLab, cmRGB, 16, 8, &TColorManager::RowLabToRgb},
    {"Lab to RGBA", cmLab, cmRGBA, 8, 8, &TColorManager::RowLabToRgb},
    {"Lab to YCbCr", cmLab, cmYCbCr, 8, 8, nullptr},
    {"CMY has no converter", cmCMY, cmBGR, 8, 8, nullptr},
    {"YCbCr to BGR", cmYCbCr, cmBGR, 8, 8, &TColorManager::RowYCbCrToBgr},
    {"YCbCr to BGRA", cmYCbCr, cmBGRA, 16, 16, &TColorManager::RowYCbCrToBgr},
    {"YCbCr to RGB", cmYCbCr, cmRGB, 16, 8, &TColorManager::RowYCbCrToRgb},
    {"YCbCr to RGBA", cmYCbCr, cmRGBA, 8, 16, &TColorManager::RowYCbCrToRgb},
    {"YCbCr to CMYK", cmYCbCr, cmCMYK, 8, 8, nullptr},
    {"PhotoYCC to BGR", cmPhotoYCC, cmBGR, 8, 8, &TColorManager::RowPhotoYccToBgr},
    {"PhotoYCC to BGRA", cmPhotoYCC, cmBGRA, 8, 8, &TColorManager::RowPhotoYccToBgr},
    {"PhotoYCC to RGB", cmPhotoYCC, cmRGB, 16, 16, &TColorManager::RowPhotoYccToRgb},
    {"PhotoYCC to RGBA", cmPhotoYCC, cmRGBA, 8, 8, &TColorManager::RowPhotoYccToRgb},
    {"PhotoYCC to YCbCr", cmPhotoYCC, cmYCbCr, 8, 8, nullptr},
    {"indexed 16 to 16", cmIndexed, cmIndexed, 16, 16, &TColorManager::RowWideToWide},
    {"indexed 16 to 8", cmIndexed, cmIndexed, 16, 8, &TColorManager::RowWideToPacked},
    {"indexed 16 to 1 into a grey target", cmIndexed, cmGray, 16, 1, &TColorManager::RowWideToPacked},
    {"indexed 8 to 16", cmIndexed, cmIndexed, 8, 16, &TColorManager::RowPackedToWide},
    {"indexed 2 to 16", cmIndexed, cmIndexed, 2, 16, &TColorManager::RowPackedToWide},
    {"indexed 8 to 8", cmIndexed, cmIndexed, 8, 8, &TColorManager::RowRepackSamples},
    {"indexed 4 to 1", cmIndexed, cmIndexed, 4, 1, &TColorManager::RowRepackSamples},
    {"grey 8 to 8", cmGray, cmGray, 8, 8, &TColorManager::RowRepackSamples},
    {"grey 1 to 4", cmGray, cmIndexed, 1, 4, &TColorManager::RowRepackSamples},
    {"grey 16 to 8", cmGray, cmGray, 16, 8, &TColorManager::RowGray},
    {"grey 16 to 16", cmGray, cmGray, 16, 16, &TColorManager::RowGray},
    {"grey 12 to 16", cmGray, cmGray, 12, 16, &TColorManager::RowGray},
    {"grey 16 to 12, whose rows write nothing", cmGray, cmGray, 16, 12, &TColorManager::RowGray},
    {"grey 16 to 4", cmGray, cmGray, 16, 4, nullptr},
    {"grey 4 to 16", cmGray, cmGray, 4, 16, nullptr},
    {"grey and alpha 8 to 8", cmGrayAlpha, cmGray, 8, 8, &TColorManager::RowGray},
    {"grey and alpha 16 to 8", cmGrayAlpha, cmIndexed, 16, 8, &TColorManager::RowGray},
    {"grey and alpha 8 to 16", cmGrayAlpha, cmGray, 8, 16, &TColorManager::RowGray},
    {"grey and alpha 16 to 16", cmGrayAlpha, cmGray, 16, 16, &TColorManager::RowGray},
    {"grey and alpha 4 to 8", cmGrayAlpha, cmGray, 4, 8, nullptr},
    {"grey and alpha 8 to 12", cmGrayAlpha, cmGray, 8, 12, nullptr},
    // Packed fields of 3, 5, 6 or 7 bits do not tile a byte, and fields above 8 bits
    // have no place in one: such pairs are refused rather than written wrongly.
    {"indexed 16 to 12 is refused", cmIndexed, cmIndexed, 16, 12, nullptr},
    {"indexed 3 to 16 is refused", cmIndexed, cmIndexed, 3, 16, nullptr},
    {"indexed 3 to 8 is refused", cmIndexed, cmIndexed, 3, 8, nullptr},
    {"indexed 8 to 5 is refused", cmIndexed, cmIndexed, 8, 5, nullptr},
    {"indexed 12 to 12 is refused", cmIndexed, cmIndexed, 12, 12, nullptr},
    {"grey 12 to 8 is refused", cmGray, cmGray, 12, 8, nullptr},
    {"grey 6 to 6 is refused", cmGray, cmGray, 6, 6, nullptr},
};

// Empty fixture whose only job is to bind ChoiceCase as the test parameter.
class ConverterChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ConverterChoice, InstallsTheTablesConverter) {
  const ChoiceCase& c = GetParam();
  TColorManager cm;
  cm.SetSourceModel(c.source);
  cm.SetTargetModel(c.target);
  cm.SetSourceSampleBits(c.sourceBits);
  cm.SetTargetSampleBits(c.targetBits);
  // 64 bytes is ample for one pixel, even with four planes of 16 bits each.
  Bytes row(64);
  // Four plane pointers, enough for a four-channel source such as CMYK, all aimed at one buffer.
  // Only the choice is checked, so the sample values do not matter.
  const std::vector<const uint8_t*> source{row.data(), row.data(), row.data(), row.data()};
  Bytes target(64);
  if (c.expected == nullptr) {
    try {
      cm.ConvertPixelRow(source, target.data(), 1, 255);
      // ADD_FAILURE is non-fatal, so the converter and flag checks below still run when nothing
      // was raised.
      ADD_FAILURE() << "no error raised";
    } catch (const EColorConversionError& e) {
      EXPECT_EQ(e.Message(), "Color conversion failed. Could not find a proper method.");
    }
  } else {
    // Output is not inspected, because some rows expect a converter that writes nothing at their
    // depth.
    cm.ConvertPixelRow(source, target.data(), 1, 255);
  }
  // Compared after the call in both branches, so a failed choice must leave the pointer null.
  EXPECT_EQ(cm.GetRowConverter(), c.expected);
  // Must hold whether the choice succeeded or raised.
  EXPECT_FALSE(cm.GetSettingsChanged());
}

// CaseName gives each instance a name built from its row.
INSTANTIATE_TEST_SUITE_P(Table, ConverterChoice, testing::ValuesIn(Choices), CaseName<ChoiceCase>);

}  // namespace
