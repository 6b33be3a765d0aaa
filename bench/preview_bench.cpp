// The preview's work on one document, as whole processes for /usr/bin/time:
//
//   preview_bench --write-document=PATH SIDE   writes a SIDE x SIDE 8-bit RGB PackBits
//                                              document, a row at a time, and exits
//   preview_bench decode PATH                  decodes it through the picture loader
//   preview_bench preview PATH                 decodes it and makes the picture the
//                                              preview draws, at the preview's size
//
// Run "decode" beside "preview" (bench/compare_preview.sh): the difference is what
// drawing the preview costs in time and peak memory over decoding alone.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

#include "app/conversion_sizes.h"
#include "app/preview_picture.h"
#include "platform/exceptions.h"
#include "platform/picture.h"
#include "psd/file_formats.h"
#include "support/psd_document.h"

namespace {

// Ramps in red and green and a plasma-like blue with a little noise, as in the
// conversion benchmark, written plane by plane, row by row, so that a document
// of many gigabytes needs only a row of memory.
void WriteDocument(const std::string& path, uint32_t side) {
  std::vector<uint8_t> head = {'8', 'B', 'P', 'S'};
  PutBig16(head, 1);
  head.insert(head.end(), 6, 0);
  PutBig16(head, 3);
  PutBig32(head, side);
  PutBig32(head, side);
  PutBig16(head, 8);
  PutBig16(head, 3);                              // RGB
  for (int i = 0; i < 3; ++i) PutBig32(head, 0);  // colour mode data, resources, layers
  PutBig16(head, 1);

  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  const std::streamoff countsAt = out.tellp();
  std::vector<uint8_t> counts(size_t{3} * side * 2);
  out.write(reinterpret_cast<const char*>(counts.data()), static_cast<std::streamsize>(counts.size()));

  std::vector<double> waveX(side), waveXY(size_t{2} * side);
  for (uint32_t x = 0; x < side; ++x) waveX[x] = std::sin(x / 37.0);
  for (uint32_t k = 0; k < 2 * side; ++k) waveXY[k] = std::sin(k / 91.0) / 2;
  std::vector<uint8_t> row(side);
  size_t countIndex = 0;
  for (int plane = 0; plane < 3; ++plane) {
    uint32_t noise = 2463534242u;
    for (uint32_t y = 0; y < side; ++y) {
      const double waveY = std::cos(y / 53.0);
      for (uint32_t x = 0; x < side; ++x) {
        if (plane == 0) {
          row[x] = static_cast<uint8_t>(uint64_t{x} * 255 / (side - 1));
        } else if (plane == 1) {
          row[x] = static_cast<uint8_t>(uint64_t{y} * 255 / (side - 1));
        } else {
          noise ^= noise << 13;
          noise ^= noise >> 17;
          noise ^= noise << 5;
          double plasma = 60 * (waveX[x] + waveY + waveXY[x + y]);
          row[x] = static_cast<uint8_t>(std::clamp(128 + plasma + static_cast<int>(noise & 7) - 4, 0.0, 255.0));
        }
      }
      std::vector<uint8_t> packed = PackRow(row);
      counts[countIndex++] = static_cast<uint8_t>(packed.size() >> 8);
      counts[countIndex++] = static_cast<uint8_t>(packed.size());
      out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    }
  }
  out.seekp(countsAt);
  out.write(reinterpret_cast<const char*>(counts.data()), static_cast<std::streamsize>(counts.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const char* flag = "--write-document=";
    if (argc == 3 && std::strncmp(argv[1], flag, std::strlen(flag)) == 0) {
      WriteDocument(argv[1] + std::strlen(flag), static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
      return 0;
    }
    if (argc != 3 || (std::strcmp(argv[1], "decode") != 0 && std::strcmp(argv[1], "preview") != 0)) {
      std::fprintf(stderr, "usage: %s --write-document=PATH SIDE | decode PATH | preview PATH\n", argv[0]);
      return 2;
    }
    InstallFileFormats();
    TPicture picture;
    LoadPictureFile(picture, argv[2]);
    if (std::strcmp(argv[1], "preview") == 0) {
      TRect r = PreviewDrawRect(picture.Width(), picture.Height());
      auto start = std::chrono::steady_clock::now();
      TBitmap drawn = PreviewPicture(*picture.Graphic(), r.Width(), r.Height());
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      std::printf("%d x %d drawn %d x %d in %.3f s\n", picture.Width(), picture.Height(), drawn.Width(), drawn.Height(),
                  took.count());
    } else {
      std::printf("%d x %d\n", picture.Width(), picture.Height());
    }
    UninstallFileFormats();
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}
