#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace {

void Fill24(TBitmap& b, int w, int h) {
  b.SetPixelFormat(pd24Bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x + y);
    }
}

}  // namespace

TEST(Bitmap, RowsArePaddedToFourBytesAFixedDistanceApart) {
  struct Case {
    int width;
    TPixelDepth depth;
    size_t bytes;
  };
  const Case cases[] = {{1, pd24Bit, 4}, {5, pd24Bit, 16}, {3, pd32Bit, 12}, {9, pd1Bit, 4},
                        {33, pd1Bit, 8}, {9, pd4Bit, 8},   {5, pd8Bit, 8},   {3, pd15Bit, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(BytesPerScanLine(c.width, c.depth), c.bytes) << c.width << " px at depth " << int(c.depth);
    TBitmap b;
    b.SetPixelFormat(c.depth);
    b.SetSize(c.width, 3);
    EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), static_cast<ptrdiff_t>(c.bytes));
    EXPECT_EQ(b.ScanLine(2) - b.ScanLine(1), b.RowDistance());
  }
}

TEST(Bitmap, ScanLineOutsideTheRowsRaises) {
  TBitmap b;
  b.SetSize(4, 2);
  EXPECT_NO_THROW(b.ScanLine(1));
  for (int row : {-1, 2, 1000}) {
    try {
      b.ScanLine(row);
      ADD_FAILURE() << row;
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Message(), "Scan line index out of range");
    }
  }
  TBitmap empty;
  EXPECT_THROW(empty.ScanLine(0), EInvalidGraphicOperation);
}

TEST(Bitmap, CustomDepthIsRefused) {
  TBitmap b;
  try {
    b.SetPixelFormat(pdCustom);
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Invalid pixel format");
  }
  EXPECT_EQ(b.PixelFormat(), pd24Bit);
}

TEST(Bitmap, CopiesSharePixelsUntilOneIsWritten) {
  TBitmap a;
  Fill24(a, 7, 5);
  TBitmap b(a);
  TBitmap c;
  c.Assign(a);
  EXPECT_TRUE(b.SharesPixelsWith(a));
  EXPECT_TRUE(c.SharesPixelsWith(a));
  b.ScanLine(2)[0] = 200;
  EXPECT_FALSE(b.SharesPixelsWith(a));
  // Reading through a const bitmap never unshares.
  const TBitmap& ca = a;
  const TBitmap& cc = c;
  EXPECT_EQ(ca.ScanLine(2)[0], 0);
  EXPECT_EQ(cc.ScanLine(2)[0], 0);
  EXPECT_TRUE(c.SharesPixelsWith(a));
  EXPECT_EQ(b.ScanLine(2)[0], 200);
  EXPECT_EQ(b.ScanLine(3)[1], 3);  // the rest of the copy is intact
  // Writing to the original leaves the copy alone.
  a.ScanLine(0)[0] = 9;
  EXPECT_EQ(cc.ScanLine(0)[0], 0);
}

TEST(Bitmap, ResizeKeepsTheOverlapAndZeroesTheRest) {
  TBitmap a;
  Fill24(a, 4, 4);
  a.SetSize(6, 2);
  EXPECT_EQ(a.Width(), 6);
  EXPECT_EQ(a.Height(), 2);
  EXPECT_EQ(a.ScanLine(1)[3 * 3 + 2], 4);  // pixel (3, 1): red x + y
  EXPECT_EQ(a.ScanLine(1)[3 * 5], 0);
  EXPECT_EQ(a.PixelFormat(), pd24Bit);
}

