/*
 * Resamples three-channel byte images in two passes whose speed tier is chosen once per process.
 * PrepareLists turns weight lists into flat taps, marks each list Fast, FastWithExactSteps or
 * Exact, and flags single taps that need the exact step. HorizontalPass must run first: it filters
 * each source row into the work rows. VerticalPass then filters work columns into the target. Both
 * look up the active tier in TierPasses. The portable tier runs ExactSample for every byte, and
 * the fast tiers take FastRows source rows and 64 output columns at a time.
 */
#include "resample/filter_passes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <new>

#include "platform/exceptions.h"
#include "resample/weight_lists.h"

namespace resample_detail {

namespace {

// Weights inside this range, and lists whose channel sums stay far inside the
// Single range, keep every partial sum a normal number well away from overflow;
// filter_fast_drivers.h relies on both.
constexpr Single SmallestFastWeight = 0x1p-100f;
constexpr Single LargestFastWeight = 0x1p20f;
// Compared with 255 times the sum of a list's absolute weights, which bounds any channel sum,
// since bytes are at most 255.
constexpr Extended LargestFastSum = 0x1p30L;
// A step whose weight exceeds the smallest earlier weight of its list by this
// binary order or more takes the exact step (the proof in filter_fast_drivers.h needs 33;
// the rest is margin).
constexpr int ExactStepOrder = 25;

// Sets the size of the output lane buffer: 64 output columns give 3 x 64 bytes per lane.
constexpr int32_t OutputColumnsPerBlock = 64;
// The vertical pass reports progress and calls the tier's FilterColumns once per block of this
// many columns.
constexpr int32_t ColumnsPerVerticalBlock = 256;

// Initialised on first use from the processor and the VANTRELL_SIMD environment variable. UseTier
// can replace it later, and readers load it relaxed.
std::atomic<TSimdTier>& ChosenTier() {
  static std::atomic<TSimdTier> tier{ChooseTier(ProcessorTier(), std::getenv("VANTRELL_SIMD"))};
  return tier;
}

}  // namespace

// Computed once. Every fast tier needs FMA, and the AVX-512 tier needs all five subsets, which its
// transpose and masked loads use.
TSimdTier ProcessorTier() {
  static const TSimdTier tier = [] {
    if (!__builtin_cpu_supports("fma")) return TSimdTier::Portable;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi"))
      return TSimdTier::Avx512;
    return __builtin_cpu_supports("avx2") ? TSimdTier::Avx2 : TSimdTier::Portable;
  }();
  return tier;
}

// The forced name must match exactly, and std::min caps it at what the processor has, using the
// order Portable < Avx2 < Avx512. For example, "avx512" on an AVX2 machine gives Avx2. A null or
// unknown name keeps the processor's tier.
TSimdTier ChooseTier(TSimdTier processor, const char* forced) {
  struct TName {
    const char* Text;
    TSimdTier Tier;
  };
  static constexpr TName Names[] = {{"avx512", TSimdTier::Avx512},
                                    {"avx2", TSimdTier::Avx2},
                                    {"portable", TSimdTier::Portable}};
  if (forced)
    for (const TName& name : Names)
      if (std::strcmp(forced, name.Text) == 0) return std::min(name.Tier, processor);
  return processor;
}

TSimdTier ActiveTier() { return ChosenTier().load(std::memory_order_relaxed); }

// Returns the tier that was active before, so a caller can restore it.
TSimdTier UseTier(TSimdTier wanted) { return ChosenTier().exchange(std::min(wanted, ProcessorTier())); }

namespace {

// Source rows are interleaved, so each channel c starts at src + c and steps by 3 through the
// source pixels.
void PortableHorizontalPass(const uint8_t* source0, ptrdiff_t sourceDistance, int32_t sourceHeight, uint8_t* work0,
                            ptrdiff_t workDistance, const TPreparedLists& lists, const TResampleProgress& progress) {
  const int32_t width = static_cast<int32_t>(lists.Lists.size());
  for (int32_t y = 0; y < sourceHeight; ++y) {
    if (progress) progress(0, 100, ProgressPercent(y, sourceHeight));
    const uint8_t* src = source0 + y * sourceDistance;
    uint8_t* dst = work0 + y * workDistance;
    for (int32_t i = 0; i < width; ++i) {
      const TPreparedList& l = lists.Lists[static_cast<size_t>(i)];
      for (int c = 0; c < 3; ++c) dst[3 * i + c] = ExactSample(lists.Taps.data() + l.First, l.Count, src + c, 3);
    }
  }
}

// FastRows source rows at a time through a fast tier's FilterRows.
template <TFilterRows* FilterRows>
void FastHorizontalPass(const uint8_t* source0, ptrdiff_t sourceDistance, int32_t sourceHeight, uint8_t* work0,
                        ptrdiff_t workDistance, const TPreparedLists& lists, const TResampleProgress& progress) {
  // laneBytes is the widest source byte span of any block, and outputBytes is the most output
  // bytes of any block. Both buffers are sized once for all row groups.
  const std::vector<TColumnBlock> blocks = ColumnBlocks(lists);
  size_t laneBytes = 0, outputBytes = 0;
  for (const TColumnBlock& b : blocks) {
    laneBytes = std::max(laneBytes, static_cast<size_t>(b.High - b.Low));
    outputBytes = std::max(outputBytes, static_cast<size_t>(3 * (b.Last - b.First)));
  }
  std::vector<float> sourceLanes;
  std::vector<uint8_t> outputLanes;
  WithPlatformOutOfMemory([&] {
    // The 16 extra entries per lane let a final partial group of 16 bytes be moved as a whole
    // group of 16.
    sourceLanes.resize((laneBytes + 16) * FastRows);
    outputLanes.resize((outputBytes + 16) * FastRows);
  });
  const uint8_t* sourceRows[FastRows];
  uint8_t* workRows[FastRows];
  for (int32_t y0 = 0; y0 < sourceHeight; y0 += FastRows) {
    const int32_t rows = std::min(FastRows, sourceHeight - y0);
    if (progress)
      for (int32_t y = y0; y < y0 + rows; ++y) progress(0, 100, ProgressPercent(y, sourceHeight));
    // All FastRows pointers stay valid for the loads, but only the first `rows` work rows are
    // written back.
    for (int r = 0; r < FastRows; ++r) {
      const int32_t y = y0 + std::min(r, rows - 1);  // spare lanes repeat the last row
      sourceRows[r] = source0 + y * sourceDistance;
      workRows[r] = work0 + y * workDistance;
    }
    FilterRows(sourceRows, workRows, rows, lists, blocks, sourceLanes.data(), outputLanes.data());
  }
}

}  // namespace

// One target row per list. Each byte x in [3 x firstColumn, 3 x endColumn) is filtered down its
// work column with step workDistance.
void portable::FilterColumns(const uint8_t* work0, ptrdiff_t workDistance, uint8_t* target0, ptrdiff_t targetDistance,
                             int32_t firstColumn, int32_t endColumn, const TPreparedLists& lists) {
  const int32_t height = static_cast<int32_t>(lists.Lists.size());
  for (int32_t y = 0; y < height; ++y) {
    const TPreparedList& l = lists.Lists[static_cast<size_t>(y)];
    uint8_t* dst = target0 + y * targetDistance;
    for (int64_t x = 3 * int64_t{firstColumn}; x < 3 * int64_t{endColumn}; ++x)
      dst[x] = ExactSample(lists.Taps.data() + l.First, l.Count, work0 + x, workDistance);
  }
}

namespace {

using THorizontalPass = void(const uint8_t* source0, ptrdiff_t sourceDistance, int32_t sourceHeight, uint8_t* work0,
                             ptrdiff_t workDistance, const TPreparedLists& lists, const TResampleProgress& progress);

// The passes of one tier: the whole horizontal pass, and the vertical pass over
// the output columns [firstColumn, endColumn).
struct TTierPasses {
  TSimdTier Tier;
  THorizontalPass* Horizontal;
  TFilterColumns* Columns;
};

// One row per tier, in the order of TSimdTier.
constexpr TTierPasses TierPasses[] = {
    {TSimdTier::Portable, PortableHorizontalPass, portable::FilterColumns},
    {TSimdTier::Avx2, FastHorizontalPass<avx2::FilterRows>, avx2::FilterColumns},
    {TSimdTier::Avx512, FastHorizontalPass<avx512::FilterRows>, avx512::FilterColumns},
};

// Lets TierPasses be indexed directly by the tier's integer value, as ActivePasses does.
constexpr bool RowPerTier() {
  for (size_t i = 0; i < std::size(TierPasses); ++i)
    if (TierPasses[i].Tier != static_cast<TSimdTier>(i)) return false;
  return std::size(TierPasses) == static_cast<size_t>(TSimdTier::Avx512) + 1;
}
static_assert(RowPerTier(), "TierPasses holds one row per tier, in the order of TSimdTier");

// The passes of the active tier.
const TTierPasses& ActivePasses() { return TierPasses[static_cast<size_t>(ActiveTier())]; }

}  // namespace

// Reads the active tier at each call, so a later UseTier changes what later calls get.
TFilterColumns* ActiveFilterColumns() { return ActivePasses().Columns; }

TPreparedLists PrepareLists(const std::vector<TWeightList>& lists) {
  TPreparedLists prepared;
  // Reserves the exact totals up front, so the push_back calls below never reallocate.
  WithPlatformOutOfMemory([&] {
    size_t total = 0;
    for (const TWeightList& list : lists) total += static_cast<size_t>(list.Count);
    prepared.Taps.reserve(total);
    prepared.ExactStep.reserve(total);
    prepared.Lists.reserve(lists.size());
  });
  for (const TWeightList& list : lists) {
    TPreparedList p;
    p.First = static_cast<uint32_t>(prepared.Taps.size());
    p.Count = static_cast<uint32_t>(list.Count);
    // Tracks the smallest binary order (ilogb) among the in-range weights of the list so far.
    int smallestOrder = 0;  // of the weights so far; none yet while k = 0
    Extended magnitude = 0;
    for (int32_t k = 0; k < list.Count; ++k) {
      const TWeightEntry& e = list.Entries[static_cast<size_t>(k)];
      const Single w = std::fabs(e.Weight);
      uint8_t exact = 0;
      // The negated test also catches NaN. A zero weight falls below the smallest fast weight, so
      // it makes the whole list Exact.
      if (!(w >= SmallestFastWeight && w <= LargestFastWeight)) {
        p.Kind = TListKind::Exact;
      } else {
        const int order = std::ilogb(w);
        // For example, weights 2^-30 and then 0.5 have orders -30 and -1. The difference is 29,
        // which reaches 25, so the tap is flagged exact and the list becomes FastWithExactSteps.
        if (k > 0 && order - smallestOrder >= ExactStepOrder) exact = 1;
        smallestOrder = k > 0 ? std::min(smallestOrder, order) : order;
        magnitude += w;
      }
      // A list already marked Exact stays Exact, and its flags are recorded but unused.
      if (exact && p.Kind == TListKind::Fast) p.Kind = TListKind::FastWithExactSteps;
      prepared.Taps.push_back(TTap{e.SourceIndex, e.Weight});
      prepared.ExactStep.push_back(exact);
    }
    // For example, absolute weights summing to 2^23 give 255 x 2^23 > 2^30, so the list is Exact.
    if (255 * magnitude >= LargestFastSum) p.Kind = TListKind::Exact;
    prepared.Lists.push_back(p);
  }
  return prepared;
}

// step is 3 along an interleaved row or workDistance down a work column. A sum that becomes
// infinite throws instead of being clamped.
uint8_t ExactSample(const TTap* taps, uint32_t count, const uint8_t* base, ptrdiff_t step) {
  Single sum = 0;
  for (uint32_t k = 0; k < count; ++k) {
    sum = ExactStep(sum, base[taps[k].Index * step], taps[k].Weight);
    if (std::isinf(sum)) throw EOverflow(msg::Overflow);
  }
  return static_cast<uint8_t>(ClampChannel(sum, 0, 255));
}

// Each block covers up to 64 output columns and holds the source byte range [Low, High) their taps
// read, at 3 bytes per pixel. For example, tap indices 10 to 20 give Low 30 and High 63.
std::vector<TColumnBlock> ColumnBlocks(const TPreparedLists& lists) {
  std::vector<TColumnBlock> blocks;
  const int32_t width = static_cast<int32_t>(lists.Lists.size());
  for (int32_t first = 0; first < width; first += OutputColumnsPerBlock) {
    TColumnBlock b{first, std::min(width, first + OutputColumnsPerBlock), std::numeric_limits<int64_t>::max(), 0};
    for (int32_t i = b.First; i < b.Last; ++i) {
      const TPreparedList& l = lists.Lists[static_cast<size_t>(i)];
      for (uint32_t k = 0; k < l.Count; ++k) {
        const int64_t index = lists.Taps[l.First + k].Index;
        b.Low = std::min(b.Low, 3 * index);
        b.High = std::max(b.High, 3 * index + 3);
      }
    }
    // A block with no taps keeps Low at the int64 maximum and High at 0. Collapsing the range to
    // empty makes FilterRows skip loading lanes for it.
    if (b.Low > b.High) b.Low = b.High;
    blocks.push_back(b);
  }
  return blocks;
}

void HorizontalPass(const uint8_t* source0, ptrdiff_t sourceDistance, int32_t sourceHeight, uint8_t* work0,
                    ptrdiff_t workDistance, const TPreparedLists& lists, const TResampleProgress& progress) {
  ActivePasses().Horizontal(source0, sourceDistance, sourceHeight, work0, workDistance, lists, progress);
}

// If progress throws at column i, the columns before i in the block are still filtered, and the
// exception is then rethrown. Target columns from i on are left untouched, and an empty range is
// passed when i equals first.
void VerticalPass(const uint8_t* work0, ptrdiff_t workDistance, uint8_t* target0, ptrdiff_t targetDistance,
                  int32_t width, const TPreparedLists& lists, const TResampleProgress& progress) {
  const TTierPasses& passes = ActivePasses();
  for (int32_t first = 0; first < width; first += ColumnsPerVerticalBlock) {
    int32_t end = std::min(width, first + ColumnsPerVerticalBlock);
    std::exception_ptr failure;
    if (progress) {
      for (int32_t i = first; i < end; ++i) {
        try {
          progress(0, 100, ProgressPercent(i, width));
        } catch (...) {
          failure = std::current_exception();
          end = i;
          break;
        }
      }
    }
    passes.Columns(work0, workDistance, target0, targetDistance, first, end, lists);
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace resample_detail
