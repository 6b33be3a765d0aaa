#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "color_test_support.h"
#include "psd/color_manager.h"

namespace {

using Converter = TColorManager::TRowConverter;

struct ChoiceCase {
  std::string name;
  TColorModel source;
  TColorModel target;
  uint8_t sourceBits;
  uint8_t targetBits;
  Converter expected;  // nullptr: no converter, every row raises
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.name; }

const std::vector<ChoiceCase> kChoices = {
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
};

class ConverterChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ConverterChoice, InstallsTheTablesConverter) {
  const ChoiceCase& c = GetParam();
  TColorManager cm;
  cm.SetSourceModel(c.source);
  cm.SetTargetModel(c.target);
  cm.SetSourceSampleBits(c.sourceBits);
  cm.SetTargetSampleBits(c.targetBits);
  Bytes row(64);
  const std::vector<const uint8_t*> source{row.data(), row.data(), row.data(), row.data()};
  Bytes target(64);
  if (c.expected == nullptr) {
    try {
      cm.ConvertPixelRow(source, target.data(), 1, 255);
      ADD_FAILURE() << "no error raised";
    } catch (const EColorConversionError& e) {
      EXPECT_EQ(e.Message(), "Color conversion failed. Could not find a proper method.");
    }
  } else {
    cm.ConvertPixelRow(source, target.data(), 1, 255);
  }
  EXPECT_EQ(cm.GetRowConverter(), c.expected);
  EXPECT_FALSE(cm.GetSettingsChanged());
}

INSTANTIATE_TEST_SUITE_P(Table, ConverterChoice, testing::ValuesIn(kChoices), CaseName<ChoiceCase>);

}  // namespace
