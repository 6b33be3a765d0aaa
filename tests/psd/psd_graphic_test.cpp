/*
 * Builds Photoshop documents in memory with MakeDocument and PsdDocument::Build, loads them
 * through TPSDGraphic, and checks the result against expectations worked out here from the same
 * document bytes. ExpectedPixel turns a document's planes into the blue, green, red and alpha the
 * reader should give, mode by mode, and ExpectPicture compares that with every pixel. Further
 * tests cover header parsing and the properties it fills, the exception and message raised for
 * refused, short or oversized documents, a picture loader keeping its old graphic after a failed
 * load, and the order and percentages of progress notifications.
 */
#include "psd/psd_graphic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "platform/picture.h"
#include "support/psd_reader.h"

namespace {

// Exact messages the reader's exceptions must carry; the tests compare whole strings.
constexpr const char* FormatError = "Cannot load image. Invalid or unexpected PSD or PDD image format.";
constexpr const char* DepthError = "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
constexpr const char* CountError = "Sample count per pixel does not correspond to the given color scheme.";

// Colour-mode data of an indexed document: three planes of n bytes.
Bytes IndexedColorData(size_t n) {
  // Planes are red, green, then blue, as ExpectedPixel reads them. Values wrap at 256, so entry
  // 255 has red 766 mod 256 = 254 and blue 1785 mod 256 = 249.
  Bytes b;
  for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(i * 3 + 1));
  for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(255 - i));
  for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(i * 7));
  return b;
}

// Sixteen-bit samples are big-endian and scaled by dividing by 257, so 0xFFFF gives 255 and 0x8000
// gives 127. Planes are read without row padding, as y * Width + x.
uint8_t Sample8(const PsdDocument& d, size_t c, uint32_t x, uint32_t y) {
  const Bytes& p = d.Planes[c];
  if (d.Depth == 16) {
    size_t i = 2 * (size_t{y} * d.Width + x);
    return static_cast<uint8_t>(((p[i] << 8) | p[i + 1]) / 257);
  }
  return p[size_t{y} * d.Width + x];
}

// The colour of pixel (x, y) as the document describes it, worked out from its
// bytes by the format's rules.
Bgra ExpectedPixel(const PsdDocument& d, uint32_t x, uint32_t y) {
  switch (d.Mode) {
    case 0:
      if (d.Depth == 1) {
        // One bit per pixel, most significant bit first, rows RowBytes() apart; a set bit is
        // black. For x = 9 the bit is in byte 1, shifted right by 6.
        bool black = (d.Planes[0][y * d.RowBytes() + x / 8] >> (7 - x % 8)) & 1;
        uint8_t v = black ? 0 : 255;
        return {v, v, v, 255};
      } else {
        // Bitmap mode at 8 bits is read as inverted grey: stored 0 shows white.
        uint8_t v = static_cast<uint8_t>(255 - Sample8(d, 0, x, y));
        return {v, v, v, 255};
      }
    case 1:
    // Grey and duotone both show the first plane as grey; duotone colour-mode data plays no part.
    case 8: {
      uint8_t v = Sample8(d, 0, x, y);
      return {v, v, v, 255};
    }
    case 2: {
      // The palette has ColorModeData.size() / 3 entries; an index at or past that count is black,
      // so with 30 bytes of data indices 10 to 255 all show black.
      size_t n = d.ColorModeData.size() / 3, i = Sample8(d, 0, x, y);
      if (i >= n) return {0, 0, 0, 255};
      const Bytes& cd = d.ColorModeData;
      return {cd[2 * n + i], cd[n + i], cd[i], 255};
    }
    case 3:
    case 7:
      // Planes 0 to 2 are red, green and blue; a fourth plane is alpha, and any planes after it
      // are ignored.
      return {Sample8(d, 2, x, y), Sample8(d, 1, x, y), Sample8(d, 0, x, y),
              d.Channels >= 4 ? Sample8(d, 3, x, y) : uint8_t{255}};
    case 4: {
      // Stored bytes are 255 minus the ink; then 255 - X - K + X K div 255 per ink X,
      // or at 16 bits t = X - X K div 65535 + K and 255 - t 255 div 65535.
      auto ink = [&](size_t c) {
        const Bytes& p = d.Planes[c];
        // The lambdas return unsigned values in both branches, so arithmetic on the ink stays
        // unsigned.
        if (d.Depth == 8) return 255u - p[size_t{y} * d.Width + x];
        size_t i = 2 * (size_t{y} * d.Width + x);
        return 65535u - ((p[i] << 8) | p[i + 1]);
      };
      uint32_t k = ink(3);
      auto color = [&](size_t c) {
        uint32_t v = ink(c);
        // Example: stored C 0 and K 55 give v = 255 and k = 200, so 255 - 200 + 200 = 255 and the
        // result is 0; stored C 255 gives v = 0 and the result 255 - 200 = 55.
        if (d.Depth == 8) return static_cast<uint8_t>(255 - (v - v * k / 255 + k));
        uint32_t t = v - v * k / 65535 + k;
        return static_cast<uint8_t>(255 - t * 255 / 65535);
      };
      // Inks 0 to 2 give red, green and blue; a fifth channel never enters the colour.
      return {color(2), color(1), color(0), 255};
    }
    // An unexpected mode records a failure and yields an all-zero pixel, so the comparison also
    // fails.
    default: ADD_FAILURE() << "no expectation for mode " << d.Mode; return {};
  }
}

