// ConvertPixelRow for the CMYK, Lab, YCbCr and grey converters over a 4096 x 2048
// picture, one row per iteration, as a document reader drives it (bench/row_bench.h).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "bench/row_bench.h"
#include "psd/color_manager.h"

namespace {

// Times ConvertPixelRow for CMYK, Lab, YCbCr and grey sources. Each benchmark fills a Setup, and
// RunRows derives from it the byte length of one source plane row and of one target row before
// handing everything to RunRowBench. All cases share the 4096 x 2048 picture and a mask of 255.
constexpr uint32_t DocumentWidth = 4096;
constexpr uint32_t DocumentHeight = 2048;

struct Setup {
  TColorModel source;
  TColorModel target;
  uint8_t sourceBits;
  uint8_t targetBits;
  TConversionFlags sourceFlags;
  int planes;           // one buffer: interleaved
  int samplesPerPixel;  // in the source
  int targetSamples;    // per target pixel
};

void RunRows(benchmark::State& state, const Setup& s) {
  // In planar layout each plane holds one sample per pixel. Example: 16-bit CMYK in 4 planes gives
  // a plane row of 4096 x 1 x 16 / 8 = 8192 bytes.
  const size_t perPixel = s.planes == 1 ? s.samplesPerPixel : 1;
  const size_t planeRow = DocumentWidth * perPixel * s.sourceBits / 8;
  // The target row rounds up to whole bytes, while the source row does not round. For BM_Gray1To8
  // the source row is 4096 x 1 x 1 / 8 = 512 bytes, exact only because the width is a multiple of
  // 8.
  const size_t targetRow = (static_cast<size_t>(DocumentWidth) * s.targetSamples * s.targetBits + 7) / 8;
  RunRowBench(state, {s.source,
                      s.target,
                      s.sourceBits,
                      s.targetBits,
                      s.sourceFlags,
                      {},
                      s.planes,
                      planeRow,
                      targetRow,
                      DocumentWidth,
                      DocumentHeight,
                      255});
}

// Both Lab cases pass this set as their source flags.
const TConversionFlags PsdLab{cfSwapBytes, cfLabLightnessScaled, cfLabChromaBiased};

void BM_Cmyk8PlanesToBgr(benchmark::State& st) { RunRows(st, {cmCMYK, cmBGR, 8, 8, {cfSwapBytes}, 4, 4, 3}); }
void BM_Cmyk16PlanesToBgr(benchmark::State& st) { RunRows(st, {cmCMYK, cmBGR, 16, 8, {cfSwapBytes}, 4, 4, 3}); }
void BM_Lab8PlanesToBgr(benchmark::State& st) { RunRows(st, {cmLab, cmBGR, 8, 8, PsdLab, 3, 3, 3}); }
void BM_Lab16PlanesToBgr(benchmark::State& st) { RunRows(st, {cmLab, cmBGR, 16, 8, PsdLab, 3, 3, 3}); }
void BM_YCbCr8InterleavedToBgr(benchmark::State& st) { RunRows(st, {cmYCbCr, cmBGR, 8, 8, {}, 1, 3, 3}); }
void BM_Gray16To8(benchmark::State& st) { RunRows(st, {cmGray, cmGray, 16, 8, {cfSwapBytes}, 1, 1, 1}); }
void BM_Gray1To8(benchmark::State& st) { RunRows(st, {cmGray, cmGray, 1, 8, {}, 1, 1, 1}); }

// Registered without Args, so each case runs only at the fixed 4096 x 2048 size.
BENCHMARK(BM_Cmyk8PlanesToBgr);
BENCHMARK(BM_Cmyk16PlanesToBgr);
BENCHMARK(BM_Lab8PlanesToBgr);
BENCHMARK(BM_Lab16PlanesToBgr);
BENCHMARK(BM_YCbCr8InterleavedToBgr);
BENCHMARK(BM_Gray16To8);
BENCHMARK(BM_Gray1To8);

}  // namespace

BENCHMARK_MAIN();
