/*
 * Compares the bytes written by TJPEGImage with cjpeg's output for the same picture and quality,
 * across many sizes and qualities. It then checks the file handling: quality clamping, empty
 * pictures, names that cannot be created, locked files, encoder errors, cut-short writes and a
 * failed rename, each leaving any earlier file and the folder's entries as they were.
 * ScopedFileSystemCalls swaps the open and rename calls, and ScopedFileSizeLimit caps the file
 * size, to reach the error paths. A last test reads a written file back and compares one pixel.
 */
#include "platform/jpeg_image.h"

#include <gtest/gtest.h>
#include <sys/file.h>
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
#include "platform/file_writing.h"
#include "platform/streams.h"
#include "support/expected_jpeg.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/file_size_limit.h"
#include "support/file_system_calls.h"
#include "support/folder_entries.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

using jobref::CjpegOf;

using EncodeParam = std::tuple<std::pair<int32_t, int32_t>, int>;

class JpegBytesTest : public ::testing::TestWithParam<EncodeParam> {
 protected:
  TempHome home_;
};

TEST_P(JpegBytesTest, EqualWhatCjpegWrites) {
  auto [size, quality] = GetParam();
  // The noise seed is the width plus the quality.
  TBitmap picture = test_pictures::NoisyGradients(size.first, size.second, static_cast<uint32_t>(size.first + quality));
  TJPEGImage jpeg;
  jpeg.Assign(picture);
  jpeg.SetCompressionQuality(quality);
  fs::path file = home_.Root() / "out.jpg";
  jpeg.SaveToFile(file.string());
  std::vector<uint8_t> ours = ReadBytes(file);
  // cjpeg encodes the same bitmap inside the temporary folder. The size check makes sure it
  // produced a real file before the two are compared.
  std::vector<uint8_t> theirs = CjpegOf(picture, quality, home_.Root());
  ASSERT_GT(theirs.size(), 100u);
  // Comparing the vectors inside EXPECT_TRUE reports only the two sizes on a mismatch, not every
  // byte.
  EXPECT_TRUE(ours == theirs) << "ours " << ours.size() << " bytes, cjpeg " << theirs.size() << " bytes";
}

// The sizes include 1 x 1 and sides that are not multiples of 8 or 16, each combined with four
// qualities.
INSTANTIATE_TEST_SUITE_P(SizesAndQualities, JpegBytesTest,
                         ::testing::Combine(::testing::Values(std::pair{1, 1}, std::pair{2, 3}, std::pair{17, 9},
                                                              std::pair{16, 16}, std::pair{333, 201},
                                                              std::pair{640, 17}),
                                            ::testing::Values(60, 75, 90, 100)));
// Low qualities show the baseline limit on the table entries: below 25 some
// entries would pass 255 without it.
INSTANTIATE_TEST_SUITE_P(LowQualities, JpegBytesTest,
                         ::testing::Combine(::testing::Values(std::pair{64, 48}), ::testing::Values(1, 10, 25)));
INSTANTIATE_TEST_SUITE_P(LowQualitiesOtherSizes, JpegBytesTest,
                         ::testing::Combine(::testing::Values(std::pair{17, 9}, std::pair{333, 201}),
                                            ::testing::Values(1, 5, 12, 20)));
// Files larger than the first buffer (a quarter byte a pixel, at least 64 KiB):
// the buffer grows once or several times while the rows are written.
INSTANTIATE_TEST_SUITE_P(OutgrowTheFirstBuffer, JpegBytesTest,
                         ::testing::Values(EncodeParam{{400, 300}, 100}, EncodeParam{{640, 480}, 95},
                                           EncodeParam{{1200, 90}, 100}));

class JpegImageTest : public ::testing::Test {
 protected:
  std::string Out() const { return (home_.Root() / "out.jpg").string(); }
  TempHome home_;
};

// Assign takes a copy. Zeroing the source afterwards does not change the saved file, which still
// equals cjpeg's output for the original at the default quality of 90.
TEST_F(JpegImageTest, HoldsItsOwnCopyOfThePicture) {
  TBitmap picture = test_pictures::NoisyGradients(48, 32);
  TBitmap original = picture;
  TJPEGImage jpeg;
  jpeg.Assign(picture);
  for (int32_t y = 0; y < picture.Height(); ++y) std::fill_n(picture.ScanLine(y), 48 * 3, uint8_t{0});
  jpeg.SaveToFile(Out());
  EXPECT_EQ(jpeg.CompressionQuality(), 90);
  EXPECT_TRUE(ReadBytes(Out()) == CjpegOf(original, 90, home_.Root()));
}

// The 32-bit copy encodes to the same bytes as the 24-bit picture, so the fourth byte of each
// pixel plays no part.
TEST_F(JpegImageTest, OtherDepthsAreEncodedAsTheirColours) {
  TBitmap picture = test_pictures::NoisyGradients(40, 24);
  TBitmap wide = picture;
  wide.SetPixelFormat(pd32Bit);
  TJPEGImage jpeg;
  jpeg.Assign(wide);
  jpeg.SetCompressionQuality(80);
  jpeg.SaveToFile(Out());
  EXPECT_TRUE(ReadBytes(Out()) == CjpegOf(picture, 80, home_.Root()));
}

TEST_F(JpegImageTest, QualityIsHeldWithinOneToHundred) {
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(0);
  EXPECT_EQ(jpeg.CompressionQuality(), 1);
  jpeg.SetCompressionQuality(101);
  EXPECT_EQ(jpeg.CompressionQuality(), 100);
}

// A picture 0 pixels wide empties the earlier file instead of raising an error.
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

