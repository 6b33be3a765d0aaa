// Documents written by other programs, compared with the pictures those programs
// rendered of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/image_decode.h"
#include "support/psd_reader.h"

namespace {

// VANTRELL_TEST_DATA is a macro the build must define; a name such as "x.psd" becomes that
// directory followed by "/psd/x.psd".
std::string DataFile(const std::string& name) { return std::string(VANTRELL_TEST_DATA) + "/psd/" + name; }

// One pair of files sharing a base name: the name with ".psd" is loaded by the reader and the name
// with ".png" is the other program's rendering.
struct FixtureCase {
  const char* name;
  TPixelDepth depth;
  int tolerance;  // 16-bit documents: the PNG rounds to 8 bits, the reader truncates
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& os, const FixtureCase& c) { return os << c.name; }

class PsdFixtures : public testing::TestWithParam<FixtureCase> {};

TEST_P(PsdFixtures, MatchTheirToolsRendering) {
  const FixtureCase& c = GetParam();
  TPSDGraphic reader;
  {
    // Each stream lives in its own block, so the file is closed as soon as it has been read.
    TFileStream stream(DataFile(std::string(c.name) + ".psd"), fmOpenRead);
    reader.ReadFromStream(stream);
  }
  TBitmap png;
  {
    TFileStream stream(DataFile(std::string(c.name) + ".png"), fmOpenRead);
    DecodePlatformImage(stream, "png", png);
  }
  EXPECT_EQ(reader.PixelFormat(), c.depth);
  // Sizes are asserted, not expected, because the loop below indexes both pictures by the reader's
  // width and height.
  ASSERT_EQ(reader.Width(), png.Width());
  ASSERT_EQ(reader.Height(), png.Height());
  int worst = 0;
  for (int32_t y = 0; y < reader.Height(); ++y)
    for (int32_t x = 0; x < reader.Width(); ++x) {
      Bgra a = PixelOf(reader, x, y), e = PixelOf(png, x, y);
      // Only blue, green and red are compared, so alpha never counts; worst ends as the largest
      // single-channel difference over all pixels.
      worst = std::max({worst, std::abs(a.B - e.B), std::abs(a.G - e.G), std::abs(a.R - e.R)});
    }
  EXPECT_LE(worst, c.tolerance);
}

// The lambda names each instance after its fixture, so the names must stay valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Documents, PsdFixtures,
    testing::Values(FixtureCase{"rgb8_rle_33x17_im", pd24Bit, 0}, FixtureCase{"rgb8_raw_3x5_im", pd24Bit, 0},
                    FixtureCase{"multi3_rle_64x48_psdtools", pd24Bit, 0},
                    FixtureCase{"grey8_rle_33x17_gimp", pd8Bit, 0}, FixtureCase{"grey8_raw_1x7_im", pd8Bit, 0},
                    FixtureCase{"duotone8_rle_64x48_psdtools", pd8Bit, 0}, FixtureCase{"idx7_raw_33x17_im", pd8Bit, 0},
                    FixtureCase{"idx5_rle_33x17_gimp", pd8Bit, 0}, FixtureCase{"bitmap1_raw_10x4_im", pd1Bit, 0},
                    FixtureCase{"bitmap1_rle_33x17_im", pd1Bit, 0}, FixtureCase{"cmyk8_rle_33x17_im", pd24Bit, 0},
                    FixtureCase{"rgb16_raw_33x17_im", pd24Bit, 1}, FixtureCase{"grey16_raw_9x1_im", pd8Bit, 1}),
    [](const testing::TestParamInfo<FixtureCase>& info) { return std::string(info.param.name); });

// Returns the message of an E thrown while loading, or an empty string when loading succeeds; an
// exception of any other type escapes and fails the test.
template <class E>
std::string FileError(const std::string& name) {
  TPSDGraphic reader;
  TFileStream stream(DataFile(name), fmOpenRead);
  try {
    reader.ReadFromStream(stream);
  } catch (const E& e) {
    return e.Message();
  }
  return "";
}

TEST(PsdFixtures, RefusedDocuments) {
  EXPECT_EQ(FileError<EInvalidGraphic>("rgb8_rle_33x17_im_psb.psb"),
            "Cannot load image. Invalid or unexpected PSD or PDD image format.");
  EXPECT_EQ(FileError<EColorConversionError>("grey32_rle_33x17_psdtools.psd"),
            "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.");
  EXPECT_EQ(FileError<EInvalidGraphic>("multi2_rle_33x17_psdtools.psd"), "Invalid pixel format");
  EXPECT_EQ(FileError<EReadError>("badgrey1_raw_33x17_im.psd"), "Stream read error");
  // Zip data read as raw samples is shorter than the raw planes.
  EXPECT_EQ(FileError<EReadError>("rgb8_zip_33x17_psdtools.psd"), "Stream read error");
}

}  // namespace
