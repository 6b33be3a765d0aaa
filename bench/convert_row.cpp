// One document converted as one row of the job, in a process of its own, for
// whole-process timings and peak memory (bench/compare_row.sh):
//
//   convert_row INPUT OUTPUT_FOLDER RESIZE QUALITY
//       RESIZE is "none", a percentage such as "50%", or maxima such as "1024x768";
//       prints the written file's path.
//   convert_row --ppm INPUT OUTPUT.ppm
//       the picture the row would encode without resizing, as a binary PPM, so
//       that other encoders get exactly the same pixels.
//   convert_row --make-document MODEL DEPTH WIDTH HEIGHT OUTPUT.psd
//       a PackBits document of the mix of a photograph: MODEL rgb or cmyk, DEPTH 8 or 16.
//   convert_row --start-up
//       registers the picture formats and ends: the cost of the process itself.
//   convert_row --job ROWS INPUT OUTPUT_FOLDER
//       a job of ROWS rows, each converting INPUT without resizing at quality 90
//       under its own autonumbered name, in one process (bench/compare_sync.sh).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "app/conversion.h"
#include "platform/exceptions.h"
#include "psd/file_formats.h"
#include "support/pictures.h"
#include "support/psd_document.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: convert_row INPUT OUTPUT_FOLDER none|P%%|WxH QUALITY\n"
               "       convert_row --ppm INPUT OUTPUT.ppm\n"
               "       convert_row --make-document rgb|cmyk 8|16 WIDTH HEIGHT OUTPUT.psd\n"
               "       convert_row --start-up\n"
               "       convert_row --job ROWS INPUT OUTPUT_FOLDER\n");
  return 2;
}

bool ParseResize(const std::string& text, TResizeOptions& resize) {
  if (text == "none") {
    resize = {rmNone, 100, 0, 0};
    return true;
  }
  int a = 0, b = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d%c", &a, &tail) == 2 && tail == '%') {
    resize = {rmPercentage, a, 0, 0};
    return true;
  }
  if (std::sscanf(text.c_str(), "%dx%d", &a, &b) == 2) {
    resize = {rmPixels, 100, a, b};
    return true;
  }
  return false;
}

int MakeDocument(const std::string& model, uint16_t depth, uint32_t width, uint32_t height, const char* path) {
  PsdDocument d;
  d.Mode = model == "cmyk" ? 4 : 3;
  d.Channels = model == "cmyk" ? 4 : 3;
  d.Depth = depth;
  d.Width = width;
  d.Height = height;
  d.Compression = 1;
  for (size_t c = 0; c < d.Channels; ++c)
    d.Planes.push_back(MakePlane(width, height, depth, [=](uint32_t x, uint32_t y) {
      return test_pictures::PhotographicSample(c, x, y, width, height, depth);
    }));
  Bytes bytes = d.Build();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}

int WritePpm(const char* input, const char* path) {
  TBitmap picture = LoadSourceImage(input);
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.Width() << ' ' << picture.Height() << "\n255\n";
  const TBitmap& pixels = picture;
  std::string row(3 * static_cast<size_t>(picture.Width()), '\0');
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const uint8_t* p = pixels.ScanLine(y);
    for (size_t x = 0; x < static_cast<size_t>(picture.Width()); ++x) {
      row[3 * x] = static_cast<char>(p[3 * x + 2]);
      row[3 * x + 1] = static_cast<char>(p[3 * x + 1]);
      row[3 * x + 2] = static_cast<char>(p[3 * x]);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return out ? 0 : 1;
}

int RunJob(int rows, const char* input, const char* folder) {
  if (rows < 1) return Usage();
  TJobOptions options;
  options.StoreFolder = folder;
  options.Naming.NamingMode = NamingAutonumber;
  options.Resize = {rmNone, 100, 0, 0};
  for (int row = 0; row < rows; ++row) ConvertRow(input, row, rows, options);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 7 && std::strcmp(argv[1], "--make-document") == 0)
      return MakeDocument(argv[2], static_cast<uint16_t>(std::atoi(argv[3])), static_cast<uint32_t>(std::atoi(argv[4])),
                          static_cast<uint32_t>(std::atoi(argv[5])), argv[6]);
    InstallFileFormats();
    if (argc == 2 && std::strcmp(argv[1], "--start-up") == 0) return 0;
    if (argc == 4 && std::strcmp(argv[1], "--ppm") == 0) return WritePpm(argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "--job") == 0) return RunJob(std::atoi(argv[2]), argv[3], argv[4]);
    if (argc != 5) return Usage();
    TJobOptions options;
    options.StoreFolder = argv[2];
    options.Naming.NamingMode = NamingAutonumber;
    options.Quality = std::atoi(argv[4]);
    if (!ParseResize(argv[3], options.Resize) || options.Quality < 60 || options.Quality > 100) return Usage();
    std::printf("%s\n", ConvertRow(argv[1], 0, 1, options).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "convert_row: %s\n", e.what());
    return 1;
  }
}