// This picture would make encoding raise EJPEG, so getting EFCreateError instead shows the name is
// tried first. Each message gives the path and the system's reason.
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
  // Cut at its NUL, the name would be one that can be created.
  std::string nul = (home_.Root() / "out").string() + std::string("\0st/a.jpg", 9);
  try {
    jpeg.SaveToFile(nul);
    FAIL() << "saved under a name holding a NUL";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + nul + "\". Invalid argument");
  }
  fs::create_directory(Out());
  try {
    jpeg.SaveToFile(Out());
    FAIL() << "saved over a folder";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + Out() + "\". Is a directory");
  }
  // Nothing was written into the folder that stands in out.jpg's place, and no other entry
  // appeared.
  EXPECT_TRUE(fs::is_empty(Out()));
  EXPECT_EQ(FolderEntries(home_.Root()), (std::vector<std::string>{".config", "out.jpg"}));
}

TEST_F(JpegImageTest, AFileHeldByAnotherIsLeftAlone) {
  std::ofstream(Out()) << "in use";
  // The holder takes an exclusive flock. The save fails with "Resource temporarily unavailable"
  // rather than waiting, and leaves the content alone.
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
  // Once the holder has closed its descriptor, a save to the same name succeeds.
  jpeg.Assign(test_pictures::NoisyGradients(8, 8));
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
    // The message carries libjpeg's own error code, here the one for a picture wider than
    // JPEG_MAX_DIMENSION.
    EXPECT_EQ(e.Message(), "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));
  }
  EXPECT_EQ(ReadFile(Out()), "an older file");
  EXPECT_EQ(FolderEntries(home_.Root()), (std::vector<std::string>{".config", "out.jpg"}));
  // The encoder is usable again after the failure.
  jpeg.Assign(test_pictures::NoisyGradients(16, 8));
  jpeg.SaveToFile(Out());
  EXPECT_GT(fs::file_size(Out()), 100u);
}

TEST_F(JpegImageTest, AWriteCutShortLeavesTheEarlierFileByteForByte) {
  TJPEGImage jpeg;
  jpeg.Assign(test_pictures::NoisyGradients(64, 48, 7));
  jpeg.SaveToFile(Out());
  const std::string earlier = ReadFile(Out());
  ASSERT_GT(earlier.size(), 1000u);

  jpeg.Assign(test_pictures::NoisyGradients(333, 201));
  {
    // The limit is lifted when the block ends, before the file is read back.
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

// A folder that takes no new file: the earlier file is written where it is, but
// only once the picture is encoded, so a failed encoding leaves it byte for byte.
TEST_F(JpegImageTest, AFileWrittenInPlaceIsKeptByteForByteWhenEncodingFails) {
  ScopedFileSystemCalls restore;
  // Every open with O_EXCL fails with EACCES, and all other opens pass through to ::open. This
  // stands in for a folder that takes no new file.
  FileSystemCalls().Open = [](const char* path, int flags, mode_t mode) {
    if (flags & O_EXCL) {  // the temporary
      errno = EACCES;
      return -1;
    }
    return ::open(path, flags, mode);
  };
  std::ofstream(Out()) << "an older file";
  TJPEGImage jpeg;
  TBitmap picture = test_pictures::NoisyGradients(40, 24);
  jpeg.Assign(picture);
  jpeg.SaveToFile(Out());
  const std::vector<uint8_t> earlier = ReadBytes(Out());
  jpeg.Assign(UnencodablePicture());
  EXPECT_THROW(jpeg.SaveToFile(Out()), EJPEG);
  const std::vector<uint8_t> afterFailure = ReadBytes(Out());
  TBitmap empty;
  empty.SetPixelFormat(pd24Bit);
  jpeg.Assign(empty);
  jpeg.SaveToFile(Out());
  // The first save, written in place, still equals cjpeg's output at quality 90.
  EXPECT_TRUE(earlier == CjpegOf(picture, 90, home_.Root()));
  EXPECT_TRUE(afterFailure == earlier) << afterFailure.size() << " bytes left of " << earlier.size();
  EXPECT_EQ(fs::file_size(Out()), 0u);  // an empty picture empties it
}

// The new file is complete but cannot take the earlier one's place.
TEST_F(JpegImageTest, AFailedRenameRaisesAWriteErrorAndLeavesTheEarlierFile) {
  std::ofstream(Out()) << "an older file";
  ScopedFileSystemCalls restore;
  // Every rename fails with EIO, so the finished new file cannot replace out.jpg. The folder check
  // below shows it is not left behind either.
  FileSystemCalls().Rename = [](const char*, const char*) {
    errno = EIO;
    return -1;
  };
  TJPEGImage jpeg;
  jpeg.Assign(test_pictures::NoisyGradients(16, 8));
  try {
    jpeg.SaveToFile(Out());
    ADD_FAILURE() << "saved although the rename failed";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Stream write error");
  }
  EXPECT_EQ(ReadFile(Out()), "an older file");
  EXPECT_EQ(FolderEntries(home_.Root()), (std::vector<std::string>{".config", "out.jpg"}));
}

// A flat colour at quality 100 is written, read back through TFileStream and drawn into a 24-bit
// canvas.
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
  // Pixel (16, 10), near the centre, must be within 2 of each of the three bytes written.
  const uint8_t* p = canvas.ScanLine(10) + 3 * 16;
  EXPECT_NEAR(p[0], 40, 2);
  EXPECT_NEAR(p[1], 120, 2);
  EXPECT_NEAR(p[2], 200, 2);
}

}  // namespace
