/*
 * Decodes one small picture per format with each reader class, draws it into a 24-bit bitmap and
 * compares every pixel with the colour expected for that file, within a tolerance per case. Each
 * case names its file, a factory for its reader, a function for the expected colour and the
 * allowed difference. Two further tests check that a reader refuses a file of another format and
 * that the platform's own format registrations come in a fixed order and can be removed again.
 */
#include "platform/image_readers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/picture.h"
#include "platform/streams.h"

namespace {

struct Rgb {
  uint8_t R, G, B;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The picture ImageMagick wrote into every file of tests/data/platform: red, green,
// blue over white, black and (10, 20, 30).
const Rgb SourcePixels[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{255, 255, 255}, {0, 0, 0}, {10, 20, 30}}};

// The bitmap stores bytes as blue, green, red, with 4 bytes per pixel for pd32Bit and 3 otherwise.
// On a 24-bit row, x = 2 reads bytes 6 to 8 and returns R from byte 8, G from byte 7 and B from
// byte 6.
Rgb PixelAt(const TBitmap& b, int x, int y) {
  const uint8_t* row = b.ScanLine(y);
  int size = b.PixelFormat() == pd32Bit ? 4 : 3;
  return {row[size * x + 2], row[size * x + 1], row[size * x]};
}

// One parameter: the file name under platform/, a factory for the reader, the expected colour at
// each (x, y), and the largest difference allowed per channel.
struct ReaderCase {
  const char* file;
  std::function<std::unique_ptr<TGraphic>()> create;
  std::function<Rgb(int x, int y)> expected;
  int tolerance;
};

std::ostream& operator<<(std::ostream& os, const ReaderCase& c) { return os << c.file; }

// Yields a factory that builds a fresh, empty instance of Cls, so each case chooses its reader
// class in one short expression.
template <class Cls>
std::function<std::unique_ptr<TGraphic>()> Make() {
  return [] { return std::make_unique<Cls>(); };
}

Rgb Source(int x, int y) { return SourcePixels[y][x]; }
Rgb Grey(int x, int y) {
  // ImageMagick's grey levels of the source colours.
  static const uint8_t levels[2][3] = {{54, 182, 18}, {255, 0, 19}};
  uint8_t v = levels[y][x];
  return {v, v, v};
}
Rgb BlackAndWhite(int x, int y) {
  static const bool black[2][3] = {{true, false, true}, {false, true, false}};
  uint8_t v = black[y][x] ? 0 : 255;
  return {v, v, v};
}
// The only difference from BlackAndWhite is pixel (2, 1), which Fax expects black and
// BlackAndWhite expects white.
Rgb Fax(int x, int y) {
  static const bool black[2][3] = {{true, false, true}, {false, true, true}};
  uint8_t v = black[y][x] ? 0 : 255;
  return {v, v, v};
}
// Stored with the bottom-left origin of its header: the first stored row is the bottom one.
Rgb BottomUp(int x, int y) { return SourcePixels[1 - y][x]; }

class PlatformReaders : public testing::TestWithParam<ReaderCase> {};

TEST_P(PlatformReaders, DecodeTheFile) {
  const ReaderCase& c = GetParam();
  std::unique_ptr<TGraphic> graphic = c.create();
  TFileStream stream(std::string(VANTRELL_TEST_DATA) + "/platform/" + c.file, fmOpenRead);
  graphic->ReadFromStream(stream);
  // Drawn into a 24-bit bitmap, as the program uses every picture it loads.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pd24Bit);
  // The bitmap takes the graphic's own size before Draw, so the size assertions below check the
  // size that the reader decoded.
  bitmap.SetSize(graphic->Width(), graphic->Height());
  bitmap.Draw(*graphic);
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      Rgb a = PixelAt(bitmap, x, y), e = c.expected(x, y);
      // Only the JPEG case allows a difference (40 per channel), and every other case must match
      // exactly. The x,y suffix names the pixel that failed.
      EXPECT_NEAR(a.R, e.R, c.tolerance) << x << "," << y;
      EXPECT_NEAR(a.G, e.G, c.tolerance) << x << "," << y;
      EXPECT_NEAR(a.B, e.B, c.tolerance) << x << "," << y;
    }
}

// src.png appears twice, so both PNG reader classes must decode the same file. operator<< prints
// the file name in the name of each instance.
INSTANTIATE_TEST_SUITE_P(Files, PlatformReaders,
                         testing::Values(ReaderCase{"src.bmp", Make<TBitmap>(), Source, 0},
                                         ReaderCase{"src.rle", Make<TBitmap>(), Source, 0},
                                         ReaderCase{"src.ico", Make<TIcon>(), Source, 0},
                                         ReaderCase{"src.jpg", Make<TJPEGImage>(), Source, 40},
                                         ReaderCase{"src.png", Make<TPNGGraphic>(), Source, 0},
                                         ReaderCase{"src.png", Make<TJQPNGObj>(), Source, 0},
                                         ReaderCase{"src.gif", Make<TGIFImage>(), Source, 0},
                                         ReaderCase{"bottom_up.tga", Make<TTargaGraphic>(), BottomUp, 0},
                                         ReaderCase{"src.tiff", Make<TTIFFGraphic>(), Source, 0},
                                         ReaderCase{"bw.fax", Make<TTIFFGraphic>(), Fax, 0},
                                         ReaderCase{"src.ppm", Make<TPPMGraphic>(), Source, 0},
                                         ReaderCase{"src.pgm", Make<TPPMGraphic>(), Grey, 0},
                                         ReaderCase{"bw.pbm", Make<TPPMGraphic>(), BlackAndWhite, 0}));

TEST(PlatformReaders, RefuseOtherFormats) {
  TFileStream stream(std::string(VANTRELL_TEST_DATA) + "/platform/src.png", fmOpenRead);
  TTargaGraphic reader;
  // A PNG handed to the Targa reader must raise EInvalidGraphic rather than produce a picture.
  EXPECT_THROW(reader.ReadFromStream(stream), EInvalidGraphic);
}

TEST(PlatformReaders, OwnRegistrationsInTheirOrder) {
  // Counting the entries first lets the test ignore formats registered elsewhere and look only at
  // the six entries that this call adds, in order.
  size_t before = RegisteredPictureFormats().size();
  RegisterPlatformPictureFormats();
  const auto& formats = RegisteredPictureFormats();
  ASSERT_EQ(formats.size(), before + 6);
  std::vector<std::string> extensions;
  for (size_t i = before; i < formats.size(); ++i) extensions.push_back(formats[i].Extension);
  EXPECT_EQ(extensions, (std::vector<std::string>{"ico", "bmp", "png", "jpeg", "jpg", "gif"}));
  // Lookup ignores case, so "GIF" finds the entry stored as "gif". "png" resolves to TJQPNGObj
  // rather than TPNGGraphic.
  EXPECT_EQ(FindPictureClass("GIF"), TGIFImage::ClassInfo());
  EXPECT_EQ(FindPictureClass("png"), TJQPNGObj::ClassInfo());
  // Five classes are unregistered, and the check below shows that this removes all six entries
  // that were added.
  for (TGraphicClass cls : {TIcon::ClassInfo(), TBitmap::ClassInfo(), TJQPNGObj::ClassInfo(), TJPEGImage::ClassInfo(),
                            TGIFImage::ClassInfo()})
    UnregisterPictureClass(cls);
  EXPECT_EQ(RegisteredPictureFormats().size(), before);
}

}  // namespace
