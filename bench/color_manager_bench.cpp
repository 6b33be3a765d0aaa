// ConvertPixelRow over RGB planes into BGR rows, as the document reader drives it,
// on a row in cache and on a picture that is not (bench/row_bench.h).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/row_bench.h"
#include "psd/color_manager.h"

namespace {

struct Setup {
  uint8_t sourceBits;
  uint8_t targetBits;
  TColorModel source;
  TColorModel target;
  TConversionFlags sourceFlags;
  TConversionFlags targetFlags;
  int planes;  // 1: interleaved
  uint8_t mask;
};

// Rows of a width x height picture; the picture either fits the caches (height 1)
// or does not.
void RunRows(benchmark::State& state, const Setup& s) {
  const uint32_t width = static_cast<uint32_t>(state.range(0));
  const uint32_t height = static_cast<uint32_t>(state.range(1));
  const bool sourceAlpha = s.source == cmRGBA || s.source == cmBGRA;
  const bool targetAlpha = s.target == cmRGBA || s.target == cmBGRA;
  const size_t sampleBytes = s.sourceBits / 8;
  const size_t rowSamples = s.planes == 1 ? width * (sourceAlpha ? 4u : 3u) : width;
  const size_t planeRow = rowSamples * sampleBytes;
  const size_t targetRow = width * (targetAlpha ? 4u : 3u) * (s.targetBits / 8);

  RunRowBench(state, {s.source, s.target, s.sourceBits, s.targetBits, s.sourceFlags, s.targetFlags, s.planes, planeRow,
                      targetRow, width, height, s.mask});
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({4096, 1});     // one row, in cache
  b->Args({4096, 2048});  // a 4096 x 2048 picture: 24 MB of planes, 24 MB of rows
}

void BM_Planar8ToBgr(benchmark::State& state) { RunRows(state, {8, 8, cmRGB, cmBGR, {cfSwapBytes}, {}, 3, 255}); }
void BM_Planar8ToBgrGamma(benchmark::State& state) {
  RunRows(state, {8, 8, cmRGB, cmBGR, {cfSwapBytes}, {cfGamma}, 3, 255});
}
void BM_Planar8ToBgrMasked(benchmark::State& state) {
  RunRows(state, {8, 8, cmRGB, cmBGR, {cfSwapBytes}, {}, 3, 0xAA});
}
void BM_Planar8RgbaToBgra(benchmark::State& state) {
  RunRows(state, {8, 8, cmRGBA, cmBGRA, {cfSwapBytes}, {}, 4, 255});
}
void BM_Interleaved8ToBgr(benchmark::State& state) { RunRows(state, {8, 8, cmRGB, cmBGR, {}, {}, 1, 255}); }
void BM_Planar16SwappedToBgr8(benchmark::State& state) {
  RunRows(state, {16, 8, cmRGB, cmBGR, {cfSwapBytes}, {}, 3, 255});
}
void BM_Planar16SwappedToBgr8Gamma(benchmark::State& state) {
  RunRows(state, {16, 8, cmRGB, cmBGR, {cfSwapBytes}, {cfGamma}, 3, 255});
}
void BM_Planar16SwappedToBgr16(benchmark::State& state) {
  RunRows(state, {16, 16, cmRGB, cmBGR, {cfSwapBytes}, {}, 3, 255});
}

BENCHMARK(BM_Planar8ToBgr)->Apply(Sizes);
BENCHMARK(BM_Planar8ToBgrGamma)->Apply(Sizes);
BENCHMARK(BM_Planar8ToBgrMasked)->Apply(Sizes);
BENCHMARK(BM_Planar8RgbaToBgra)->Apply(Sizes);
BENCHMARK(BM_Interleaved8ToBgr)->Apply(Sizes);
BENCHMARK(BM_Planar16SwappedToBgr8)->Apply(Sizes);
BENCHMARK(BM_Planar16SwappedToBgr8Gamma)->Apply(Sizes);
BENCHMARK(BM_Planar16SwappedToBgr16)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
