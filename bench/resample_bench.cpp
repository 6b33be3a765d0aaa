// The resampler against the plain extended-precision reference, in megapixels
// of output per second of processor time on one core. Pictures come from binary PPM files named by
// VANTRELL_BENCH_LARGE (6000 x 4000) and VANTRELL_BENCH_SMALL (1024 x 768), or
// are made of random bytes; bench/compare_resample.sh adds ImageMagick. The
// production runs are labelled with the tier of the fast passes they used
// (VANTRELL_SIMD lowers it).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/bitmap.h"
#include "resample/filter_passes.h"
#include "resample/mitchell_kernel.h"
#include "resample/resampler.h"
#include "support/pictures.h"
#include "support/reference_resampler.h"

namespace {

// A binary PPM (P6, maxval 255) as blue, green, red.
TBitmap ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int32_t width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  // The header is read as tokens; get() consumes the single whitespace byte before the pixel data.
  in.get();
  // The bound of 100000 a side keeps 3 x width and the bitmap size in range.
  if (!in || magic != "P6" || maxval != 255 || width <= 0 || height <= 0 || width > 100000 || height > 100000)
    throw std::runtime_error("not a binary 8-bit PPM: " + path);
  TBitmap b;
  b.SetPixelFormat(pd24Bit);
  b.SetSize(width, height);
  std::string rgb(3 * static_cast<size_t>(width), '\0');
  for (int32_t y = 0; y < height; ++y) {
    // Each row is read whole; a short read anywhere fails the load.
    if (!in.read(rgb.data(), static_cast<std::streamsize>(rgb.size()))) throw std::runtime_error("short PPM: " + path);
    uint8_t* row = b.ScanLine(y);
    for (int32_t x = 0; x < width; ++x) {
      // PPM holds red, green, blue, while the bitmap's 24-bit rows hold blue, green, red, so bytes
      // 0 and 2 swap.
      row[3 * x] = static_cast<uint8_t>(rgb[3 * x + 2]);
      row[3 * x + 1] = static_cast<uint8_t>(rgb[3 * x + 1]);
      row[3 * x + 2] = static_cast<uint8_t>(rgb[3 * x]);
    }
  }
  return b;
}

const TBitmap& Picture(const char* variable, int32_t width, int32_t height) {
  // Pictures are cached by variable name, so each is read or made once per process and shared by
  // the benchmarks of its case.
  static std::map<std::string, TBitmap> cache;
  auto found = cache.find(variable);
  if (found != cache.end()) return found->second;
  const char* path = std::getenv(variable);
  // An unset or empty variable gives random bytes of the case's source size with seed 7. The
  // reference stays valid because std::map never moves its nodes.
  return cache
      .emplace(variable,
               path && *path ? ReadPpm(path) : test_pictures::Picture(width, height, test_pictures::TFill::Random, 7))
      .first->second;
}

struct TCase {
  const char* Variable;
  int32_t SourceWidth, SourceHeight, Width, Height;
};
// 4000 x 1024 / 6000 = 682.7, so 683 keeps the 3:2 shape; Enlarge doubles each side.
const TCase Reduce{"VANTRELL_BENCH_LARGE", 6000, 4000, 1024, 683};
const TCase Enlarge{"VANTRELL_BENCH_SMALL", 1024, 768, 2048, 1536};

// As VANTRELL_SIMD names the tiers.
const char* TierName(resample_detail::TSimdTier tier) {
  switch (tier) {
    case resample_detail::TSimdTier::Avx512: return "avx512";
    case resample_detail::TSimdTier::Avx2: return "avx2";
    case resample_detail::TSimdTier::Portable: return "portable";
  }
  // Reached only for a value outside the three named tiers.
  return "unknown";
}

void Report(benchmark::State& state, const TCase& c) {
  // The megapixels of one output times the iterations, over the measured time: 1024 x 683 is about
  // 0.70 MPix a run.
  state.counters["MPix/s"] =
      benchmark::Counter(static_cast<double>(c.Width) * c.Height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Production(benchmark::State& state, const TCase& c) {
  const TBitmap& picture = Picture(c.Variable, c.SourceWidth, c.SourceHeight);
  for (auto _ : state) {
    // A fresh copy per run gives ResampleBitmap a mutable source without touching the cached
    // picture; it shares pixels until written.
    TBitmap source = picture, target;
    // Same kernel and parameter as the reference, so both measure the same resampling.
    ResampleBitmap(source, target, c.Width, c.Height, MitchellKernel, 30.0f, nullptr);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  Report(state, c);
  // Labels the run with the tier chosen at run time.
  state.SetLabel(TierName(resample_detail::ActiveTier()));
}

void Reference(benchmark::State& state, const TCase& c) {
  const TBitmap& picture = Picture(c.Variable, c.SourceWidth, c.SourceHeight);
  for (auto _ : state) {
    TBitmap target;
    // The reference is given the cached picture itself.
    reference::Resample(picture, target, c.Width, c.Height, MitchellKernel, 30.0f);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  Report(state, c);
}

BENCHMARK_CAPTURE(Production, reduce_6000x4000_to_1024x683, Reduce)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Production, enlarge_1024x768_to_2048x1536, Enlarge)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reference, reduce_6000x4000_to_1024x683, Reduce)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reference, enlarge_1024x768_to_2048x1536, Enlarge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
