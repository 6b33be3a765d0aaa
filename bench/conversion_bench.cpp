// One row of the conversion job on a 6000 x 4000 8-bit RGB PackBits document:
// decoding through the picture loader, no resize or pixel mode 1024 x 768, and
// the JPEG file at quality 90. Reports seconds per row and the row's peak memory
// above the resting process, also as a multiple of the 24-bit picture's size.
//
//   conversion_bench [--write-document=PATH] [benchmark flags]
// writes the document to PATH (for the side-by-side script) and exits.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/conversion.h"
#include "psd/file_formats.h"
#include "support/files.h"
#include "support/psd_document.h"

namespace {

constexpr uint32_t DocWidth = 6000;
constexpr uint32_t DocHeight = 4000;
constexpr double PictureBytes = 3.0 * DocWidth * DocHeight;

// Smooth ramps with a plasma-like blue and a little noise, so that PackBits
// finds runs in some planes and literals in others, as in a photograph.
std::vector<uint8_t> BenchDocument() {
  std::vector<uint8_t> rgb(size_t{DocWidth} * DocHeight * 3);
  uint32_t noise = 2463534242u;
  size_t i = 0;
  for (uint32_t y = 0; y < DocHeight; ++y)
    for (uint32_t x = 0; x < DocWidth; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      double plasma = 60 * (std::sin(x / 37.0) + std::cos(y / 53.0) + std::sin((x + y) / 91.0) / 2);
      rgb[i++] = static_cast<uint8_t>(x * 255 / (DocWidth - 1));
      rgb[i++] = static_cast<uint8_t>(y * 255 / (DocHeight - 1));
      rgb[i++] = static_cast<uint8_t>(std::clamp(128 + plasma + static_cast<int>(noise & 7) - 4, 0.0, 255.0));
    }
  return RgbDocument(DocWidth, DocHeight, rgb, 1).Build();
}

std::filesystem::path BenchFolder() {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() / "vantrell-conversion-bench";
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

const std::string& DocumentPath() {
  static const std::string path = [] {
    std::string p = (BenchFolder() / "doc.psd").string();
    WriteFile(p, BenchDocument());
    return p;
  }();
  return path;
}

// A field of /proc/self/status in kB.
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
  return -1;
}

// Lets the peak resident size start again from the current one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void ConvertOneRow(benchmark::State& state, TResizeOptions resize) {
  const std::string& document = DocumentPath();
  TJobOptions options;
  options.StoreFolder = BenchFolder().string();
  options.Naming.NamingMode = NamingAutonumber;
  options.Resize = resize;
  options.Quality = 90;
  double peak = 0;
  for (auto _ : state) {
    long resting = StatusKiB("VmRSS:");
    ResetPeak();
    ConvertRow(document, 0, 1, options);
    peak = std::max(peak, static_cast<double>(StatusKiB("VmHWM:") - resting) * 1024);
  }
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["peak_x_24bit"] = peak / PictureBytes;
}

void BM_RowNoResize(benchmark::State& state) { ConvertOneRow(state, {rmNone, 75, 1024, 768}); }
void BM_RowTo1024x768(benchmark::State& state) { ConvertOneRow(state, {rmPixels, 75, 1024, 768}); }

BENCHMARK(BM_RowNoResize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RowTo1024x768)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* flag = "--write-document=";
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
      WriteFile(argv[i] + std::strlen(flag), BenchDocument());
      return 0;
    }
  }
  InstallFileFormats();
  DocumentPath();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  UninstallFileFormats();
  return 0;
}
