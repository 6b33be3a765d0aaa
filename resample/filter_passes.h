#pragma once
// The two filter passes of the resampler over prepared weight lists. The exact
// step follows the extended-precision arithmetic literally; the fast passes of
// every instruction-set tier give the same bytes (see filter_fast_drivers.h for why).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/numeric.h"
#include "resample/resampler.h"

namespace resample_detail {

struct TTap {
  int32_t Index;
  Single Weight;
};

enum class TListKind : uint8_t {
  Fast,                // single-precision fused steps throughout
  FastWithExactSteps,  // some steps must take the exact extended step
  Exact,               // weights outside the range the fast steps are proven for
};

struct TPreparedList {
  uint32_t First = 0;  // into TPreparedLists::Taps
  uint32_t Count = 0;
  TListKind Kind = TListKind::Fast;
};

// The lists of one direction in one flat block.
struct TPreparedLists {
  std::vector<TTap> Taps;
  std::vector<uint8_t> ExactStep;  // per tap: 1 where the step must be the exact one
  std::vector<TPreparedList> Lists;
};

TPreparedLists PrepareLists(const std::vector<TWeightList>& lists);

// sum + byte x weight at extended precision, stored as Single.
inline Single ExactStep(Single sum, unsigned byte, Single weight) {
  return static_cast<Single>(static_cast<Extended>(sum) + static_cast<Extended>(byte) * static_cast<Extended>(weight));
}

// One output byte from taps over the samples base[index * step].
uint8_t ExactSample(const TTap* taps, uint32_t count, const uint8_t* base, ptrdiff_t step);

// Horizontal pass: every source row into the work row of the same index.
// Progress is called once per row, before the row is filtered.
void HorizontalPass(const uint8_t* source0, ptrdiff_t sourceDistance, int32_t sourceHeight, uint8_t* work0,
                    ptrdiff_t workDistance, const TPreparedLists& lists, const TResampleProgress& progress);

// Vertical pass: every column of the work bitmap into the target. Progress is
// called once per output column before that column is filtered; when a call
// raises, exactly the columns before it have been written.
void VerticalPass(const uint8_t* work0, ptrdiff_t workDistance, uint8_t* target0, ptrdiff_t targetDistance,
                  int32_t width, const TPreparedLists& lists, const TResampleProgress& progress);

// The instruction sets the passes can use, lowest first.
enum class TSimdTier : uint8_t { Portable, Avx2, Avx512 };

// The highest tier this processor runs: AVX-512 (F, BW, VL, DQ, VBMI) with FMA,
// else AVX2 with FMA, else the portable passes.
TSimdTier ProcessorTier();
// The tier for a processor with the given highest tier when the environment
// variable VANTRELL_SIMD holds `forced` (null when unset): "avx512", "avx2" or
// "portable" lower the tier, never raise it; any other value is ignored.
TSimdTier ChooseTier(TSimdTier processor, const char* forced);
// The tier the passes use: ChooseTier over this processor and VANTRELL_SIMD as
// it was at the first call, unless UseTier chose another.
TSimdTier ActiveTier();
// Lets tests run every tier: the passes use `wanted`, or the processor's tier
// where that is lower. Returns the tier used before.
TSimdTier UseTier(TSimdTier wanted);
inline constexpr int FastRows = 16;  // rows filtered together by the fast horizontal pass

// Source byte range [Low, High) and output columns [First, Last) of one block of the fast horizontal pass.
struct TColumnBlock {
  int32_t First, Last;
  int64_t Low, High;
};
std::vector<TColumnBlock> ColumnBlocks(const TPreparedLists& lists);
// Each fast tier's horizontal pass over FastRows rows (short blocks repeat the
// last row) and vertical pass over the output columns [firstColumn, endColumn).
// filter_fast_drivers.h defines them once; each tier's file compiles it in the
// tier's namespace. The portable tier has a vertical pass of that form too.
using TFilterRows = void(const uint8_t* const* sourceRows, uint8_t* const* workRows, int32_t rows,
                         const TPreparedLists& lists, const std::vector<TColumnBlock>& blocks, float* sourceLanes,
                         uint8_t* outputLanes);
using TFilterColumns = void(const uint8_t* work0, ptrdiff_t workDistance, uint8_t* target0, ptrdiff_t targetDistance,
                            int32_t firstColumn, int32_t endColumn, const TPreparedLists& lists);
namespace avx512 {
TFilterRows FilterRows;
TFilterColumns FilterColumns;
}  // namespace avx512
namespace avx2 {
TFilterRows FilterRows;
TFilterColumns FilterColumns;
}  // namespace avx2
namespace portable {
TFilterColumns FilterColumns;
}  // namespace portable

// The vertical pass that VerticalPass runs now, taken from the same row of passes
// as the horizontal pass: the FilterColumns of the namespace of ActiveTier(). All
// tiers give the same bytes, so this is what tells which tier's code runs.
TFilterColumns* ActiveFilterColumns();

}  // namespace resample_detail
