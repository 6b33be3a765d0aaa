// ConvertPixelRow for the CMYK, Lab, YCbCr and grey converters over a 4096 x 2048
// picture, one row per iteration, as a document reader drives it. Throughput counts
// the bytes written to the target rows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "psd/color_manager.h"

namespace {

constexpr uint32_t kWidth = 4096;
constexpr uint32_t kHeight = 2048;

struct Setup {
  TColorModel source;
  TColorModel target;
  uint8_t sourceBits;
  uint8_t targetBits;
  TConversionFlags sourceFlags;
  int planes;            // one buffer: interleaved
  int samplesPerPixel;   // in the source
  int targetSamples;     // per target pixel
};

void RunRows(benchmark::State& state, const Setup& s) {
  const size_t perPixel = s.planes == 1 ? s.samplesPerPixel : 1;
  const size_t planeRow = kWidth * perPixel * s.sourceBits / 8;
  const size_t targetRow = (static_cast<size_t>(kWidth) * s.targetSamples * s.targetBits + 7) / 8;
  std::vector<std::vector<uint8_t>> planes(s.planes, std::vector<uint8_t>(planeRow * kHeight));
  uint32_t seed = 12345;
  for (auto& p : planes)
    for (uint8_t& b : p) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  std::vector<uint8_t> target(targetRow * kHeight);

  TColorManager cm;
  cm.SetSourceModel(s.source);
  cm.SetTargetModel(s.target);
  cm.SetSourceSampleBits(s.sourceBits);
  cm.SetTargetSampleBits(s.targetBits);
  cm.SourceFlags = s.sourceFlags;

  std::vector<const uint8_t*> pointers(s.planes);
  uint32_t row = 0;
  for (auto _ : state) {
    for (int k = 0; k < s.planes; ++k) pointers[k] = planes[k].data() + row * planeRow;
    cm.ConvertPixelRow(pointers, target.data() + row * targetRow, kWidth, 255);
    benchmark::ClobberMemory();
    if (++row == kHeight) row = 0;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(targetRow));
}

const TConversionFlags kPsdLab{cfSwapBytes, cfLabLightnessScaled, cfLabChromaBiased};

void BM_Cmyk8PlanesToBgr(benchmark::State& st) { RunRows(st, {cmCMYK, cmBGR, 8, 8, {cfSwapBytes}, 4, 4, 3}); }
void BM_Cmyk16PlanesToBgr(benchmark::State& st) { RunRows(st, {cmCMYK, cmBGR, 16, 8, {cfSwapBytes}, 4, 4, 3}); }
void BM_Lab8PlanesToBgr(benchmark::State& st) { RunRows(st, {cmLab, cmBGR, 8, 8, kPsdLab, 3, 3, 3}); }
void BM_Lab16PlanesToBgr(benchmark::State& st) { RunRows(st, {cmLab, cmBGR, 16, 8, kPsdLab, 3, 3, 3}); }
void BM_YCbCr8InterleavedToBgr(benchmark::State& st) { RunRows(st, {cmYCbCr, cmBGR, 8, 8, {}, 1, 3, 3}); }
void BM_Gray16To8(benchmark::State& st) { RunRows(st, {cmGray, cmGray, 16, 8, {cfSwapBytes}, 1, 1, 1}); }
void BM_Gray1To8(benchmark::State& st) { RunRows(st, {cmGray, cmGray, 1, 8, {}, 1, 1, 1}); }

BENCHMARK(BM_Cmyk8PlanesToBgr);
BENCHMARK(BM_Cmyk16PlanesToBgr);
BENCHMARK(BM_Lab8PlanesToBgr);
BENCHMARK(BM_Lab16PlanesToBgr);
BENCHMARK(BM_YCbCr8InterleavedToBgr);
BENCHMARK(BM_Gray16To8);
BENCHMARK(BM_Gray1To8);

}  // namespace

BENCHMARK_MAIN();
