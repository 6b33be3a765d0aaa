#include "platform/jpeg_image.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <jpeglib.h>
#include <jerror.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "support/file_size_limit.h"
#include "support/folder_entries.h"
#include "support/temp_home.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gradients with some noise, so that every coefficient band carries energy.
TBitmap TestPicture(int32_t width, int32_t height, uint32_t seed = 1) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pd24Bit);
  bitmap.SetSize(width, height);
  uint32_t state = seed * 2654435761u + 1;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      int noise = static_cast<int>(state % 48);
      row[3 * x + 0] = static_cast<uint8_t>((x * 5 + noise) & 255);            // blue
      row[3 * x + 1] = static_cast<uint8_t>((y * 3 + x + noise / 2) & 255);    // green
      row[3 * x + 2] = static_cast<uint8_t>((255 - y * 2 + noise / 3) & 255);  // red
    }
  }
  return bitmap;
}

// The picture as a binary PPM: red, green, blue, top row first.
void WritePpm(const TBitmap& bitmap, const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << bitmap.Width() << " " << bitmap.Height() << "\n255\n";
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const char rgb[3] = {static_cast<char>(row[3 * x + 2]), static_cast<char>(row[3 * x + 1]),
                           static_cast<char>(row[3 * x])};
      out.write(rgb, 3);
    }
  }
}

// What libjpeg-turbo's own cjpeg writes from the picture.
std::string CjpegBytes(const TBitmap& bitmap, int quality, const fs::path& folder) {
  fs::path ppm = folder / "in.ppm", jpg = folder / "cjpeg.jpg";
  WritePpm(bitmap, ppm);
  std::string q = std::to_string(quality), in = ppm.string(), out = jpg.string();
  const char* argv[] = {"cjpeg", "-quality", q.c_str(), "-baseline", "-dct", "float", "-outfile", out.c_str(),
                        in.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "cjpeg", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return "no cjpeg";
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "cjpeg failed";
  return ReadFile(jpg);
}

using EncodeParam = std::tuple<std::pair<int32_t, int32_t>, int>;

class JpegBytesTest : public ::testing::TestWithParam<EncodeParam> {
 protected:
  TempHome home_;
};

TEST_P(JpegBytesTest, EqualWhatCjpegWrites) {
  auto [size, quality] = GetParam();
  TBitmap picture = TestPicture(size.first, size.second, static_cast<uint32_t>(size.first + quality));
  TJPEGImage jpeg;
  jpeg.Assign(picture);
  jpeg.SetCompressionQuality(quality);
  fs::path file = home_.Root() / "out.jpg";
  jpeg.SaveToFile(file.string());
  std::string ours = ReadFile(file);
  std::string theirs = CjpegBytes(picture, quality, home_.Root());
  ASSERT_GT(theirs.size(), 100u) << theirs;
  EXPECT_TRUE(ours == theirs) << "ours " << ours.size() << " bytes, cjpeg " << theirs.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(SizesAndQualities, JpegBytesTest,
                         ::testing::Combine(::testing::Values(std::pair{1, 1}, std::pair{2, 3}, std::pair{17, 9},
                                                              std::pair{16, 16}, std::pair{333, 201},
                                                              std::pair{640, 17}),
                                            ::testing::Values(60, 75, 90, 100)));
// Low qualities show the baseline limit on the table entries.
INSTANTIATE_TEST_SUITE_P(LowQualities, JpegBytesTest,
                         ::testing::Combine(::testing::Values(std::pair{64, 48}), ::testing::Values(1, 10, 25)));

class JpegImageTest : public ::testing::Test {
 protected:
  std::string Out() const { return (home_.Root() / "out.jpg").string(); }
  TempHome home_;
};

TEST_F(JpegImageTest, HoldsItsOwnCopyOfThePicture) {
  TBitmap picture = TestPicture(48, 32);
  TBitmap original = picture;
  TJPEGImage jpeg;
  jpeg.Assign(picture);
  for (int32_t y = 0; y < picture.Height(); ++y) std::fill_n(picture.ScanLine(y), 48 * 3, uint8_t{0});
  jpeg.SaveToFile(Out());
  EXPECT_EQ(jpeg.CompressionQuality(), 90);
  EXPECT_TRUE(ReadFile(Out()) == CjpegBytes(original, 90, home_.Root()));
}

TEST_F(JpegImageTest, OtherDepthsAreEncodedAsTheirColours) {
  TBitmap picture = TestPicture(40, 24);
  TBitmap wide = picture;
  wide.SetPixelFormat(pd32Bit);
  TJPEGImage jpeg;
  jpeg.Assign(wide);
  jpeg.SetCompressionQuality(80);
  jpeg.SaveToFile(Out());
  EXPECT_TRUE(ReadFile(Out()) == CjpegBytes(picture, 80, home_.Root()));
}

TEST_F(JpegImageTest, QualityIsHeldWithinOneToHundred) {
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(0);
  EXPECT_EQ(jpeg.CompressionQuality(), 1);
  jpeg.SetCompressionQuality(101);
  EXPECT_EQ(jpeg.CompressionQuality(), 100);
}

TEST_F(JpegImageTest, AnEmptyPictureLeavesAnEmptyFile) {
  std::ofstream(Out()) << "an older file";
  TJPEGImage jpeg;
  TBitmap empty;
  empty.SetPixelFormat(pd24Bit);
  empty.SetSize(0, 10);
  jpeg.Assign(empty);
  jpeg.SaveToFile(Out());
  EXPECT_EQ(fs::file_size(Out()), 0u);
}

// A picture wider than JPEG allows fails only once encoding starts, so a name
// refused with it is refused before anything is encoded.
TBitmap UnencodablePicture() {
  TBitmap wide;
  wide.SetPixelFormat(pd24Bit);
  wide.SetSize(JPEG_MAX_DIMENSION + 1, 1);
  return wide;
}

TEST_F(JpegImageTest, ANameThatCannotBeCreatedFailsBeforeEncodingWithPathAndReason) {
  TJPEGImage jpeg;
  jpeg.Assign(UnencodablePicture());
  std::string missing = (home_.Root() / "no folder" / "a.jpg").string();
  try {
    jpeg.SaveToFile(missing);
    FAIL() << "saved into a missing folder";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + missing + "\". No such file or directory");
  }
  fs::create_directory(Out());
  try {
    jpeg.SaveToFile(Out());
    FAIL() << "saved over a folder";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + Out() + "\". Is a directory");
  }
  EXPECT_TRUE(fs::is_empty(Out()));
  EXPECT_EQ(FolderEntries(home_.Root()), (std::vector<std::string>{".config", "out.jpg"}));
}

