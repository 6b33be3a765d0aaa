#pragma once
// Expected output of the conversion job from outside the program: the picture
// that a document's writing tool rendered beside it, and the file that
// libjpeg-turbo's own cjpeg writes from given pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/image_decode.h"
#include "platform/streams.h"

namespace jobref {

// The test documents of the job: NAME.psd with the tool's rendering NAME.png.
inline const std::filesystem::path JobData = std::filesystem::path(VANTRELL_TEST_DATA) / "job";

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tool's rendering of a test document as a 24-bit bitmap (a transparency
// channel is dropped, as the job drops it).
inline TBitmap RenderedPicture(const std::string& document) {
  TFileStream stream((JobData / (document + ".png")).string(), fmOpenRead);
  TBitmap picture;
  DecodePlatformImage(stream, "png", picture);
  picture.SetPixelFormat(pd24Bit);
  return picture;
}

// What cjpeg -quality Q -dct float writes for the pixels of a 24-bit bitmap; the
// work files go into folder.
inline std::vector<uint8_t> CjpegOf(const TBitmap& pixels, int quality, const std::filesystem::path& folder) {
  std::filesystem::path ppm = folder / "expected.ppm", jpg = folder / "expected.jpg";
  {
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << pixels.Width() << ' ' << pixels.Height() << "\n255\n";
    for (int32_t y = 0; y < pixels.Height(); ++y) {
      const uint8_t* row = pixels.ScanLine(y);
      for (int32_t x = 0; x < pixels.Width(); ++x) out << row[3 * x + 2] << row[3 * x + 1] << row[3 * x];
    }
  }
  std::string command = "cjpeg -quality " + std::to_string(quality) + " -dct float -outfile '" + jpg.string() + "' '" +
                        ppm.string() + "'";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cjpeg failed: " << command;
  return ReadBytes(jpg);
}

}  // namespace jobref
