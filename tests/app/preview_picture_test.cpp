/*
 * Checks that PreviewPicture scales a bitmap into a separate picture. A reduction takes the
 * rounded mean of each source block, and an enlargement interpolates between pixel centres. Other
 * depths give what their 24-bit drawing gives, and a zero size gives an empty picture. Picture24
 * builds a 24-bit bitmap from triples in row order, and Pixels reads one back the same way, so
 * results compare as plain vectors.
 */
#include "app/preview_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/thread_start.h"

namespace {

using Bgr = std::array<uint8_t, 3>;

// pixels must hold width * height triples; byte c of pixel x lands at 3 * x + c in its scan line.
TBitmap Picture24(int32_t width, int32_t height, const std::vector<Bgr>& pixels) {
  TBitmap b;
  b.SetPixelFormat(pd24Bit);
  b.SetSize(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) b.ScanLine(y)[3 * x + c] = pixels[static_cast<size_t>(y * width + x)][c];
  return b;
}

std::vector<Bgr> Pixels(const TBitmap& b) {
  std::vector<Bgr> out;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) {
      const uint8_t* p = std::as_const(b).ScanLine(y) + 3 * x;
      out.push_back({p[0], p[1], p[2]});
    }
  return out;
}

TEST(PreviewPictureTest, AReductionAveragesTheSourcePixelsOfEachTargetPixelRounded) {
  // 5 x 2 to 2 x 1: the first target pixel takes columns 0 and 1, the second 2 to 4.
  TBitmap source = Picture24(5, 2,
                             {{10, 0, 7},
                              {11, 50, 7},
                              {100, 100, 7},
                              {101, 150, 7},
                              {102, 200, 7},
                              {20, 0, 7},
                              {21, 50, 7},
                              {200, 100, 7},
                              {201, 150, 7},
                              {205, 200, 7}});
  // Block bounds are x * 5 / 2 in whole numbers, so columns 0 to 2 and 2 to 5. Green gives 100 / 4
  // = 25 and 900 / 6 = 150, and the constant 7 stays 7.
  TBitmap reduced = PreviewPicture(source, 2, 1);
  ASSERT_EQ(reduced.PixelFormat(), pd24Bit);
  // Blue: 62 / 4 = 15.5 and 909 / 6 = 151.5 both round up.
  EXPECT_EQ(Pixels(reduced), (std::vector<Bgr>{{16, 25, 7}, {152, 150, 7}}));
  // The result must have its own pixel store, so changing it leaves the source alone.
  EXPECT_FALSE(reduced.SharesPixelsWith(source));

  // At its own size the picture is itself.
  EXPECT_EQ(Pixels(PreviewPicture(source, 5, 2)), Pixels(source));
}

// A picture large enough to be shared out among threads: every target pixel is
// still the rounded mean of exactly its own source block.
TEST(PreviewPictureTest, ALargeReductionAveragesEachBlockExactlyOnce) {
  const int32_t w = 2603, h = 1711, tw = 101, th = 67;
  TBitmap source;
  source.SetPixelFormat(pd24Bit);
  source.SetSize(w, h);
  // A xorshift generator with shifts 13, 17 and 5 fills every byte, so a pixel that is missed or
  // counted twice changes a mean.
  uint32_t noise = 2463534242u;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t i = 0; i < 3 * w; ++i) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      source.ScanLine(y)[i] = static_cast<uint8_t>(noise);
    }
  const TBitmap& s = source;
  std::vector<Bgr> expected;
  for (int64_t oy = 0; oy < th; ++oy)
    for (int64_t ox = 0; ox < tw; ++ox) {
      // Block oy covers rows oy * h / th up to (oy + 1) * h / th, and likewise for columns, so the
      // blocks tile the picture without overlap even though 2603 / 101 is not whole.
      const int64_t top = oy * h / th, bottom = (oy + 1) * h / th, left = ox * w / tw, right = (ox + 1) * w / tw;
      const uint64_t count = static_cast<uint64_t>((bottom - top) * (right - left));
      Bgr mean{};
      for (int c = 0; c < 3; ++c) {
        uint64_t sum = 0;
        for (int64_t y = top; y < bottom; ++y)
          for (int64_t x = left; x < right; ++x) sum += s.ScanLine(static_cast<int32_t>(y))[3 * x + c];
        mean[static_cast<size_t>(c)] = static_cast<uint8_t>((sum + count / 2) / count);
      }
      expected.push_back(mean);
    }
  EXPECT_EQ(Pixels(PreviewPicture(source, tw, th)), expected);
  // Without a thread to share it with, this thread reduces the whole picture.
  SetThreadStartRefused(true);
  // With thread starts refused, the result must still match. The flag is cleared afterwards so
  // later tests can start threads.
  EXPECT_EQ(Pixels(PreviewPicture(source, tw, th)), expected) << "no thread";
  SetThreadStartRefused(false);
}