TEST_F(JpegImageTest, AFileHeldByAnotherIsLeftAlone) {
  std::ofstream(Out()) << "in use";
  int holder = ::open(Out().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  TJPEGImage jpeg;
  jpeg.Assign(UnencodablePicture());
  try {
    jpeg.SaveToFile(Out());
    FAIL() << "saved over a locked file";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + Out() + "\". Resource temporarily unavailable");
  }
  ::close(holder);
  EXPECT_EQ(ReadFile(Out()), "in use");
  EXPECT_EQ(FolderEntries(home_.Root()), (std::vector<std::string>{".config", "out.jpg"}));
  jpeg.Assign(TestPicture(8, 8));
  jpeg.SaveToFile(Out());
  EXPECT_GT(fs::file_size(Out()), 100u);
}

TEST_F(JpegImageTest, AnEncoderErrorCarriesLibjpegsNumberAndLeavesTheEarlierFile) {
  std::ofstream(Out()) << "an older file";
  TJPEGImage jpeg;
  jpeg.Assign(UnencodablePicture());
  try {
    jpeg.SaveToFile(Out());
    FAIL() << "encoded a picture wider than JPEG allows";
  } catch (const EJPEG& e) {
    EXPECT_EQ(e.Message(), "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));
  }
  EXPECT_EQ(ReadFile(Out()), "an older file");
  EXPECT_EQ(FolderEntries(home_.Root()), (std::vector<std::string>{".config", "out.jpg"}));
  // The encoder is usable again after the failure.
  jpeg.Assign(TestPicture(16, 8));
  jpeg.SaveToFile(Out());
  EXPECT_GT(fs::file_size(Out()), 100u);
}

TEST_F(JpegImageTest, AWriteCutShortLeavesTheEarlierFileByteForByte) {
  TJPEGImage jpeg;
  jpeg.Assign(TestPicture(64, 48, 7));
  jpeg.SaveToFile(Out());
  const std::string earlier = ReadFile(Out());
  ASSERT_GT(earlier.size(), 1000u);

  jpeg.Assign(TestPicture(333, 201));
  {
    ScopedFileSizeLimit limit(4096);  // far below the new picture's size
    ASSERT_TRUE(limit.Active());
    try {
      jpeg.SaveToFile(Out());
      FAIL() << "a picture larger than the limit was written";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(), "Stream write error");
    }
  }
  EXPECT_TRUE(ReadFile(Out()) == earlier);
  EXPECT_EQ(FolderEntries(home_.Root()), (std::vector<std::string>{".config", "out.jpg"}));
}

TEST_F(JpegImageTest, ReadsBackWhatItWrote) {
  TBitmap flat;
  flat.SetPixelFormat(pd24Bit);
  flat.SetSize(33, 20);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 33; ++x) {
      uint8_t* p = flat.ScanLine(y) + 3 * x;
      p[0] = 40, p[1] = 120, p[2] = 200;
    }
  TJPEGImage jpeg;
  jpeg.Assign(flat);
  jpeg.SetCompressionQuality(100);
  jpeg.SaveToFile(Out());

  TFileStream stream(Out(), fmOpenRead);
  TJPEGImage read;
  read.ReadFromStream(stream);
  ASSERT_EQ(read.Width(), 33);
  ASSERT_EQ(read.Height(), 20);
  TBitmap canvas;
  canvas.SetPixelFormat(pd24Bit);
  canvas.SetSize(33, 20);
  canvas.Draw(read);
  const uint8_t* p = canvas.ScanLine(10) + 3 * 16;
  EXPECT_NEAR(p[0], 40, 2);
  EXPECT_NEAR(p[1], 120, 2);
  EXPECT_NEAR(p[2], 200, 2);
}

}  // namespace
