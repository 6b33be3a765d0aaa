/*
 * Tests the common reader base TJqGraexGraphic and its free helpers. A fresh reader holds zeroes.
 * The base ReadHeaderInfo recognises nothing: it clears Properties, setting Gamma to 1, and leaves
 * the stream where it was. CopyFrom always copies pixels but copies Properties only from another
 * reader. AcceptsFile dispatches to the object's actual class. The remaining tests cover the
 * byte-swap helpers and the message formatting of RaiseFormatError.
 */
#include "psd/graex_graphic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"
#include "support/psd_document.h"

namespace {

// Gamma is a parameter because a fresh reader holds 0 while a cleared one holds 1.
void ExpectCleared(const TImageProperties& p, Single gamma) {
  EXPECT_EQ(p.Flags.Bits(), 0);
  EXPECT_EQ(p.Width, 0u);
  EXPECT_EQ(p.Height, 0u);
  EXPECT_EQ(p.ColorModel, cmUnknown);
  EXPECT_EQ(p.SampleBits, 0);
  EXPECT_EQ(p.SampleCount, 0);
  EXPECT_EQ(p.PixelBits, 0);
  EXPECT_EQ(p.Compression, ckUnknown);
  EXPECT_EQ(p.Gamma, gamma);
  EXPECT_EQ(p.ChannelCount, 0);
}

TEST(GraexGraphic, FreshReaderHoldsZeroes) {
  TJqGraexGraphic reader;
  ExpectCleared(reader.Properties, 0.0f);
  EXPECT_EQ(reader.StartPosition, 0);
  EXPECT_TRUE(reader.ProgressArea.IsEmpty());
  EXPECT_TRUE(reader.Empty());
}

TEST(GraexGraphic, BaseReadHeaderInfoClearsAndLeavesTheStream) {
  TJqGraexGraphic reader;
  reader.Properties.Width = 9;
  reader.Properties.ColorModel = cmLab;
  reader.Properties.Compression = ckPackBits;
  TMemoryStream stream(MakeDocument(3, 3, 8, 1, 1).Build());
  stream.SetPosition(5);
  // Returns false, since the base accepts no format, and leaves the stream at 5.
  EXPECT_FALSE(reader.ReadHeaderInfo(stream, 0));
  EXPECT_EQ(stream.Position(), 5);
  ExpectCleared(reader.Properties, 1.0f);
}

TEST(GraexGraphic, ImageFlagsHaveTheirBitValues) {
  EXPECT_EQ(TImageFlags({ifBigEndian}).Bits(), 2);
  EXPECT_EQ(TImageFlags({ifWhiteIsZero}).Bits(), 4);
}

TEST(GraexGraphic, CopyFromCopiesPropertiesOnlyFromReaders) {
  TBitmap plain;
  plain.SetPixelFormat(pd24Bit);
  plain.SetSize(2, 3);
  TPSDGraphic target;
  target.Properties.Width = 77;
  // From a plain bitmap only the pixels are shared; the reader's Properties, such as Width 77,
  // stay as they were.
  target.CopyFrom(plain);
  EXPECT_EQ(target.Width(), 2);
  EXPECT_EQ(target.Height(), 3);
  EXPECT_TRUE(target.SharesPixelsWith(plain));
  EXPECT_EQ(target.Properties.Width, 77u);

  TPSDGraphic source;
  source.SetSize(4, 1);
  source.Properties.Width = 4;
  source.Properties.ColorModel = cmCMYK;
  // From another reader, Properties are copied along with the pixels.
  target.CopyFrom(source);
  EXPECT_EQ(target.Width(), 4);
  EXPECT_EQ(target.Properties.Width, 4u);
  EXPECT_EQ(target.Properties.ColorModel, cmCMYK);
}

TEST(GraexGraphic, AcceptsFileAsksTheObjectsClass) {
  auto path = std::filesystem::temp_directory_path() / "vantrell-accepts-file.psd";
  {
    Bytes doc = MakeDocument(3, 3, 8, 1, 1).Build();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(doc.data()), static_cast<std::streamsize>(doc.size()));
  }
  EXPECT_TRUE(TPSDGraphic().AcceptsFile(path.string()));
  EXPECT_FALSE(TJqGraexGraphic().AcceptsFile(path.string()));
  // Bound to a base reference, the call still reaches the PSD override, which accepts the file.
  const TJqGraexGraphic& asBase = TPSDGraphic();
  EXPECT_TRUE(asBase.AcceptsFile(path.string()));
  std::filesystem::remove(path);
  try {
    // Once the file is gone, AcceptsFile raises EFOpenError, whose message contains the quoted
    // path.
    TPSDGraphic().AcceptsFile(path.string());
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find("Cannot open file \"" + path.string() + "\". "), std::string::npos) << e.Message();
  }
}

TEST(GraexGraphic, SwapWords16) {
  uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  // The count is in 16-bit words: 0 swaps nothing.
  SwapWords16(bytes, 0);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x34);
  // Two words swap bytes 0 to 3, and the fifth byte is left untouched.
  SwapWords16(bytes, 2);
  const uint8_t expected[] = {0x34, 0x12, 0x78, 0x56, 0x9A};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
}

TEST(GraexGraphic, SwapBytes32) {
  // 256 is 0x00000100, and reversing its bytes gives 0x00010000, which is 65536.
  EXPECT_EQ(SwapBytes32(256), 65536u);
  EXPECT_EQ(SwapBytes32(0x12345678), 0x78563412u);
  // Usable at compile time, and swapping twice gives back the input.
  static_assert(SwapBytes32(SwapBytes32(0xCAFEF00D)) == 0xCAFEF00D);
}

TEST(GraexGraphic, RaiseFormatError) {
  try {
    // The argument fills the message's placeholder.
    RaiseFormatError(InvalidImageFormatMessage, {"PSD or PDD"});
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Cannot load image. Invalid or unexpected PSD or PDD image format.");
    return;
  }
  FAIL() << "no EInvalidGraphic";
}

}  // namespace