TEST(PreviewPictureTest, AnEnlargementInterpolatesBetweenPixelCentres) {
  TBitmap source = Picture24(2, 1, {{0, 0, 0}, {255, 255, 255}});
  TBitmap enlarged = PreviewPicture(source, 4, 3);
  // Target centres map to (x + 0.5) * 2 / 4 - 0.5 = -0.25, 0.25, 0.75 and 1.25. The ends clamp to
  // the edge pixels, 0.25 * 255 = 63.75 rounds to 64, and 0.75 * 255 = 191.25 rounds to 191.
  std::vector<Bgr> row = {{0, 0, 0}, {64, 64, 64}, {191, 191, 191}, {255, 255, 255}};
  std::vector<Bgr> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(Pixels(enlarged), expected);

  TBitmap one = Picture24(1, 1, {{9, 8, 7}});
  EXPECT_EQ(Pixels(PreviewPicture(one, 3, 2)), std::vector<Bgr>(6, Bgr{9, 8, 7}));
}

TEST(PreviewPictureTest, EveryDepthGivesWhatItsTwentyFourBitDrawingGives) {
  const int32_t w = 13, h = 9;
  // Raw bytes are read under each depth's own format, and Draw converts them into plain. The
  // previews of both must match when reduced, kept at the same size and doubled.
  for (TPixelDepth depth : {pd1Bit, pd4Bit, pd8Bit, pd15Bit, pd32Bit}) {
    SCOPED_TRACE(static_cast<int>(depth));
    TBitmap source;
    source.SetPixelFormat(depth);
    source.SetSize(w, h);
    // Distinct rows and columns, so that a row read from the wrong place shows.
    for (int32_t y = 0; y < h; ++y)
      for (size_t i = 0; i < BytesPerScanLine(w, depth); ++i)
        source.ScanLine(y)[i] = static_cast<uint8_t>(y * 37 + i * 11);
    TBitmap plain;
    plain.SetPixelFormat(pd24Bit);
    plain.SetSize(w, h);
    plain.Draw(source);
    for (auto [tw, th] : {std::pair{5, 3}, std::pair{13, 9}, std::pair{26, 18}})
      EXPECT_EQ(Pixels(PreviewPicture(source, tw, th)), Pixels(PreviewPicture(plain, tw, th))) << tw << " x " << th;
  }
}

TEST(PreviewPictureTest, NoAreaGivesAnEmptyPicture) {
  TBitmap source = Picture24(3, 2, std::vector<Bgr>(6, Bgr{1, 2, 3}));
  TBitmap empty;
  // A zero target width or height, or an empty source, gives a 0 x 0 picture.
  for (TBitmap result : {PreviewPicture(source, 0, 5), PreviewPicture(source, 5, 0), PreviewPicture(empty, 4, 4)}) {
    EXPECT_EQ(result.Width(), 0);
    EXPECT_EQ(result.Height(), 0);
  }
}

}  // namespace