TEST(Bitmap, DepthChangesConvertThePixels) {
  // A 1-bit bitmap with a two-colour palette becomes 24-bit through its palette.
  TBitmap mono;
  mono.SetPixelFormat(pd1Bit);
  mono.SetSize(10, 1);
  mono.SetPalette({{10, 20, 30, 0}, {200, 210, 220, 0}});
  mono.ScanLine(0)[0] = 0b10100000;
  mono.ScanLine(0)[1] = 0b01000000;
  mono.SetPixelFormat(pd24Bit);
  const uint8_t* p = mono.ScanLine(0);
  EXPECT_EQ(p[0], 220);  // blue of entry 1
  EXPECT_EQ(p[2], 200);
  EXPECT_EQ(p[3], 30);  // pixel 1: entry 0
  EXPECT_EQ(p[6 + 2], 200);
  EXPECT_EQ(p[9 * 3 + 1], 210);  // pixel 9 (second byte, bit 6)

  // 32-bit to 24-bit drops the fourth byte; back to 32 keeps the colours.
  TBitmap wide;
  wide.SetPixelFormat(pd32Bit);
  wide.SetSize(2, 1);
  uint8_t* q = wide.ScanLine(0);
  const uint8_t px[8] = {1, 2, 3, 99, 4, 5, 6, 77};
  std::copy(px, px + 8, q);
  wide.SetPixelFormat(pd24Bit);
  const uint8_t* r = wide.ScanLine(0);
  EXPECT_EQ(std::vector<uint8_t>(r, r + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  // 4-bit and 8-bit pixels go through their palette too; a 24-bit picture maps to
  // the nearest entry of the palette in force.
  TBitmap idx;
  idx.SetPixelFormat(pd8Bit);
  idx.SetSize(3, 1);
  idx.SetPalette({{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}});
  idx.ScanLine(0)[0] = 2;
  idx.ScanLine(0)[1] = 1;
  idx.ScanLine(0)[2] = 7;  // beyond the palette: black
  TBitmap rgb(idx);
  rgb.SetPixelFormat(pd24Bit);
  const uint8_t* s = rgb.ScanLine(0);
  EXPECT_EQ(std::vector<uint8_t>(s, s + 9), (std::vector<uint8_t>{255, 0, 0, 0, 0, 255, 0, 0, 0}));
  rgb.SetPalette({});
  TBitmap back(rgb);
  back.SetPixelFormat(pd4Bit);
  EXPECT_EQ(back.Palette().size(), 16u);
  EXPECT_EQ(idx.ScanLine(0)[0], 2);  // the source of the copies is untouched
}

TEST(Bitmap, PaletteIsCutTo256Entries) {
  TBitmap b;
  b.SetPixelFormat(pd8Bit);
  b.SetPalette(TPalette(300));
  EXPECT_EQ(b.Palette().size(), 256u);
}

TEST(Bitmap, DrawCopiesAtOwnSizeClippedToTheCanvas) {
  TBitmap src;
  Fill24(src, 5, 3);
  TBitmap canvas;
  canvas.SetPixelFormat(pd24Bit);
  canvas.SetSize(3, 4);
  canvas.Draw(src);
  EXPECT_EQ(canvas.ScanLine(2)[3 * 2 + 2], 4);  // pixel (2, 2) of the source
  EXPECT_EQ(canvas.ScanLine(3)[0], 0);          // below the source: untouched

  TBitmap pal;
  pal.SetPixelFormat(pd4Bit);
  pal.SetSize(2, 1);
  pal.SetPalette(TPalette(16, TPaletteEntry{1, 2, 3, 0}));
  pal.ScanLine(0)[0] = 0x5A;
  TBitmap target;
  target.SetSize(2, 1);
  target.Draw(pal);
  const uint8_t* t = target.ScanLine(0);
  EXPECT_EQ(std::vector<uint8_t>(t, t + 6), (std::vector<uint8_t>{3, 2, 1, 3, 2, 1}));
}

TEST(Bitmap, HugeSizesAreRefusedWithoutAllocating) {
  TBitmap b;
  EXPECT_THROW(b.SetSize(2000000000, 2000000000), EOutOfMemory);
  EXPECT_EQ(b.Width(), 0);
}

TEST(Bitmap, GrowsFromAZeroWidthOrHeightWithZeroedPixels) {
  // Height first, then width, as a caller sets the sides one at a time.
  TBitmap b;
  b.SetPixelFormat(pd24Bit);
  b.SetHeight(3);
  b.SetWidth(2);
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b.ScanLine(y)[i], 0);
}
