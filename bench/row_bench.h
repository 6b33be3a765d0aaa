#pragma once
// The loop the row-converter benchmarks share: ConvertPixelRow over the rows of a
// picture of pseudo-random samples, one row per iteration, wrapping around, as a
// document reader drives it. Throughput counts the bytes written to the target rows.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "psd/color_manager.h"

struct TRowBench {
  TColorModel source;
  TColorModel target;
  uint8_t sourceBits;
  uint8_t targetBits;
  TConversionFlags sourceFlags;
  TConversionFlags targetFlags;
  int planes;        // one buffer: interleaved
  size_t planeRow;   // bytes of one row in each source buffer
  size_t targetRow;  // bytes of one target row
  uint32_t width;
  uint32_t height;
  uint8_t mask;
};

inline void RunRowBench(benchmark::State& state, const TRowBench& b) {
  std::vector<std::vector<uint8_t>> planes(b.planes, std::vector<uint8_t>(b.planeRow * b.height));
  uint32_t seed = 12345;
  for (auto& p : planes)
    for (uint8_t& byte : p) byte = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  std::vector<uint8_t> target(b.targetRow * b.height);

  TColorManager cm;
  cm.SetSourceModel(b.source);
  cm.SetTargetModel(b.target);
  cm.SetSourceSampleBits(b.sourceBits);
  cm.SetTargetSampleBits(b.targetBits);
  cm.SourceFlags = b.sourceFlags;
  cm.TargetFlags = b.targetFlags;

  std::vector<const uint8_t*> pointers(b.planes);
  uint32_t row = 0;
  for (auto _ : state) {
    for (int k = 0; k < b.planes; ++k) pointers[k] = planes[k].data() + row * b.planeRow;
    cm.ConvertPixelRow(pointers, target.data() + row * b.targetRow, b.width, b.mask);
    benchmark::ClobberMemory();
    if (++row == b.height) row = 0;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.targetRow));
}
