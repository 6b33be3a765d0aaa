#pragma once
// Expected output from outside the program: the picture that a document's writing
// tool rendered beside it, and the file that libjpeg-turbo's own cjpeg writes from
// given pixels (the writer must match it byte for byte).

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/image_decode.h"
#include "platform/streams.h"
#include "support/files.h"
#include "support/pictures.h"

extern char** environ;

namespace jobref {

// The test documents of the job: NAME.psd with the tool's rendering NAME.png.
inline const std::filesystem::path JobData = std::filesystem::path(VANTRELL_TEST_DATA) / "job";

// The tool's rendering of a test document as a 24-bit bitmap (a transparency
// channel is dropped, as the job drops it).
inline TBitmap RenderedPicture(const std::string& document) {
  TFileStream stream((JobData / (document + ".png")).string(), fmOpenRead);
  TBitmap picture;
  DecodePlatformImage(stream, "png", picture);
  picture.SetPixelFormat(pd24Bit);
  return picture;
}

// What cjpeg -quality Q -baseline -dct float writes for the pixels of a 24-bit
// bitmap; the work files go into folder. Empty, with a test failure, when cjpeg
// cannot be run.
inline std::vector<uint8_t> CjpegOf(const TBitmap& pixels, int quality, const std::filesystem::path& folder) {
  const std::filesystem::path ppm = folder / "expected.ppm", jpg = folder / "expected.jpg";
  test_pictures::WritePpm(pixels, ppm);
  const std::string q = std::to_string(quality), in = ppm.string(), out = jpg.string();
  const char* argv[] = {"cjpeg", "-quality", q.c_str(),   "-baseline", "-dct",
                        "float", "-outfile", out.c_str(), in.c_str(),  nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "cjpeg", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    ADD_FAILURE() << "cjpeg could not be started";
    return {};
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "cjpeg failed on " << in;
    return {};
  }
  return ReadBytes(jpg);
}

}  // namespace jobref