// Sizes are asserted first because the loop indexes the reader by the document's width and height.
void ExpectPicture(const TPSDGraphic& reader, const PsdDocument& d) {
  ASSERT_EQ(reader.Width(), static_cast<int32_t>(d.Width));
  ASSERT_EQ(reader.Height(), static_cast<int32_t>(d.Height));
  int mismatches = 0;
  for (uint32_t y = 0; y < d.Height; ++y)
    for (uint32_t x = 0; x < d.Width; ++x) {
      Bgra actual = PixelOf(reader, static_cast<int32_t>(x), static_cast<int32_t>(y));
      Bgra expected = ExpectedPixel(d, x, y);
      // Every mismatch is counted, but only the first five are reported so a wholly wrong picture
      // does not flood the log.
      if (actual != expected && ++mismatches <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << actual << ", expected " << expected;
    }
  EXPECT_EQ(mismatches, 0);
}

struct ModeCase {
  const char* name;
  uint16_t mode, channels, depth;
  uint32_t width, height;
  uint16_t compression;
  TPixelDepth pixelDepth;
  // Defaults to 0, leaving the colour-mode section empty.
  size_t colorModeData = 0;  // indexed: bytes of colour-mode data; others: filler bytes
};

std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << c.name; }

class PsdModes : public testing::TestWithParam<ModeCase> {};

TEST_P(PsdModes, LoadsThePicture) {
  const ModeCase& c = GetParam();
  PsdDocument d = MakeDocument(c.mode, c.channels, c.depth, c.width, c.height, c.compression);
  // Indexed documents get a real palette of colorModeData / 3 entries; every other mode gets 0xAB
  // filler the reader must skip by its length.
  d.ColorModeData = c.mode == 2 ? IndexedColorData(c.colorModeData / 3) : Bytes(c.colorModeData, 0xAB);
  // Filler resource and layer sections check that both are skipped by their lengths before the
  // image data.
  d.Resources = Bytes(12, 0x11);
  d.Layers = Bytes(7, 0x22);
  auto reader = LoadDocument(d.Build());
  EXPECT_EQ(reader->PixelFormat(), c.pixelDepth);
  ExpectPicture(*reader, d);
}

