#pragma once
// Weight lists of one direction of the resampler, and the edge and progress rules
// that go with them.

#include <cstdint>
#include <vector>

#include "resample/resampler.h"

// The lists for outputSide output samples over sourceSide source samples
// (both at least 1), with a progress call before each list when given.
std::vector<TWeightList> BuildWeightLists(int32_t sourceSide, int32_t outputSide, TKernelFunc kernel, Single support,
                                          const TResampleProgress& progress);

// Mirrors a window position into 0 .. side - 1.
int32_t MirrorIndex(int64_t position, int32_t side);

// Round(step / count * 100) at extended precision, ties to even.
int32_t ProgressPercent(int32_t step, int32_t count);
