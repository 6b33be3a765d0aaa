#include "resample/weight_lists.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "platform/exceptions.h"
#include "resample/mitchell_kernel.h"

namespace {

// How output samples of one direction map onto the source.
struct TGeometry {
  Single Scale = 1;      // output samples per source sample
  Single HalfWidth = 0;  // window half-width W, in source samples
  Single Stretch = 1;    // stretch factor F of the kernel
  bool WholeSide = false;
};

// Corner-aligned scale. A single output from a longer side has no corner
// alignment (the scale would be 0); it filters the middle of the side with the
// kernel stretched by the side's length, whose weights then still sum to one.
TGeometry GeometryFor(int32_t sourceSide, int32_t outputSide, Single support) {
  TGeometry g;
  if (outputSide == 1 && sourceSide >= 2) {
    g.WholeSide = true;
    g.Stretch = static_cast<Single>(sourceSide);
    g.HalfWidth = static_cast<Single>(static_cast<Extended>(support) * g.Stretch);
    return g;
  }
  g.Scale = sourceSide == 1 ? static_cast<Single>(static_cast<Extended>(outputSide) / sourceSide)
                            : static_cast<Single>(static_cast<Extended>(outputSide - 1) / (sourceSide - 1));
  if (g.Scale < 1) {
    g.HalfWidth = static_cast<Single>(support / static_cast<Extended>(g.Scale));
    g.Stretch = static_cast<Single>(1 / static_cast<Extended>(g.Scale));
  } else {
    g.HalfWidth = support;
    g.Stretch = 1;
  }
  return g;
}

// Distance in kernel units from which a kernel is known to give exactly 0.
Extended KnownReach(TKernelFunc kernel) {
  return kernel == &MitchellKernel ? Extended{MitchellReach} : std::numeric_limits<Extended>::infinity();
}

}  // namespace

int32_t MirrorIndex(int64_t position, int32_t side) {
  if (position >= 0 && position < side) return static_cast<int32_t>(position);
  // One reflection: -j before the start (sample 0 not repeated), 2S - 1 - j
  // behind the end (the last sample repeated). Positions that one reflection
  // leaves outside fold on, with the period 2S - 1 of the two reflections.
  const int64_t period = 2 * static_cast<int64_t>(side) - 1;
  int64_t m = position % period;
  if (m < 0) m += period;
  return static_cast<int32_t>(m < side ? m : period - m);
}

int32_t ProgressPercent(int32_t step, int32_t count) {
  return static_cast<int32_t>(Round(static_cast<Extended>(step) / count * 100));
}

std::vector<TWeightList> BuildWeightLists(int32_t sourceSide, int32_t outputSide, TKernelFunc kernel, Single support,
                                          const TResampleProgress& progress) {
  std::vector<TWeightList> lists;
  if (outputSide <= 0) return lists;
  const TGeometry g = GeometryFor(sourceSide, outputSide, support);
  WithPlatformOutOfMemory([&] { lists.resize(static_cast<size_t>(outputSide)); });

  const Extended room = std::trunc(2 * static_cast<Extended>(g.HalfWidth) + 1);
  // Positions this far from the centre or farther get a zero weight from a kernel
  // of known reach, so they need no call; the margin covers the rounding of the argument.
  const Extended reach = KnownReach(kernel) * g.Stretch * (1 + 0x1p-20L);
  for (int32_t i = 0; i < outputSide; ++i) {
    if (progress) progress(0, 100, ProgressPercent(i, outputSide));
    TWeightList& list = lists[static_cast<size_t>(i)];
    const Single centre = g.WholeSide ? static_cast<Single>(static_cast<Extended>(sourceSide - 1) / 2)
                                      : static_cast<Single>(static_cast<Extended>(i) / g.Scale);
    int64_t first = RoundDownToInt(static_cast<Extended>(centre) - g.HalfWidth);
    int64_t last = RoundUpToInt(static_cast<Extended>(centre) + g.HalfWidth);
    if (std::isfinite(reach)) {
      first = std::max<int64_t>(first, static_cast<int64_t>(std::floor(centre - reach)));
      last = std::min<int64_t>(last, static_cast<int64_t>(std::ceil(centre + reach)));
    }
    const int64_t positions = last >= first ? last - first + 1 : 0;
    const int64_t block = std::max<int64_t>(0, std::min<int64_t>(positions, room > 0 ? static_cast<int64_t>(room) : 0));
    WithPlatformOutOfMemory([&] { list.Entries.resize(static_cast<size_t>(block)); });
    for (int64_t j = first; j <= last; ++j) {
      const Single argument = static_cast<Single>((static_cast<Extended>(centre) - j) / g.Stretch);
      const Single weight = static_cast<Single>(static_cast<Extended>(kernel(argument)) / g.Stretch);
      if (weight == 0) continue;
      // A support below the kernel's reach finds more contributions than the
      // block has room for; the block grows rather than overflow.
      if (static_cast<size_t>(list.Count) == list.Entries.size())
        WithPlatformOutOfMemory([&] { list.Entries.resize(list.Entries.size() * 2 + 4); });
      list.Entries[static_cast<size_t>(list.Count++)] = TWeightEntry{MirrorIndex(j, sourceSide), weight};
    }
  }
  return lists;
}