// Compression word 2 is read as raw data. Multichannel with four planes, and RGB with four or
// five, load as 32-bit; CMYK loads as 24-bit whatever its channel count. Sixteen-bit grey loads as
// 8-bit.
INSTANTIATE_TEST_SUITE_P(
    Documents, PsdModes,
    testing::Values(
        ModeCase{"bitmap_width10_raw", 0, 1, 1, 10, 4, 0, pd1Bit},
        ModeCase{"bitmap_33x17_packbits", 0, 1, 1, 33, 17, 1, pd1Bit},
        ModeCase{"bitmap_mode_8bit", 0, 1, 8, 9, 3, 0, pd8Bit}, ModeCase{"grey8_raw", 1, 1, 8, 33, 17, 0, pd8Bit},
        ModeCase{"grey8_packbits", 1, 1, 8, 300, 5, 1, pd8Bit}, ModeCase{"grey16_raw", 1, 1, 16, 33, 17, 0, pd8Bit},
        ModeCase{"grey16_packbits", 1, 1, 16, 33, 17, 1, pd8Bit}, ModeCase{"grey_alpha", 1, 2, 8, 12, 6, 1, pd8Bit},
        ModeCase{"duotone_with_colour_data", 8, 1, 8, 12, 6, 1, pd8Bit, 83},
        ModeCase{"indexed_768", 2, 1, 8, 64, 8, 1, pd8Bit, 768},
        ModeCase{"indexed_768_raw", 2, 1, 8, 7, 3, 0, pd8Bit, 768},
        ModeCase{"indexed_longer_than_768", 2, 1, 8, 33, 9, 0, pd8Bit, 900},
        ModeCase{"indexed_ten_colours", 2, 1, 8, 33, 9, 1, pd8Bit, 30},
        ModeCase{"rgb8_raw", 3, 3, 8, 33, 17, 0, pd24Bit}, ModeCase{"rgb8_packbits", 3, 3, 8, 300, 7, 1, pd24Bit},
        ModeCase{"rgb8_alpha", 3, 4, 8, 20, 5, 1, pd32Bit}, ModeCase{"rgb8_alpha_and_spot", 3, 5, 8, 20, 5, 0, pd32Bit},
        ModeCase{"rgb8_compression_2_read_raw", 3, 3, 8, 6, 2, 2, pd24Bit},
        ModeCase{"multichannel3", 7, 3, 8, 9, 4, 1, pd24Bit}, ModeCase{"multichannel4", 7, 4, 8, 9, 4, 0, pd32Bit},
        ModeCase{"rgb16_raw", 3, 3, 16, 33, 17, 0, pd24Bit}, ModeCase{"rgb16_packbits", 3, 3, 16, 33, 17, 1, pd24Bit},
        ModeCase{"rgba16_packbits", 3, 4, 16, 10, 3, 1, pd32Bit}, ModeCase{"cmyk8_raw", 4, 4, 8, 33, 17, 0, pd24Bit},
        ModeCase{"cmyk8_packbits", 4, 4, 8, 33, 17, 1, pd24Bit},
        ModeCase{"cmyk8_five_channels", 4, 5, 8, 10, 3, 1, pd24Bit},
        ModeCase{"cmyk16_packbits", 4, 4, 16, 10, 3, 1, pd24Bit}, ModeCase{"one_pixel", 3, 3, 8, 1, 1, 1, pd24Bit}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Worked Lab values (stored L, a, b with the lightness scaled and chroma biased) and
// the blue, green, red they give.
TEST(PsdLab, ConvertsTheFirstThreePlanes) {
  // Each entry is the stored L, a, b of one pixel and the blue, green, red expected from it; 128
  // in both chroma planes is neutral, giving black, white and grey 47.
  const std::vector<std::tuple<Bytes, Bgra>> pixels = {
      {{0, 128, 128}, {0, 0, 0, 255}},      {{255, 128, 128}, {255, 255, 255, 255}},
      {{128, 128, 128}, {47, 47, 47, 255}}, {{128, 200, 60}, {211, 12, 106, 255}},
      {{20, 200, 60}, {15, 0, 10, 255}},    {{21, 200, 60}, {47, 0, 7, 255}},
  };
  for (uint16_t channels : {3, 4}) {
    for (uint16_t compression : {0, 1}) {
      // Mode 9 is Lab. Only the first three planes are filled; with four channels the fourth keeps
      // what MakeDocument put there, and the format stays 24-bit.
      PsdDocument d = MakeDocument(9, channels, 8, static_cast<uint32_t>(pixels.size()), 1, compression);
      for (size_t x = 0; x < pixels.size(); ++x)
        for (size_t c = 0; c < 3; ++c) d.Planes[c][x] = std::get<0>(pixels[x])[c];
      auto reader = LoadDocument(d.Build());
      ASSERT_EQ(reader->PixelFormat(), pd24Bit);
      for (size_t x = 0; x < pixels.size(); ++x)
        EXPECT_EQ(PixelOf(*reader, static_cast<int32_t>(x), 0), std::get<1>(pixels[x]))
            << "pixel " << x << ", " << channels << " channels, compression " << compression;
    }
  }
}

TEST(PsdLab, SixteenBitDocumentsGiveEightBitRows) {
  // The high bytes of these samples are the 8-bit worked values above.
  PsdDocument d = MakeDocument(9, 3, 16, 2, 1, 1);
  // Each plane holds two big-endian samples: L is 0x0000 then 0xFFFF, and a and b are 0x8000 in
  // both pixels, the 16-bit forms of the neutral 128.
  d.Planes = {{0x00, 0x00, 0xFF, 0xFF}, {0x80, 0x00, 0x80, 0x00}, {0x80, 0x00, 0x80, 0x00}};
  auto reader = LoadDocument(d.Build());
  EXPECT_EQ(reader->PixelFormat(), pd24Bit);
  EXPECT_EQ(PixelOf(*reader, 0, 0), (Bgra{0, 0, 0, 255}));
  Bgra white = PixelOf(*reader, 1, 0);
  // The white pixel is checked against a lower bound, not for exact equality.
  EXPECT_GE(white.B, 250);
  EXPECT_GE(white.G, 250);
  EXPECT_GE(white.R, 250);
}

TEST(PsdReader, GreyPaletteIsARampOrItsInverse) {
  auto grey = LoadDocument(MakeDocument(1, 1, 8, 2, 1).Build());
  // Grey has a 256-entry ramp, entry i being i in each colour with 0 in the fourth field.
  ASSERT_EQ(grey->Palette().size(), 256u);
  EXPECT_EQ(grey->Palette()[0], (TPaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(grey->Palette()[200], (TPaletteEntry{200, 200, 200, 0}));
  auto bitmap = LoadDocument(MakeDocument(0, 1, 1, 10, 1).Build());
  ASSERT_EQ(bitmap->Palette().size(), 2u);
  // Bitmap mode has two entries, white at 0 and black at 1, so a set bit is black.
  EXPECT_EQ(bitmap->Palette()[0], (TPaletteEntry{255, 255, 255, 0}));
  EXPECT_EQ(bitmap->Palette()[1], (TPaletteEntry{0, 0, 0, 0}));
}

TEST(PsdReader, IndexedPaletteComesFromTheColourModeData) {
  PsdDocument d = MakeDocument(2, 1, 8, 4, 1);
  d.ColorModeData = IndexedColorData(256);
  auto reader = LoadDocument(d.Build());
  ASSERT_EQ(reader->Palette().size(), 256u);
  // Entry 0 takes byte 0 of each colour plane: red 1, green 255, blue 0.
  EXPECT_EQ(reader->Palette()[0], (TPaletteEntry{1, 255, 0, 0}));
  EXPECT_EQ(reader->Palette()[255],
            (TPaletteEntry{static_cast<uint8_t>(255 * 3 + 1), 0, static_cast<uint8_t>(255 * 7), 0}));
  // 900 bytes: planes of 300 entries, of which the first 256 are used.
  d.ColorModeData = IndexedColorData(300);
  reader = LoadDocument(d.Build());
  ASSERT_EQ(reader->Palette().size(), 256u);
  // Green of entry 255 is byte 300 + 255 of the data, 255 - 255 = 0, which shows the planes are
  // split by the data's length and not by 256.
  EXPECT_EQ(reader->Palette()[255],
            (TPaletteEntry{static_cast<uint8_t>(255 * 3 + 1), 0, static_cast<uint8_t>(255 * 7), 0}));
}

TEST(PsdReader, LoadsFromTheStreamsPosition) {
  Bytes doc = MakeDocument(3, 3, 8, 4, 2, 1).Build();
  Bytes prefixed(13, 0x77);
  prefixed.insert(prefixed.end(), doc.begin(), doc.end());
  TMemoryStream stream(prefixed);
  // Thirteen bytes of junk precede the document, so loading must start at the stream's current
  // position and record it in StartPosition.
  stream.SetPosition(13);
  TPSDGraphic reader;
  reader.ReadFromStream(stream);
  EXPECT_EQ(reader.StartPosition, 13);
  // Relies on MakeDocument giving the same planes for the same arguments.
  ExpectPicture(reader, MakeDocument(3, 3, 8, 4, 2, 1));
}

TEST(PsdReader, PackBitsRowCountsLongerThanTheRowAreSkippedWhole) {
  // Grey rows of 4 bytes whose counts include two trailing bytes of junk.
  PsdDocument d = MakeDocument(1, 1, 8, 4, 2, 1);
  Bytes data;
  PutBig16(data, 7);
  PutBig16(data, 7);
  for (uint8_t first : {10, 20}) {
    Bytes row{3,
              first,
              static_cast<uint8_t>(first + 1),
              static_cast<uint8_t>(first + 2),
              static_cast<uint8_t>(first + 3),
              0xFE,
              0x99};
    data.insert(data.end(), row.begin(), row.end());
  }
  d.Data = data;
  auto reader = LoadDocument(d.Build());
  EXPECT_EQ(reader->ScanLine(0)[0], 10);
  EXPECT_EQ(reader->ScanLine(0)[3], 13);
  EXPECT_EQ(reader->ScanLine(1)[0], 20);
  EXPECT_EQ(reader->ScanLine(1)[3], 23);
}

TEST(PsdReader, AGreyPackBitsRowThatUnpacksShortEndsInBlack) {
  // Row 0 is whole, row 1 unpacks to its first sample only: the rest of row 1 is
  // black, not what row 0 left behind. 16-bit samples are v * 257, read as v.
  for (uint16_t depth : {8, 16}) {
    SCOPED_TRACE(depth);
    const size_t bytes = depth / 8;
    auto samples = [&](std::initializer_list<uint8_t> levels) {
      Bytes out;
      for (uint8_t v : levels) out.insert(out.end(), bytes, v);
      return out;
    };
    // At 16 bits each level is two equal bytes, v * 257, which Sample8-style scaling turns back
    // into v.
    const Bytes whole = samples({100, 50, 200, 10}), first = samples({30});
    PsdDocument d = MakeDocument(1, 1, depth, 4, 2, 1);
    Bytes data;
    // Each row count is the row's data plus one header byte; the header is size - 1, a single
    // literal run.
    PutBig16(data, static_cast<uint32_t>(whole.size() + 1));
    PutBig16(data, static_cast<uint32_t>(first.size() + 1));
    for (const Bytes* row : {&whole, &first}) {
      data.push_back(static_cast<uint8_t>(row->size() - 1));  // one literal packet
      data.insert(data.end(), row->begin(), row->end());
    }
    d.Data = data;
    auto reader = LoadDocument(d.Build());
    ASSERT_EQ(reader->PixelFormat(), pd8Bit);
    EXPECT_EQ(Bytes(reader->ScanLine(0), reader->ScanLine(0) + 4), (Bytes{100, 50, 200, 10}));
    // The missing samples are 0, not the 50, 200, 10 of row 0, so each row starts from a cleared
    // buffer.
    EXPECT_EQ(Bytes(reader->ScanLine(1), reader->ScanLine(1) + 4), (Bytes{30, 0, 0, 0}));
  }
}

TEST(PsdReader, PropertiesHoldTheHeader) {
  PsdDocument d = MakeDocument(4, 5, 16, 3, 2, 1);
  auto reader = LoadDocument(d.Build());
  const TImageProperties& p = reader->Properties;
  EXPECT_EQ(p.Flags, TImageFlags({ifBigEndian}));
  EXPECT_EQ(p.Width, 3u);
  EXPECT_EQ(p.Height, 2u);
  EXPECT_EQ(p.ColorModel, cmCMYK);
  EXPECT_EQ(p.SampleBits, 16);
  EXPECT_EQ(p.ChannelCount, 5);
  // Five channels but four samples: the fifth CMYK channel is counted but not used, and PixelBits
  // is 4 * 16 = 64.
  EXPECT_EQ(p.SampleCount, 4);
  EXPECT_EQ(p.PixelBits, 64);
  EXPECT_EQ(p.Compression, ckPackBits);
  EXPECT_EQ(p.Gamma, 1.0f);
}

// ---- Header tests of the class operations

struct HeaderCase {
  const char* name;
  uint16_t mode, channels;
  TColorModel model;
  uint8_t flags;
};

std::ostream& operator<<(std::ostream& os, const HeaderCase& c) { return os << c.name; }

class PsdHeaderModes : public testing::TestWithParam<HeaderCase> {};

// ReadHeaderInfo alone maps the mode to a model and must leave the stream at the image data: a
// 26-byte header, three sections of 4 + 5, 4 + 3 and 4 + 9 bytes, and the 2-byte compression word
// make 57.
TEST_P(PsdHeaderModes, ReadHeaderInfoMapsTheMode) {
  const HeaderCase& c = GetParam();
  PsdDocument d = MakeDocument(c.mode, c.channels, 8, 2, 2);
  d.ColorModeData = Bytes(5, 1);
  d.Resources = Bytes(3, 2);
  d.Layers = Bytes(9, 3);
  Bytes bytes = d.Build();
  TMemoryStream stream(bytes);
  TPSDGraphic reader;
  ASSERT_TRUE(reader.ReadHeaderInfo(stream, 0));
  EXPECT_EQ(reader.Properties.ColorModel, c.model);
  EXPECT_EQ(reader.Properties.Flags.Bits(), c.flags);
  // The expectation casts to uint8_t, so 259 channels compares as 3 while the model is still RGBA.
  EXPECT_EQ(reader.Properties.ChannelCount, static_cast<uint8_t>(c.channels));
  EXPECT_EQ(stream.Position(), 26 + 4 + 5 + 4 + 3 + 4 + 9 + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PsdHeaderModes,
    testing::Values(HeaderCase{"bitmap", 0, 1, cmGray, 6}, HeaderCase{"grey", 1, 1, cmGray, 2},
                    HeaderCase{"indexed", 2, 1, cmIndexed, 2}, HeaderCase{"rgb", 3, 3, cmRGB, 2},
                    HeaderCase{"rgb_two_channels", 3, 2, cmRGBA, 2}, HeaderCase{"rgba", 3, 4, cmRGBA, 2},
                    HeaderCase{"rgb_259_channels", 3, 259, cmRGBA, 2}, HeaderCase{"cmyk", 4, 4, cmCMYK, 2},
                    HeaderCase{"mode5", 5, 3, cmUnknown, 2}, HeaderCase{"mode6", 6, 3, cmUnknown, 2},
                    HeaderCase{"multichannel3", 7, 3, cmRGB, 2}, HeaderCase{"duotone", 8, 1, cmGray, 2},
                    HeaderCase{"lab", 9, 3, cmLab, 2}, HeaderCase{"mode10", 10, 3, cmUnknown, 2}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(PsdHeader, CompressionWord) {
  for (auto [word, kind] :
       {std::pair{0, ckNone}, std::pair{1, ckPackBits}, std::pair{2, ckNone}, std::pair{257, ckNone}}) {
    PsdDocument d = MakeDocument(3, 3, 8, 1, 1);
    d.Compression = static_cast<uint16_t>(word);
    TMemoryStream stream(d.Build());
    TPSDGraphic reader;
    ASSERT_TRUE(reader.ReadHeaderInfo(stream, 0));
    EXPECT_EQ(reader.Properties.Compression, kind) << word;
  }
}

TEST(PsdHeader, AcceptsStreamNeedsMoreThanTheHeader) {
  Bytes bytes = MakeDocument(3, 3, 8, 1, 1).Header();
  TPSDGraphic reader;
  {
    TMemoryStream stream(bytes);
    // A 26-byte header alone is not enough to be accepted, and the check leaves the stream at 0
    // either way.
    EXPECT_FALSE(reader.AcceptsStream(stream));
    EXPECT_EQ(stream.Position(), 0);
  }
  bytes.push_back(0);
  TMemoryStream stream(bytes);
  EXPECT_TRUE(reader.AcceptsStream(stream));
  EXPECT_EQ(stream.Position(), 0);
  // A different graphic class must reject the same stream.
  EXPECT_FALSE(TJqGraexGraphic().AcceptsStream(stream));
}

TEST(PsdHeader, SignatureCaseAndVersion) {
  PsdDocument lower = MakeDocument(3, 3, 8, 1, 1);
  lower.Signature = "8bps";
  PsdDocument version2 = MakeDocument(3, 3, 8, 1, 1);
  version2.Version = 2;
  TPSDGraphic reader;
  {
    TMemoryStream stream(lower.Build());
    // A lower-case signature passes AcceptsStream, but ReadHeaderInfo returns false after
    // consuming the 26 header bytes, and a full load is a format error.
    EXPECT_TRUE(reader.AcceptsStream(stream));
    EXPECT_FALSE(reader.ReadHeaderInfo(stream, 0));
    EXPECT_EQ(stream.Position(), 26);
    EXPECT_EQ(LoadError<EInvalidGraphic>(lower.Build()), FormatError);
  }
  TMemoryStream stream(version2.Build());
  // Version 2 is the reverse: AcceptsStream refuses it while ReadHeaderInfo still returns true.
  EXPECT_FALSE(reader.AcceptsStream(stream));
  EXPECT_TRUE(reader.ReadHeaderInfo(stream, 0));
  // The sections of version 2 are laid out differently: it is refused, not garbled.
  EXPECT_EQ(LoadError<EInvalidGraphic>(version2.Build()), FormatError);
}

// ---- Failures

PsdDocument With(PsdDocument d, const std::function<void(PsdDocument&)>& change) {
  change(d);
  return d;
}

Bytes Truncated(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

TEST(PsdErrors, FormatErrors) {
  // Every case must raise the format error and leave the graphic empty; empty is set by LoadError.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"signature", With(MakeDocument(3, 3, 8, 2, 2), [](PsdDocument& d) { d.Signature = "8BPT"; }).Build()},
      {"mode 5", MakeDocument(5, 3, 8, 2, 2).Build()},
      {"mode 6", MakeDocument(6, 1, 8, 2, 2).Build()},
      {"mode 10", MakeDocument(10, 3, 8, 2, 2).Build()},
      {"mode 65535", MakeDocument(65535, 3, 8, 2, 2).Build()},
      {"version 0", With(MakeDocument(3, 3, 8, 2, 2), [](PsdDocument& d) { d.Version = 0; }).Build()},
      {"depth 4 grey", MakeDocument(1, 1, 4, 2, 2).Build()},
      {"depth 12 rgb", MakeDocument(3, 3, 12, 2, 2).Build()},
      {"depth 1 rgb", MakeDocument(3, 3, 1, 8, 2).Build()},
      {"indexed 16 bits", MakeDocument(2, 1, 16, 2, 2).Build()},
      // PackBits data of a few bytes cannot fill 30000 x 30000 pixels.
      {"packbits too short for the picture",
       With(MakeDocument(3, 3, 8, 30000, 1, 1),
            [](PsdDocument& d) { d.Data = Bytes{0, 2, 0, 2, 0, 2, 0x81, 0, 0x81, 0, 0x81, 0}; })
           .Build()},
  };
  for (const auto& [name, bytes] : cases) {
    bool empty = false;
    EXPECT_EQ(LoadError<EInvalidGraphic>(bytes, &empty), FormatError) << name;
    EXPECT_TRUE(empty) << name;
  }
}

TEST(PsdErrors, DocumentsOfNoAreaAreRefused) {
  const std::vector<std::pair<const char*, PsdDocument>> cases = {
      {"rgb height 0 raw", MakeDocument(3, 3, 8, 5, 0)},
      {"rgb height 0 packbits", MakeDocument(3, 3, 8, 5, 0, 1)},
      {"rgb width 0 raw", MakeDocument(3, 3, 8, 0, 4)},
      {"grey width 0 packbits", MakeDocument(1, 1, 8, 0, 4, 1)},
      {"bitmap height 0", MakeDocument(0, 1, 1, 9, 0)},
      // Found by fuzzing: no columns but 2^31 - 1 rows has nothing to read, and is
      // refused at once.
      {"width 0 of 2^31 - 1 rows", With(MakeDocument(3, 3, 8, 0, 0), [](PsdDocument& d) { d.Height = 0x7FFFFFFF; })},
  };
  for (const auto& [name, document] : cases) {
    bool empty = false;
    EXPECT_EQ(LoadError<EInvalidGraphic>(document.Build(), &empty), FormatError) << name;
    EXPECT_TRUE(empty) << name;
  }
}

TEST(PsdErrors, ColourManagerErrors) {
  // Depth 32 and depth 0 fail in colour conversion with the depth message, while depths 4, 12 and
  // 1 in RGB are format errors above.
  EXPECT_EQ(LoadError<EColorConversionError>(MakeDocument(3, 3, 32, 1, 1).Build()), DepthError);
  EXPECT_EQ(LoadError<EColorConversionError>(With(MakeDocument(3, 3, 8, 1, 1),
                                                  [](PsdDocument& d) {
                                                    // Only the low byte of the depth is checked, so 264
                                                    // loads as 8 bits and LoadError returns an empty
                                                    // string.
                                                    d.Depth = 256 + 8;  // low byte 8: accepted
                                                  })
                                                 .Build()),
            "");
  EXPECT_EQ(LoadError<EColorConversionError>(MakeDocument(1, 1, 0, 1, 1).Build()), DepthError);
  // Channel counts of 256 and 259 are refused even though their low bytes, 0 and 3, could look
  // acceptable.
  EXPECT_EQ(LoadError<EColorConversionError>(MakeDocument(3, 256, 8, 1, 1).Build()), CountError);
  EXPECT_EQ(LoadError<EColorConversionError>(MakeDocument(1, 256, 8, 1, 1).Build()), CountError);
  // Too few channels for the model: the planes it reads are not there.
  EXPECT_EQ(LoadError<EColorConversionError>(MakeDocument(3, 1, 8, 2, 2).Build()), CountError);
  // Each model needs at least its base number of planes: three for RGB, multichannel and Lab, four
  // for CMYK.
  EXPECT_EQ(LoadError<EColorConversionError>(MakeDocument(7, 1, 8, 2, 2).Build()), CountError);
  EXPECT_EQ(LoadError<EColorConversionError>(MakeDocument(4, 3, 8, 2, 2).Build()), CountError);
  EXPECT_EQ(LoadError<EColorConversionError>(MakeDocument(4, 2, 8, 2, 2).Build()), CountError);
  EXPECT_EQ(LoadError<EColorConversionError>(MakeDocument(9, 2, 8, 2, 2).Build()), CountError);
  EXPECT_EQ(LoadError<EColorConversionError>(MakeDocument(3, 259, 8, 2, 2).Build()), CountError);
}

TEST(PsdErrors, TwoChannelColourHasNoPixelFormat) {
  // Two-channel RGB and multichannel pass colour conversion but have no matching pixel format.
  EXPECT_EQ(LoadError<EInvalidGraphic>(MakeDocument(3, 2, 8, 2, 2).Build()), "Invalid pixel format");
  EXPECT_EQ(LoadError<EInvalidGraphic>(MakeDocument(7, 2, 8, 2, 2, 1).Build()), "Invalid pixel format");
}

TEST(PsdErrors, ShortStreamsRaiseReadErrors) {
  PsdDocument raw = MakeDocument(3, 3, 8, 6, 4);
  raw.ColorModeData = Bytes(10, 0);
  PsdDocument packed = MakeDocument(3, 4, 8, 6, 4, 1);
  PsdDocument indexed = MakeDocument(2, 1, 8, 6, 4);
  indexed.ColorModeData = IndexedColorData(256);
  PsdDocument grey = MakeDocument(1, 1, 8, 6, 4, 1);
  const Bytes rawBytes = raw.Build(), packedBytes = packed.Build(), indexedBytes = indexed.Build(),
              greyBytes = grey.Build();
  // Offsets assume empty sections unless set: 26 header bytes, 14 for the three section lengths
  // and the compression word. So 49 cuts the compression word after one byte, and 26 + 14 + 32 - 1
  // cuts the last of the 4 x 4 two-byte PackBits row counts.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"inside the header", Truncated(rawBytes, 25)},
      {"inside a section length", Truncated(rawBytes, 28)},
      {"inside the colour-mode data", Truncated(rawBytes, 35)},
      {"before the compression word", Truncated(rawBytes, 26 + 14 + 10 - 1)},
      {"inside the raw data", Truncated(rawBytes, rawBytes.size() - 1)},
      {"inside the last raw plane", Truncated(packedBytes, 26 + 14 + 4 * 4 * 2 + 3)},
      {"inside the byte counts", Truncated(packedBytes, 26 + 14 + 4 * 4 * 2 - 1)},
      {"inside the packed data", Truncated(packedBytes, packedBytes.size() - 1)},
      {"inside the grey packed data", Truncated(greyBytes, greyBytes.size() - 1)},
      {"inside the palette", Truncated(indexedBytes, 26 + 4 + 700)},
      // The raw data of 30000 x 30000 pixels is not there: refused before allocating.
      {"huge raw picture",
       With(MakeDocument(3, 3, 8, 1, 1), [](PsdDocument& d) { d.Width = d.Height = 30000; }).Build()},
      {"huge grey picture",
       With(MakeDocument(1, 1, 8, 1, 1), [](PsdDocument& d) { d.Width = d.Height = 30000; }).Build()},
      {"huge packbits table", With(MakeDocument(3, 3, 8, 1, 1, 1),
                                   [](PsdDocument& d) {
                                     // Height 2^31 - 1 with three channels needs a row-count table
                                     // of about 12 GB, but only 4 bytes follow.
                                     d.Height = 0x7FFFFFFF;
                                     d.Data = Bytes{0, 1, 0, 1};
                                   })
                                  .Build()},
  };
  for (const auto& [name, bytes] : cases) {
    bool empty = false;
    EXPECT_EQ(LoadError<EReadError>(bytes, &empty), "Stream read error") << name;
    // Every short stream, even an empty one, raises the read error and leaves the graphic empty.
    EXPECT_TRUE(empty) << name;
  }
}

TEST(PsdErrors, SizesBeyondTheBitmapAreOutOfMemory) {
  // Height 0 needs no data at all, but no bitmap is 2^32 - 1 pixels wide.
  PsdDocument d = MakeDocument(1, 1, 8, 0, 0);
  d.Width = 0xFFFFFFFF;
  EXPECT_EQ(LoadError<EOutOfMemory>(d.Build()), "Out of memory");
}

TEST(PsdErrors, PictureLoaderKeepsThePreviousPicture) {
  auto dir = std::filesystem::temp_directory_path();
  auto good = (dir / "vantrell-keep-good.psd").string(), bad = (dir / "vantrell-keep-bad.psd").string();
  // Writes through the library's own file stream so the loader sees real files; the bad file is
  // the good one minus its last three bytes.
  auto write = [](const std::string& path, const Bytes& b) {
    TFileStream f(path, fmCreate);
    f.WriteBuffer(b.data(), b.size());
  };
  Bytes doc = MakeDocument(3, 3, 8, 5, 4, 1).Build();
  write(good, doc);
  write(bad, Truncated(doc, doc.size() - 3));
  // The format is registered only for this test and unregistered at its end.
  RegisterPictureFormat("psd", "Photoshop images", TPSDGraphic::ClassInfo());
  TPicture picture;
  LoadPictureFile(picture, good);
  TGraphic* before = picture.Graphic();
  ASSERT_NE(before, nullptr);
  EXPECT_THROW(LoadPictureFile(picture, bad), EReadError);
  // The failed load must leave the earlier graphic object in place, along with its width of 5.
  EXPECT_EQ(picture.Graphic(), before);
  EXPECT_EQ(picture.Width(), 5);
  UnregisterPictureClass(TPSDGraphic::ClassInfo());
  std::filesystem::remove(good);
  std::filesystem::remove(bad);
}

// ---- Progress

struct Notification {
  TProgressStage stage;
  uint8_t percent;
  bool redraw;
  TRect rect;
  std::string msg;
  // The defaulted comparison checks every field, rect and message included.
  friend bool operator==(const Notification&, const Notification&) = default;
};

// A memory stream that claims its full size but cannot read past a limit, as a
// file that fails while it is read.
class FailingStream : public TMemoryStream {
 public:
  FailingStream(const Bytes& bytes, size_t limit) : TMemoryStream(bytes), limit_(limit) {}
  // Reads are cut at limit_ while the stream still reports its full size, so size checks pass and
  // the failure appears mid-read. At position 8 with limit 10, a read of 4 returns 2 bytes.
  size_t Read(void* buffer, size_t count) override {
    size_t position = static_cast<size_t>(Position());
    size_t allowed = position >= limit_ ? 0 : std::min(count, limit_ - position);
    return TMemoryStream::Read(buffer, allowed);
  }

 private:
  size_t limit_;
};

// Records each notification in order; the sender must be the reader itself. With no limit the load
// must succeed, otherwise it must raise a read error and leave the width 0.
std::vector<Notification> Notifications(const Bytes& bytes, size_t readLimit = SIZE_MAX) {
  std::vector<Notification> seen;
  TPSDGraphic reader;
  reader.OnProgress = [&](TGraphic* sender, TProgressStage stage, uint8_t percent, bool redraw, const TRect& r,
                          const std::string& m) {
    EXPECT_EQ(sender, &reader);
    seen.push_back({stage, percent, redraw, r, m});
  };
  FailingStream stream(bytes, readLimit);
  if (readLimit == SIZE_MAX) {
    reader.ReadFromStream(stream);
  } else {
    EXPECT_THROW(reader.ReadFromStream(stream), EReadError);
    EXPECT_EQ(reader.Width(), 0);
  }
  return seen;
}

TEST(PsdProgress, ColourPathSequence) {
  using enum TProgressStage;
  // A 7 by 2 PackBits RGB picture: three phases, each opened by a starting notice and closed by an
  // ending one, with one running notice per row in the transfer phase. Percent is row * 100 /
  // height; the rect is the current row, and the final rect is the row past the end.
  auto seen = Notifications(MakeDocument(3, 3, 8, 7, 2, 1).Build());
  const std::vector<Notification> expected = {
      {psStarting, 0, false, Rect(0, 0, 7, 1), "Preparing..."},
      {psEnding, 0, false, Rect(0, 0, 7, 1), ""},
      {psStarting, 0, false, Rect(0, 0, 7, 1), "Loading data..."},
      {psEnding, 0, false, Rect(0, 0, 7, 1), ""},
      {psStarting, 0, false, Rect(0, 0, 7, 1), "Transfering..."},
      {psRunning, 0, true, Rect(0, 0, 7, 1), ""},
      {psRunning, 50, true, Rect(0, 1, 7, 2), ""},
      {psEnding, 0, false, Rect(0, 2, 7, 3), ""},
  };
  EXPECT_EQ(seen, expected);
}

TEST(PsdProgress, GreyPathSequenceAndPercentages) {
  using enum TProgressStage;
  // Raw grey skips the "Loading data..." phase, giving three opening notices, one per row, and an
  // ending notice.
  auto seen = Notifications(MakeDocument(1, 1, 8, 3, 200).Build());
  ASSERT_EQ(seen.size(), 3u + 200u + 1u);
  EXPECT_EQ(seen[0], (Notification{psStarting, 0, false, Rect(0, 0, 3, 1), "Preparing..."}));
  EXPECT_EQ(seen[1], (Notification{psEnding, 0, false, Rect(0, 0, 3, 1), ""}));
  EXPECT_EQ(seen[2], (Notification{psStarting, 0, false, Rect(0, 0, 3, 1), "Transfering..."}));
  EXPECT_EQ(seen[3].percent, 0);
  EXPECT_EQ(seen[3 + 100], (Notification{psRunning, 50, true, Rect(0, 100, 3, 101), ""}));
  EXPECT_EQ(seen[3 + 199].percent, 100);  // 99.5 rounds up
  EXPECT_EQ(seen[3 + 1].percent, 1);      // 0.5 rounds up
  EXPECT_EQ(seen.back(), (Notification{psEnding, 0, false, Rect(0, 200, 3, 201), ""}));
}

TEST(PsdProgress, FailedDataPhaseStillEnds) {
  using enum TProgressStage;
  Bytes doc = MakeDocument(1, 1, 8, 3, 4).Build();
  // Cuts two bytes from the last of four 3-byte rows: rows 0 to 2 give running notices, the failed
  // row gives none, and the ending notice still arrives with the rect of row 3.
  auto seen = Notifications(doc, doc.size() - 2);  // the last row cannot be read
  ASSERT_EQ(seen.size(), 3u + 3u + 1u);
  EXPECT_EQ(seen[5], (Notification{psRunning, 50, true, Rect(0, 2, 3, 3), ""}));
  EXPECT_EQ(seen.back(), (Notification{psEnding, 0, false, Rect(0, 3, 3, 4), ""}));
}

}  // namespace
